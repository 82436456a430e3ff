// Damaged or foreign files in the program folder: each gives a clear message or a documented
// fallback, never a crash, and the shop's other data stay.

#include "counter/booking.h"
#include "maintenance/bookcheck.h"
#include "reports/reportgrid.h"
#include "store/clock.h"
#include "store/operationlog.h"
#include "store/settings.h"
#include "testsupport.h"
#include "ui/messagebox.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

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

// A truncated file and a file with a page of garbage: the check names the damage, and a program
// that opens it anyway gets failures, never a crash or a booking on top of the damage.
TEST_F(DamagedShop, TruncatedOrGarbledFilesAreRefusedCleanly)
{
    QByteArray garbage = original;
    for (qsizetype i = 4096; i < 3 * 4096; ++i)
        garbage[i] = static_cast<char>(QRandomGenerator::global()->bounded(256));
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
        // Opened: whatever can still be read is read, and nothing is booked on a damaged file
        // unless the whole booking went through.
        const auto articles = db->articles();
        const auto sales = db->sales({at(2000, 1, 1), at(2100, 1, 1)});
        const Booking booked = bookSales(*db, {saleLine(u"1"_s, u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s);
        if (booked == Booking::Booked) {
            EXPECT_EQ(db->sales({at(2000, 1, 1), at(2100, 1, 1)}).size(), sales.size() + 1);
        }
        (void)checkBooks(*db, at(2024, 3, 3));
        (void)articles;
    }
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
