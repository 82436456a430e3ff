#include "backup.h"

#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <filesystem>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The path with every "..", "." and link resolved, also for a file that does not exist yet; empty
// when its folder does not exist (then nothing can be written there either).
QString resolvedPath(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : folder + u'/' + info.fileName();
}

// Whether two paths name one file: the same resolved path, or the same file under two names.
bool sameFile(const QString& a, const QString& b)
{
    const QString ra = resolvedPath(a);
    if (!ra.isEmpty() && ra == resolvedPath(b))
        return true;
    std::error_code ec;
    return QFileInfo::exists(a) && QFileInfo::exists(b) && std::filesystem::equivalent(fsPath(a), fsPath(b), ec);
}

// The files a shop database at path is read from: the file and its journals.
QStringList databaseFiles(const QString& path)
{
    return {path, path + u"-wal"_s, path + u"-shm"_s, path + u"-journal"_s};
}

// Every file the running program reads as its shop: the shop database, the operation log and the
// settings file.
QStringList liveFiles(const ShopFolder& folder)
{
    return databaseFiles(folder.database()) + databaseFiles(folder.operationLog()) + QStringList{folder.settings()};
}

// When a copy in a folder was made: the date-time of its name, else the time the file was written.
QDateTime madeAt(const QFileInfo& file)
{
    QString name = file.fileName();
    name.chop(4);
    if (const auto at = parseDateTimeText(name))
        return *at;
    return file.lastModified();
}

} // namespace

QDateTime backupMadeAt(const QString& path)
{
    return madeAt(QFileInfo(path));
}

QString backupFileName(const QDateTime& at)
{
    return dateTimeText(at) + u".mdb"_s;
}

bool makeCopy(ShopDatabase& db, const QString& target)
{
    if (!db.onServer()) {
        for (const QString& live : databaseFiles(db.path())) {
            if (sameFile(target, live)) {
                qWarning("backup: %s is a file of the open shop; no copy goes there", qPrintable(target));
                return false;
            }
        }
    }
    // The copy is written and checked under a name of its own; only a sound copy takes the name
    // target, so that a failed check never costs a file that was there before.
    const QString staged = target + u".part"_s;
    QString error;
    if (!db.copyTo(staged, &error)) {
        qWarning("backup: copy to %s failed: %s", qPrintable(target), qPrintable(error));
        return false;
    }
    QFile::setPermissions(staged, kOwnerOnlyFile);
    if (!ShopDatabase::checkFile(staged, false, &error)) {
        qWarning("backup: the copy %s is not sound: %s", qPrintable(target), qPrintable(error));
        QFile::remove(staged);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(fsPath(staged), fsPath(target), ec);
    if (ec) {
        qWarning("backup: cannot name the copy %s: %s", qPrintable(target), ec.message().c_str());
        QFile::remove(staged);
        return false;
    }
    return true;
}

void noteBackup(ShopDatabase& db, const QString& copy, const QString& source)
{
    // The copy is made; a journal that cannot take the row does not unmake it.
    if (!copy.isEmpty() &&
        !db.journal(journalkind::backup, QDir::toNativeSeparators(copy), QDir::toNativeSeparators(source)))
        qWarning("backup: the journal did not take the copy %s", qPrintable(copy));
}

QString makeDatedCopy(ShopDatabase& db, const QString& folder)
{
    const QString target = QDir(folder).filePath(backupFileName(Clock::now()));
    return makeCopy(db, target) ? target : QString();
}

bool makePrivateFolder(const QString& path)
{
    if (QFileInfo(path).isDir())
        return true;
    if (!QDir().mkpath(path))
        return false;
    QFile::setPermissions(path, kOwnerOnlyFolder);
    return true;
}

std::optional<qint64> readRetentionDays(const QString& text)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty() || digits.size() > 5)
        return std::nullopt;
    for (const QChar c : digits)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 days = digits.toLongLong();
    if (days < 1 || days > kMaxRetentionDays)
        return std::nullopt;
    return days;
}

