/*
 * Tests the automatic, exit and manual backups of the shop database. Each check builds copy files
 * named by date and time, runs the backup under a fixed clock and reads back the folder's file
 * names. The files cover pruning by retention days, the parsing of those days, the owner-only
 * permissions of copies, how a manual target is resolved before it is judged, and what a failed
 * copy leaves behind. ShopDatabase::checkFile is tested last as the check a copy must pass.
 */
#include "maintenance/backup.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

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
        // Makes the three subfolders in the program folder that the backups write into.
        for (const char16_t* sub : {u"autobak", u"bak", u"skine"})
            QDir(f.dir.path()).mkpath(QString::fromUtf16(sub));
    }
    void touch(const QString& in, const QString& name)
    {
        // Opening for writing creates an empty file, which the file object's destructor closes.
        QFile file(QDir(in).filePath(name));
        file.open(QIODevice::WriteOnly);
    }
    // Files only, sorted by name, so expectations can be written as fixed lists.
    QStringList names(const QString& in) const { return QDir(in).entryList(QDir::Files, QDir::Name); }

    ShopFixture f;
    // Members are built in declaration order, so f.dir exists before folder and settings use it.
    ShopFolder folder{f.dir.path()};
    Settings settings{folder.settings()};
};

TEST_F(Backups, AutomaticBackupKeepsTenDaysByDefault)
{
    const QString dir = folder.autoBackupFolder();
    // Now is 7 March 9:05:03, and ten days back is 26 February 9:05:03 in leap year 2024. So
    // 9:05:02 goes and 9:05:03 stays, as does anything whose name is no date-time or which is no
    // .mdb file.
    touch(dir, u"2024年2月26日9时5分2秒.mdb"_s); // one second too old
    touch(dir, u"2024年2月26日9时5分3秒.mdb"_s); // exactly at the cut-off: stays
    touch(dir, u"2024年1月1日.mdb"_s);
    touch(dir, u"月底备份.mdb"_s);     // not a date-time: stays
    touch(dir, u"2024年1月1日.txt"_s); // not a copy: stays
    FixedClock clock(at(2024, 3, 7, 9, 5, 3));
    makeAutomaticBackup(*f.db, folder, settings);
    EXPECT_EQ(names(dir), (QStringList{u"2024年1月1日.txt"_s, u"2024年2月26日9时5分3秒.mdb"_s,
                                       u"2024年3月7日9时5分3秒.mdb"_s, u"月底备份.mdb"_s}));
    // The new copy must open as a shop database and carry the shop's name.
    auto copy = ShopDatabase::open(QDir(dir).filePath(u"2024年3月7日9时5分3秒.mdb"_s));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->shopName(), u"测试网吧"_s);
}

TEST_F(Backups, AutomaticBackupFollowsItsSettings)
{
    QTemporaryDir elsewhere;
    settings.write(keys::autoBackupFolder, elsewhere.path());
    settings.write(keys::autoBackupDays, u"3"_s);
    // With 3 days from 7 March 9:30 the cut-off is 4 March 9:30, so 9时 goes and 10时 stays.
    touch(elsewhere.path(), u"2024年3月4日9时.mdb"_s);
    touch(elsewhere.path(), u"2024年3月4日10时.mdb"_s);
    FixedClock clock(at(2024, 3, 7, 9, 30, 0));
    makeAutomaticBackup(*f.db, folder, settings);
    // Named with hours and minutes only when the seconds are 0.
    EXPECT_EQ(names(elsewhere.path()), (QStringList{u"2024年3月4日10时.mdb"_s, u"2024年3月7日9时30分.mdb"_s}));
    // The configured folder replaces the default one, which receives nothing.
    EXPECT_TRUE(names(folder.autoBackupFolder()).isEmpty());
}

TEST_F(Backups, ExitBackupPrunesByTheDaysTyped)
{
    const QString dir = folder.exitBackupFolder();
    touch(dir, u"2024年3月7日9时5分2秒.mdb"_s);
    touch(dir, u"旧的.mdb"_s);
    FixedClock clock(at(2024, 3, 7, 9, 5, 3));
    // One second old, the earlier copy is within a day and stays; the typed days are saved to the
    // settings.
    makeExitBackup(*f.db, folder, settings, u"1"_s);
    EXPECT_EQ(names(dir), (QStringList{u"2024年3月7日9时5分2秒.mdb"_s, u"2024年3月7日9时5分3秒.mdb"_s, u"旧的.mdb"_s}));
    EXPECT_EQ(settings.read(keys::exitBackupDays), u"1"_s);

    // Two days later, now 9 March 9:05:03, the cut-off is 8 March 9:05:03, so both 7 March copies
    // go.
    clock.advance(86400 * 2);
    makeExitBackup(*f.db, folder, settings, u"1"_s);
    EXPECT_EQ(names(dir), (QStringList{u"2024年3月9日9时5分3秒.mdb"_s, u"旧的.mdb"_s}));
    EXPECT_EQ(settings.read(keys::exitBackupDays), u"1"_s);
}

