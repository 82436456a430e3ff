#pragma once

#include <QString>

namespace tavrin {

class ShopDatabase;
class ShopFolder;

// What a restore came to. On failure why says what was wrong, and the shop database is open
// again on its untouched file.
struct RestoreOutcome {
    bool restored = false;
    QString why;
    QString setAside; // the copy of the replaced shop in bak
};

// Puts the shop database file chosen (a backup copy) in place of the shop database of db.
// 1. The chosen file must be a sound shop database (the full integrity check, the eight tables
//    with their columns); otherwise nothing is touched.
// 2. A consistent copy of it is written beside the shop database and checked again.
// 3. The present shop is copied into bak of the program folder (folder made when missing), named by
//    the date-time, so that the restore itself can be undone.
// 4. The connection is closed and the copy renamed over the shop database file.
// After a success the connection stays closed: the program ends and its next start opens the
// restored shop. After a failure of step 4 the connection is opened again.
// A shop on a server takes the rows of the chosen file instead of steps 2 and 4, in one transaction.
RestoreOutcome restoreShop(ShopDatabase& db, const ShopFolder& folder, const QString& chosen);

} // namespace tavrin
