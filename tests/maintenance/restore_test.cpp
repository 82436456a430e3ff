/*
 * Tests restoreShop, which replaces the open shop database with a chosen backup file. The fixture
 * builds a shop with one article, one staff member and a sale, copies it to a backup, and then
 * adds a second sale, so a successful restore shows up as one sale instead of two. Accepted
 * restores are checked by reopening both the shop file and the copy set aside in the safety
 * folder. The parameterised cases feed files that must be refused, and confirm that the open
 * connection keeps working afterwards. Other tests cover the operation log, backup pruning, a
 * damaged shop, shopfile::replace with a leftover journal, and a server store that is skipped when
 * no test server is set.
 */
#include "maintenance/backup.h"
#include "maintenance/bookcheck.h"
#include "maintenance/restore.h"
#include "store/clock.h"
#include "store/operationlog.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfile.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A range wide enough to hold every timestamp built here, so sales(kAllTime) counts every sale
// row.
const Period kAllTime{at(2000, 1, 1), at(2100, 1, 1)};

// Builds a sale at noon on 2024-03-07 with unit price "3" and total 3 × quantity as text; quantity
// 2 gives "6".
SaleLine sale(const QString& name, qint64 quantity)
{
    return {at(2024, 3, 7, 12), {}, u"饮料"_s, name, quantity, u"3"_s, QString::number(3 * quantity), u"小王"_s};
}

// A shop with one article, one staff member and a sale, and a good backup of it made the day before.
class Restore : public ::testing::Test {
public:
    // The backup is taken between the two sales, so a restored shop holds one sale and the
    // set-aside shop holds two.
    void SetUp() override
    {
        f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
        f.db->insertStaff(u"小李"_s, u"2222"_s, {}, {}, {});
        f.db->insertSale(sale(u"可乐"_s, 1));
        backup = f.dir.filePath(u"2024年3月6日.mdb"_s);
        ASSERT_TRUE(f.db->copyTo(backup));
        f.db->insertSale(sale(u"可乐"_s, 2)); // after the backup
    }

    // The open and write results are not checked; passing empty bytes leaves an empty file at the
    // returned path.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = f.dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
    // Reads the whole shop file, so a test can compare its bytes before and after a refused
    // restore.
    QByteArray shopBytes() const
    {
        QFile file(f.path());
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
    // An empty list means no restore moved the shop into the safety folder.
    QStringList setAside() const { return QDir(safetyCopyFolder(folder)).entryList(QDir::Files); }

    ShopFixture f;
    ShopFolder folder{f.dir.path()};
    // The expected set-aside name in the first test matches this time; advance() moves it forward
    // for the pruning test.
    FixedClock clock{at(2024, 3, 7, 18, 30, 5)};
    QString backup;
};

TEST_F(Restore, AnOlderBackupReplacesTheShopAndTheReplacedShopIsKept)
{
    const RestoreOutcome outcome = restoreShop(*f.db, folder, backup);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    // The connection stays closed until the program starts again; nothing of the old journal stays.
    EXPECT_TRUE(f.db->articles().isEmpty());
    // A finished restore leaves no -wal, -shm or .restore file next to the shop.
    EXPECT_FALSE(QFile::exists(f.path() + u"-wal"_s));
    EXPECT_FALSE(QFile::exists(f.path() + u"-shm"_s));
    EXPECT_FALSE(QFile::exists(f.path() + u".restore"_s));
    EXPECT_TRUE(QFile::exists(backup)); // the chosen copy stays as it was

    // Reopening reads the backup's contents: one sale, the article, the staff member, and the
    // fixture's shop name and owner password.
    auto restored = ShopDatabase::open(f.path());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->sales(kAllTime).size(), 1); // the later sale is gone
    EXPECT_EQ(restored->articles().size(), 1);
    EXPECT_TRUE(restored->staffMember(u"小李"_s));
    EXPECT_EQ(restored->shopName(), u"测试网吧"_s);
    EXPECT_TRUE(restored->verifyOwnerPassword(u"168"_s));

