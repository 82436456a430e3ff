/*
 * Checks the first statistics page's figures: purchases, takings, pieces and profit for a period,
 * the daily sums behind the chart and the bars drawn from them, the panel texts, and the stock
 * value. Profit is checked against loopProfit, which values each article's pieces sold at its
 * present prices. That comparison runs on a hand-worked day in both stores and on a generated shop
 * over several periods. The helpers addArticle, sell and buy write the rows that the tests read
 * back.
 */
#include "statistics/statistics.h"
#include "store/numbertext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// The profit as the article loop computes it: for every article of the goods table, one query for
// the pieces sold under its type and name, times its present sale price minus purchase price.
double loopProfit(ShopDatabase& db, const Period& period)
{
    double profit = 0;
    // Pieces sold under a type and name that no article has now, because it was deleted or
    // renamed, are never queried and so add no profit.
    for (const Article& a : db.articles())
        profit += db.salesQuantity(period, a.type, a.name) * (readNumber(a.price) - readNumber(a.purchasePrice));
    return profit;
}

// Inserts the article, then sets its warehouse stock and purchase price, then its bar stock. The
// id is returned for a later delete or update.
qint64 addArticle(ShopDatabase& db, const QString& type, const QString& name, const QString& price,
                  const QString& purchasePrice, qint64 warehouse = 0, qint64 bar = 0)
{
    const qint64 id = db.insertArticle({type, name, price, 0, {}, {}});
    db.setWarehousePurchase(id, 0, warehouse, purchasePrice);
    db.setBarAndSold(id, bar, 0);
    return id;
}

void sell(ShopDatabase& db, const QDateTime& when, const QString& type, const QString& name, qint64 quantity,
          double price)
{
    // The price is written with two decimals and the total as quantity × price, so a return of −1
    // at 3 gives −3. Every sale is by 小王.
    db.insertSale(
        {when, {}, type, name, quantity, fixedText(price, 2), numberText(double(quantity) * price), u"小王"_s});
}

void buy(ShopDatabase& db, const QDateTime& when, qint64 quantity, const QString& total)
{
    // Always 可乐 at a unit price of 2.00. The total is passed separately, so it need not equal
    // quantity × 2.00, as in 5 for 32.5.
    db.insertPurchase({when, {}, u"饮料"_s, u"可乐"_s, u"2.00"_s, quantity, total, u"小王"_s, u"仓库"_s});
}

// 7 March 2024, sold by hand: 可乐 (profit 1.00 a piece) 5 and one returned; 红牛, bought
// dearer than it sells (−0.50 a piece), 2; 薯片 3, deleted since; 瓜子 once under its present name
// (profit 1.50) and twice under its old name 老瓜子. Sales on the evening before and the morning
// after lie outside the day.
class SoldDay : public ::testing::TestWithParam<test::StoreKind> {
protected:
    void SetUp() override
    {
        TAVRIN_REQUIRE_SHOP(f);
        ShopDatabase& db = *f.db;
        addArticle(db, u"饮料"_s, u"可乐"_s, u"3.00"_s, u"2.00"_s, 10, 5);
        addArticle(db, u"饮料"_s, u"红牛"_s, u"6.00"_s, u"6.50"_s, 0, 4);
        const qint64 chips = addArticle(db, u"零食"_s, u"薯片"_s, u"5.00"_s, u"3.00"_s);
        addArticle(db, u"零食"_s, u"瓜子"_s, u"4.00"_s, u"2.50"_s);
        addArticle(db, u"零食"_s, u"话梅"_s, u"2.00"_s, u"9.00"_s, 1, 0); // never sold

        // Sales at 00:00:00 and at 23:59:59 check that both ends belong to the day.
        sell(db, at(2024, 3, 7, 0, 0, 0), u"饮料"_s, u"可乐"_s, 5, 3);
        sell(db, at(2024, 3, 7, 12, 30), u"饮料"_s, u"可乐"_s, -1, 3);
        sell(db, at(2024, 3, 7, 13), u"饮料"_s, u"红牛"_s, 2, 6);
        sell(db, at(2024, 3, 7, 14), u"零食"_s, u"薯片"_s, 3, 5);
        sell(db, at(2024, 3, 7, 15), u"零食"_s, u"老瓜子"_s, 2, 4);
        sell(db, at(2024, 3, 7, 23, 59, 59), u"零食"_s, u"瓜子"_s, 1, 4);
        // These large quantities, one second before and at midnight after the day, would stand out
        // in any sum that took them in.
        sell(db, at(2024, 3, 6, 23, 59, 59), u"饮料"_s, u"可乐"_s, 100, 3);
        sell(db, at(2024, 3, 8, 0, 0, 0), u"饮料"_s, u"红牛"_s, 100, 6);
        // Deleted after its sale, so the sale remains while the article is gone.
        db.deleteArticle(chips);

        // The day's purchases are 20 + 32.5 = 52.5 for 15 pieces; the 99 at midnight afterwards
        // lie outside the day.
        buy(db, at(2024, 3, 7, 9), 10, u"20"_s);
        buy(db, at(2024, 3, 7, 23, 59, 59), 5, u"32.5"_s);
        buy(db, at(2024, 3, 8, 0, 0, 0), 99, u"198"_s);
    }

