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

// What the owner chooses for a new shop of his own in the first-start window.
struct NewShopChoices {
    QString shopName;
    QString ownerPassword;
    QString ownerConfirmation;
    QString staffName;
    QString staffPassword;
    QString staffConfirmation;
    bool barOnly = false;
};

// Why the choices cannot make a shop, as the message the window shows; empty when they can.
QString newShopChoicesProblem(const NewShopChoices& choices);

// Makes a new program folder as above with the owner's choices: the shop name, the owner's password
// (the settings then hold no initial password), the first member of staff with his password, and the
// operating mode. The choices are checked first.
bool createShop(const QString& folder, const QString& shippedFolder, const NewShopChoices& choices, QString* error);

// Makes folder the program folder of a shop whose database is already on a server: the shipped
// files and the settings naming the server. The server database must hold a shop; nothing is
// written when it cannot be opened or holds none.
bool joinServerShop(const QString& folder, const QString& shippedFolder, const QString& server, QString* error);

// Whether folder holds a shop that opens; the reason when not.
bool checkShopFolder(const QString& folder, QString* error);

} // namespace tavrin