    // The replaced shop went to the safety folder under the date-time, and can itself be restored.
    EXPECT_EQ(outcome.setAside, QDir(safetyCopyFolder(folder)).filePath(u"2024年3月7日18时30分5秒.mdb"_s));
    // The set-aside file still holds both sales, so the undone sale can still be recovered from
    // it.
    auto before = ShopDatabase::open(outcome.setAside);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->sales(kAllTime).size(), 2);
}

// One refused input: a label that names the case, and a function that prepares the chosen file on
// the fixture and returns its path.
struct RefusedCase {
    const char* label;
    std::function<QString(Restore&)> make; // returns the chosen path
};

// Each kRefused entry runs on a fresh shop and backup from Restore::SetUp.
class RestoreRefuses : public Restore, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RestoreRefuses, TheShopStaysAsItWasAndOpen)
{
    const QString chosen = GetParam().make(*this);
    // Counted after make runs; with this fixture it is 2.
    const qsizetype salesBefore = f.db->sales(kAllTime).size();
    const RestoreOutcome outcome = restoreShop(*f.db, folder, chosen);
    EXPECT_FALSE(outcome.restored);
    EXPECT_FALSE(outcome.why.isEmpty());
    EXPECT_FALSE(QFile::exists(f.path() + u".restore"_s));
    EXPECT_TRUE(setAside().isEmpty());
    // Work goes on on the same connection, and the next start finds every row.
    EXPECT_EQ(f.db->sales(kAllTime).size(), salesBefore);
    // Inserting, closing and reopening shows the refused restore left the connection writable and
    // the file whole: the count goes up by exactly one, from 2 to 3.
    EXPECT_TRUE(f.db->insertSale(sale(u"可乐"_s, 1)));
    f.db->close();
    auto again = ShopDatabase::open(f.path());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->sales(kAllTime).size(), salesBefore + 1);
    EXPECT_EQ(again->articles().size(), 1);
}

// A copy of the backup changed by statements run on it directly.
QString alteredCopy(Restore& t, const QString& name, const QStringList& statements)
{
    const QString path = t.f.dir.filePath(name);
    QFile::copy(t.backup, path);
    {
        // The named connection is removed only after the inner scope ends, because removeDatabase
        // needs every QSqlDatabase handle to it released first.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"alter"_s);
        db.setDatabaseName(path);
        db.open();
        for (const QString& sql : statements)
            EXPECT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
        db.close();
    }
    QSqlDatabase::removeDatabase(u"alter"_s);
    return path;
}

// A backup planted with a trigger that rewrites the owner password and hides every new sale.
const QString kPlantedTrigger =
    u"CREATE TRIGGER 偷改 AFTER INSERT ON 销售明细表 BEGIN "
    "UPDATE 信息表 SET 密码 = 'planted' WHERE ID = 3; DELETE FROM 销售明细表 WHERE rowid = NEW.rowid; END"_s;