    ShopFixture f{GetParam()};
    const Period day = dayPeriod(QDate(2024, 3, 7));
};

TEST_P(SoldDay, OneDayGivesTheFiguresWorkedOutByHand)
{
    const std::optional<PeriodFigures> figures = periodFigures(*f.db, day);
    ASSERT_TRUE(figures);
    EXPECT_DOUBLE_EQ(figures->purchaseMoney, 52.5);
    EXPECT_DOUBLE_EQ(figures->purchaseQuantity, 15);
    // Deleted and renamed articles count in the money and the pieces, not in the profit.
    EXPECT_DOUBLE_EQ(figures->salesMoney, 15 - 3 + 12 + 15 + 8 + 4);
    // Twelve pieces in all, with the return counting −1.
    EXPECT_DOUBLE_EQ(figures->salesQuantity, 5 - 1 + 2 + 3 + 2 + 1);
    // 可乐 nets 5 − 1 = 4 pieces at 1.00, 红牛 loses 0.50 on each of 2, and 瓜子 gains 1.50 on its one
    // sale under the present name: 4.5 in all.
    EXPECT_DOUBLE_EQ(figures->profit, 4 * 1.00 + 2 * -0.50 + 1 * 1.50);
    EXPECT_DOUBLE_EQ(figures->profit, loopProfit(*f.db, day));
}

TEST_P(SoldDay, ProfitFollowsThePresentPricesAndNames)
{
    ShopDatabase& db = *f.db;
    const Article cola = *db.articleByTypeAndName(u"饮料"_s, u"可乐"_s);
    // The selling price becomes 4.00 against a purchase price of 2.00, and the day's profit is
    // recomputed from these present prices.
    db.updateArticleDetails(cola.id, u"4.00"_s, 0, {}, {});       // now 2.00 a piece
    // Re-adding 老瓜子 at 4.00 over 1.00 makes its two earlier sales count: 2 × 3.00.
    addArticle(db, u"零食"_s, u"老瓜子"_s, u"4.00"_s, u"1.00"_s); // the old name is an article again
    const std::optional<PeriodFigures> figures = periodFigures(db, day);
    ASSERT_TRUE(figures);
    // 8 − 1 + 1.5 + 6 = 14.5.
    EXPECT_DOUBLE_EQ(figures->profit, 4 * 2.00 + 2 * -0.50 + 1 * 1.50 + 2 * 3.00);
    EXPECT_DOUBLE_EQ(figures->profit, loopProfit(db, day));
}

TEST_P(SoldDay, PeriodsWithoutTradeGiveZeros)
{
    // 10 March has neither sales nor purchases, so every sum comes out exactly zero and the result
    // is still present.
    const std::optional<PeriodFigures> figures = periodFigures(*f.db, dayPeriod(QDate(2024, 3, 10)));
    ASSERT_TRUE(figures);
    EXPECT_EQ(figures->purchaseMoney, 0);
    EXPECT_EQ(figures->salesMoney, 0);
    EXPECT_EQ(figures->salesQuantity, 0);
    EXPECT_EQ(figures->profit, 0);
}

