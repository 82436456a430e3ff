/*
 * Books one shop day through the program's own purchase, transfer, sale and handover logic on a
 * fixed clock, then runs checkBooks over it. The fixture moves the clock before each step, so
 * every booking carries a known time, and the 12:00 handover splits the day into a handed-over
 * shift and the current one. The tests first expect the untouched books to add up. They then
 * change the database file through a separate SQLite connection and expect the check to name the
 * broken rule, the shift and the article. Finally they make one read fail and expect nothing to
 * add up.
 */
#include "counter/booking.h"
#include "handover/handover.h"
#include "maintenance/bookcheck.h"
#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "testsupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A day of a shop booked through the program's logic: a purchase, moves to the bar, sales, a
// return, a count, a handover, and more of each in the next shift.
class BookCheckOfADay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShopDatabase& db = *f.db;
        cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 10, u"24\\12"_s, {}});
        chips = db.insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 5, u"12"_s, {}});
        at(8, 10);
        ASSERT_EQ(bookPurchases(db,
                                {pendingLine(id(cola), u"可乐"_s, u"饮料"_s, u"2"_s, u"24"_s, u"86.4"_s),
                                 pendingLine(id(chips), u"薯片"_s, u"零食"_s, u"1"_s, u"12"_s, u"45.6"_s)},
                                u"小王"_s, false),
                  PurchaseBooking::Booked);
        at(8, 20);
        ASSERT_EQ(moveToBar(db, cola, 20, u"小王"_s).result, Transfer::Moved);
        ASSERT_EQ(moveToBar(db, chips, 6, u"小王"_s).result, Transfer::Moved);
        at(9, 0);
        // Cola ends up sold 3 − 1 + 2 = 4 of the 20 moved to the bar.
        sell(cola, u"可乐"_s, u"3"_s);
        sell(chips, u"薯片"_s, u"1"_s);
        at(9, 30);
        sell(cola, u"可乐"_s, u"-1"_s); // a return
        at(10, 0);
        sell(cola, u"可乐"_s, u"2"_s); // two missing at the count
        at(12, 0);
        HandoverInput input{u"小王"_s, u"小李"_s, {}, u"2024年3月1日8时"_s, u"100"_s, u"0"_s, u"18"_s, {}};
        ASSERT_EQ(bookHandover(db, input, clock.current()).outcome, HandoverOutcome::HandedOver);
        // The handover's id, taken from its 12:00 time, begins the shift name of every mismatch
        // found in the first shift.
        handover = handoverId(clock.current());
        at(13, 0);
        // This chips sale, purchase and move come after the handover, so they fall into the
        // current shift.
        sell(chips, u"薯片"_s, u"2"_s);
        ASSERT_EQ(bookPurchases(db, {pendingLine(id(chips), u"薯片"_s, u"零食"_s, u"1"_s, u"12"_s, u"46"_s)}, u"小李"_s,
                                false),
                  PurchaseBooking::Booked);
        at(13, 10);
        ASSERT_EQ(moveToBar(db, chips, 5, u"小李"_s).result, Transfer::Moved);
        // The checks run at 14:00, after every booking.
        at(14, 0);
    }
    // Every booking takes its time from this clock, so the times in the delete statements below
    // match the sales made at 9:00 and 13:00.
    void at(int hour, int minute) { clock.set(test::at(2024, 3, 1, hour, minute, 0)); }
    static QString id(qint64 article) { return QString::number(article); }
    void sell(qint64 article, const QString& name, const QString& quantity)
    {
        const auto a = f.db->article(article);
        ASSERT_EQ(bookSales(*f.db, {saleLine(id(article), name, quantity, a->price, a->type)}, u"小王"_s),
                  Booking::Booked);
    }
    // Changes the file behind the program's back, as an owner's editor would.
    void editByHand(const QString& sql)
    {
        {
            // A connection of its own on the same file bypasses the program's bookkeeping. The
            // inner scope destroys the database and query handles before removeDatabase, which Qt
            // expects to find unused.
            QSqlDatabase raw = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"by-hand"_s);
            raw.setDatabaseName(f.path());
            ASSERT_TRUE(raw.open());
            QSqlQuery q(raw);
            ASSERT_TRUE(q.exec(sql));
            // Exactly one row must change, so a statement that hits nothing or hits several rows
            // fails the test.
            ASSERT_EQ(q.numRowsAffected(), 1);
            raw.close();
        }
        QSqlDatabase::removeDatabase(u"by-hand"_s);
    }
    BookCheck check() { return checkBooks(*f.db, clock.current()); }

    ShopFixture f;
    FixedClock clock{test::at(2024, 3, 1, 8, 0, 0)};
    qint64 cola = 0;
    qint64 chips = 0;
    QString handover;
};

