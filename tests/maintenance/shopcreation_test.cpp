#include "maintenance/shopcreation.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "store/words.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <functional>

#include "testsupport.h"

#include <gtest/gtest.h>

#include <sys/prctl.h>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// A stand-in for the folder shipped beside the executable.
struct Shipped {
    Shipped()
    {
        QDir(dir.path()).mkpath(u"skine"_s);
        write(u"skine/sinfo.ini"_s, "[user]\r\ninitpwd=168\r\n");
        write(u"skine/logo.jpg"_s, "logo");
        write(u"pri.grd"_s, "{}");
    }
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST(ShopCreation, MakesTheSuppliedFolder)
{
    Shipped shipped;
    QTemporaryDir target;
    const ShopFolder folder(target.filePath(u"shop"_s));
    FixedClock clock(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)));
    QStringList report;
    QString error;
    ASSERT_TRUE(createShop(folder.root(), shipped.dir.path(), {}, &report, &error)) << error.toStdString();
    for (const QString& f : {folder.database(), folder.settings(), folder.logo(), folder.file(u"pri.grd")})
        EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    EXPECT_TRUE(QDir(folder.autoBackupFolder()).exists());
    EXPECT_TRUE(QDir(folder.exitBackupFolder()).exists());
    EXPECT_FALSE(QFile::exists(folder.operationLog()));
    // Still a fresh installation: the first start writes its values.
    EXPECT_TRUE(Settings(folder.settings()).isFreshInstallation());

    auto db = ShopDatabase::open(folder.database());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->articles().isEmpty());
    // The person on duty has an account, with the password the report tells, so that the first
    // shift can be worked and handed over.
    const QString onDuty = db->currentShift()->onDuty;
    ASSERT_EQ(db->staff().size(), 1);
    EXPECT_EQ(db->staff().first().name, onDuty);
    const QString line = report.filter(onDuty).value(0);
    const QString password = line.section(u"password: "_s, 1).trimmed();
    EXPECT_EQ(password.size(), 6);
    EXPECT_TRUE(db->verifyStaffPassword(onDuty, password)) << line.toStdString();
    EXPECT_EQ(db->currentShift()->start, u"2024年3月7日9时5分3秒"_s);
    EXPECT_EQ(db->currentShift()->handoverId, QString());
    EXPECT_FALSE(db->shopName().isEmpty());
    EXPECT_TRUE(db->verifyOwnerPassword(u"168"_s));
    EXPECT_TRUE(report.join(u'\n').contains(u"168"_s));
}

TEST(ShopCreation, RefusesToOverwriteAShop)
{
    Shipped shipped;
    QTemporaryDir target;
    ASSERT_TRUE(createShop(target.path(), shipped.dir.path(), {}, nullptr, nullptr));
    {
        // The shop has taken a first article since.
        auto db = ShopDatabase::open(ShopFolder(target.path()).database());
        ASSERT_TRUE(db);
        ASSERT_NE(db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}}), 0);
    }
    QString error;
    EXPECT_FALSE(createShop(
        target.path(), shipped.dir.path(), [](ShopDatabase&, QStringList*) { return true; }, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    auto db = ShopDatabase::open(ShopFolder(target.path()).database());
    ASSERT_TRUE(db);
    const QList<Article> articles = db->articles();
    ASSERT_EQ(articles.size(), 1);
    EXPECT_EQ(articles[0].name, u"可乐"_s);
}

TEST(ShopCreation, NeedsTheInitialOwnerPasswordSetting)
{
    Shipped shipped;
    shipped.write(u"skine/sinfo.ini"_s, "[user]\r\n");
    QTemporaryDir target;
    QString error;
    EXPECT_FALSE(createShop(target.path(), shipped.dir.path(), {}, nullptr, &error));
    EXPECT_FALSE(QFile::exists(ShopFolder(target.path()).database()));
}

TEST(ShopCreation, OnAServerTheSettingsNameTheDatabase)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";
    test::ServerDatabase server;
    Shipped shipped;
    QTemporaryDir target;
    const ShopFolder folder(target.filePath(u"counter"_s));
    QStringList report;
    QString error;
    ASSERT_TRUE(createShop(folder.root(), shipped.dir.path(), {}, &report, &error, server.address()))
        << error.toStdString();
    EXPECT_FALSE(QFile::exists(folder.database()));
    EXPECT_EQ(shopLocation(folder), server.address());
    auto db = ShopDatabase::open(shopLocation(folder));
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->onServer());
    EXPECT_EQ(db->staff().size(), 1);

    // A second folder may point at the same database, but not make a second shop in it.
    EXPECT_FALSE(createShop(target.filePath(u"office"_s), shipped.dir.path(), {}, nullptr, &error, server.address()));
    EXPECT_TRUE(error.contains(u"已经有数据表"_s)) << error.toStdString();
    EXPECT_EQ(db->staff().size(), 1);
}

