#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tavrin {

// One event of the current shift: six texts.
struct LogEntry {
    QString time;     // date-time text of the event
    QString event;    // "销售", "仓库进货", "吧台进货" or "吧台加货"
    QString article;  // article name
    QString price;    // price per piece, two decimals, or empty
    QString quantity; // pieces
    QString amount;   // quantity × price, two decimals, or empty

    // The six texts in the order of the log's fields and of its list's columns.
    QStringList texts() const { return {time, event, article, price, quantity, amount}; }
};

// The operation log file timer.edb: a small SQLite file of its own holding the events of the
// current shift in the order they happened. A missing file is created; a damaged one (it fails
// SQLite's check) is set aside with its journal files (renamed with a ".damaged" suffix) and
// replaced by an empty log, so the program always goes on. A file that merely cannot be opened
// now (locked by another process, unreadable) is left as it is: the log is unavailable until it
// can be opened again. Each append is committed with a full sync and survives a crash.
//
// The file is worked by the log's own thread, one call after the other in the order they were
// made: appendInBackground() hands entries over without waiting for the disk (a checkout does not
// wait for a second sync), and every other call waits for what was handed over before it.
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
    // As append(), without waiting: the entries are written after those handed over before. One
    // that cannot be written is warned about and counted in backgroundFailures().
    void appendInBackground(QList<LogEntry> entries);
    // Waits until everything handed over is written; the number of background appends that failed
    // since the log was made.
    int backgroundFailures();
    // Removes every entry.
    bool clear();
    // Whether the last attempt to open the file failed without the file being damaged.
    bool unreachable() const { return m_unreachable; }

private:
    enum class Health { Sound, Damaged, Unreachable };
    // On the log's thread.
    bool ensureOpen();
    Health health();
    void setAside();
    QList<LogEntry> loadHere();
    bool appendHere(const QList<LogEntry>& entries);
    bool clearHere();
    void closeHere();
    // Hands a job to the log's thread; run() also waits for it and gives its result.
    void post(std::function<void()> job);
    template <typename Result> Result run(std::function<Result()> job);
    void work();

    QString m_path;
    QString m_connection;
    QSqlDatabase m_db; // made, used and removed on the log's thread only
    std::atomic<bool> m_unreachable = false;
    int m_backgroundFailures = 0; // on the log's thread
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread; // last: started once everything above is in place
};

} // namespace tavrin
