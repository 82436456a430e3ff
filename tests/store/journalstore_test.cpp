// The owner's journal 管理日志: a table of our own on both kinds of database, kept for good.
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::EitherStore;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

// Fixed noon on the test day, used as the start time of every FixedClock.
const QDateTime kNoon(QDate(2024, 3, 7), QTime(12, 0));

class Journal : public EitherStore {
protected:
    // Collects each row's action in the order read; a failed read gives an empty list, so
    // comparisons fail rather than crash.
    QStringList actions(const std::optional<QList<JournalEntry>>& rows)
    {
        QStringList found;
        if (rows)
            for (const JournalEntry& e : *rows)
                found << e.action;
        return found;
    }
    // Covers 00:00:00 to 23:59:59 of the test day, so the handover written after the clock moves
    // on to 2024-03-08 12:01:00 falls outside it.
    Period wholeDay() { return {QDateTime(kNoon.date(), QTime(0, 0)), QDateTime(kNoon.date(), QTime(23, 59, 59))}; }
};

TEST_P(Journal, RowsAreReadBackByPeriodPersonAndKindInTheOrderWritten)
{
    FixedClock clock(kNoon);
    db().setJournalUser(u"张三"_s);
    ASSERT_TRUE(db().journal(journalkind::articleEdited, u"饮料 可乐"_s, u"售价 3"_s, u"售价 3.5"_s));
    clock.advance(60);
    db().setJournalUser(u"老板"_s);
    ASSERT_TRUE(db().journal(journalkind::staffDeleted, u"李四"_s));
    // Quote, semicolon and comment marker in the object, with an empty old value; the object must
    // read back unchanged.
    ASSERT_TRUE(db().journal(journalkind::articleEdited, u"饮料 '雪碧'; --"_s, {}, u"50%"_s));
    clock.advance(24 * 3600);
    ASSERT_TRUE(db().journal(journalkind::handover, u"JB20240308120100"_s));

    const auto day = db().journalEntries(wholeDay());
    ASSERT_TRUE(day);
    EXPECT_EQ(actions(day),
              QStringList({journalkind::articleEdited, journalkind::staffDeleted, journalkind::articleEdited}));
    EXPECT_EQ(day->first().user, u"张三"_s);
    EXPECT_EQ(day->first().timeText, u"2024-03-07 12:00:00"_s);
    EXPECT_EQ(day->first().oldValue, u"售价 3"_s);
    EXPECT_EQ(day->first().newValue, u"售价 3.5"_s);
    EXPECT_EQ(day->last().object, u"饮料 '雪碧'; --"_s) << "texts are bound, never joined";

    EXPECT_EQ(actions(db().journalEntries(wholeDay(), u"老板"_s)),
              QStringList({journalkind::staffDeleted, journalkind::articleEdited}));
    // An empty user applies no user filter, so the kind alone selects both article edits, one from
    // each user.
    EXPECT_EQ(actions(db().journalEntries(wholeDay(), {}, journalkind::articleEdited)).size(), 2);
    // Both filters apply together; the first user wrote no staffDeleted row, so nothing matches.
    EXPECT_EQ(actions(db().journalEntries(wholeDay(), u"张三"_s, journalkind::staffDeleted)), QStringList());
    // Each user appears once, although the second user wrote three rows.
    EXPECT_EQ(db().journalUsers(), QStringList({u"张三"_s, u"老板"_s}));
    // All four rows, including the next day's handover that the day's reads leave out.
    EXPECT_EQ(db().wholeJournal()->size(), 4);
}

TEST_P(Journal, AFailedInsertFailsTheBookingItBelongsTo)
{
    const qint64 id = db().insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, u"罐"_s, {}});
    ASSERT_GT(id, 0);
    // Only the journal insert is made to fail, so the article update in the same transaction
    // succeeds while its entry does not.
    db().setFaultHook([](QStringView op) { return op == u"insertJournal"_s; });
    {
        ShopDatabase::Transaction tx(db());
        EXPECT_TRUE(db().updateArticleDetails(id, u"4"_s, 0, u"罐"_s, {}));
        EXPECT_FALSE(db().journal(journalkind::articleEdited, u"饮料 可乐"_s, u"3"_s, u"4"_s));
        // Commit fails after the failed journal write; the price staying 3 and the empty journal
        // show that the update and its entry roll back together.
        EXPECT_FALSE(tx.commit());
    }
    db().setFaultHook({});
    EXPECT_EQ(db().article(id)->price, u"3"_s);
    EXPECT_TRUE(db().wholeJournal()->isEmpty());
}

