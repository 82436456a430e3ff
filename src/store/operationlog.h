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
// current shift in the order they happened. A missing file is created; a damaged one (it fails
// SQLite's check) is set aside with its journal files (renamed with a ".damaged" suffix) and
// replaced by an empty log, so the program always goes on. A file that merely cannot be opened
// now (locked by another process, unreadable) is left as it is: the log is unavailable until it
// can be opened again. Each append is committed with a full sync and survives a crash.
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
    // Whether the last attempt to open the file failed without the file being damaged.
    bool unreachable() const { return m_unreachable; }

private:
    enum class Health { Sound, Damaged, Unreachable };
    bool ensureOpen();
    Health health();
    void setAside();

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db;
    bool m_unreachable = false;
};

} // namespace tavrin
