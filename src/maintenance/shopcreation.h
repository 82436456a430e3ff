#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tavrin {

class ShopDatabase;

// Fills a new, empty shop database (articles, staff, history); lines worth telling the user go to
// report. False when it failed.
using ShopFiller = std::function<bool(ShopDatabase& db, QStringList* report)>;

// Makes a new program folder: an empty shop database with its three info rows, the settings file,
// skins, logo and report templates copied from the shipped folder, and the empty backup folders.
// Without a filler the shop is empty but for the account of the person on duty, whose password is
// made up and told in report; a filler (the demo café) fills the shop instead. Lines worth telling
// the user (the accounts) are added to report. The folder may exist but must hold neither settings
// nor a shop database. With a server address the shop database is made on that server database,
// which must hold no shop tables yet, and the settings name it; an address the program would not
// connect to is refused before anything is written. A failed creation leaves no settings behind,
// and error never quotes a password of the address.
bool createShop(const QString& folder, const QString& shippedFolder, const ShopFiller& fill, QStringList* report,
                QString* error, const QString& server = {});

} // namespace tavrin
