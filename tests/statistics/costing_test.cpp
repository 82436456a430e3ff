#include "statistics/costing.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;

namespace tavrin {
namespace {

// The moving average step by step, for one article that starts at 入货单价 2.00: pieces sold before
// the first purchase are costed at it; a purchase after them starts afresh; a free sample lowers the
// average; a return comes back at the average.
TEST(MovingAverageCost, FollowsPurchasesAndSalesInOrder)
{
    Article cola;
    cola.type = u"饮料"_s;
    cola.name = u"可乐"_s;
    cola.purchasePrice = u"2.00"_s;
    const ArticleKey key{cola.type, cola.name};
    MovingAverageCost costs({cola});

    struct Step {
        const char* what;
        bool purchase;
        double pieces;
        double total;        // purchases only
        qint64 saleCost;     // sales only, fen
        double averageAfter; // fen
        double stockAfter;
    };
    const Step steps[] = {
        {"sold before the first purchase", false, 2, 0, 400, 200, -2},
        {"first purchase after a short sale", true, 10, 25, 0, 250, 8},
        {"sale at the average", false, 4, 0, 1000, 250, 4},
        {"free sample lowers the average", true, 4, 0, 0, 125, 8},
        {"sale after the sample", false, 3, 0, 375, 125, 5},
        {"return at the average", false, -1, 0, -125, 125, 6},
        {"dearer purchase", true, 6, 18, 0, 212.5, 12},
        {"sale rounded to the fen", false, 3, 0, 638, 212.5, 9},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.purchase)
            costs.purchase(key, s.pieces, s.total);
        else
            EXPECT_EQ(costs.sale(key, s.pieces), s.saleCost);
        EXPECT_DOUBLE_EQ(costs.averageFen(key), s.averageAfter);
        EXPECT_DOUBLE_EQ(costs.stock(key), s.stockAfter);
    }
    // An article the goods table does not know starts at 0.
    EXPECT_EQ(costs.sale({u"饮料"_s, u"旧可乐"_s}, 5), 0);
}

TEST(MovingAverageCost, MoneyTextsAndMargins)
{
    EXPECT_EQ(fenOf(12.345), 1235);
    EXPECT_EQ(fenOf(-0.05), -5);
    EXPECT_EQ(yuanText(1234), u"12.34"_s);
    EXPECT_EQ(yuanText(-5), u"-0.05"_s);
    EXPECT_EQ(yuanText(-105), u"-1.05"_s);
    EXPECT_EQ(yuanText(0), u"0.00"_s);
    EXPECT_EQ(marginText(250, 1000), u"25.0%"_s);
    EXPECT_EQ(marginText(-100, 300), u"-33.3%"_s);
    EXPECT_EQ(marginText(0, 0), QString());
}

// A shop with the history of the case above for 可乐 (sold by 小王 and 小李), and 薯片, bought at
// two prices and sold by 小李, with a move of 可乐 to the bar between.
class CostedShop : public test::EitherStore {
protected:
    void SetUp() override
    {
        EitherStore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ShopDatabase& d = db();
        const qint64 cola = d.insertArticle({u"饮料"_s, u"可乐"_s, u"5.00"_s, 3, {}, {}});
        d.setWarehousePurchase(cola, 0, 4, u"3.00"_s);
        d.setBarAndSold(cola, 5, 0);
        const qint64 chips = d.insertArticle({u"零食"_s, u"薯片"_s, u"6.00"_s, 0, {}, {}});
        d.setWarehousePurchase(chips, 0, 2, u"4.00"_s);
        // 入货单价 of 可乐 was 2.00 before its purchases; the history starts with a sale.
        sell(at(2024, 3, 1, 9), u"饮料"_s, u"可乐"_s, 2, u"小王"_s);
        buy(at(2024, 3, 1, 10), u"饮料"_s, u"可乐"_s, 10, 25);
        buy(at(2024, 3, 1, 10), u"零食"_s, u"薯片"_s, 5, 15);
        sell(at(2024, 3, 2, 9), u"饮料"_s, u"可乐"_s, 4, u"小王"_s);
        sell(at(2024, 3, 2, 9), u"零食"_s, u"薯片"_s, 3, u"小李"_s);
        buy(at(2024, 3, 3, 9), u"饮料"_s, u"可乐"_s, 4, 0);
        d.insertTransfer({at(2024, 3, 3, 10), {}, u"饮料"_s, u"可乐"_s, 5, u"5.00"_s, 3, 5, u"小王"_s});
        sell(at(2024, 3, 4, 9), u"饮料"_s, u"可乐"_s, 3, u"小李"_s);
        sell(at(2024, 3, 4, 10), u"饮料"_s, u"可乐"_s, -1, u"小李"_s);
        buy(at(2024, 3, 5, 9), u"零食"_s, u"薯片"_s, 1, 5);
        buy(at(2024, 3, 5, 9), u"饮料"_s, u"可乐"_s, 6, 18);
        sell(at(2024, 3, 5, 9), u"饮料"_s, u"可乐"_s, 3, u"小王"_s);
        sell(at(2024, 3, 5, 10), u"零食"_s, u"薯片"_s, 1, u"小李"_s);
        // The goods table's 入货单价 now is the last purchase's.
        d.setWarehousePurchase(cola, 0, 4, u"2.00"_s);
    }
    void sell(const QDateTime& when, const QString& type, const QString& name, qint64 pieces, const QString& user)
    {
        const double price = name == u"可乐"_s ? 5 : 6;
        db().insertSale({when, {}, type, name, pieces, fixedText(price, 2), numberText(double(pieces) * price), user});
    }
    void buy(const QDateTime& when, const QString& type, const QString& name, qint64 pieces, double total)
    {
        db().insertPurchase({when,
                             {},
                             type,
                             name,
                             numberText(total / double(pieces)),
                             pieces,
                             numberText(total),
                             u"小王"_s,
                             u"仓库"_s});
    }
    const Period march = daysPeriod(QDate(2024, 3, 2), QDate(2024, 3, 5));
};

TEST_P(CostedShop, SalesOfThePeriodAtTheMovingAverage)
{
    const std::optional<SalesAtCost> costed = salesAtCost(db(), march);
    ASSERT_TRUE(costed);
    // 可乐: the sale of 1 March lies before the period but moves the stock.
    const QList<CostedTotal> articles = groupCostedSales(costed->sales, CostGrouping::Article);
    ASSERT_EQ(articles.size(), 2);
    EXPECT_EQ(articles[0].name, u"可乐"_s);
    EXPECT_DOUBLE_EQ(articles[0].pieces, 4 + 3 - 1 + 3);
    EXPECT_EQ(articles[0].takings, 4500);
    EXPECT_EQ(articles[0].cost, 1000 + 375 - 125 + 638);
    // 薯片: 3 at 3.00; then 2 held at 3.00 and 1 bought at 5.00 make 3.6667.
    EXPECT_EQ(articles[1].name, u"薯片"_s);
    EXPECT_EQ(articles[1].cost, 900 + 367);
    EXPECT_DOUBLE_EQ(costed->averageFen.value({u"饮料"_s, u"可乐"_s}), 212.5);

    // Profits per article, per type and per member of staff each add up to the period's.
    qint64 takings = 0;
    qint64 cost = 0;
    for (const CostedSales& s : costed->sales) {
        takings += s.takings;
        cost += s.cost;
    }
    for (CostGrouping g : {CostGrouping::Article, CostGrouping::Type, CostGrouping::Staff}) {
        qint64 profit = 0;
        for (const CostedTotal& t : groupCostedSales(costed->sales, g))
            profit += t.profit();
        EXPECT_EQ(profit, takings - cost);
    }

    // Per member of staff the takings and pieces are those of his detail rows.
    const QList<CostedTotal> staff = groupCostedSales(costed->sales, CostGrouping::Staff);
    ASSERT_EQ(staff.size(), 2);
    for (const CostedTotal& t : staff) {
        qint64 rowTakings = 0;
        double rowPieces = 0;
        for (const SaleLine& line : db().sales(march))
            if (line.user == t.user) {
                rowTakings += fenOf(readNumber(line.total));
                rowPieces += double(line.quantity);
            }
        EXPECT_EQ(t.takings, rowTakings) << t.user.toStdString();
        EXPECT_DOUBLE_EQ(t.pieces, rowPieces) << t.user.toStdString();
    }
    EXPECT_EQ(staff[0].user, u"小王"_s);
    EXPECT_EQ(staff[0].cost, 1000 + 638);
}

TEST_P(CostedShop, StockIsValuedAtTheAverageAndAtTheSellingPrice)
{
    FixedClock clock(at(2024, 3, 31, 12));
    const std::optional<StockAtCost> value = stockAtCost(db());
    ASSERT_TRUE(value);
    ASSERT_EQ(value->types.size(), 2);
    // 可乐: 4 + 5 held at 2.125 and 5.00; 薯片: 2 at 3.6667 and 6.00.
    EXPECT_EQ(value->types[0].type, u"饮料"_s);
    EXPECT_EQ(value->types[0].cost, 1913);
    EXPECT_EQ(value->types[0].sale, 4500);
    EXPECT_EQ(value->types[1].cost, 733);
    EXPECT_EQ(value->types[1].sale, 1200);
    EXPECT_EQ(value->cost, 1913 + 733);
    EXPECT_EQ(value->sale, 5700);
}

TEST_P(CostedShop, AFailedReadGivesNothing)
{
    for (const QString& operation : {u"articles"_s, u"stockMovements"_s}) {
        SCOPED_TRACE(operation.toStdString());
        db().setFaultHook([operation](QStringView op) { return op == operation; });
        EXPECT_FALSE(salesAtCost(db(), march));
        EXPECT_FALSE(stockAtCost(db()));
    }
}

INSTANTIATE_TEST_SUITE_P(BothStores, CostedShop, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
