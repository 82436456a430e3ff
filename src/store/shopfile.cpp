#include "shopfile.h"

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

bool fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}

// Flushes a file (or a folder, for the names in it) to disk.
bool flush(const QString& path)
{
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
    const QString temporary = target + u".part"_s;
    QFile::remove(temporary);
    const QString connection = u"shopfile-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QString problem;
    {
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

} // namespace tavrin::shopfile
