#include "maintenance/shopcreation.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "store/words.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "testsupport.h"

#include <gtest/gtest.h>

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
    QString error;
    EXPECT_FALSE(createShop(
        target.path(), shipped.dir.path(), [](ShopDatabase&, QStringList*) { return true; }, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());
    auto db = ShopDatabase::open(ShopFolder(target.path()).database());
    EXPECT_TRUE(db->articles().isEmpty());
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

} // namespace
} // namespace tavrin