// Days of retention: a whole number from 1; anything else, stored or typed, is never read as 0,
// which would delete every older copy.
TEST(RetentionDays, OnlyAWholeNumberOfAtLeastOneCounts)
{
    // Surrounding spaces are trimmed; 36500 is the largest accepted value. Zero, negatives,
    // fractions, exponents, full-width digits, empty text and 36501 all give no value.
    const std::pair<QString, std::optional<qint64>> cases[] = {
        {u"10"_s, 10},
        {u" 3 "_s, 3},
        {u"1"_s, 1},
        {u"36500"_s, 36500},
        {u"0"_s, std::nullopt},
        {u"-3"_s, std::nullopt},
        {u"十天"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"3.5"_s, std::nullopt},
        {u"1e3"_s, std::nullopt},
        {u"36501"_s, std::nullopt},
        {u"３"_s, std::nullopt},
    };
    for (const auto& [text, days] : cases) {
        EXPECT_EQ(readRetentionDays(text), days) << text.toStdString();
        // Every case that gives no value falls back to ten days.
        EXPECT_EQ(retentionDaysOrDefault(text), days.value_or(10)) << text.toStdString();
    }
}

TEST_F(Backups, StoredDaysThatAreNoNumberKeepTenDays)
{
    for (const QString& stored : {u"十天"_s, u"-3"_s, u"0"_s, u"abc"_s}) {
        SCOPED_TRACE(stored.toStdString());
        const QString dir = folder.autoBackupFolder();
        // Empties the folder so each stored value is judged against the single five-day-old file.
        for (const QString& name : names(dir))
            QFile::remove(QDir(dir).filePath(name));
        touch(dir, u"2024年3月2日9时.mdb"_s); // five days old
        settings.write(keys::autoBackupDays, stored);
        FixedClock clock(at(2024, 3, 7, 9, 5, 3));
        makeAutomaticBackup(*f.db, folder, settings);
        EXPECT_EQ(names(dir), (QStringList{u"2024年3月2日9时.mdb"_s, u"2024年3月7日9时5分3秒.mdb"_s}));
        // The same through the exit backup, whose days are not saved then.
        touch(folder.exitBackupFolder(), u"2024年3月2日9时.mdb"_s);
        makeExitBackup(*f.db, folder, settings, stored);
        EXPECT_TRUE(names(folder.exitBackupFolder()).contains(u"2024年3月2日9时.mdb"_s));
        // Refused typed days are not written, so the key still reads back as never set.
        EXPECT_EQ(settings.read(keys::exitBackupDays), QString());
    }
}

// Copies hold every password hash of the shop: only their owner may read them.
TEST_F(Backups, CopiesAndTheFoldersMadeForThemAreTheOwnersOnly)
{
    FixedClock clock(at(2024, 3, 7, 9, 5, 3));
    makeAutomaticBackup(*f.db, folder, settings);
    makeExitBackup(*f.db, folder, settings, u"10"_s);
    // The safety copy returns its path; an empty path means it was not made.
    const QString safety = makeSafetyCopy(*f.db, folder);
    ASSERT_FALSE(safety.isEmpty());
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& copy : {QDir(folder.autoBackupFolder()).filePath(u"2024年3月7日9时5分3秒.mdb"_s),
                                QDir(folder.exitBackupFolder()).filePath(u"2024年3月7日9时5分3秒.mdb"_s), safety}) {
        const auto mode = QFileInfo(copy).permissions();
        // Each copy needs an owner read or write bit and may have no group or other bit.
        EXPECT_TRUE(mode & ownerOnly) << copy.toStdString();
        EXPECT_FALSE(mode & others) << copy.toStdString();
    }
    EXPECT_FALSE(QFileInfo(safetyCopyFolder(folder)).permissions() & others);
}

// A manual backup never goes over a file of the running shop, however the target is written.
struct TargetCase {
    // Printed only on failure; the suite is not named from it.
    const char* label;
    QString folder; // "" = the program folder's autobak; relative = from the program folder
    QString name;
    // Passed to manualBackupTarget as its last argument; per the table, outside folders are
    // allowed only with it set.
    bool boss;
    bool refused;
};

