/*
 * Keeps an SQLite file of log entries, and every database access runs on one worker thread that
 * owns the connection. Callers pass jobs to that thread through post, which does not wait, or run,
 * which blocks until a packaged_task gives the result; jobs run in the order they were posted.
 * ensureOpen opens the file when a job needs it, checks it with quick_check, sets a damaged file
 * aside and starts a new one, and leaves a busy or unreadable file untouched so it can be retried
 * at the next use. Failures of background appends are counted on the worker and read back through
 * backgroundFailures.
 */
#include "operationlog.h"

#include <QDateTime>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <future>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

// Each instance gets its own connection name, so several logs never share one of Qt's named
// connections. work() starts as soon as m_thread is built, so every member it uses must be
// declared before m_thread.
OperationLog::OperationLog(QString path)
    : m_path(std::move(path)), m_connection(u"log-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      m_thread([this] { work(); })
{
}

OperationLog::~OperationLog()
{
    // What was handed over is written first; the connection goes with the thread that made it.
    post([this] { closeHere(); });
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void OperationLog::work()
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // The loop returns only when the queue is empty, so jobs posted before stopping still
            // run.
            if (m_jobs.empty())
                return; // stopping, and nothing is left
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // The job runs outside the lock, so post() is not blocked while a job runs.
        job();
    }
}

void OperationLog::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

template <typename Result> Result OperationLog::run(std::function<Result()> job)
{
    std::packaged_task<Result()> task(std::move(job));
    std::future<Result> result = task.get_future();
    // Capturing task by reference holds because result.get() blocks until the job has run. run
    // must never be called from the worker thread itself, or it would wait on itself forever.
    post([&task] { task(); });
    return result.get();
}

void OperationLog::closeHere()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QList<LogEntry> OperationLog::load()
{
    return run<QList<LogEntry>>([this] { return loadHere(); });
}

bool OperationLog::append(const QList<LogEntry>& entries)
{
    return run<bool>([this, &entries] { return appendHere(entries); });
}

void OperationLog::appendInBackground(QList<LogEntry> entries)
{
    // The caller does not wait; a failure shows only as a higher backgroundFailures count.
    post([this, entries = std::move(entries)] {
        if (!appendHere(entries))
            ++m_backgroundFailures;
    });
}

int OperationLog::backgroundFailures()
{
    // The counter is read on the worker, the only thread that changes it, so the result includes
    // every background append posted earlier.
    return run<int>([this] { return m_backgroundFailures; });
}

bool OperationLog::clear()
{
    return run<bool>([this] { return clearHere(); });
}

namespace {

// SQLite's primary result codes that mean the file itself is bad, as against busy or unreachable.
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

} // namespace

OperationLog::Health OperationLog::health()
{
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.exec(u"PRAGMA quick_check"_s)) {
        // Masking with 0xff takes SQLite's primary result code out of an extended one.
        const int code = q.lastError().nativeErrorCode().toInt() & 0xff;
        return code == kCorrupt || code == kNotADatabase ? Health::Damaged : Health::Unreachable;
    }
    // A sound file reports the single text "ok" in the first row; any other answer is taken as
    // damage.
    return q.next() && q.value(0).toString() == u"ok"_s ? Health::Sound : Health::Damaged;
}

bool OperationLog::ensureOpen()
{
    if (m_db.isValid() && m_db.isOpen())
        return true;
    if (!m_db.isValid()) {
        // The named connection is added once per object; later reopenings reuse it.
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, m_connection);
        m_db.setDatabaseName(m_path);
    }
    auto unreachable = [this](const QString& why) {
        // Busy, locked by another process or not readable: the file is left exactly as it is and
        // opening is tried again at the next use.
        qWarning("operation log: %s cannot be opened, left as it is: %s", qPrintable(m_path), qPrintable(why));
        m_unreachable = true;
        m_db.close();
        return false;
    };
    if (!m_db.open())
        return unreachable(m_db.lastError().text());
    switch (health()) {
    case Health::Unreachable:
        return unreachable(m_db.lastError().text());
    case Health::Damaged:
        qWarning("operation log: %s is damaged, set aside and started anew", qPrintable(m_path));
        // setAside moves the damaged files away, so the open below creates a new empty file at the
        // same path.
        setAside();
        if (!m_db.open())
            return unreachable(m_db.lastError().text());
        break;
    case Health::Sound:
        break;
    }
    QSqlQuery q(m_db);
    // WAL with FULL sync: an entry is on disk when append returns, with one sync per entry.
    if (!q.exec(u"PRAGMA journal_mode=WAL"_s) || !q.exec(u"PRAGMA synchronous=FULL"_s) ||
        !q.exec(u"CREATE TABLE IF NOT EXISTS log (f1 TEXT, f2 TEXT, f3 TEXT, f4 TEXT, f5 TEXT, f6 TEXT)"_s))
        return unreachable(q.lastError().text());
    m_unreachable = false;
    return true;
}

void OperationLog::setAside()
{
    m_db.close();
    // The damaged file goes aside together with its journal files, which belong to it.
    const QString aside = m_path + u".damaged-"_s + QDateTime::currentDateTime().toString(u"yyyyMMddHHmmss"_s);
    for (const QString& suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s}) {
        // If renaming fails, the file is deleted so that the new log does not open over the
        // damaged file or its journals.
        if (QFile::exists(m_path + suffix) && !QFile::rename(m_path + suffix, aside + suffix))
            QFile::remove(m_path + suffix);
    }
}

QList<LogEntry> OperationLog::loadHere()
{
    QList<LogEntry> entries;
    if (!ensureOpen())
        return entries;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // rowid order returns the entries in the order they were appended.
    if (!q.exec(u"SELECT f1,f2,f3,f4,f5,f6 FROM log ORDER BY rowid"_s))
        return entries;
    while (q.next())
        entries.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()});
    return entries;
}

bool OperationLog::appendHere(const QList<LogEntry>& entries)
{
    // All entries go in one transaction, so a failed batch leaves none of them stored.
    if (!ensureOpen() || !m_db.transaction())
        return false;
    QSqlQuery q(m_db);
    bool ok = q.prepare(u"INSERT INTO log (f1,f2,f3,f4,f5,f6) VALUES (?,?,?,?,?,?)"_s);
    for (const LogEntry& e : entries) {
        if (!ok)
            break;
        int i = 0;
        for (const QString& v : e.texts())
            q.bindValue(i++, v);
        ok = q.exec();
    }
    if (!ok) {
        qWarning("operation log: append failed: %s", qPrintable(q.lastError().text()));
        // finish() releases the statement, so none is still active when the transaction is rolled
        // back or committed.
        q.finish();
        m_db.rollback();
        return false;
    }
    q.finish();
    if (!m_db.commit()) {
        qWarning("operation log: commit failed: %s", qPrintable(m_db.lastError().text()));
        m_db.rollback();
        return false;
    }
    return true;
}

bool OperationLog::clearHere()
{
    if (!ensureOpen())
        return false;
    QSqlQuery q(m_db);
    // Only the rows are deleted; the table stays for later appends.
    return q.exec(u"DELETE FROM log"_s);
}

} // namespace tavrin
