// Bookings, backups and the operation log when the disk is full or the shop folder read-only:
// each fails cleanly, writes nothing half, keeps what the user entered and works again once the
// space is back.

#include "counter/booking.h"
#include "counter/counterdesk.h"
#include "counter/panels.h"
#include "handover/handover.h"
#include "maintenance/backup.h"
#include "maintenance/bookcheck.h"
#include "mounts.h"
#include "shellfixture.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/operationlog.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::Mount;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

const Period kAllTime{at(2000, 1, 1), at(2100, 1, 1)};

// Everything a booking can change, to compare before and after a failed one.
struct Books {
    QList<QStringList> articles;
    qsizetype sales = 0, purchases = 0, transfers = 0, handovers = 0;
    QString shift;
    bool operator==(const Books&) const = default;
};

Books books(ShopDatabase& db)
{
    Books b;
    for (const Article& a : db.articles())
        b.articles.append({a.warehouse, a.bar, a.sold, a.purchased, a.added, a.purchasePrice});
    b.sales = db.sales(kAllTime).size();
    b.purchases = db.purchases(kAllTime).size();
    b.transfers = db.transfers(kAllTime).size();
    b.handovers = db.handoverRecords(kAllTime).size();
    b.shift = db.currentShift().value_or(CurrentShiftRow{}).handoverId;
    return b;
}

// A shop with two articles well stocked in the warehouse and at the bar.
class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShopDatabase& db = *f.db;
        cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, u"24"_s, {}});
        chips = db.insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 5, u"12"_s, {}});
        ASSERT_EQ(bookPurchases(db, {purchase(cola, u"可乐"_s), purchase(chips, u"薯片"_s)}, u"小王"_s, false),
                  PurchaseBooking::Booked);
        ASSERT_EQ(moveToBar(db, cola, 2000, u"小王"_s).result, Transfer::Moved);
        ASSERT_EQ(moveToBar(db, chips, 2000, u"小王"_s).result, Transfer::Moved);
    }
    static QStringList purchase(qint64 id, const QString& name)
    {
        return pendingLine(QString::number(id), name, name == u"可乐"_s ? u"饮料"_s : u"零食"_s, u"1000"_s, u"12"_s,
                           u"24000"_s);
    }

    ShopFixture f;
    FixedClock clock{at(2024, 3, 2, 8)};
    qint64 cola = 0, chips = 0;
};

// Each booking is repeated on a file that may not grow until one fails for lack of space. The
// failed one leaves the books exactly as they were, and once the space is back the same booking
// goes through and the books add up.
TEST_F(FullDisk, AFailedBookingWritesNothingAndTheNextOneWorks)
{
    ShopDatabase& db = *f.db;
    const QList<std::pair<QString, std::function<bool()>>> bookings = {
        {u"checkout"_s,
         [&] {
             return bookSales(db,
                              {saleLine(QString::number(cola), u"可乐"_s, u"2"_s, u"3"_s, u"饮料"_s),
                               saleLine(QString::number(chips), u"薯片"_s, u"1"_s, u"6"_s, u"零食"_s)},
                              u"小王"_s) == Booking::Booked;
         }},
        {u"stock-in"_s,
         [&] {
             return bookPurchases(db, {purchase(cola, u"可乐"_s), purchase(chips, u"薯片"_s)}, u"小王"_s, false) ==
                    PurchaseBooking::Booked;
         }},
        {u"move to the bar"_s, [&] { return moveToBar(db, cola, 1, u"小王"_s).result == Transfer::Moved; }},
        {u"handover"_s,
         [&] {
             HandoverInput input{u"小王"_s, u"小李"_s, {}, db.currentShift()->start, u"100"_s, u"0"_s, u"0"_s, {}};
             return bookHandover(db, input, Clock::now()).outcome == HandoverOutcome::HandedOver;
         }},
    };
    for (const auto& [name, book] : bookings) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(db.limitGrowthForTests(0));
        bool failed = false;
        for (int i = 0; i < 5000 && !failed; ++i) {
            clock.advance(1);
            const Books before = books(db);
            if (!book()) {
                failed = true;
                EXPECT_EQ(books(db), before);
            }
        }
        ASSERT_TRUE(failed) << "the file never filled up";
        ASSERT_TRUE(db.limitGrowthForTests(-1));
        clock.advance(1);
        EXPECT_TRUE(book());
    }
    EXPECT_TRUE(checkBooks(db, clock.current()).addsUp());
    QString why;
    EXPECT_TRUE(ShopDatabase::checkFile(f.path(), true, &why)) << why.toStdString();
}

// The checkout window on a full disk: the failure message, the cart kept, nothing booked or
// logged; with space again the same cart books.
TEST(FullDiskCounter, TheCartStaysUntilTheCheckoutWorks)
{
    test::ShellFixture f;
    ShopDatabase& db = *f.context->db;
    const qint64 cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
    db.setBarAndSold(cola, 10000, 0);
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    SalePanel* sale = f.window().salePanel();
    TextList* goods = f.window().goodsList();
    // Fill the file to its limit with sales of another shift.
    ASSERT_TRUE(db.limitGrowthForTests(0));
    while (db.insertSale({at(2024, 3, 1), {}, u"饮料"_s, u"可乐"_s, 1, u"2.5"_s, u"2.5"_s, u"小李"_s}))
        ;
    const Books before = books(db);
    MessageRecorder messages;
    goods->selectRow(0);
    sale->quantity->setEditText(u"2"_s);
    sale->add->click();
    sale->checkout->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0] == u"销售明细入库失败！"_s || messages.texts()[0] == u"销售入库失败！"_s)
        << messages.texts()[0].toStdString();
    EXPECT_EQ(books(db), before);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 1);
    EXPECT_TRUE(f.context->log->load().isEmpty());

    ASSERT_TRUE(db.limitGrowthForTests(-1));
    messages.clear();
    sale->checkout->click();
    EXPECT_EQ(messages.texts(), QStringList{u"商品销售成功"_s});
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    EXPECT_EQ(db.article(cola)->bar, u"9998"_s);
    EXPECT_EQ(f.context->log->load().size(), 1);
}