TEST_P(SoldDay, AFailingStatementFailsTheFigures)
{
    // When either named read fails, the whole result is empty rather than partial.
    for (const QString& operation : {u"periodTotals"_s, u"articleSales"_s}) {
        f.db->setFaultHook([operation](QStringView op) { return op == operation; });
        EXPECT_FALSE(periodFigures(*f.db, day)) << qPrintable(operation);
    }
    f.db->setFaultHook([](QStringView op) { return op == u"dailySales"; });
    EXPECT_FALSE(f.db->dailySales(day));
    f.db->setFaultHook([](QStringView op) { return op == u"stockValue"; });
    EXPECT_FALSE(f.db->stockValue());
}

TEST_P(SoldDay, StockIsValuedAtBothPrices)
{
    // 可乐 15 pieces, 红牛 4, 话梅 1.
    const std::optional<StockValue> stock = f.db->stockValue();
    ASSERT_TRUE(stock);
    // Cost uses purchase prices and sale uses selling prices. 薯片 is deleted and 瓜子 holds no stock,
    // so neither adds anything: 65.00 and 71.00.
    EXPECT_DOUBLE_EQ(stock->cost, 15 * 2.00 + 4 * 6.50 + 1 * 9.00);
    EXPECT_DOUBLE_EQ(stock->sale, 15 * 3.00 + 4 * 6.00 + 1 * 2.00);
}

// A generated shop: the grouped figures equal the loop's on every period.
TEST(GeneratedShop, GroupedProfitEqualsTheArticleLoop)
{
    ShopFixture f;
    ShopDatabase& db = *f.db;
    // A fixed seed makes the generated shop the same on every run.
    std::mt19937 random(20240307);
    auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const QStringList types = {u"饮料"_s, u"零食"_s, u"香烟"_s, u"点卡"_s};
    struct Sold {
        QString type;
        QString name;
        double price;
    };
    QList<Sold> names;
    QList<qint64> ids;
    for (int i = 0; i < 60; ++i) {
        const QString type = types[pick(0, 3)];
        const QString name = u"商品"_s + QString::number(i);
        // Prices run from 0.50 to 20.00 and purchase prices from 0.30 to 21.00, so some articles
        // sell at a loss.
        const double price = pick(50, 2000) / 100.0;
        ids << addArticle(db, type, name, fixedText(price, 2), fixedText(pick(30, 2100) / 100.0, 2));
        names.append({type, name, price});
    }
    // Added only to the pick list and never to the goods table, so its sales have no article.
    names.append({u"饮料"_s, u"已改名"_s, 3.5}); // sold under a name no article has
    {
        // The 3000 inserts run in one transaction, which must commit.
        auto tx = db.transaction();
        for (int i = 0; i < 3000; ++i) {
            const Sold& s = names[pick(0, int(names.size()) - 1)];
            // Times spread over 90 days from 1 January 2024, and about one sale in ten is a return
            // of one piece.
            const QDateTime when = at(2024, 1, 1).addSecs(qint64(pick(0, 90 * 24 * 3600)));
            sell(db, when, s.type, s.name, pick(0, 9) == 0 ? -1 : pick(1, 5), s.price);
        }
        ASSERT_TRUE(tx.commit());
    }
    // Deleting articles after their sales leaves sales without an article, which loopProfit skips.
    for (int i = 0; i < 5; ++i)
        db.deleteArticle(ids[pick(0, int(ids.size()) - 1)]);

    // A single day, the leap February, a span wider than all the data, and a day after it with no
    // sales.
    const Period periods[] = {
        dayPeriod(QDate(2024, 2, 14)),
        daysPeriod(QDate(2024, 2, 1), QDate(2024, 2, 29)),
        daysPeriod(QDate(2023, 12, 1), QDate(2024, 6, 30)),
        dayPeriod(QDate(2025, 1, 1)),
    };
    for (const Period& p : periods) {
        const std::optional<PeriodFigures> figures = periodFigures(db, p);
        ASSERT_TRUE(figures);
        EXPECT_DOUBLE_EQ(figures->profit, loopProfit(db, p)) << qPrintable(storeDateTimeText(p.from));
        // Takings and pieces must match the database's own totals, which include deleted and
        // unknown names.
        EXPECT_DOUBLE_EQ(figures->salesMoney, db.salesTotal(p));
        EXPECT_DOUBLE_EQ(figures->salesQuantity, db.salesQuantity(p));
    }
}