// Every file under folder with its bytes, to see that a refused creation changed nothing.
QMap<QString, QByteArray> contents(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files.insert(f.fileName(), f.readAll());
    }
    return files;
}

TEST(ShopCreation, RefusesAFolderThatHoldsSettingsOrADatabase)
{
    Shipped shipped;
    // A server shop's folder has settings but no bat.mdb; a copied shop may have bat.mdb alone.
    for (const QString& existing : {u"skine/sinfo.ini"_s, u"bat.mdb"_s}) {
        QTemporaryDir target;
        QDir(target.path()).mkpath(u"skine"_s);
        QFile f(target.filePath(existing));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[user]\r\ndatabase=postgresql://owner@db.local/shop\r\n");
        f.close();
        QFile grd(target.filePath(u"pri.grd"_s));
        ASSERT_TRUE(grd.open(QIODevice::WriteOnly));
        grd.write("the shop's own template");
        grd.close();
        const auto before = contents(target.path());

        QString error;
        EXPECT_FALSE(createShop(target.path(), shipped.dir.path(), {}, nullptr, &error)) << existing.toStdString();
        EXPECT_TRUE(error.contains(existing)) << error.toStdString();
        EXPECT_EQ(contents(target.path()), before) << existing.toStdString();
        EXPECT_FALSE(QDir(target.filePath(u"autobak"_s)).exists());
    }
}

TEST(ShopCreation, ARefusedServerAddressWritesNothingAndIsNeverShownWithItsPassword)
{
    Shipped shipped;
    const char16_t* addresses[] = {
        u"postgresql://owner:Ge-heim@db.local/shop",
        u"postgresql://owner:Ge-heim@db.local:99999/shop",
        u"postgresql://owner@db.local/shop?sslmode=disable",
        u"postgresql://owner@db.local/shop?sslmode=require&channel_binding=disable",
    };
    for (const char16_t* text : addresses) {
        const QString address = QString::fromUtf16(text);
        QTemporaryDir target;
        const QString folder = target.filePath(u"shop"_s);
        QString error;
        EXPECT_FALSE(createShop(folder, shipped.dir.path(), {}, nullptr, &error, address)) << address.toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder)) << address.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(error.contains(u"heim"_s)) << error.toStdString();
    }
}

TEST(ShopCreation, AFailedCreationLeavesNoSettingsAndCanBeTriedAgain)
{
    Shipped shipped;
    QTemporaryDir target;
    const ShopFolder folder(target.filePath(u"shop"_s));
    QString error;
    // Nobody answers on port 1.
    EXPECT_FALSE(createShop(folder.root(), shipped.dir.path(), {}, nullptr, &error,
                            u"postgresql://owner@127.0.0.1:1/shop?connect_timeout=2"_s));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.settings()));
    EXPECT_TRUE(createShop(folder.root(), shipped.dir.path(), {}, nullptr, &error)) << error.toStdString();
    EXPECT_EQ(shopLocation(folder), folder.database());
}

TEST(ShopCreation, AServerShopKeepsTheProcessOutOfCoreFiles)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) != 1)
                std::_Exit(2);
            {
                Shipped shipped;
                QTemporaryDir target;
                createShop(target.filePath(u"shop"_s), shipped.dir.path(), {}, nullptr, nullptr,
                           u"postgresql://owner@127.0.0.1:1/shop?connect_timeout=2"_s);
            }
            std::_Exit(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0) == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------- the first-start window's choices

NewShopChoices ownChoices(bool barOnly)
{
    return {u"  小河网吧 "_s, u"Boss-9"_s, u"Boss-9"_s, u"小李"_s, u"li-7"_s, u"li-7"_s, barOnly};
}