qint64 retentionDaysOrDefault(const QString& text)
{
    return readRetentionDays(text).value_or(kDefaultRetentionDays);
}

QString retentionDaysMessage()
{
    return u"保留天数请填写 1 到 %1 之间的整数。"_s.arg(kMaxRetentionDays);
}

void pruneBackups(const QString& folder, qint64 days, const QString& keep)
{
    const QDateTime cutOff = Clock::now().addDays(-days);
    const QDir dir(folder);
    const auto files = dir.entryInfoList({u"*.mdb"_s}, QDir::Files | QDir::Hidden | QDir::System);
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).canonicalFilePath();
    for (const QFileInfo& file : files) {
        if (!kept.isEmpty() && file.canonicalFilePath() == kept)
            continue;
        QString name = file.fileName();
        name.chop(4); // ".mdb", in whatever letter case the pattern matched
        const auto madeAt = parseDateTimeText(name);
        if (madeAt && *madeAt < cutOff)
            QFile::remove(file.filePath());
    }
}

void makeAutomaticBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings)
{
    QString target = settings.read(keys::autoBackupFolder);
    if (target.isEmpty())
        target = folder.autoBackupFolder();
    const qint64 days = retentionDaysOrDefault(settings.read(keys::autoBackupDays));
    // Older copies go only once the new one is there: a failed copy must not cost the old ones.
    const QString copy = makeDatedCopy(db, target);
    noteBackup(db, copy);
    // The safety copies and the manual ones are never pruned, even when the setting names their folder.
    if (!copy.isEmpty() && !sameFile(target, safetyCopyFolder(folder)) &&
        !sameFile(target, manualBackupFolder(folder, settings)))
        pruneBackups(target, days, copy);
}

void makeExitBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, const QString& daysText)
{
    const QString copy = makeDatedCopy(db, folder.exitBackupFolder());
    noteBackup(db, copy);
    const auto days = readRetentionDays(daysText);
    if (days)
        settings.write(keys::exitBackupDays, daysText.trimmed());
    if (!copy.isEmpty() && !sameFile(folder.exitBackupFolder(), manualBackupFolder(folder, settings)))
        pruneBackups(folder.exitBackupFolder(), days.value_or(kDefaultRetentionDays), copy);
}

QString safetyCopyFolder(const ShopFolder& folder)
{
    return folder.file(u"bak/恢复前");
}

QString makeSafetyCopy(ShopDatabase& db, const ShopFolder& folder)
{
    const QString safety = safetyCopyFolder(folder);
    if (!makePrivateFolder(folder.exitBackupFolder()) || !makePrivateFolder(safety))
        return {};
    return makeDatedCopy(db, safety);
}

QString manualBackupFolder(const ShopFolder& folder, const Settings& settings)
{
    const QString chosen = settings.read(keys::manualBackupFolder);
    if (chosen.isEmpty())
        return defaultManualBackupFolder(folder);
    return QDir::cleanPath(QDir(folder.root()).filePath(QDir::fromNativeSeparators(chosen)));
}

QString defaultManualBackupFolder(const ShopFolder& folder)
{
    return folder.file(u"bak/手动备份");
}