TEST_P(Journal, GoesIntoBackupsAndARestoreKeepsTheRunningShopsJournal)
{
    FixedClock clock(kNoon);
    db().setJournalUser(u"老板"_s);
    ASSERT_TRUE(db().journal(journalkind::backup, u"copy.mdb"_s));
    QTemporaryDir dir;
    const QString copy = dir.filePath(u"copy.mdb"_s);
    // The copy is taken after the backup entry is written, so the copy holds that entry.
    ASSERT_TRUE(db().copyTo(copy));
    {
        const auto taken = ShopDatabase::open(copy, nullptr, ShopDatabase::Access::ReadOnly);
        ASSERT_TRUE(taken);
        EXPECT_EQ(actions(taken->wholeJournal()), QStringList({journalkind::backup})) << "part of every backup";
    }
    clock.advance(60);
    ASSERT_TRUE(db().journal(journalkind::staffDeleted, u"李四"_s));

    // A server store restores the copy's rows into the running database and appends the given
    // note. A file store is rebuilt from the copy and then handed the journal saved beforehand.
    if (f->server) {
        JournalEntry note;
        note.time = Clock::now();
        note.user = u"老板"_s;
        note.action = journalkind::restore;
        // The expected list keeps the staffDeleted entry written after the backup, so the running
        // shop's journal survives the restore, and the note comes last.
        ASSERT_TRUE(db().replaceRowsFrom(copy, nullptr, &note));
        EXPECT_EQ(actions(db().wholeJournal()),
                  QStringList({journalkind::backup, journalkind::staffDeleted, journalkind::restore}));
        EXPECT_TRUE(db().journal(journalkind::login, u"老板"_s)) << "the ID counter stays ahead of the rows";
    } else {
        // Saved before rebuilding, because the copy lacks the staffDeleted entry written after it.
        const auto kept = db().wholeJournal();
        ASSERT_TRUE(kept);
        const QString rebuilt = dir.filePath(u"rebuilt.mdb"_s);
        ASSERT_TRUE(ShopDatabase::rebuildFile(copy, rebuilt));
        const auto restored = ShopDatabase::open(rebuilt);
        ASSERT_TRUE(restored);
        ASSERT_TRUE(restored->replaceJournal(*kept));
        EXPECT_EQ(actions(restored->wholeJournal()), QStringList({journalkind::backup, journalkind::staffDeleted}));
        // On this path the restore entry is written by the caller after replaceJournal, giving
        // three rows.
        EXPECT_TRUE(restored->journal(journalkind::restore, {}));
        EXPECT_EQ(restored->wholeJournal()->size(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, Journal, ::testing::Values(StoreKind::File, StoreKind::Server),
                         tavrin::test::storeKindName);

TEST(OlderShopFile, GetsTheJournalWhenOpened)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    // Closes the store so a raw SQLite connection can change the file.
    f.db.reset();
    const QString connection = QUuid::createUuid().toString();
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, connection);
        raw.setDatabaseName(f.path());
        ASSERT_TRUE(raw.open());
        QSqlQuery q(raw);
        // Dropping the journal table makes the file look like one written before the journal
        // existed.
        ASSERT_TRUE(q.exec(u"DROP TABLE 管理日志"_s));
        raw.close();
    }
    // Removed only after the QSqlDatabase handle has left its scope, since Qt warns when a
    // connection still in use is removed.
    QSqlDatabase::removeDatabase(connection);
    EXPECT_TRUE(ShopDatabase::checkFile(f.path(), true));
    const auto db = ShopDatabase::open(f.path());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->journal(journalkind::login, u"张三"_s));
    EXPECT_EQ(db->wholeJournal()->size(), 1);
    // Once the table is back, foreignObjects finds nothing the store does not know.
    EXPECT_TRUE(db->foreignObjects().isEmpty());
}

} // namespace
} // namespace tavrin
