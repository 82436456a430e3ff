#include "stock/replenish.h"
#include "stock/stockin.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// 可乐 at 2.50 with 10 in the warehouse and 4 at the bar.
class Replenish : public ::testing::TestWithParam<test::StoreKind> {
protected:
    void SetUp() override
    {
        TAVRIN_REQUIRE_SHOP(f);
        cola = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"12"_s, {}});
        ASSERT_TRUE(f.db->setTransfer(cola, 10, 0, 4));
    }
    Article article() const { return f.db->article(cola).value(); }
    QList<TransferLine> moved() const { return f.db->transfers({at(2024, 1, 1), at(2024, 12, 31)}); }

    ShopFixture f{GetParam()};
    FixedClock clock{at(2024, 3, 8, 10, 0, 0)};
    qint64 cola = 0;
};

// The rule alone, without a shop: the same on either store.
TEST(ReplenishPieces, FitIntoTheWarehouse)
{
    EXPECT_FALSE(transferAllowed(transferPieces(1, 12), 10));
    EXPECT_TRUE(transferAllowed(transferPieces(1, 1), 10));
    EXPECT_TRUE(transferAllowed(transferPieces(10, 1), 10));
    EXPECT_TRUE(transferAllowed(transferPieces(-2, 1), 10));
}

TEST_P(Replenish, MovesPiecesAndWritesTheDetailRow)
{
    const TransferResult done = moveToBar(*f.db, cola, 6, u"小王"_s);
    ASSERT_EQ(done.result, Transfer::Moved);
    EXPECT_EQ(done.name, u"可乐"_s);
    const Article a = article();
    EXPECT_EQ(a.warehouse, u"4"_s);
    EXPECT_EQ(a.bar, u"10"_s);
    EXPECT_EQ(a.added, u"6"_s);
    const auto rows = moved();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].timeText, u"2024-03-08 10:00:00"_s);
    EXPECT_EQ(rows[0].type, u"饮料"_s);
    EXPECT_EQ(rows[0].quantity, 6);
    EXPECT_EQ(rows[0].price, u"2.5"_s); // the selling price
    EXPECT_EQ(rows[0].warehouseAfter, 4);
    EXPECT_EQ(rows[0].barAfter, 10);
    EXPECT_EQ(rows[0].user, u"小王"_s);
    const LogEntry entry = transferLogEntry(u"可乐"_s, 6);
    EXPECT_EQ(entry.event, u"吧台加货"_s);
    EXPECT_EQ(entry.quantity, u"6"_s);
    EXPECT_TRUE(entry.price.isEmpty() && entry.amount.isEmpty());
}

TEST_P(Replenish, EdgeAmounts)
{
    // Back from the bar, nothing, the whole warehouse; the counter adds up.
    ASSERT_EQ(moveToBar(*f.db, cola, -2, u"小王"_s).result, Transfer::Moved);
    EXPECT_EQ(article().warehouse, u"12"_s);
    EXPECT_EQ(article().bar, u"2"_s);
    EXPECT_EQ(article().added, u"-2"_s);
    ASSERT_EQ(moveToBar(*f.db, cola, 0, u"小王"_s).result, Transfer::Moved);
    ASSERT_EQ(moveToBar(*f.db, cola, 12, u"小王"_s).result, Transfer::Moved);
    EXPECT_EQ(article().warehouse, u"0"_s);
    EXPECT_EQ(article().added, u"10"_s);
    EXPECT_EQ(moved().size(), 3);
    EXPECT_EQ(moveToBar(*f.db, cola, 1, u"小王"_s).result, Transfer::TooMany);
}

// Neither place goes below 0 by a move: back from the bar no more than the bar holds as stored now
// (可乐: warehouse 10, bar 4); and a move books whole pieces within bounds only.
TEST_P(Replenish, RefusedMovesWriteNothing)
{
    const std::pair<double, Transfer> cases[] = {
        {-5, Transfer::TooFewAtBar},         {11, Transfer::TooMany},       {1.5, Transfer::BadQuantity},
        {-0.5, Transfer::BadQuantity},       {1e10, Transfer::BadQuantity}, {-1e10, Transfer::BadQuantity},
        {1000000001, Transfer::BadQuantity},
    };
    for (const auto& [pieces, expected] : cases) {
        EXPECT_EQ(moveToBar(*f.db, cola, pieces, u"小王"_s).result, expected) << pieces;
        EXPECT_FALSE(transferMessage(expected, pieces).isEmpty()) << pieces;
        EXPECT_EQ(article().warehouse, u"10"_s);
        EXPECT_EQ(article().bar, u"4"_s);
        EXPECT_TRUE(moved().isEmpty());
    }
    EXPECT_EQ(transferMessage(Transfer::Failed, 1), u"加货失败！！"_s);
    // The bar's 4 pieces may all go back; and 0.1 × 30 packs are 3 whole pieces.
    ASSERT_EQ(moveToBar(*f.db, cola, -4, u"小王"_s).result, Transfer::Moved);
    ASSERT_EQ(moveToBar(*f.db, cola, 0.1 * 30, u"小王"_s).result, Transfer::Moved);
    EXPECT_EQ(article().warehouse, u"11"_s);
    EXPECT_EQ(article().bar, u"3"_s);
    EXPECT_EQ(moved().last().quantity, 3);
}

TEST_P(Replenish, APurchaseBookedMeanwhileIsKept)
{
    // The window showed 10 in the warehouse; a purchase of 24 is booked before it is confirmed.
    ASSERT_EQ(bookPurchases(*f.db, {pendingLine(QString::number(cola), u"可乐"_s, u"饮料"_s, u"1"_s, u"24"_s, u"36"_s)},
                            u"小王"_s, false),
              PurchaseBooking::Booked);
    ASSERT_EQ(moveToBar(*f.db, cola, 5, u"小王"_s).result, Transfer::Moved);
    EXPECT_EQ(article().warehouse, u"29"_s);
    EXPECT_EQ(article().bar, u"9"_s);
    EXPECT_EQ(moved().first().warehouseAfter, 29);
}

TEST_P(Replenish, AFailedStatementMovesNothing)
{
    for (const QString& operation : {u"article"_s, u"moveToBar"_s, u"insertTransfer"_s, u"commit"_s}) {
        f.db->setFaultHook([operation](QStringView op) { return op == operation; });
        EXPECT_EQ(moveToBar(*f.db, cola, 5, u"小王"_s).result, Transfer::Failed) << operation.toStdString();
        f.db->setFaultHook({});
        EXPECT_EQ(article().warehouse, u"10"_s);
        EXPECT_EQ(article().bar, u"4"_s);
        EXPECT_TRUE(moved().isEmpty());
    }
    EXPECT_EQ(moveToBar(*f.db, 999, 1, u"小王"_s).result, Transfer::Failed);
}

INSTANTIATE_TEST_SUITE_P(BothStores, Replenish, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
