// Backups the owner can check and take away: the preview of a copy before its restore, the restore
// that keeps the journal, the folder of manual backups that no pruning touches, "复制到…".
#include "handover/handover.h"
#include "maintenance/backup.h"
#include "maintenance/restore.h"
#include "maintenance/restorewindow.h"
#include "store/clock.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Fills the shop so a preview has something to count: two articles, three sales by 小王 on 7 March
// and his handover to 小李 at 22:00. After that the journal user is BOSS.
class Backups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.db);
        db().insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
        db().insertArticle({u"饮料"_s, u"雪碧"_s, u"3"_s, 5, {}, {}});
        db().insertStaff(u"小李"_s, u"2222"_s, {}, {}, {});
        db().insertSale({at(2024, 3, 7, 9), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s});
        db().insertSale({at(2024, 3, 7, 21, 30), {}, u"饮料"_s, u"雪碧"_s, 2, u"3"_s, u"6"_s, u"小王"_s});
        // Inserted after the 21:30 sale, so the preview must pick the newest sale by time, not by
        // insertion.
        db().insertSale({at(2024, 3, 7, 14), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小王"_s});
        HandoverInput input;
        input.user = u"小王"_s;
        input.successor = u"小李"_s;
        input.shiftStart = u"2024-03-01 08:00:00"_s;
        // Booking must succeed, or there would be no last handover for the preview.
        ASSERT_EQ(bookHandover(db(), input, at(2024, 3, 7, 22)).outcome, HandoverOutcome::HandedOver);
        // Entries from here on are written under BOSS, as the restore test expects of its restore
        // entry.
        db().setJournalUser(u"BOSS"_s);
    }
    ShopDatabase& db() { return *f.db; }

    ShopFixture f;
    ShopFolder folder{f.dir.path()};
    Settings settings{folder.settings()};
    // Held by the fixture so every test runs at 8 March 10:00.
    FixedClock clock{at(2024, 3, 8, 10)};
};

TEST_F(Backups, ThePreviewTellsWhatTheCopyHolds)
{
    // The name says 9:05:03 while the clock says 10:00; madeAt must follow the name.
    const QString copy = f.dir.filePath(u"2024年3月8日9时5分3秒.mdb"_s);
    ASSERT_TRUE(makeCopy(db(), copy));
    // Added after the copy, so the copy still holds 3 sales rows.
    db().insertSale({at(2024, 3, 8, 9, 30), {}, u"饮料"_s, u"可乐"_s, 1, u"3"_s, u"3"_s, u"小李"_s}); // not in it

    const auto preview = previewBackup(copy);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->madeAt, at(2024, 3, 8, 9, 5, 3)) << "by the name of the copy";
    EXPECT_EQ(preview->lastHandoverTime, dateTimeText(at(2024, 3, 7, 22)));
    EXPECT_EQ(preview->lastHandoverPerson, u"小王"_s);
    EXPECT_EQ(preview->articles, 2);
    EXPECT_EQ(preview->salesRows, 3);
    // The newest sale in the copy is the 21:30 one, 2 pieces of 雪碧.
    EXPECT_TRUE(preview->newestSale.startsWith(dateTimeText(at(2024, 3, 7, 21, 30)) + u" 饮料 雪碧 2 件"_s))
        << preview->newestSale.toStdString();
    EXPECT_TRUE(previewText(*preview).contains(u"小王"_s));

    QString why;
    // A missing file gives no preview, with a reason.
    EXPECT_FALSE(previewBackup(f.dir.filePath(u"nothing.mdb"_s), &why));
    EXPECT_FALSE(why.isEmpty());
    const QString garbage = f.dir.filePath(u"garbage.mdb"_s);
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shop at all");
    file.close();
    EXPECT_FALSE(previewBackup(garbage));
}

TEST_F(Backups, TheRestoreWindowShowsThePreviewOfTheChosenCopy)
{
    const QString copy = f.dir.filePath(u"2024年3月8日9时.mdb"_s);
    ASSERT_TRUE(makeCopy(db(), copy));
    RestoreWindow window(db(), folder);
    // The chooser is replaced so no dialog opens; browsing yields this copy.
    window.setFileChooser([&](QWidget*, const QString&) { return copy; });
    auto* browse = window.findChild<QPushButton*>(u".."_s);
    ASSERT_TRUE(browse);
    browse->click();
    const QString shown = window.findChild<QLabel*>(u"备份内容"_s)->text();
    // The label shows the last handover time with its person, the article count and the sales
    // rows.
    EXPECT_TRUE(shown.contains(u"最后交班："_s + dateTimeText(at(2024, 3, 7, 22)) + u"  小王"_s))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"商品数：2"_s)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"销售记录：3 条"_s)) << shown.toStdString();
}

