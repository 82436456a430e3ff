#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;
class ShopFolder;

// What a restore came to. On failure why says what was wrong, and the shop database is open
// again on its untouched file.
struct RestoreOutcome {
    bool restored = false;
    QString why;
    QString setAside; // the copy of the replaced shop, in the safety folder (bak/恢复前)
};

// What a copy holds, shown before it is restored: when it was made, its last handover, its number
// of articles and sales rows and its newest sale.
struct BackupPreview {
    QDateTime madeAt;
    QString lastHandoverTime; // date-time text; empty when the copy was never handed over
    QString lastHandoverPerson;
    qint64 articles = 0;
    qint64 salesRows = 0;
    QString newestSale; // "time 类型 名称 数量 件 总价 元"; empty without sales
};
// Reads the copy at path without changing it; nothing, with why, when it is no shop database.
std::optional<BackupPreview> previewBackup(const QString& path, QString* why = nullptr);
// The preview as the restore window shows it, one line each.
QString previewText(const BackupPreview& preview);

// Puts the shop database file chosen (a backup copy) in place of the shop database of db.
// 1. The chosen file must be a sound shop database (the full integrity check, the eight tables
//    with their columns) holding no trigger, view or table the program does not know; otherwise
//    nothing is touched.
// 2. A new shop file is built beside the shop database with the shop's own schema and the rows of
//    the eight tables of the chosen file, and checked again: nothing else of the chosen file comes
//    along.
// 3. The present shop is copied into the safety folder (bak/恢复前, made when missing, never
//    pruned), named by the date-time, so that the restore itself can be undone. A damaged shop,
//    whose pages cannot be copied, is moved there as it is.
// 4. The connection is closed and the new file renamed over the shop database file.
// 5. The operation log is emptied: its entries were of the replaced shop. The journal (管理日志)
//    is not: the restored shop takes the journal of the shop it replaces, with the restore added.
// After a success the connection stays closed: the program ends and its next start opens the
// restored shop. After a failure of step 4 the connection is opened again.
// A shop on a server takes the rows of the chosen file instead of steps 2 and 4, in one transaction.
RestoreOutcome restoreShop(ShopDatabase& db, const ShopFolder& folder, const QString& chosen);

} // namespace tavrin