// ---------------------------------------------------------------- chart data

TEST(ChartData, DailySumsAreGroupedByDayAcrossAMonthEnd)
{
    ShopFixture f;
    ShopDatabase& db = *f.db;
    sell(db, at(2024, 2, 28, 10), u"饮料"_s, u"可乐"_s, 2, 3);
    sell(db, at(2024, 2, 29, 23, 59, 59), u"饮料"_s, u"可乐"_s, 1, 3);
    sell(db, at(2024, 3, 1, 0, 0, 0), u"饮料"_s, u"可乐"_s, 4, 2.5);
    sell(db, at(2024, 3, 1, 18), u"饮料"_s, u"可乐"_s, -1, 3);
    sell(db, at(2024, 3, 3, 0, 0, 0), u"饮料"_s, u"可乐"_s, 7, 1); // after the period

    // 27 February to 2 March crosses the leap day, and 3 March lies after it.
    const auto days = db.dailySales(daysPeriod(QDate(2024, 2, 27), QDate(2024, 3, 2)));
    ASSERT_TRUE(days);
    // Only days with sales are returned: 28 February 2 × 3 = 6, 29 February 3, and 1 March 4 × 2.5
    // − 3 = 7.
    ASSERT_EQ(days->size(), 3);
    EXPECT_EQ((*days)[0].day, QDate(2024, 2, 28));
    EXPECT_DOUBLE_EQ((*days)[0].money, 6);
    EXPECT_EQ((*days)[1].day, QDate(2024, 2, 29));
    EXPECT_DOUBLE_EQ((*days)[1].money, 3);
    EXPECT_EQ((*days)[2].day, QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ((*days)[2].money, 7);

    // Days without sales are bars of 0.
    const QList<ChartBar> bars = chartBars(*days, QDate(2024, 2, 27), QDate(2024, 3, 2));
    // chartBars fills 27 February and 2 March with bars of 0, one bar per day.
    ASSERT_EQ(bars.size(), 5);
    const double money[] = {0, 6, 3, 7, 0};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(bars[i].first, QDate(2024, 2, 27).addDays(i));
        EXPECT_EQ(bars[i].last, bars[i].first);
        EXPECT_DOUBLE_EQ(bars[i].money, money[i]) << i;
    }
}

TEST(ChartData, LongPeriodsAreDrawnPerWeekFromMondayToSunday)
{
    const QDate first(2024, 1, 3); // a Wednesday
    const QList<DaySales> days = {{QDate(2024, 1, 3), 10}, {QDate(2024, 1, 7), 5}, {QDate(2024, 1, 8), 1},
                                  {QDate(2024, 2, 29), 2}, {QDate(2024, 4, 2), 4}, {QDate(2024, 4, 9), 99}};
    struct Case {
        QDate last;
        qsizetype bars;
        double total;
    };
    // 90 days are still drawn per day; 91 per week. 9 April lies after both.
    const Case cases[] = {{first.addDays(89), 90, 18}, {first.addDays(90), 14, 22}};
    // 3 January + 89 days is 1 April, a 90-day period drawn per day that sums 10+5+1+2. One more
    // day reaches 2 April, 91 days, which is drawn as 14 weeks and adds its 4.
    for (const Case& c : cases) {
        const QList<ChartBar> bars = chartBars(days, first, c.last);
        ASSERT_EQ(bars.size(), c.bars);
        EXPECT_EQ(bars.first().first, first);
        EXPECT_EQ(bars.last().last, c.last);
        double total = 0;
        for (qsizetype i = 0; i < bars.size(); ++i) {
            total += bars[i].money;
            if (i > 0) {
                // Each bar must start the day after the previous one ends, with no gap or overlap.
                EXPECT_EQ(bars[i].first, bars[i - 1].last.addDays(1));
            }
        }
        EXPECT_DOUBLE_EQ(total, c.total);
    }
    const QList<ChartBar> weeks = chartBars(days, first, first.addDays(90));
    // 3 to 7 January, Wednesday to Sunday, holds 10 + 5.
    EXPECT_EQ(weeks[0].last, QDate(2024, 1, 7)); // the first week is cut at its start
    EXPECT_DOUBLE_EQ(weeks[0].money, 15);
    EXPECT_EQ(weeks[1].first.dayOfWeek(), 1);
    EXPECT_EQ(weeks[1].last.dayOfWeek(), 7);
    EXPECT_DOUBLE_EQ(weeks[1].money, 1);
    // 1 April 2024 is a Monday, so the last week runs only to the period's end on 2 April.
    EXPECT_EQ(weeks.last().first, QDate(2024, 4, 1)); // and the last at the period's end
    EXPECT_EQ(weeks.last().last, QDate(2024, 4, 2));
    EXPECT_DOUBLE_EQ(weeks.last().money, 4);

    // A last day before the first gives no bars, while a single day without sales still gives one
    // bar of 0.
    EXPECT_TRUE(chartBars(days, first, first.addDays(-1)).isEmpty());
    EXPECT_EQ(chartBars({}, first, first).size(), 1);
}