TEST_F(Backups, ARestoreKeepsTheJournalOfTheRunningShopAndAddsItself)
{
    // Written before the copy, so the copy holds it too.
    ASSERT_TRUE(db().journal(journalkind::articleEdited, u"饮料 可乐"_s, u"售价 3"_s, u"售价 4"_s));
    const QString copy = f.dir.filePath(u"2024年3月8日.mdb"_s);
    ASSERT_TRUE(makeCopy(db(), copy));
    clock.advance(60);
    // Written a minute after the copy, so only the running shop has it.
    ASSERT_TRUE(db().journal(journalkind::staffDeleted, u"小李"_s)); // after the copy was made
    const qsizetype before = db().wholeJournal()->size();

    const RestoreOutcome outcome = restoreShop(db(), folder, copy);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    const auto restored = ShopDatabase::open(folder.database());
    ASSERT_TRUE(restored);
    const auto rows = restored->wholeJournal();
    ASSERT_TRUE(rows);
    // After the restore the running shop's journal is kept whole, plus one restore entry by BOSS.
    ASSERT_EQ(rows->size(), before + 1);
    EXPECT_EQ(rows->at(rows->size() - 2).action, journalkind::staffDeleted) << "the running shop's journal stays";
    EXPECT_EQ(rows->last().action, journalkind::restore);
    EXPECT_EQ(rows->last().user, u"BOSS"_s);
    // Writing again after the restore must succeed.
    EXPECT_TRUE(restored->journal(journalkind::login, u"BOSS"_s)) << "the journal goes on after the restore";
}

TEST_F(Backups, PruningLeavesTheManualFolderAlone)
{
    // With nothing set, manual backups go to bak/手动备份 in the program folder.
    const QString manual = manualBackupFolder(folder, settings);
    EXPECT_EQ(manual, folder.file(u"bak/手动备份"));
    ASSERT_TRUE(makePrivateFolder(manual));
    ASSERT_TRUE(makePrivateFolder(folder.autoBackupFolder()));
    ASSERT_TRUE(QDir().mkpath(folder.skinFolder()));
    const QString old = QDir(manual).filePath(u"2020年1月1日.mdb"_s);
    ASSERT_TRUE(makeCopy(db(), old));
    // Even when the automatic backups are set to go into the manual folder, nothing there goes.
    settings.write(keys::autoBackupFolder, manual);
    ASSERT_EQ(settings.read(keys::autoBackupFolder), manual);
    makeAutomaticBackup(db(), folder, settings);
    makeExitBackup(db(), folder, settings, u"1"_s);
    EXPECT_TRUE(QFile::exists(old));
    // Clearing the setting sends automatic backups back to the default folder.
    settings.write(keys::autoBackupFolder, QString());
    makeAutomaticBackup(db(), folder, settings);
    EXPECT_TRUE(QFile::exists(old));
    // Two automatic backups and one exit backup on 8 March make three journal entries.
    EXPECT_EQ(db().journalEntries({at(2024, 3, 8), at(2024, 3, 9)}, {}, journalkind::backup)->size(), 3)
        << "every automatic and exit backup is journaled";
}

TEST_F(Backups, CopyToTakesTheNewestSoundCopyAndChecksItThere)
{
    ASSERT_TRUE(makePrivateFolder(folder.autoBackupFolder()));
    // 6 March in autobak and 7 March in the exit folder; the newest sound copy is the exit one.
    const QString older = QDir(folder.autoBackupFolder()).filePath(u"2024年3月6日.mdb"_s);
    const QString newest = QDir(folder.exitBackupFolder()).filePath(u"2024年3月7日.mdb"_s);
    ASSERT_TRUE(makeCopy(db(), older));
    ASSERT_TRUE(makePrivateFolder(folder.exitBackupFolder()));
    ASSERT_TRUE(makeCopy(db(), newest));
    // A newer file that is no sound copy is passed over.
    QFile broken(QDir(folder.autoBackupFolder()).filePath(u"2024年3月8日.mdb"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Dated 8 March, so newest by name, but it fails the check and is skipped.
    broken.write("SQLite format 3 but nothing more");
    broken.close();

    QTemporaryDir stick;
    const CopyAway done = copyNewestBackup(db(), folder, settings, stick.path());
    ASSERT_TRUE(done.why.isEmpty()) << done.why.toStdString();
    // The copy keeps its file name on the target, is checked there and leaves no .part file
    // behind.
    EXPECT_EQ(done.copy, QDir(stick.path()).filePath(u"2024年3月7日.mdb"_s));
    EXPECT_TRUE(ShopDatabase::checkFile(done.copy, true));
    EXPECT_FALSE(QFile::exists(done.copy + u".part"_s));
    EXPECT_EQ(db().wholeJournal()->last().action, journalkind::backup);

    // A missing target folder yields no copy and a reason.
    const CopyAway nowhere = copyNewestBackup(db(), folder, settings, stick.filePath(u"missing"_s));
    EXPECT_TRUE(nowhere.copy.isEmpty());
    EXPECT_FALSE(nowhere.why.isEmpty());
}

} // namespace
} // namespace tavrin
