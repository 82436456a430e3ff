#include "shopcreation.h"

#include "store/clock.h"
#include "store/dialect.h"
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

const QString kFirstOnDuty = u"值班员"_s;

bool makeShop(const ShopFolder& folder, const QString& shippedFolder, const ShopFiller& fill, QStringList* report,
              QString* error, const QString& server)
{
    // Everything is checked before anything is written: a refused creation leaves no trace.
    if (!server.isEmpty()) {
        QString why;
        if (!dialect::parseServerAddress(server, &why)) {
            *error = u"the server address is refused: "_s + why;
            return false;
        }
        dialect::keepServerPasswordOutOfCoreFiles();
    }
    // A folder with settings is a shop even without bat.mdb: its database may be on a server.
    for (const QString& existing : {folder.settings(), folder.database()}) {
        if (QFileInfo::exists(existing)) {
            *error = u"the folder holds a shop already: "_s + existing;
            return false;
        }
    }
    const QString shippedSettings = ShopFolder(shippedFolder).settings();
    const QString ownerPassword = Settings(shippedSettings).read(keys::initialOwnerPassword);
    if (ownerPassword.isEmpty()) {
        *error = u"the initial owner password is missing from "_s + shippedSettings;
        return false;
    }
    const bool folderExisted = QFileInfo::exists(folder.root());
    if (!QDir().mkpath(folder.root())) {
        *error = u"cannot create the folder "_s + folder.root();
        return false;
    }
    const QString location = server.isEmpty() ? folder.database() : server;
    // A failed creation leaves no file behind, so that it can be tried again. A server database
    // keeps the tables made so far, which the error tells.
    auto discard = [&] {
        if (!server.isEmpty())
            *error += u"; the new tables stay in "_s + location;
        for (const QString& suffix : {u""_s, u"-wal"_s, u"-shm"_s})
            QFile::remove(folder.database() + suffix);
        QFile::remove(folder.settings());
        if (!folderExisted)
            QDir(folder.root()).removeRecursively();
        return false;
    };
    const bool filled = static_cast<bool>(fill);
    NewShop shop{filled ? u"星空网咖"_s : u"我的网吧"_s, filled ? QString() : kFirstOnDuty, Clock::now(),
                 ownerPassword};
    if (!ShopDatabase::create(location, shop, error)) {
        if (!folderExisted)
            QDir(folder.root()).removeRecursively();
        return false;
    }
    QStringList told{u"owner: BOSS  initial password: "_s + ownerPassword};
    if (!filled) {
        // The person on duty of a new shop needs an account, or the first shift could never be
        // worked or handed over. The password is made here and told once.
        const QString password = passwords::generateDigits(6);
        auto db = ShopDatabase::open(location);
        if (!db || password.isEmpty() || !db->insertStaff(kFirstOnDuty, password, {}, {}, {})) {
            *error = u"cannot create the account of the person on duty"_s;
            return discard();
        }
        told << u"staff account: "_s + kFirstOnDuty + u"  password: "_s + password;
    } else {
        auto db = ShopDatabase::open(location);
        if (!db || !fill(*db, &told)) {
            *error = u"cannot fill the shop"_s;
            return discard();
        }
    }
    // The settings come last: a folder that has them is a shop.
    if (!QDir().mkpath(folder.autoBackupFolder()) || !QDir().mkpath(folder.exitBackupFolder())) {
        *error = u"cannot create the folders in "_s + folder.root();
        return discard();
    }
    if (!copyShippedFiles(shippedFolder, folder, error))
        return discard();
    if (!server.isEmpty()) {
        const Settings settings(folder.settings());
        settings.write(keys::database, server);
        if (settings.read(keys::database) != server) {
            *error = u"cannot write the settings "_s + folder.settings();
            return discard();
        }
    }
    if (report)
        report->append(told);
    return true;
}

} // namespace

bool createShop(const QString& folderPath, const QString& shippedFolder, const ShopFiller& fill, QStringList* report,
                QString* error, const QString& server)
{
    QString ignored;
    if (!error)
        error = &ignored;
    const bool made = makeShop(ShopFolder(folderPath), shippedFolder, fill, report, error, server);
    // Whatever the error quotes of the address, never its password.
    *error = dialect::withoutPassword(*error);
    return made;
}

} // namespace tavrin
