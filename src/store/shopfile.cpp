/*
 * Copies, replaces and sets aside SQLite shop files on disk, each step ending in a rename, so a
 * reader of the target name sees either the old file or a whole new one. copy reads the source
 * through its own short-lived Qt SQL connection and writes it with VACUUM INTO to a side file,
 * which is flushed and then renamed. replace and setAside only rename and remove files around a
 * database whose connection is closed. The rename helper flushes the target's folder so the new
 * name itself reaches the disk.
 */
#include "shopfile.h"
#include "shopdatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::shopfile {

namespace {

// Stores text in why only when the caller asked for a reason, and returns false so a caller can
// write return fail(...).
bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Flushes a file (or a folder, for the names in it) to disk.
bool flush(const QString& path)
{
    // A read-only descriptor is enough for fsync, and it is the only mode in which a folder can be
    // opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool rename(const QString& from, const QString& to, QString* why)
{
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    if (ec)
        return fail(why, QString::fromLocal8Bit(ec.message()));
    flush(QFileInfo(to).absolutePath());
    return true;
}

} // namespace

bool copy(const QString& source, const QString& target, QString* why)
{
    if (!QFileInfo(source).isFile())
        return fail(why, u"文件不存在"_s);
    // The copy goes to target.part first: for target shop.mdb that is shop.mdb.part. A leftover
    // from an earlier run is removed so that O_EXCL below can create it.
    const QString temporary = target + u".part"_s;
    QFile::remove(temporary);
    // Readable by its owner only from the start: the copy holds the shop's password hashes. SQLite
    // writes a copy into an empty file and keeps its mode.
    const int fd = ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return fail(why, u"无法创建 "_s + temporary);
    ::close(fd);
    const QString connection = u"shopfile-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
        ShopDatabase::distrustFileSchemas();
        // The block ends db before removeDatabase below, since Qt wants no QSqlDatabase of a
        // connection left when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        db.setDatabaseName(source);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (!db.open()) {
            problem = u"无法打开: "_s + db.lastError().text();
        } else {
            QSqlQuery q(db);
            if (!q.prepare(u"VACUUM INTO ?"_s))
                problem = q.lastError().text();
            else {
                q.addBindValue(temporary);
                if (!q.exec())
                    problem = u"无法复制: "_s + q.lastError().text();
            }
            q.finish();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    // Each step runs only while problem is empty, so the first failure stops the rest and its text
    // is the one reported.
    if (problem.isEmpty() && !flush(temporary))
        problem = u"无法写入磁盘: "_s + temporary;
    if (problem.isEmpty() && !rename(temporary, target, &problem))
        problem = u"无法改名: "_s + problem;
    if (!problem.isEmpty()) {
        QFile::remove(temporary);
        return fail(why, problem);
    }
    return true;
}

bool replace(const QString& path, const QString& replacement, QString* why)
{
    if (!QFileInfo(replacement).isFile())
        return fail(why, u"文件不存在: "_s + replacement);
    const QString journal = path + u"-wal"_s;
    const QString index = path + u"-shm"_s;
    // A -wal with pages means the old database is still being written; an empty one holds nothing
    // and is removed together with -shm below.
    if (QFileInfo(journal).size() > 0)
        return fail(why, u"数据库仍在使用中"_s);
    for (const QString& leftover : {journal, index})
        if (QFileInfo::exists(leftover) && !QFile::remove(leftover))
            return fail(why, u"无法删除 "_s + leftover);
    flush(replacement);
    QString problem;
    if (!rename(replacement, path, &problem))
        return fail(why, u"无法替换数据库文件: "_s + problem);
    return true;
}

bool setAside(const QString& path, const QString& aside, QString* why)
{
    if (!QFileInfo(path).isFile())
        return fail(why, u"文件不存在: "_s + path);
    for (const QString& suffix : {u""_s, u"-wal"_s, u"-journal"_s, u"-shm"_s})
        if (QFileInfo::exists(aside + suffix))
            return fail(why, u"文件已存在: "_s + aside + suffix);
    QString problem;
    if (!rename(path, aside, &problem))
        return fail(why, u"无法移动 "_s + path + u": "_s + problem);
    for (const QString& suffix : {u"-wal"_s, u"-journal"_s}) {
        if (QFileInfo::exists(path + suffix) && !rename(path + suffix, aside + suffix, &problem)) {
            // The file without its journal would read wrong: both go back.
            rename(aside, path, nullptr);
            // -wal is moved before -journal, so a failure on -journal also brings -wal back, while
            // a failure on -wal leaves -journal where it was.
            if (suffix == u"-journal"_s)
                rename(aside + u"-wal"_s, path + u"-wal"_s, nullptr);
            return fail(why, u"无法移动 "_s + path + suffix + u": "_s + problem);
        }
    }
    QFile::remove(path + u"-shm"_s);
    return true;
}

} // namespace tavrin::shopfile