CopyAway copyNewestBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings,
                          const QString& destination)
{
    CopyAway outcome;
    const QString source = newestSoundBackup(folder, settings);
    if (source.isEmpty()) {
        outcome.why = u"没有找到完好的备份，请先备份数据。"_s;
        return outcome;
    }
    if (destination.isEmpty() || !QFileInfo(destination).isDir()) {
        outcome.why = u"目标文件夹不存在："_s + QDir::toNativeSeparators(destination);
        return outcome;
    }
    const QString target = QDir(destination).filePath(QFileInfo(source).fileName());
    if (sameFile(source, target)) {
        outcome.why = u"所选文件夹就是备份所在的文件夹"_s;
        return outcome;
    }
    // Written under a name of its own and checked where it lies before it takes its name.
    const QString staged = target + u".part"_s;
    QFile::remove(staged);
    QString why;
    if (!QFile::copy(source, staged)) {
        outcome.why = u"复制失败（磁盘已满或不能写入？）"_s;
        QFile::remove(staged);
        return outcome;
    }
    QFile::setPermissions(staged, kOwnerOnlyFile);
    if (!ShopDatabase::checkFile(staged, true, &why)) {
        QFile::remove(staged);
        outcome.why = u"复制后的文件检查不通过："_s + why;
        return outcome;
    }
    std::error_code ec;
    std::filesystem::rename(fsPath(staged), fsPath(target), ec);
    if (ec) {
        QFile::remove(staged);
        outcome.why = u"复制失败："_s + QString::fromStdString(ec.message());
        return outcome;
    }
    outcome.copy = target;
    noteBackup(db, target, source);
    return outcome;
}

ManualBackupTarget manualBackupTarget(const ShopFolder& folder, const QString& folderText, const QString& name,
                                      bool bossMode)
{
    ManualBackupTarget target;
    const QString chosen = QDir(folder.root()).filePath(QDir::fromNativeSeparators(folderText));
    target.path = QDir(chosen).filePath(QDir::fromNativeSeparators(name) + u".mdb"_s);
    const QString resolved = resolvedPath(target.path);
    if (resolved.isEmpty())
        return target; // no such folder: the copy fails with the usual message
    target.path = resolved;
    for (const QString& live : liveFiles(folder)) {
        if (sameFile(resolved, live)) {
            target.refusal = u"不能备份到正在使用的文件：\n"_s + QDir::toNativeSeparators(resolved) +
                             u"\n请换一个文件名或文件夹。"_s;
            return target;
        }
    }
    const QString root = resolvedPath(folder.root());
    if (!bossMode && !resolved.startsWith(root + u'/'))
        target.refusal = u"备份到程序文件夹以外的位置需要老板模式。"_s;
    return target;
}

QString newestSoundBackup(const ShopFolder& folder, const Settings& settings)
{
    QStringList folders{settings.read(keys::autoBackupFolder), folder.autoBackupFolder(), folder.exitBackupFolder(),
                        manualBackupFolder(folder, settings)};
    QList<QFileInfo> copies;
    QStringList seen;
    for (const QString& f : std::as_const(folders)) {
        const QString resolved = f.isEmpty() ? QString() : resolvedPath(QDir::fromNativeSeparators(f));
        if (resolved.isEmpty() || seen.contains(resolved))
            continue;
        seen << resolved;
        copies += QDir(resolved).entryInfoList({u"*.mdb"_s}, QDir::Files | QDir::Hidden);
    }
    std::stable_sort(copies.begin(), copies.end(),
                     [](const QFileInfo& a, const QFileInfo& b) { return madeAt(a) > madeAt(b); });
    for (const QFileInfo& copy : std::as_const(copies))
        if (ShopDatabase::checkFile(copy.filePath(), true) && ShopDatabase::foreignObjects(copy.filePath()).isEmpty())
            return copy.filePath();
    return {};
}

QString damagedShopMessage(const ShopFolder& folder, const Settings& settings)
{
    QString text = u"数据库文件已损坏，为保护数据，本次运行不能记账。\n"_s;
    const QString backup = newestSoundBackup(folder, settings);
    if (backup.isEmpty())
        return text +
               u"没有找到完好的备份（autobak、bak 文件夹）。请先不要使用本软件，把程序文件夹交给维护人员检查。"_s;
    return text + u"最近的完好备份：\n"_s + QDir::toNativeSeparators(backup) +
           u"\n恢复方法：以老板身份（BOSS）登录，打开“数据还原”，选择上面的文件后按“确定”。"_s
           u"损坏的数据库会移到 "_s +
           QDir::toNativeSeparators(safetyCopyFolder(folder)) + u" 文件夹。"_s;
}

} // namespace tavrin
