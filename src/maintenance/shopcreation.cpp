/*
 * Creates, checks and joins shop program folders. makeShop does the work for both createShop
 * overloads. It first checks everything: the server address, that no settings or database file
 * exists yet, and that there is an owner password. Only then does it create the database. Next it
 * adds either the on-duty account or the filler's content, then the backup folders, the shipped
 * files and, last, the settings. Any failure after the database exists goes through discard, which
 * removes the local files and any folder the call created. joinServerShop writes in the same order
 * but creates no database, and checkShopFolder opens an existing shop read-only.
 */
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

// Copies each file of the shipped "skine" folder into the shop's skin folder, then each top-level
// *.grd into the program folder, stopping at the first failure with its source path in error. Each
// target is removed first because QFile::copy does not overwrite an existing file.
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

// User name of the on-duty account when the owner has chosen none.
const QString kFirstOnDuty = u"值班员"_s;

// The owner's own choices for a shop he makes himself; without them the shop gets the shipped
// initial owner password and a made-up password for the person on duty.
struct OwnChoices {
    QString shopName;
    QString ownerPassword;
    QString staffName;
    QString staffPassword;
    bool barOnly = false;
};

// own and fill are alternatives: the choices overload passes no filler and the filler overload no
// choices. report gets lines only when the whole creation succeeds.
bool makeShop(const ShopFolder& folder, const QString& shippedFolder, const ShopFiller& fill, QStringList* report,
              QString* error, const QString& server, const OwnChoices* own = nullptr)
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
    // The owner password comes from the choices or from the shipped settings' initial password;
    // either way an empty one stops creation before anything is written.
    const QString ownerPassword = own ? own->ownerPassword : Settings(shippedSettings).read(keys::initialOwnerPassword);
    if (ownerPassword.isEmpty()) {
        *error = u"the initial owner password is missing from "_s + shippedSettings;
        return false;
    }
    // Recorded before mkpath so that every cleanup removes only a folder this call created, never
    // one that already existed.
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
    const QString onDuty = own ? own->staffName : kFirstOnDuty;
    // Name: the owner's own, "星空网咖" for a filled shop, else "我的网吧". The on-duty name is passed
    // only when no filler runs, since a filler supplies its own staff.
    NewShop shop{own      ? own->shopName
                 : filled ? u"星空网咖"_s
                          : u"我的网吧"_s,
                 filled ? QString() : onDuty, Clock::now(), ownerPassword};
    // A failed database creation keeps the error as given; only the folder, if created here, is
    // removed.
    if (!ShopDatabase::create(location, shop, error)) {
        if (!folderExisted)
            QDir(folder.root()).removeRecursively();
        return false;
    }
    QStringList told;
    if (!own)
        told << u"owner: BOSS  initial password: "_s + ownerPassword;
    if (!filled) {
        // The person on duty of a new shop needs an account, or the first shift could never be
        // worked or handed over. Unless the owner chose it, the password is made here and told once.
        const QString password = own ? own->staffPassword : passwords::generateDigits(6);
        auto db = ShopDatabase::open(location);
        // An empty password fails here too, as does a failed insert; both undo everything through
        // discard.
        if (!db || password.isEmpty() || !db->insertStaff(onDuty, password, {}, {}, {})) {
            *error = u"cannot create the account of the person on duty"_s;
            return discard();
        }
        if (!own)
            told << u"staff account: "_s + onDuty + u"  password: "_s + password;
    } else {
        auto db = ShopDatabase::open(location);
        // The filler appends to the same list, so without own its lines follow the owner line.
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
    const Settings settings(folder.settings());
    // Only a server shop writes the database key here. Reading it back confirms the value reached
    // the settings file.
    if (!server.isEmpty()) {
        settings.write(keys::database, server);
        if (settings.read(keys::database) != server) {
            *error = u"cannot write the settings "_s + folder.settings();
            return discard();
        }
    }
    if (own) {
        // The owner's own password is his alone: no initial password stays in the settings to be
        // shown as a hint. The first-start values go in now, so that the mode chosen stays.
        settings.write(keys::initialOwnerPassword, QString());
        // The check below runs after all three writes. The expected mode "1" without barOnly can
        // only come from writeFreshInstallationValues, since nothing else here writes it.
        settings.writeFreshInstallationValues();
        if (own->barOnly)
            settings.write(keys::mode, u"2"_s);
        if (!settings.read(keys::initialOwnerPassword).isEmpty() ||
            settings.read(keys::mode) != (own->barOnly ? u"2"_s : u"1"_s)) {
            *error = u"cannot write the settings "_s + folder.settings();
            return discard();
        }
    }
    // Reached only on success, so a failed creation tells no account.
    if (report)
        report->append(told);
    return true;
}

} // namespace

