#include "restore.h"

#include "backup.h"
#include "store/shopdatabase.h"
#include "store/shopfile.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

RestoreOutcome restoreShop(ShopDatabase& db, const ShopFolder& folder, const QString& chosen)
{
    RestoreOutcome outcome;
    if (chosen.trimmed().isEmpty()) {
        outcome.why = u"没有选择数据库文件"_s;
        return outcome;
    }
    const QString path = folder.database();
    if (QFileInfo(chosen).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) {
        outcome.why = u"所选文件就是当前使用的数据库"_s;
        return outcome;
    }
    if (!ShopDatabase::checkFile(chosen, true, &outcome.why))
        return outcome;

    if (db.onServer()) {
        // A server database takes the rows of the copy, all in one transaction; other programs on
        // it see the old rows or the restored ones.
        QDir().mkpath(folder.exitBackupFolder());
        outcome.setAside = makeDatedCopy(db, folder.exitBackupFolder());
        if (outcome.setAside.isEmpty()) {
            outcome.why = u"无法把当前数据备份到 "_s + QDir::toNativeSeparators(folder.exitBackupFolder());
            return outcome;
        }
        QString why;
        if (!db.replaceRowsFrom(chosen, &why)) {
            outcome.why = why;
            return outcome;
        }
        db.close();
        outcome.restored = true;
        return outcome;
    }

    const QString staged = path + u".restore"_s;
    auto refuse = [&](const QString& why) {
        QFile::remove(staged);
        outcome.why = why;
        return outcome;
    };
    QString why;
    if (!shopfile::copy(chosen, staged, &why))
        return refuse(u"无法复制所选文件: "_s + why);
    if (!ShopDatabase::checkFile(staged, false, &why))
        return refuse(u"复制的文件有误: "_s + why);

    QDir().mkpath(folder.exitBackupFolder());
    outcome.setAside = makeDatedCopy(db, folder.exitBackupFolder());
    if (outcome.setAside.isEmpty())
        return refuse(u"无法把当前数据备份到 "_s + QDir::toNativeSeparators(folder.exitBackupFolder()));

    db.close();
    if (!shopfile::replace(path, staged, &why)) {
        db.reopen();
        return refuse(why);
    }
    outcome.restored = true;
    return outcome;
}

} // namespace tavrin
