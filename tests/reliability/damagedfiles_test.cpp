// Damaged or foreign files in the program folder: each gives a clear message or a documented
// fallback, never a crash, and the shop's other data stay.

#include "counter/booking.h"
#include "maintenance/backup.h"
#include "maintenance/bookcheck.h"
#include "reports/reportgrid.h"
#include "store/clock.h"
#include "store/operationlog.h"
#include "store/settings.h"
#include "store/shopfolder.h"
#include "testsupport.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A shop database with enough sales to span many pages, closed.
class DamagedShop : public ::testing::Test {
protected:
    void SetUp() override
    {
        FixedClock clock(at(2024, 3, 2, 8));
        const qint64 cola = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
        f.db->setBarAndSold(cola, 5000, 0);
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(
                bookSales(*f.db, {saleLine(QString::number(cola), u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s),
                Booking::Booked);
        f.db.reset(); // checkpoints the log into the file
        original = readFile(f.path());
        ASSERT_GT(original.size(), 8 * 4096);
    }

    ShopFixture f;
    QByteArray original;
};

// The first page of a table in a shop file (sqlite_master's rootpage), counted from 1.
int rootPage(const QString& path, const QString& table)
{
    int page = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"root"_s);
        db.setDatabaseName(path);
        db.setConnectOptions(u"QSQLITE_OPEN_READONLY"_s);
        if (db.open()) {
            QSqlQuery q(db);
            q.prepare(u"SELECT rootpage FROM sqlite_master WHERE type = 'table' AND name = ?"_s);
            q.addBindValue(table);
            if (q.exec() && q.next())
                page = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(u"root"_s);
    return page;
}

// The same garbage every run: pages from..to (counted from 1) of bytes drawn from a fixed seed.
QByteArray garbled(QByteArray bytes, int from, int to)
{
    QRandomGenerator random(20240307);
    for (qsizetype i = qsizetype(from - 1) * 4096; i < qsizetype(to) * 4096 && i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(random.bounded(256));
    return bytes;
}

// A truncated file and a file with a page of garbage: the check names the damage, and a program
// that opens it anyway gets failures, never a crash and never a booking into the damaged file.
TEST_F(DamagedShop, TruncatedOrGarbledFilesAreRefusedCleanly)
{
    const QByteArray garbage = garbled(original, 2, 3);
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"truncated to half", original.left(original.size() / 2)},
        {"truncated inside the header", original.left(50)},
        {"a page of garbage", garbage},
        {"zero length", QByteArray()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFile(f.path(), bytes));
        QString why;
        EXPECT_FALSE(ShopDatabase::checkFile(f.path(), true, &why));
        EXPECT_FALSE(why.isEmpty());
        ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
        auto db = ShopDatabase::open(f.path(), &error);
        if (!db) {
            // The start answers this with "连接数据库失败！！！".
            EXPECT_EQ(error, ShopDatabase::OpenError::NotAShop);
            continue;
        }
        // Opened: whatever can still be read is read, and nothing is booked into the damaged file.
        EXPECT_TRUE(db->damaged());
        (void)db->articles();
        (void)db->sales({at(2000, 1, 1), at(2100, 1, 1)});
        EXPECT_NE(bookSales(*db, {saleLine(u"1"_s, u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s), Booking::Booked);
        EXPECT_EQ(bookCheckReport(checkBooks(*db, at(2024, 3, 3))).value(0), u"数据库文件已损坏"_s);
        db.reset();
        EXPECT_EQ(readFile(f.path()), bytes); // not one byte written
    }
}

// One page of the handover snapshots overwritten: the program opens the shop to read it and to
// restore it, but books nothing into it, and the check of the books says it is damaged.
TEST_F(DamagedShop, AGarbledPageOfOneTableStopsEveryBooking)
{
    const int page = rootPage(f.path(), u"交班情况表"_s);
    ASSERT_GT(page, 1);
    const QByteArray damaged = garbled(original, page, page);
    ASSERT_TRUE(writeFile(f.path(), damaged));
    auto db = ShopDatabase::open(f.path());
    ASSERT_TRUE(db);
    EXPECT_TRUE(db->damaged());
    EXPECT_EQ(db->articles().size(), 1); // what is sound still reads
    EXPECT_NE(bookSales(*db, {saleLine(u"1"_s, u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s), Booking::Booked);
    EXPECT_FALSE(db->setNotes(u"记一笔"_s));
    EXPECT_EQ(bookCheckReport(checkBooks(*db, at(2024, 3, 3))).value(0), u"数据库文件已损坏"_s);
    db.reset();
    EXPECT_EQ(readFile(f.path()), damaged);
}

// Damage met while the program runs (a page that went bad after the start): the statement that
// meets it fails with SQLITE_CORRUPT, and from then on no booking goes into the file.
TEST_F(DamagedShop, DamageMetWhileRunningStopsTheBookings)
{
    auto db = ShopDatabase::open(f.path());
    ASSERT_TRUE(db);
    ASSERT_FALSE(db->damaged());
    const int page = rootPage(f.path(), u"销售明细表"_s);
    ASSERT_GT(page, 1);
    // The page goes bad on disk; another connection's commit makes the program read pages afresh.
    {
        QFile file(f.path());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(qint64(page - 1) * 4096);
        file.write(garbled(original, page, page).mid((page - 1) * 4096, 4096));
    }
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
        other.setDatabaseName(f.path());
        ASSERT_TRUE(other.open());
        EXPECT_TRUE(QSqlQuery(other).exec(u"UPDATE 信息表 SET 金额 = '下午' WHERE ID = 1"_s));
        other.close();
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    EXPECT_TRUE(db->sales({at(2000, 1, 1), at(2100, 1, 1)}).isEmpty());
    EXPECT_TRUE(db->damaged());
    // A booking that would not touch the damaged page is refused all the same.
    EXPECT_FALSE(db->setNotes(u"记一笔"_s));
    EXPECT_NE(bookSales(*db, {saleLine(u"1"_s, u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s), Booking::Booked);
}

// The start names the newest backup that passes the check, whichever folder it is in.
TEST_F(DamagedShop, TheMessageNamesTheNewestSoundBackup)
{
    const ShopFolder folder(f.dir.path());
    const Settings settings(folder.settings());
    QDir(f.dir.path()).mkpath(u"autobak"_s);
    QDir(f.dir.path()).mkpath(u"bak"_s);
    QDir(f.dir.path()).mkpath(u"skine"_s);
    const QString good = QDir(folder.exitBackupFolder()).filePath(u"2024年3月5日.mdb"_s);
    ASSERT_TRUE(writeFile(good, original));
    ASSERT_TRUE(writeFile(QDir(folder.autoBackupFolder()).filePath(u"2024年3月1日.mdb"_s), original));
    ASSERT_TRUE(writeFile(QDir(folder.autoBackupFolder()).filePath(u"2024年3月6日.mdb"_s), garbled(original, 2, 2)));
    ASSERT_TRUE(writeFile(QDir(folder.autoBackupFolder()).filePath(u"2024年3月7日.mdb"_s), "not a shop"));
    EXPECT_EQ(newestSoundBackup(folder, settings), good);
    const QString text = damagedShopMessage(folder, settings);
    EXPECT_TRUE(text.startsWith(u"数据库文件已损坏"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(QDir::toNativeSeparators(good))) << text.toStdString();
    EXPECT_TRUE(text.contains(u"数据还原"_s));
}

// A zero-length operation log is an empty log: the shift's log starts anew and the shop is not
// touched. A log of garbage is set aside and replaced.
TEST_F(DamagedShop, AnEmptyOrGarbledOperationLogStartsAnew)
{
    const QString path = f.dir.filePath(u"timer.edb"_s);
    for (const QByteArray& bytes : {QByteArray(), QByteArray(8192, '\x5a')}) {
        ASSERT_TRUE(writeFile(path, bytes));
        OperationLog log(path);
        EXPECT_TRUE(log.load().isEmpty());
        EXPECT_TRUE(log.append(LogEntry{u"2024年3月2日8时"_s, u"销售"_s, u"可乐"_s, u"3.00"_s, u"1"_s, u"3.00"_s}));
        EXPECT_EQ(log.load().size(), 1);
    }
    EXPECT_EQ(readFile(f.path()), original);
}

// A settings file with bytes that are no GBK and a 10 MB line: the keys around them read as
// written, a write changes only its own key, and the long line stays.
TEST(DamagedSettings, InvalidBytesAndAHugeLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"sinfo.ini"_s);
    QByteArray text = "[user]\r\nskine=\xff\xfe\x80\x81\r\npai=2\r\nnote=";
    text += QByteArray(10 * 1024 * 1024, 'x');
    text += "\r\nkc=\xd5\xe6\r\n"; // 真 in GBK
    ASSERT_TRUE(writeFile(path, text));
    Settings settings(path);
    EXPECT_EQ(settings.read(keys::sortColumn), u"2"_s);
    EXPECT_TRUE(settings.isTrue(keys::showWarehouse));
    settings.write(keys::sortColumn, u"3"_s);
    EXPECT_EQ(settings.read(keys::sortColumn), u"3"_s);
    EXPECT_TRUE(settings.isTrue(keys::showWarehouse));
    EXPECT_EQ(settings.read(u"note").size(), 10 * 1024 * 1024);
}

// A report template that is not ours: the message "打开工资报表模板失败!" and the grid as it was.
TEST(DamagedTemplates, AForeignTemplateIsRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"pri.grd"_s);
    QByteArray deep(100000, '[');
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"binary", QByteArray("\x00\x01\xff\xfe GRD\x00\x10", 10) + QByteArray(4096, '\xcc')},
        {"another program's JSON", R"({"format": "other-report", "version": 1, "columns": [10]})"},
        {"a newer version", R"({"format": "tavrin-report", "version": 99, "columns": [10]})"},
        {"a row longer than the columns", R"({"format": "tavrin-report", "version": 1, "columns": [10],
                                            "rows": [["a", "b"]]})"},
        {"wrong types", R"({"format": "tavrin-report", "version": 1, "columns": ["wide"], "rows": 7})"},
        {"a JSON array", "[1, 2, 3]"},
        {"deep nesting", deep},
        {"INI text", "[user]\r\npai=2\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(writeFile(path, bytes));
        ReportGrid grid(2, 3);
        grid.setText(1, 1, u"保留"_s);
        MessageRecorder messages;
        EXPECT_FALSE(loadReportTemplate(grid, path));
        EXPECT_EQ(messages.texts(), QStringList{u"打开工资报表模板失败!"_s});
        EXPECT_EQ(grid.rowCount(), 2);
        EXPECT_EQ(grid.text(1, 1), u"保留"_s);
    }
}

} // namespace
} // namespace tavrin