// ---------------------------------------------------------------- texts

TEST(StatisticsTexts, WeekdaysDatesAndPanels)
{
    const std::pair<QDate, QString> weekdays[] = {{QDate(2024, 3, 3), u"星期日"_s},
                                                  {QDate(2024, 3, 4), u"星期一"_s},
                                                  {QDate(2024, 3, 7), u"星期四"_s},
                                                  {QDate(2024, 3, 9), u"星期六"_s}};
    for (const auto& [day, name] : weekdays)
        EXPECT_EQ(weekdayName(day), name);
    EXPECT_EQ(periodText(QDate(2024, 3, 1), QDate(2024, 12, 31)), u"2024年3月1日至2024年12月31日"_s);

    // The fields run purchase money, purchase pieces, sales money, sales pieces, profit, as the
    // purchase panel's 2500.5 and 7.5 below confirm.
    const QList<PanelText> sales = salesPanelTexts({0, 0, 1234567.891, 12, -1234.5});
    // Finds the text at the given x on the values row, y = 20, or returns an empty PanelText if
    // there is none.
    auto textAt = [](const QList<PanelText>& texts, int x) {
        for (const PanelText& t : texts)
            if (t.x == x && t.y == 20)
                return t;
        return PanelText();
    };
    EXPECT_EQ(textAt(sales, 165).text, u"12 件"_s);
    // Money gets thousands separators and two decimals, so 1234567.891 becomes 1,234,567.89.
    EXPECT_EQ(textAt(sales, 315).text, u"1,234,567.89 元"_s);
    EXPECT_EQ(textAt(sales, 460).text, u"-1,234.50 元"_s);
    // A negative profit at x = 460 is drawn red and bold.
    EXPECT_TRUE(textAt(sales, 460).red && textAt(sales, 460).bold);
    // Pieces show without forced decimals, as 12 and 7.5.
    EXPECT_EQ(textAt(purchasePanelTexts({2500.5, 7.5, 0, 0, 0}), 175).text, u"7.5 件"_s);
    EXPECT_EQ(textAt(purchasePanelTexts({2500.5, 7.5, 0, 0, 0}), 325).text, u"2,500.50 元"_s);
    // The stock panel shows the sale value minus the cost value: 1500.25 − 1000.
    EXPECT_EQ(textAt(stockPanelTexts({1000, 1500.25}), 460).text, u"500.25 元"_s);
    const QList<PanelText> header = headerPanelTexts(u"2024年3月7日"_s, at(2024, 3, 7, 9, 5, 3));
    EXPECT_EQ(header[0].text, u"统计时间段:2024年3月7日"_s);
    // Hours, minutes and seconds are not zero-padded.
    EXPECT_EQ(header[1].text, u"当前时间:2024年3月7日9时5分3秒"_s);
    EXPECT_EQ(header[2].text, u"星期四"_s);
}

// SoldDay runs once on the file store and once on the server store.
INSTANTIATE_TEST_SUITE_P(BothStores, SoldDay, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