// A backup onto a full disk fails and leaves no partial file; with space it works.
TEST_F(FullDisk, ABackupThatDoesNotFitLeavesNothing)
{
    const QString folder = f.dir.filePath(u"autobak"_s);
    Mount disk = Mount::tmpfs(folder, 16 * 1024);
    if (disk.failed())
        GTEST_SKIP() << disk.why().toStdString();
    EXPECT_TRUE(makeDatedCopy(*f.db, folder).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(disk.resize(8 * 1024 * 1024));
    const QString copy = makeDatedCopy(*f.db, folder);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(ShopDatabase::checkFile(copy, true));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(copy).fileName()});
}

// A backup into a folder that cannot be written fails and changes nothing there.
TEST_F(FullDisk, ABackupIntoAReadOnlyFolderFails)
{
    const QString folder = f.dir.filePath(u"bak"_s);
    QDir().mkpath(folder);
    Mount readOnly = Mount::readOnly(folder);
    if (readOnly.failed())
        GTEST_SKIP() << readOnly.why().toStdString();
    EXPECT_TRUE(makeDatedCopy(*f.db, folder).isEmpty());
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    readOnly.unmount();
    EXPECT_FALSE(makeDatedCopy(*f.db, folder).isEmpty());
}

// The operation log on a full disk: an append fails as a whole, the entries before it stay, and
// appends work again once there is space.
TEST(FullDiskLog, AnAppendIsWholeOrNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"log"_s);
    Mount disk = Mount::tmpfs(folder, 64 * 1024);
    if (disk.failed())
        GTEST_SKIP() << disk.why().toStdString();
    OperationLog log(QDir(folder).filePath(u"timer.edb"_s));
    const QList<LogEntry> entries(
        20, LogEntry{u"2024年3月2日8时"_s, u"销售"_s, QString(200, u'可'), u"2.50"_s, u"1"_s, u"2.50"_s});
    qsizetype kept = 0;
    while (log.append(entries)) {
        kept += entries.size();
        ASSERT_LT(kept, 100000) << "the disk never filled up";
    }
    EXPECT_EQ(log.load().size(), kept);
    ASSERT_TRUE(disk.resize(8 * 1024 * 1024));
    EXPECT_TRUE(log.append(entries));
    EXPECT_EQ(log.load().size(), kept + entries.size());
    EXPECT_TRUE(log.clear());
}

// A shop folder that cannot be written (a read-only mount stops root too): the shop is not opened
// for bookings, a backup into it fails without a trace, the operation log refuses appends and
// keeps its entries, and nothing in the folder changes.
TEST_F(FullDisk, AReadOnlyShopFolder)
{
    ASSERT_EQ(bookSales(*f.db, {saleLine(QString::number(cola), u"可乐"_s, u"2"_s, u"3"_s, u"饮料"_s)}, u"小王"_s),
              Booking::Booked);
    const Books before = books(*f.db);
    {
        OperationLog log(f.dir.filePath(u"timer.edb"_s));
        ASSERT_TRUE(log.append(LogEntry{u"2024年3月2日8时"_s, u"销售"_s, u"可乐"_s, u"3.00"_s, u"2"_s, u"6.00"_s}));
    }
    f.db.reset();
    const QStringList files = QDir(f.dir.path()).entryList(QDir::Files);
    Mount readOnly = Mount::readOnly(f.dir.path());
    if (readOnly.failed())
        GTEST_SKIP() << readOnly.why().toStdString();

    // A WAL file cannot be opened where its index file cannot be made: the start says
    // "连接数据库失败！！！". Should a system open it all the same, no booking may go through.
    for (const auto access : {ShopDatabase::Access::ReadWrite, ShopDatabase::Access::ReadOnly}) {
        ShopDatabase::OpenError error = ShopDatabase::OpenError::None;
        auto db = ShopDatabase::open(f.path(), &error, access);
        if (!db) {
            EXPECT_EQ(error, ShopDatabase::OpenError::NotAShop);
            continue;
        }
        EXPECT_NE(bookSales(*db, {saleLine(QString::number(cola), u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s),
                  Booking::Booked);
        EXPECT_EQ(books(*db), before);
        EXPECT_TRUE(makeDatedCopy(*db, f.dir.path()).isEmpty());
    }

    OperationLog log(f.dir.filePath(u"timer.edb"_s));
    EXPECT_FALSE(log.append(LogEntry{u"2024年3月2日9时"_s, u"销售"_s, u"可乐"_s, u"3.00"_s, u"1"_s, u"3.00"_s}));
    EXPECT_EQ(QDir(f.dir.path()).entryList(QDir::Files), files);

    readOnly.unmount();
    auto db = ShopDatabase::open(f.path());
    ASSERT_TRUE(db);
    EXPECT_EQ(books(*db), before);
    EXPECT_EQ(bookSales(*db, {saleLine(QString::number(cola), u"可乐"_s, u"1"_s, u"3"_s, u"饮料"_s)}, u"小王"_s),
              Booking::Booked);
}

} // namespace
} // namespace tavrin