// Checks run in order and the first failing one's message is returned. Names are trimmed before
// the empty and BOSS tests, so " boss " is refused. Passwords are not trimmed, so one made of
// spaces passes.
QString newShopChoicesProblem(const NewShopChoices& choices)
{
    if (choices.shopName.trimmed().isEmpty())
        return u"店铺名称不能为空！"_s;
    if (choices.ownerPassword.isEmpty())
        return u"老板密码不能为空！"_s;
    if (choices.ownerPassword != choices.ownerConfirmation)
        return u"两次输入的老板密码不一致，请重新输入！"_s;
    if (choices.staffName.trimmed().isEmpty())
        return u"值班员用户名不能为空！"_s;
    if (choices.staffName.trimmed().compare(u"BOSS"_s, Qt::CaseInsensitive) == 0)
        return u"值班员用户名不能是 BOSS！"_s;
    if (choices.staffPassword.isEmpty())
        return u"值班员密码不能为空！"_s;
    if (choices.staffPassword != choices.staffConfirmation)
        return u"两次输入的值班员密码不一致，请重新输入！"_s;
    return {};
}

// A null error is pointed at a local so the later writes to *error need no checks.
bool createShop(const QString& folderPath, const QString& shippedFolder, const NewShopChoices& choices, QString* error)
{
    QString ignored;
    if (!error)
        error = &ignored;
    if (const QString problem = newShopChoicesProblem(choices); !problem.isEmpty()) {
        *error = problem;
        return false;
    }
    const OwnChoices own{choices.shopName.trimmed(), choices.ownerPassword, choices.staffName.trimmed(),
                         choices.staffPassword, choices.barOnly};
    return makeShop(ShopFolder(folderPath), shippedFolder, {}, nullptr, error, {}, &own);
}

bool checkShopFolder(const QString& folderPath, QString* error)
{
    const ShopFolder folder(folderPath);
    if (!holdsShop(folder)) {
        *error = u"这个文件夹里没有店铺："_s + QDir::toNativeSeparators(folderPath);
        return false;
    }
    // A server location gets keepServerPasswordOutOfCoreFiles before the read-only open. The
    // message falls back to the location when the open gives no reason, and either way goes
    // through withoutPassword.
    const QString location = shopLocation(folder);
    if (dialect::looksLikeServerAddress(location))
        dialect::keepServerPasswordOutOfCoreFiles();
    QString why;
    const auto db = ShopDatabase::open(location, nullptr, ShopDatabase::Access::ReadOnly, &why);
    if (!db) {
        *error = u"店铺打不开："_s + dialect::withoutPassword(why.isEmpty() ? location : why);
        return false;
    }
    return true;
}

// The address, the free folder and a read-only open of the server are all checked before anything
// is written. A refused join therefore leaves no trace. Every message passes through
// withoutPassword.
bool joinServerShop(const QString& folderPath, const QString& shippedFolder, const QString& server, QString* error)
{
    const ShopFolder folder(folderPath);
    auto fail = [error](const QString& why) {
        *error = dialect::withoutPassword(why);
        return false;
    };
    QString why;
    if (!dialect::parseServerAddress(server, &why))
        return fail(u"服务器地址不对："_s + why);
    if (holdsShop(folder))
        return fail(u"这个文件夹里已经有店铺："_s + folderPath);
    dialect::keepServerPasswordOutOfCoreFiles();
    if (!ShopDatabase::open(server, nullptr, ShopDatabase::Access::ReadOnly, &why))
        return fail(u"连接数据库失败！！！\n"_s + why);
    const bool folderExisted = QFileInfo::exists(folder.root());
    // Removes the settings and, if this call created the folder, the folder itself, then fails
    // with the reason.
    auto discard = [&](const QString& reason) {
        QFile::remove(folder.settings());
        if (!folderExisted)
            QDir(folder.root()).removeRecursively();
        return fail(reason);
    };
    if (!QDir().mkpath(folder.autoBackupFolder()) || !QDir().mkpath(folder.exitBackupFolder()))
        return discard(u"cannot create the folders in "_s + folder.root());
    QString copyError;
    if (!copyShippedFiles(shippedFolder, folder, &copyError))
        return discard(copyError);
    const Settings settings(folder.settings());
    settings.write(keys::database, server);
    if (settings.read(keys::database) != server)
        return discard(u"cannot write the settings "_s + folder.settings());
    return true;
}

// Messages from the database creation and discard's "the new tables stay in" may quote the server
// address, so the password is removed after makeShop returns.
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