class ManualTargets : public Backups, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(ManualTargets, AreResolvedBeforeTheyAreJudged)
{
    const TargetCase& c = GetParam();
    QDir(f.dir.path()).mkpath(u"inside"_s);
    // Symbolic links in autobak: link.mdb points at the shop file and up at the program folder, so
    // a target can reach either without naming it.
    QFile::link(folder.database(), QDir(folder.autoBackupFolder()).filePath(u"link.mdb"_s));
    QFile::link(f.dir.path(), QDir(folder.autoBackupFolder()).filePath(u"up"_s));
    QTemporaryDir outside;
    // Empty means autobak; the placeholders become a temporary folder and the program folder.
    QString chosen = c.folder.isEmpty() ? folder.autoBackupFolder() : c.folder;
    chosen.replace(u"<outside>"_s, outside.path()).replace(u"<root>"_s, f.dir.path());
    const ManualBackupTarget target = manualBackupTarget(folder, chosen, c.name, c.boss);
    // A target counts as refused exactly when it carries a refusal text.
    EXPECT_EQ(!target.refusal.isEmpty(), c.refused) << target.path.toStdString();
}

// Worked example: "inside/./../autobak/.." goes inside, stays, back to the program folder, into
// autobak and back out, ending in the program folder. Per the labels, "bat" there names the shop
// file and is refused however it is reached, while "bat2" is allowed.
const TargetCase kTargets[] = {
    {"a new name in autobak", u""_s, u"月底"_s, false, false},
    {"up to the shop file", u""_s, u"../bat"_s, false, true},
    {"the program folder itself", u"."_s, u"bat"_s, false, true},
    {"the program folder, absolute", u"<root>"_s, u"bat"_s, true, true},
    {"through a link to the shop file", u""_s, u"link"_s, true, true},
    {"through a linked folder", u""_s, u"up/bat"_s, true, true},
    {"dots inside the folder", u"inside/./../autobak/.."_s, u"bat"_s, true, true},
    {"another file of the program folder", u"."_s, u"bat2"_s, false, false},
    {"a folder outside, not in boss mode", u"<outside>"_s, u"x"_s, false, true},
    {"a folder outside, in boss mode", u"<outside>"_s, u"x"_s, true, false},
    {"outside through dots", u""_s, u"../../x"_s, false, true},
};

INSTANTIATE_TEST_SUITE_P(Table, ManualTargets, ::testing::ValuesIn(kTargets));

// A copy that fails its check is removed, and only that: a file that had the name stays as it was.
TEST_F(Backups, AFailedCheckRemovesOnlyTheNewCopy)
{
    // A shop whose sales table lacks a column opens, but a copy of it is no sound shop database.
    f.db.reset();
    {
        // The braces end this QSqlDatabase before removeDatabase, as Qt needs no copy of a
        // connection alive when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"narrow"_s);
        db.setDatabaseName(f.path());
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(u"ALTER TABLE 销售明细表 DROP COLUMN 经手"_s));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"narrow"_s);
    f.db = ShopDatabase::open(f.path());
    ASSERT_TRUE(f.db);
    const QString target = QDir(folder.autoBackupFolder()).filePath(u"月底.mdb"_s);
    {
        // A file already at the target, with known content, to show the failed copy does not
        // replace it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older copy");
    }
    EXPECT_FALSE(makeCopy(*f.db, target));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("an older copy"));
    // Nothing else is left in the folder, not even a partial copy.
    EXPECT_EQ(names(folder.autoBackupFolder()), QStringList{u"月底.mdb"_s});
    // Nor is the shop file itself ever a target.
    EXPECT_FALSE(makeCopy(*f.db, f.path()));
    EXPECT_TRUE(QFile::exists(f.path()));
}

TEST_F(Backups, AFailedCopyKeepsEveryOldCopy)
{
    // A full disk with a retention of 0 days: the old copies are all there is.
    for (const QString& dir : {folder.autoBackupFolder(), folder.exitBackupFolder()})
        touch(dir, u"2020年1月1日.mdb"_s);
    // Zero is no valid retention and falls back to ten days, which would still prune 2020 files.
    // Their staying shows nothing is pruned after a failed copy.
    settings.write(keys::autoBackupDays, u"0"_s);
    // The hook answers true only for the copy operation, which the test relies on to make every
    // copy fail.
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
    // A fresh copy passes, and no -wal file appears beside it afterwards.
    EXPECT_TRUE(ShopDatabase::checkFile(copy, true, &why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(copy + u"-wal"_s)); // read without touching it

    const QString text = f.dir.filePath(u"text.mdb"_s);
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write("这不是数据库\n");
    file.close();
    const QString truncated = f.dir.filePath(u"truncated.mdb"_s);
    QFile::copy(copy, truncated);
    // Half the size of a sound copy, so the header is valid but the file is cut.
    QFile::resize(truncated, QFileInfo(copy).size() / 2);
    for (const QString& bad : {text, truncated, f.dir.filePath(u"missing.mdb"_s)}) {
        why.clear();
        // Each of text, a cut file and a missing path fails and gives a reason.
        EXPECT_FALSE(ShopDatabase::checkFile(bad, true, &why)) << bad.toStdString();
        EXPECT_FALSE(why.isEmpty());
    }
}

} // namespace
} // namespace tavrin