// Covers schema objects the shop does not define, files that are not databases or are cut short,
// an empty or absent path, the shop's own file, unrelated tables, and a shop table missing a
// column.
const RefusedCase kRefused[] = {
    {"a trigger", [](Restore& t) { return alteredCopy(t, u"trigger.mdb"_s, {kPlantedTrigger}); }},
    {"a view",
     [](Restore& t) { return alteredCopy(t, u"view.mdb"_s, {u"CREATE VIEW 汇总 AS SELECT * FROM 员工表"_s}); }},
    {"a table the shop does not know",
     [](Restore& t) { return alteredCopy(t, u"table.mdb"_s, {u"CREATE TABLE 附加 (x TEXT)"_s}); }},
    {"text file", [](Restore& t) { return t.write(u"x.mdb"_s, "这是一个文本文件，不是数据库\n"); }},
    {"empty file", [](Restore& t) { return t.write(u"empty.mdb"_s, {}); }},
    {"missing file", [](Restore& t) { return t.f.dir.filePath(u"nowhere.mdb"_s); }},
    {"no file chosen", [](Restore&) { return QString(); }},
    {"the shop itself", [](Restore& t) { return t.f.path(); }},
    {"truncated copy",
     [](Restore& t) {
         const QString path = t.f.dir.filePath(u"truncated.mdb"_s);
         QFile::copy(t.backup, path);
         // Cuts the copy to half its size; a 40960-byte backup becomes 20480 bytes, keeping its
         // start but losing the rest.
         QFile::resize(path, QFileInfo(t.backup).size() / 2);
         return path;
     }},
    {"database of something else",
     [](Restore& t) {
         const QString path = t.f.dir.filePath(u"other.mdb"_s);
         {
             QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
             db.setDatabaseName(path);
             db.open();
             // A valid SQLite file, but it holds only this table and none of the shop's tables.
             QSqlQuery(db).exec(u"CREATE TABLE notes (text TEXT)"_s);
             db.close();
         }
         QSqlDatabase::removeDatabase(u"other"_s);
         return path;
     }},
    {"a table without a column",
     [](Restore& t) {
         const QString path = t.f.dir.filePath(u"old.mdb"_s);
         QFile::copy(t.backup, path);
         {
             QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
             db.setDatabaseName(path);
             db.open();
             // Leaves the sales table narrower than the columns the program reads.
             QSqlQuery(db).exec(u"ALTER TABLE 销售明细表 DROP COLUMN 经手"_s);
             db.close();
         }
         QSqlDatabase::removeDatabase(u"old"_s);
         return path;
     }},
};

INSTANTIATE_TEST_SUITE_P(Files, RestoreRefuses, ::testing::ValuesIn(kRefused));

// The refusal text must name the trigger by kind and name, and the owner password must stay
// unchanged.
TEST_F(Restore, AHostileCopyIsRefusedWithWhatItHolds)
{
    const QString chosen = alteredCopy(*this, u"hostile.mdb"_s, {kPlantedTrigger});
    const RestoreOutcome outcome = restoreShop(*f.db, folder, chosen);
    EXPECT_FALSE(outcome.restored);
    EXPECT_TRUE(outcome.why.contains(u"触发器 偷改"_s)) << outcome.why.toStdString();
    EXPECT_TRUE(f.db->verifyOwnerPassword(u"168"_s));
}

