/*
 * Checks the operation log file. Entries are appended in order and read back by load, also in a
 * later instance, and the log can be cleared and written again. Batches can be handed to
 * appendInBackground, and load waits for them. The tests also cover a damaged file, a file locked
 * by another SQLite connection and a folder that cannot be written. Each test uses its own
 * temporary folder.
 */
#include "store/operationlog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// Builds a sale with a fixed time, a price of 2.50 and an amount of 7.50, so that only the article
// and quantity vary.
LogEntry sale(const QString& article, const QString& quantity)
{
    return {u"2024年3月7日9时5分3秒"_s, u"销售"_s, article, u"2.50"_s, quantity, u"7.50"_s};
}

TEST(OperationLog, KeepsEntriesInOrderAcrossRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"timer.edb"_s);
    {
        // The scope closes the log, so the next instance reads only what reached the file.
        OperationLog log(path);
        EXPECT_TRUE(log.load().isEmpty());
        EXPECT_TRUE(log.append(sale(u"可乐"_s, u"3"_s)));
        EXPECT_TRUE(log.append({u"2024年3月7日10时"_s, u"吧台进货"_s, u"雪碧"_s, QString(), u"24"_s, QString()}));
    }
    OperationLog again(path);
    const auto entries = again.load();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].article, u"可乐"_s);
    EXPECT_EQ(entries[0].amount, u"7.50"_s);
    EXPECT_EQ(entries[1].event, u"吧台进货"_s);
    EXPECT_EQ(entries[1].price, QString());
    EXPECT_TRUE(again.clear());
    EXPECT_TRUE(again.load().isEmpty());
    EXPECT_TRUE(again.append(sale(u"红牛"_s, u"1"_s)));
    EXPECT_EQ(again.load().size(), 1);
}

TEST(OperationLog, EntriesHandedOverWithoutWaitingKeepTheirPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"timer.edb"_s);
    {
        OperationLog log(path);
        // Background batches and the direct append land in call order: index 1 is the second entry
        // of the first batch and index 3 the later batch.
        log.appendInBackground({sale(u"可乐"_s, u"1"_s), sale(u"雪碧"_s, u"2"_s)});
        EXPECT_TRUE(log.append(sale(u"红牛"_s, u"3"_s)));
        log.appendInBackground({sale(u"薯片"_s, u"4"_s)});
        const auto entries = log.load(); // waits for what was handed over
        ASSERT_EQ(entries.size(), 4);
        EXPECT_EQ(entries[1].article, u"雪碧"_s);
        EXPECT_EQ(entries[3].article, u"薯片"_s);
        EXPECT_EQ(log.backgroundFailures(), 0);
        // Handed over and not waited for: the log is not left before they are written.
        log.appendInBackground({sale(u"矿泉水"_s, u"5"_s)});
    }
    OperationLog again(path);
    const auto entries = again.load();
    // Five rows show that the batch nobody waited for was written when the first log went out of
    // scope.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[4].article, u"矿泉水"_s);
}

TEST(OperationLog, ADamagedFileGivesAnEmptyLogThatWorks)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"timer.edb"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' are no valid SQLite file, so the log starts empty and moves the old file
    // aside under a damaged- name.
    file.write(QByteArray(4096, 'x'));
    file.close();
    OperationLog log(path);
    EXPECT_TRUE(log.load().isEmpty());
    EXPECT_TRUE(log.append(sale(u"可乐"_s, u"1"_s)));
    EXPECT_EQ(log.load().size(), 1);
    // The damaged file is kept aside, not thrown away.
    EXPECT_EQ(QDir(dir.path()).entryList({u"timer.edb.damaged-*"_s}).size(), 1);
}

TEST(OperationLog, AFileHeldByAnotherProgramIsLeftAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"timer.edb"_s);
    {
        OperationLog log(path);
        ASSERT_TRUE(log.append(sale(u"可乐"_s, u"1"_s)));
    }
    {
        // Another program holds the file under an exclusive lock.
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(path);
        ASSERT_TRUE(other.open());
        QSqlQuery q(other);
        // In exclusive locking mode, SQLite keeps its lock after the write until the connection
        // closes, so the log cannot read the file.
        ASSERT_TRUE(q.exec(u"PRAGMA locking_mode=EXCLUSIVE"_s));
        ASSERT_TRUE(q.exec(u"INSERT INTO log (f1) VALUES ('held')"_s));
        {
            OperationLog log(path);
            // A locked file reads as empty and is flagged unreachable, but it is not taken as
            // damaged, so nothing is moved aside.
            EXPECT_TRUE(log.load().isEmpty());
            EXPECT_TRUE(log.unreachable());
            EXPECT_FALSE(log.append(sale(u"雪碧"_s, u"1"_s)));
        }
        EXPECT_TRUE(QDir(dir.path()).entryList({u"timer.edb.damaged-*"_s}).isEmpty());
        q.finish();
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    OperationLog log(path);
    // The two rows are the first append and the row the other connection inserted; the refused
    // append added nothing.
    EXPECT_EQ(log.load().size(), 2); // nothing lost
    EXPECT_FALSE(log.unreachable());
}

TEST(OperationLog, AnUnwritableFolderNeverStopsTheProgram)
{
    // A missing root folder makes every write fail; background failures are counted rather than
    // raised, so two calls give 2.
    OperationLog log(u"/nonexistent-folder/timer.edb"_s);
    EXPECT_TRUE(log.load().isEmpty());
    EXPECT_FALSE(log.append(sale(u"可乐"_s, u"1"_s)));
    EXPECT_FALSE(log.clear());
    log.appendInBackground({sale(u"可乐"_s, u"1"_s)});
    log.appendInBackground({sale(u"雪碧"_s, u"1"_s)});
    EXPECT_EQ(log.backgroundFailures(), 2);
}

} // namespace
} // namespace tavrin