TEST_F(BookCheckOfADay, BookingsOfTheProgramAddUp)
{
    const BookCheck c = check();
    EXPECT_TRUE(c.addsUp()) << bookCheckReport(c).join(u'\n').toStdString();
    EXPECT_EQ(c.handovers, 1);
    EXPECT_EQ(c.articles, 2);
}

// A deleted sale row: the check names the rule, the shift and the article.
struct DeletedSale {
    const char16_t* sql;
    BookRule rule;
    bool inTheHandedOverShift;
    const char16_t* article;
};

class DeletedSaleIsFound : public BookCheckOfADay, public ::testing::WithParamInterface<DeletedSale> {};

TEST_P(DeletedSaleIsFound, NamingItsArticleAndShift)
{
    const DeletedSale c = GetParam();
    editByHand(QString::fromUtf16(c.sql));
    const BookCheck found = check();
    EXPECT_FALSE(found.addsUp());
    ASSERT_EQ(found.of(c.rule).size(), 1) << bookCheckReport(found).join(u'\n').toStdString();
    const BookMismatch m = found.of(c.rule).first();
    EXPECT_TRUE(m.shift.startsWith(c.inTheHandedOverShift ? handover : u"当前班"_s)) << m.shift.toStdString();
    EXPECT_EQ(m.article, QString::fromUtf16(c.article));
    EXPECT_TRUE(bookCheckReport(found).join(u'\n').contains(m.article));
}

// Deleting the 9:00 cola sale breaks the Snapshots rule in the handed-over shift. Deleting the
// 13:00 chips sale breaks the shift counters of the current shift.
INSTANTIATE_TEST_SUITE_P(
    BookCheck, DeletedSaleIsFound,
    ::testing::Values(DeletedSale{u"DELETE FROM 销售明细表 WHERE 时间='2024-03-01 09:00:00' AND 商品名称='可乐'",
                                  BookRule::Snapshots, true, u"饮料 / 可乐"},
                      DeletedSale{u"DELETE FROM 销售明细表 WHERE 时间='2024-03-01 13:00:00'", BookRule::ShiftCounters,
                                  false, u"零食 / 薯片"}));

TEST_F(BookCheckOfADay, AStockFigureChangedByHandBreaksTheMovement)
{
    // One more on the cola's stored bar no longer matches its movements, while the shift counters
    // stay intact.
    editByHand(u"UPDATE 销售主表 SET 吧台=吧台+1 WHERE 商品名称='可乐'"_s);
    const BookCheck found = check();
    ASSERT_EQ(found.of(BookRule::StockMovement).size(), 1) << bookCheckReport(found).join(u'\n').toStdString();
    EXPECT_EQ(found.of(BookRule::StockMovement).first().article, u"饮料 / 可乐"_s);
    EXPECT_TRUE(found.of(BookRule::ShiftCounters).isEmpty());
}

TEST_F(BookCheckOfADay, AFailedReadSaysNothingAddsUp)
{
    // A fault reported for the transfers read marks the whole check as failed.
    f.db->setFaultHook([](QStringView op) { return op == u"transfers"; });
    const BookCheck found = check();
    EXPECT_TRUE(found.readFailed);
    EXPECT_FALSE(found.addsUp());
}

} // namespace
} // namespace tavrin