TEST(ShopCreation, TheOwnersChoicesMakeHisShop)
{
    for (const bool barOnly : {false, true}) {
        Shipped shipped;
        QTemporaryDir target;
        const ShopFolder folder(target.filePath(u"Tavrin"_s));
        QString error;
        ASSERT_TRUE(createShop(folder.root(), shipped.dir.path(), ownChoices(barOnly), &error)) << error.toStdString();
        auto db = ShopDatabase::open(folder.database());
        ASSERT_TRUE(db);
        EXPECT_EQ(db->shopName(), u"小河网吧"_s);
        EXPECT_TRUE(db->verifyOwnerPassword(u"Boss-9"_s));
        EXPECT_FALSE(db->verifyOwnerPassword(u"168"_s));
        ASSERT_EQ(db->staff().size(), 1);
        EXPECT_TRUE(db->verifyStaffPassword(u"小李"_s, u"li-7"_s));
        EXPECT_EQ(db->currentShift()->onDuty, u"小李"_s);
        // The shipped initial password is no hint to this owner's account; the mode chosen stays
        // through the first start.
        const Settings settings(folder.settings());
        EXPECT_EQ(settings.read(keys::initialOwnerPassword), QString());
        EXPECT_FALSE(settings.isFreshInstallation());
        EXPECT_EQ(settings.read(keys::mode), barOnly ? u"2"_s : u"1"_s);
        EXPECT_TRUE(QFile::exists(folder.file(u"pri.grd")));
    }
}

TEST(ShopCreation, ChoicesThatCannotMakeAShopWriteNothing)
{
    const struct {
        std::function<void(NewShopChoices&)> change;
        const char16_t* message;
    } cases[] = {
        {[](NewShopChoices& c) { c.shopName = u"  "_s; }, u"店铺名称不能为空！"},
        {[](NewShopChoices& c) { c.ownerPassword = c.ownerConfirmation = QString(); }, u"老板密码不能为空！"},
        {[](NewShopChoices& c) { c.ownerConfirmation = u"Boss-8"_s; }, u"两次输入的老板密码不一致，请重新输入！"},
        {[](NewShopChoices& c) { c.staffName = QString(); }, u"值班员用户名不能为空！"},
        {[](NewShopChoices& c) { c.staffName = u"boss"_s; }, u"值班员用户名不能是 BOSS！"},
        {[](NewShopChoices& c) { c.staffPassword = c.staffConfirmation = QString(); }, u"值班员密码不能为空！"},
        {[](NewShopChoices& c) { c.staffConfirmation = u"li-8"_s; }, u"两次输入的值班员密码不一致，请重新输入！"},
    };
    Shipped shipped;
    for (const auto& c : cases) {
        QTemporaryDir target;
        const QString folder = target.filePath(u"Tavrin"_s);
        NewShopChoices choices = ownChoices(false);
        c.change(choices);
        QString error;
        EXPECT_FALSE(createShop(folder, shipped.dir.path(), choices, &error));
        EXPECT_EQ(error, QString::fromUtf16(c.message));
        EXPECT_FALSE(QFileInfo::exists(folder)) << error.toStdString();
    }
}

TEST(ShopCreation, AnExistingShopFolderIsCheckedBeforeUse)
{
    Shipped shipped;
    QTemporaryDir target;
    QString error;
    EXPECT_FALSE(checkShopFolder(target.path(), &error));
    EXPECT_TRUE(error.contains(u"没有店铺"_s)) << error.toStdString();

    // A file named like the shop that is none.
    QFile junk(ShopFolder(target.path()).database());
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a shop at all, only some bytes that are no database");
    junk.close();
    EXPECT_FALSE(checkShopFolder(target.path(), &error));
    EXPECT_TRUE(error.contains(u"打不开"_s)) << error.toStdString();

    const QString shop = target.filePath(u"shop"_s);
    ASSERT_TRUE(createShop(shop, shipped.dir.path(), ownChoices(false), &error));
    EXPECT_TRUE(checkShopFolder(shop, &error)) << error.toStdString();
}

TEST(ShopCreation, AFolderJoinsAShopOnAServer)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";
    test::ServerDatabase server;
    Shipped shipped;
    QTemporaryDir target;
    const ShopFolder counter(target.filePath(u"counter"_s));
    QString error;
    // An empty database is no shop to join, and nothing is written for it.
    EXPECT_FALSE(joinServerShop(counter.root(), shipped.dir.path(), server.address(), &error));
    EXPECT_FALSE(QFileInfo::exists(counter.root())) << error.toStdString();

    ASSERT_TRUE(createShop(target.filePath(u"office"_s), shipped.dir.path(), {}, nullptr, &error, server.address()))
        << error.toStdString();
    ASSERT_TRUE(joinServerShop(counter.root(), shipped.dir.path(), server.address(), &error)) << error.toStdString();
    EXPECT_EQ(shopLocation(counter), server.address());
    EXPECT_TRUE(QFile::exists(counter.file(u"pri.grd")));
    EXPECT_TRUE(checkShopFolder(counter.root(), &error)) << error.toStdString();
    // Once it holds a shop, the folder is not made over.
    EXPECT_FALSE(joinServerShop(counter.root(), shipped.dir.path(), server.address(), &error));
}

} // namespace
} // namespace tavrin
