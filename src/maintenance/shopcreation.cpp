#include "shopcreation.h"

#include "store/clock.h"
#include "store/passwords.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

bool copyShippedFiles(const QString& from, const ShopFolder& to, QString* error)
{
    const QDir source(from);
    QDir().mkpath(to.skinFolder());
    QDirIterator skins(source.filePath(u"skine"_s), QDir::Files);
    while (skins.hasNext()) {
        const QFileInfo f(skins.next());
        const QString target = to.skinFolder() + u'/' + f.fileName();
        QFile::remove(target);
        if (!QFile::copy(f.filePath(), target)) {
            *error = u"cannot copy "_s + f.filePath();
            return false;
        }
    }
    for (const QFileInfo& f : source.entryInfoList({u"*.grd"_s}, QDir::Files)) {
        const QString target = to.file(f.fileName());
        QFile::remove(target);
        if (!QFile::copy(f.filePath(), target)) {
            *error = u"cannot copy "_s + f.filePath();
            return false;
        }
    }
    return true;
}

} // namespace

namespace {
const QString kFirstOnDuty = u"值班员"_s;
} // namespace

bool createShop(const QString& folderPath, const QString& shippedFolder, const ShopFiller& fill, QStringList* report,
                QString* error, const QString& server)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const ShopFolder folder(folderPath);
    if (QFileInfo::exists(folder.database())) {
        *error = u"a shop database exists already: "_s + folder.database();
        return false;
    }
    if (!QDir().mkpath(folder.root()) || !QDir().mkpath(folder.autoBackupFolder()) ||
        !QDir().mkpath(folder.exitBackupFolder())) {
        *error = u"cannot create the folders in "_s + folder.root();
        return false;
    }
    if (!copyShippedFiles(shippedFolder, folder, error))
        return false;
    if (!server.isEmpty())
        Settings(folder.settings()).write(keys::database, server);
    const QString location = shopLocation(folder);
    // A failed creation leaves no file behind. A server database keeps the tables made so far,
    // which the error tells.
    auto discard = [&] {
        if (!server.isEmpty()) {
            *error += u"; the new tables stay in "_s + location;
            return;
        }
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(folder.database() + suffix);
    };
    const QString ownerPassword = Settings(folder.settings()).read(keys::initialOwnerPassword);
    if (ownerPassword.isEmpty()) {
        *error = u"the initial owner password is missing from "_s + folder.settings();
        return false;
    }
    const bool filled = static_cast<bool>(fill);
    NewShop shop{filled ? u"星空网咖"_s : u"我的网吧"_s, filled ? QString() : kFirstOnDuty, Clock::now(),
                 ownerPassword};
    if (!ShopDatabase::create(location, shop, error))
        return false;
    if (report)
        report->append(u"owner: BOSS  initial password: "_s + ownerPassword);
    if (!filled) {
        // The person on duty of a new shop needs an account, or the first shift could never be
        // worked or handed over. The password is made here and told once.
        const QString password = passwords::generateDigits(6);
        auto db = ShopDatabase::open(location);
        if (!db || password.isEmpty() || !db->insertStaff(kFirstOnDuty, password, {}, {}, {})) {
            *error = u"cannot create the account of the person on duty"_s;
            db.reset();
            discard();
            return false;
        }
        if (report)
            report->append(u"staff account: "_s + kFirstOnDuty + u"  password: "_s + password);
    }
    if (filled) {
        auto db = ShopDatabase::open(location);
        if (!db || !fill(*db, report)) {
            *error = u"cannot fill the shop"_s;
            db.reset();
            discard();
            return false;
        }
    }
    return true;
}

} // namespace tavrin
