#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace tavrin {

// One event of the current shift: six texts.
struct LogEntry {
    QString time;     // date-time text of the event
    QString event;    // "销售", "仓库进货", "吧台进货" or "吧台加货"
    QString article;  // article name
    QString price;    // price per piece, two decimals, or empty
    QString quantity; // pieces
    QString amount;   // quantity × price, two decimals, or empty
};

// The operation log file timer.edb: a small SQLite file of its own holding the events of the
// current shift in the order they happened. A missing file is created; a damaged one is set aside
// (renamed with a ".damaged" suffix) and replaced by an empty log, so the program always goes on.
// Each append is committed with a full sync and survives a crash.
class OperationLog {
public:
    explicit OperationLog(QString path);
    ~OperationLog();
    OperationLog(const OperationLog&) = delete;
    OperationLog& operator=(const OperationLog&) = delete;

    // Every entry, oldest first.
    QList<LogEntry> load();
    // Adds entries at the end, all or none; false when the file could not be written.
    bool append(const QList<LogEntry>& entries);
    bool append(const LogEntry& entry) { return append(QList<LogEntry>{entry}); }
    // Removes every entry.
    bool clear();

private:
    bool ensureOpen();
    void reopenFresh();

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
};

} // namespace tavrin