// The restored shop has the shop's own tables, whatever the copy's tables looked like beyond the
// columns the program reads; its indexes and rows are the program's again.
TEST_F(Restore, TheRestoredShopIsBuiltFromTheRowsOnly)
{
    // Adds a column and an index the shop does not define; the restore must still be accepted.
    const QString chosen = alteredCopy(
        *this, u"wider.mdb"_s,
        {u"ALTER TABLE 销售明细表 ADD COLUMN 备注二 TEXT DEFAULT 'x'"_s, u"CREATE INDEX 多余 ON 销售明细表 (经手)"_s});
    const RestoreOutcome outcome = restoreShop(*f.db, folder, chosen);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    auto restored = ShopDatabase::open(f.path());
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->sales(kAllTime).size(), 1);
    // A new sale still inserts into the rebuilt table, taking the count from 1 to 2.
    EXPECT_TRUE(restored->insertSale(sale(u"可乐"_s, 4)));
    EXPECT_EQ(restored->sales(kAllTime).size(), 2);
    // Closes the shop's connection before a plain connection inspects the schema.
    restored.reset();
    QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"look"_s);
    db.setDatabaseName(f.path());
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    // A count of 0 columns named 备注二 means the extra column was not carried over.
    ASSERT_TRUE(q.exec(u"SELECT count(*) FROM pragma_table_info('销售明细表') WHERE name = '备注二'"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    ASSERT_TRUE(q.exec(u"SELECT count(*) FROM sqlite_master WHERE name = '多余'"_s) && q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    // Finishing the query, closing, and resetting db release the connection so removeDatabase can
    // drop it.
    q.finish();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(u"look"_s);
}

// After back up, sell, restore: the log of the shift lists no sale that the restore undid.
TEST_F(Restore, TheOperationLogOfTheReplacedShopIsEmptied)
{
    // The log reads the file named by folder.operationLog(), so this object sees the emptied file
    // after the restore.
    OperationLog log(folder.operationLog());
    ASSERT_TRUE(log.append(LogEntry{u"2024年3月7日12时"_s, u"销售"_s, u"可乐"_s, u"3.00"_s, u"2"_s, u"6.00"_s}));
    const RestoreOutcome outcome = restoreShop(*f.db, folder, backup);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    EXPECT_TRUE(log.load().isEmpty());
}

// The copy of the replaced shop is where no pruning looks: the next exit backups keep it.
TEST_F(Restore, TheCopyOfTheReplacedShopOutlivesThePruning)
{
    const RestoreOutcome outcome = restoreShop(*f.db, folder, backup);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    EXPECT_EQ(QFileInfo(outcome.setAside).absolutePath(), safetyCopyFolder(folder));
    auto restored = ShopDatabase::open(f.path());
    ASSERT_TRUE(restored);
    // Moves the fixed clock 30 days ahead (86400 × 30 = 2592000 seconds), so the following backups
    // run as on a later date.
    clock.advance(86400 * 30);
    makeExitBackup(*restored, folder, Settings(folder.settings()), u"1"_s);
    makeAutomaticBackup(*restored, folder, Settings(folder.settings()));
    EXPECT_TRUE(QFile::exists(outcome.setAside));
}

// A damaged shop cannot be copied: it goes to the safety folder as it is, and the copy takes its place.
TEST_F(Restore, ADamagedShopIsMovedAsideAndReplaced)
{
    // Drops the connection so the file can be rewritten directly.
    f.db.reset();
    QByteArray bytes;
    {
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        bytes = file.readAll();
        // The file must be longer than three 4096-byte blocks, so the overwritten block at offset
        // 4096 lies inside it.
        ASSERT_GT(bytes.size(), 3 * 4096);
        file.seek(4096);
        file.write(QByteArray(4096, '\x5a'));
    }
    // Opening still succeeds, but damaged() must report the overwritten block.
    f.db = ShopDatabase::open(f.path());
    ASSERT_TRUE(f.db);
    ASSERT_TRUE(f.db->damaged());
    const RestoreOutcome outcome = restoreShop(*f.db, folder, backup);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    EXPECT_EQ(QFileInfo(outcome.setAside).absolutePath(), safetyCopyFolder(folder));
    // The set-aside file still fails the check, which shows it was moved as it was rather than
    // rebuilt.
    EXPECT_FALSE(ShopDatabase::checkFile(outcome.setAside, true));
    QString why;
    EXPECT_TRUE(ShopDatabase::checkFile(f.path(), true, &why)) << why.toStdString();
    auto restored = ShopDatabase::open(f.path());
    ASSERT_TRUE(restored);
    EXPECT_FALSE(restored->damaged());
    EXPECT_EQ(restored->sales(kAllTime).size(), 1);
}

// Every connection to a shop file distrusts its schema, and the check of the books names what a
// file holds beyond the shop's own tables.
TEST_F(Restore, FileConnectionsDistrustTheSchemaAndTheCheckNamesForeignObjects)
{
    const QString planted = alteredCopy(*this, u"planted.mdb"_s, {kPlantedTrigger, u"CREATE VIEW 汇总 AS SELECT 1"_s});
    // Opened read-only, so checking the books leaves the planted file as it is.
    auto db = ShopDatabase::open(planted, nullptr, ShopDatabase::Access::ReadOnly);
    ASSERT_TRUE(db);
    const QStringList report = bookCheckReport(checkBooks(*db, at(2024, 3, 8)));
    EXPECT_TRUE(report.contains(u"    触发器 偷改"_s)) << report.join(u'\n').toStdString();
    EXPECT_TRUE(report.contains(u"    视图 汇总"_s));
    EXPECT_FALSE(checkBooks(*db, at(2024, 3, 8)).addsUp());
    {
        QSqlDatabase look = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"trust"_s);
        look.setDatabaseName(planted);
        ASSERT_TRUE(look.open());
        QSqlQuery q(look);
        ASSERT_TRUE(q.exec(u"PRAGMA trusted_schema"_s) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 0);
        q.finish();
        look.close();
    }
    QSqlDatabase::removeDatabase(u"trust"_s);
}

TEST_F(Restore, WithoutACopyOfThePresentShopNothingIsReplaced)
{
    // The hook returns true for the copyTo operation, so the copy of the present shop fails and
    // the restore must stop before touching the shop file.
    f.db->setFaultHook([](QStringView op) { return op == u"copyTo"; });
    const QByteArray before = shopBytes();
    const RestoreOutcome outcome = restoreShop(*f.db, folder, backup);
    EXPECT_FALSE(outcome.restored);
    // The hook is cleared before reading, so the count of 2 comes from the unchanged shop.
    f.db->setFaultHook({});
    EXPECT_EQ(f.db->sales(kAllTime).size(), 2);
    EXPECT_EQ(shopBytes(), before);
}

// A non-empty -wal file must block the replacement and keep the copy; once the journal is empty,
// the -wal and -shm files are removed and the copy is moved into place.
TEST(ShopFile, AJournalStillInUseBlocksTheReplacement)
{
    ShopFixture f;
    const QString copy = f.dir.filePath(u"copy.mdb"_s);
    ASSERT_TRUE(shopfile::copy(f.path(), copy));
    // Closed before writing the journal, so the only -wal content is the planted text.
    f.db->close();
    {
        QFile journal(f.path() + u"-wal"_s);
        journal.open(QIODevice::WriteOnly);
        journal.write("pages of another connection");
    }
    QString why;
    EXPECT_FALSE(shopfile::replace(f.path(), copy, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_TRUE(QFile::exists(copy));

    // An empty journal and the index are leftovers: removed, and the copy takes the place.
    QFile::resize(f.path() + u"-wal"_s, 0);
    // Opening for writing creates an empty -shm file next to the emptied journal.
    QFile(f.path() + u"-shm"_s).open(QIODevice::WriteOnly);
    EXPECT_TRUE(shopfile::replace(f.path(), copy, &why)) << why.toStdString();
    EXPECT_FALSE(QFile::exists(f.path() + u"-wal"_s));
    EXPECT_FALSE(QFile::exists(f.path() + u"-shm"_s));
    EXPECT_FALSE(QFile::exists(copy));
    EXPECT_TRUE(ShopDatabase::open(f.path()));
}

TEST(RestoreOnServer, TheServerTakesTheRowsOfTheCopyAndTheReplacedRowsAreKept)
{
    // Needs a reachable server; without one the test is skipped, not failed.
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << "no test server (TAVRIN_TEST_SERVER)";
    ShopFixture f(test::StoreKind::Server);
    ASSERT_TRUE(f.db);
    const ShopFolder folder(f.dir.path());
    FixedClock clock(at(2024, 3, 7, 18, 30, 5));
    f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
    ASSERT_TRUE(f.db->insertSale(sale(u"可乐"_s, 1)));
    const QString backup = f.dir.filePath(u"2024年3月6日.mdb"_s);
    ASSERT_TRUE(f.db->copyTo(backup));
    ASSERT_TRUE(f.db->insertSale(sale(u"可乐"_s, 2)));
    // A second connection to the same location sees one sale after the restore, which shows the
    // server rows themselves were replaced.
    auto office = ShopDatabase::open(f.location()); // another program on the same database

    const RestoreOutcome outcome = restoreShop(*f.db, folder, backup);
    ASSERT_TRUE(outcome.restored) << outcome.why.toStdString();
    EXPECT_EQ(office->sales(kAllTime).size(), 1);
    // On a server the set-aside copy is still a file that opens with both sales.
    auto before = ShopDatabase::open(outcome.setAside);
    ASSERT_TRUE(before);
    EXPECT_EQ(before->sales(kAllTime).size(), 2);

    // A chosen file that is no shop changes nothing.
    const QString text = f.dir.filePath(u"x.mdb"_s);
    QFile file(text);
    file.open(QIODevice::WriteOnly);
    file.write("不是数据库");
    file.close();
    // The refusal goes through the second connection, and its count stays at 1.
    EXPECT_FALSE(restoreShop(*office, folder, text).restored);
    EXPECT_EQ(office->sales(kAllTime).size(), 1);
}

} // namespace
} // namespace tavrin
