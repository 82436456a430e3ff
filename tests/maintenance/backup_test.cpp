#include "maintenance/backup.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

class Backups : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char16_t* sub : {u"autobak", u"bak", u"skine"})
            QDir(f.dir.path()).mkpath(QString::fromUtf16(sub));
    }
    void touch(const QString& in, const QString& name)
    {
        QFile file(QDir(in).filePath(name));
        file.open(QIODevice::WriteOnly);
    }
    QStringList names(const QString& in) const { return QDir(in).entryList(QDir::Files, QDir::Name); }

    ShopFixture f;
    ShopFolder folder{f.dir.path()};
    Settings settings{folder.settings()};
};

TEST_F(Backups, AutomaticBackupKeepsTenDaysByDefault)
{
    const QString dir = folder.autoBackupFolder();
    touch(dir, u"2024年2月26日9时5分2秒.mdb"_s); // one second too old
    touch(dir, u"2024年2月26日9时5分3秒.mdb"_s); // exactly at the cut-off: stays
    touch(dir, u"2024年1月1日.mdb"_s);
    touch(dir, u"月底备份.mdb"_s);     // not a date-time: stays
    touch(dir, u"2024年1月1日.txt"_s); // not a copy: stays
    FixedClock clock(at(2024, 3, 7, 9, 5, 3));
    makeAutomaticBackup(*f.db, folder, settings);
    EXPECT_EQ(names(dir), (QStringList{u"2024年1月1日.txt"_s, u"2024年2月26日9时5分3秒.mdb"_s,
                                       u"2024年3月7日9时5分3秒.mdb"_s, u"月底备份.mdb"_s}));
    auto copy = ShopDatabase::open(QDir(dir).filePath(u"2024年3月7日9时5分3秒.mdb"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->shopName(), u"测试网吧"_s);
}

TEST_F(Backups, AutomaticBackupFollowsItsSettings)
{
    QTemporaryDir elsewhere;
    settings.write(keys::autoBackupFolder, elsewhere.path());
    settings.write(keys::autoBackupDays, u"3"_s);
    touch(elsewhere.path(), u"2024年3月4日9时.mdb"_s);
    touch(elsewhere.path(), u"2024年3月4日10时.mdb"_s);
    FixedClock clock(at(2024, 3, 7, 9, 30, 0));
    makeAutomaticBackup(*f.db, folder, settings);
    // Named with hours and minutes only when the seconds are 0.
    EXPECT_EQ(names(elsewhere.path()), (QStringList{u"2024年3月4日10时.mdb"_s, u"2024年3月7日9时30分.mdb"_s}));
    EXPECT_TRUE(names(folder.autoBackupFolder()).isEmpty());
}

TEST_F(Backups, ExitBackupWithNoDaysKeepsOnlyTheNewCopy)
{
    const QString dir = folder.exitBackupFolder();
    touch(dir, u"2024年3月7日9时5分2秒.mdb"_s);
    touch(dir, u"旧的.mdb"_s);
    FixedClock clock(at(2024, 3, 7, 9, 5, 3));
    makeExitBackup(*f.db, folder, settings, QString());
    EXPECT_EQ(names(dir), (QStringList{u"2024年3月7日9时5分3秒.mdb"_s, u"旧的.mdb"_s}));
    EXPECT_EQ(settings.read(keys::exitBackupDays), QString());

    clock.advance(86400 * 2);
    makeExitBackup(*f.db, folder, settings, u"1"_s);
    EXPECT_EQ(names(dir), (QStringList{u"2024年3月9日9时5分3秒.mdb"_s, u"旧的.mdb"_s}));
    EXPECT_EQ(settings.read(keys::exitBackupDays), u"1"_s);
}

TEST_F(Backups, AFailedCopyKeepsEveryOldCopy)
{
    // A full disk with a retention of 0 days: the old copies are all there is.
    for (const QString& dir : {folder.autoBackupFolder(), folder.exitBackupFolder()})
        touch(dir, u"2020年1月1日.mdb"_s);
    settings.write(keys::autoBackupDays, u"0"_s);
    f.db->setFaultHook([](QStringView op) { return op == u"copyTo"; });
    FixedClock clock(at(2024, 3, 7, 9, 5, 3));
    makeAutomaticBackup(*f.db, folder, settings);
    makeExitBackup(*f.db, folder, settings, u"0"_s);
    EXPECT_EQ(names(folder.autoBackupFolder()), QStringList{u"2020年1月1日.mdb"_s});
    EXPECT_EQ(names(folder.exitBackupFolder()), QStringList{u"2020年1月1日.mdb"_s});

    // A folder that does not exist is not created.
    f.db->setFaultHook({});
    settings.write(keys::autoBackupFolder, f.dir.filePath(u"missing"_s));
    makeAutomaticBackup(*f.db, folder, settings);
    EXPECT_FALSE(QDir(f.dir.filePath(u"missing"_s)).exists());
}

TEST(ShopFileCheck, OnlyASoundShopDatabasePasses)
{
    ShopFixture f;
    const QString copy = f.dir.filePath(u"copy.mdb"_s);
    ASSERT_TRUE(f.db->copyTo(copy));
    QString why;
    EXPECT_TRUE(ShopDatabase::checkFile(copy, true, &why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(copy + u"-wal"_s)); // read without touching it

    const QString text = f.dir.filePath(u"text.mdb"_s);
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write("这不是数据库\n");
    file.close();
    const QString truncated = f.dir.filePath(u"truncated.mdb"_s);
    QFile::copy(copy, truncated);
    QFile::resize(truncated, QFileInfo(copy).size() / 2);
    for (const QString& bad : {text, truncated, f.dir.filePath(u"missing.mdb"_s)}) {
        why.clear();
        EXPECT_FALSE(ShopDatabase::checkFile(bad, true, &why)) << bad.toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
}

} // namespace
} // namespace tavrin
