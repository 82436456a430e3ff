#pragma once

#include <QString>
#include <QStringList>

namespace tavrin {

class ShopDatabase;

// Makes a new program folder: an empty shop database with its three info rows, the settings file,
// skins, logo and report templates copied from the shipped folder, and the empty backup folders.
// With demo set, the shop is filled with a small café (articles, stock, staff, a week of trading).
// Lines worth telling the user (the demo accounts) are added to report. The folder may exist but
// must not hold a shop database yet.
bool createShop(const QString& folder, const QString& shippedFolder, bool demo, QStringList* report, QString* error);

// Fills an empty shop database with the demo café. Exposed for tests.
bool fillDemoShop(ShopDatabase& db, QStringList* report);

} // namespace tavrin
