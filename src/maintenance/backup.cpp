#include "backup.h"

#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

QString backupFileName(const QDateTime& at)
{
    return dateTimeText(at) + u".mdb"_s;
}

bool makeCopy(ShopDatabase& db, const QString& target)
{
    QString error;
    if (!db.copyTo(target, &error)) {
        qWarning("backup: copy to %s failed: %s", qPrintable(target), qPrintable(error));
        return false;
    }
    // A copy only counts once it reads back as a sound shop database.
    if (!ShopDatabase::checkFile(target, false, &error)) {
        qWarning("backup: the copy %s is not sound: %s", qPrintable(target), qPrintable(error));
        QFile::remove(target);
        return false;
    }
    return true;
}

QString makeDatedCopy(ShopDatabase& db, const QString& folder)
{
    const QString target = QDir(folder).filePath(backupFileName(Clock::now()));
    return makeCopy(db, target) ? target : QString();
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
    QString daysText = settings.read(keys::autoBackupDays);
    if (daysText.isEmpty())
        daysText = u"10"_s;
    // Older copies go only once the new one is there: a failed copy must not cost the old ones.
    const QString copy = makeDatedCopy(db, target);
    if (!copy.isEmpty())
        pruneBackups(target, wholeNumber(readNumber(daysText)), copy);
}

void makeExitBackup(ShopDatabase& db, const ShopFolder& folder, const Settings& settings, const QString& daysText)
{
    const QString copy = makeDatedCopy(db, folder.exitBackupFolder());
    settings.write(keys::exitBackupDays, daysText);
    if (!copy.isEmpty())
        pruneBackups(folder.exitBackupFolder(), wholeNumber(readNumber(daysText)), copy);
}

} // namespace tavrin
