/*
 * Tests the stock view's helpers and history readers. It covers warning levels, the stock rows,
 * warning list and value totals built from articles, and the article filters. It also covers
 * reading a shift period from text, the purchase and transfer histories with their totals, and
 * filling the printed history templates. The filter and History tests store data through
 * ShopFixture first. Fault hooks make the named reads fail, and the readers then return no value.
 */
#include "reports/reportgrid.h"
#include "stockview/stockdetail.h"
#include "stockview/stockhistory.h"
#include "store/datetimetext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Fixed spec and remark let the tests compare whole rows.
Article article(qint64 id, const QString& type, const QString& name, const QString& warehouse, const QString& bar,
                const QString& warning, const QString& price = u"2.5"_s)
{
    Article a;
    a.id = id;
    a.type = type;
    a.name = name;
    a.warehouse = warehouse;
    a.bar = bar;
    a.warning = warning;
    a.price = price;
    a.spec = u"瓶"_s;
    a.remark = u"3"_s;
    return a;
}

// ---------------------------------------------------------------- stock detail

TEST(StockDetail, WarnsAtOrBelowTheLevel)
{
    struct Case {
        QString warning;
        double total;
        bool warned;
    };
    // An article is warned when its total is at or below the level, and an empty or unreadable
    // level counts as 0: a total of 0 is warned, 1 is not.
    const Case cases[] = {
        {u"5"_s, 4, true}, {u"5"_s, 5, true}, {u"5"_s, 6, false},  {u"0"_s, -3, true},  {u""_s, 0, true},
        {u""_s, 1, false}, {u""_s, -1, true}, {u"5.5"_s, 5, true}, {u"abc"_s, 0, true}, {u"-2"_s, -1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isWarned(c.warning, c.total), c.warned) << c.warning.toStdString() << " / " << c.total;
}

TEST(StockDetail, RowsShowStockAndValueAndTheWarningListTheWarnedOnes)
{
    const QList<Article> articles = {
        article(1, u"饮料"_s, u"可乐"_s, u"3"_s, u"2"_s, u"5"_s),             // equal: warned
        article(2, u"饮料"_s, u"红牛"_s, u"4"_s, u"2"_s, u"5"_s, u"6"_s),     // above
        article(3, u"零食"_s, u"薯片"_s, u"0"_s, u"-4"_s, u""_s, u"3.333"_s), // negative
    };
    const auto rows = stockRows(articles);
    // Row 0 is 薯片: the price is shown as 3.33, but the values use the full 3.333, so -4 × 3.333 =
    // -13.332.
    ASSERT_EQ(rows.size(), 3);
    // Each row is put at the top, so the query's last article comes first.
    EXPECT_EQ(rows[0], (QStringList{u"3"_s, u"零食"_s, u"薯片"_s, u"-4"_s, u"0"_s, u"-4"_s, u"3.33"_s, u"瓶"_s, u"3"_s,
                                    QString(), u"-13.332"_s, u"0"_s, u"-13.332"_s}));
    EXPECT_EQ(rows[2].value(stockcol::total), u"5"_s);
    EXPECT_EQ(rows[2].value(stockcol::totalValue), u"12.5"_s);

    // The warning list holds type, name and total, in article order, which is the reverse of the
    // rows.
    const auto warned = warningRows(rows);
    EXPECT_EQ(warned, (QList<QStringList>{{u"饮料"_s, u"可乐"_s, u"5"_s}, {u"零食"_s, u"薯片"_s, u"-4"_s}}));

    // 5 + 6 − 4 = 7 pieces, all in the warehouse (3 + 4 + 0), with bar 2 + 2 − 4 = 0. The values
    // are 7.5 + 24 = 31.50 and 5 + 12 − 13.332 = 3.668, which together make 35.168, shown to two
    // places.
    const StockTotals totals = stockTotals(rows);
    EXPECT_EQ(stockTotalsLine(totals, {true, true, true}),
              u"总库存：7件(35.17 元 )‖ 仓库：7件(31.50 元)/ 吧台：0件(3.67 元)"_s);
    // The flags choose the total, warehouse and bar parts; with none chosen, the line is empty.
    EXPECT_EQ(stockTotalsLine(totals, {false, true, false}), u"仓库：7件(31.50 元)/ "_s);
    EXPECT_EQ(stockTotalsLine(totals, {false, false, false}), QString());
    EXPECT_EQ(warningCountText(warned.size()), u"[2]种产品库存被警告"_s);

    // The list the window fills, read through its model, holds the same rows.
    StockList once = stockList(articles);
    // stockList builds rows, warnings and totals in one pass, and they must equal what the
    // separate helpers give.
    TextListModel list(stockColumns());
    list.setRows(std::move(once.rows));
    EXPECT_EQ(list.cell(0, stockcol::barValue), u"-13.332"_s);
    EXPECT_EQ(list.rows(), rows);
    EXPECT_EQ(once.warnings, warned);
    EXPECT_EQ(stockTotalsLine(once.totals, {true, true, true}), stockTotalsLine(totals, {true, true, true}));
}

TEST(StockDetail, TotalsAddUpExactlyTheNumbersTheRowsShow)
{
    // Values whose products a double does not hold exactly, or only to more than 13 digits.
    const QString prices[] = {u"0.1"_s, u"3.333"_s, u"2.675"_s, u"-2.5"_s, u"1234567.891"_s, u"0.3"_s, u"7"_s, u""_s};
    // Eight prices times six stock pairs make 48 articles, among them an empty price, negative
    // stock and 99999999 × 1234567.891.
    const std::pair<QString, QString> stocks[] = {{u"3"_s, u"7"_s},        {u"-4"_s, u"1"_s}, {u"2.5"_s, u"0.1"_s},
                                                  {u"99999999"_s, u"3"_s}, {u"0"_s, u"0"_s},  {u"1"_s, u"-1"_s}};
    QList<Article> articles;
    for (const QString& price : prices)
        for (const auto& [warehouse, bar] : stocks)
            articles.append(article(articles.size() + 1, u"饮料"_s, u"可乐"_s, warehouse, bar, u"0"_s, price));
    // The one-pass totals must equal the totals re-read from the row texts exactly.
    const StockTotals once = stockList(articles).totals;
    const StockTotals read = stockTotals(stockRows(articles));
    EXPECT_EQ(once.total, read.total);
    EXPECT_EQ(once.warehouse, read.warehouse);
    EXPECT_EQ(once.bar, read.bar);
    EXPECT_EQ(once.totalValue, read.totalValue);
    EXPECT_EQ(once.warehouseValue, read.warehouseValue);
    EXPECT_EQ(once.barValue, read.barValue);
}

TEST(StockDetail, FiltersChooseTheArticles)
{
    ShopFixture f;
    f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.5"_s, 5, {}, {}});
    f.db->insertArticle({u"零食"_s, u"薯片"_s, u"3"_s, 5, {}, {}});
    f.db->insertArticle({u"饮料"_s, u"红牛"_s, u"6"_s, 5, {}, {}});
    // kAllChoice matches any type or name.
    auto names = [&](const QString& type, const QString& name) {
        QStringList found;
        const QList<Article> articles = readStockArticles(*f.db, type, name).value();
        for (const Article& a : articles)
            found << a.name;
        return found;
    };
    EXPECT_EQ(names(kAllChoice, kAllChoice), (QStringList{u"可乐"_s, u"薯片"_s, u"红牛"_s}));
    EXPECT_EQ(names(u"饮料"_s, kAllChoice), (QStringList{u"可乐"_s, u"红牛"_s}));
    EXPECT_EQ(names(u"饮料"_s, u"红牛"_s), (QStringList{u"红牛"_s}));
    // Each choice list starts with kAllChoice, then has each type or name once.
    EXPECT_EQ(typeChoices(f.db->articles()), (QStringList{kAllChoice, u"饮料"_s, u"零食"_s}));
    EXPECT_EQ(nameChoices(f.db->articlesOfType(u"饮料"_s)), (QStringList{kAllChoice, u"可乐"_s, u"红牛"_s}));

    f.db->setFaultHook([](QStringView op) { return op == u"articles"; });
    EXPECT_FALSE(readStockArticles(*f.db, kAllChoice, kAllChoice));
}

// ---------------------------------------------------------------- period reading

TEST(ShiftPeriod, ReadsTwoPiecesInAnyDateTimeForm)
{
    struct Case {
        QString text;
        QDateTime from;
        QDateTime to;
    };
    // The pieces are split at 至 followed by a blank, and each may use Chinese parts, ISO form or
    // #-wrapped form; missing time parts count as 0.
    const Case cases[] = {
        {u"2024年3月7日9时5分3秒至 2024年3月8日10时"_s, at(2024, 3, 7, 9, 5, 3), at(2024, 3, 8, 10)},
        // A start without seconds counts from second 0.
        {u"2024年3月7日9时5分至 2024年3月8日"_s, at(2024, 3, 7, 9, 5, 0), at(2024, 3, 8)},
        {u"2024-03-07 09:05:03至 2024年3月8日10时0分9秒"_s, at(2024, 3, 7, 9, 5, 3), at(2024, 3, 8, 10, 0, 9)},
        // As the handover history keeps it: a blank before 至 too.
        {u"2024年3月1日8时 至 2024年3月7日9时5分3秒"_s, at(2024, 3, 1, 8), at(2024, 3, 7, 9, 5, 3)},
        {u"#2024-3-7 9:5:3#至 #2024-3-8 0:0:0#"_s, at(2024, 3, 7, 9, 5, 3), at(2024, 3, 8)},
        // An empty last piece does not count.
        {u"2024年3月7日至 2024年3月8日至 "_s, at(2024, 3, 7), at(2024, 3, 8)},
    };
    for (const Case& c : cases) {
        const auto period = readShiftPeriod(c.text);
        ASSERT_TRUE(period) << c.text.toStdString();
        EXPECT_EQ(period->from, c.from) << c.text.toStdString();
        EXPECT_EQ(period->to, c.to) << c.text.toStdString();
    }
}

TEST(ShiftPeriod, RefusesTextsThatAreNoPeriod)
{
    // Refused are texts with one piece, an empty first piece, three pieces, words instead of
    // dates, or a date that does not exist.
    for (const QString& text : {
             u""_s,
             u"2024年3月7日9时"_s,
             u"2024年3月7日9时至 "_s,
             u"2024年3月7日9时至2024年3月8日"_s, // 至 without its blank
             u"2024年3月7日至 2024年3月8日至 2024年3月9日"_s,
             u"至 2024年3月8日"_s,
             u"昨天至 今天"_s,
             u"2024年2月30日至 2024年3月8日"_s,
         })
        EXPECT_FALSE(readShiftPeriod(text)) << text.toStdString();
}

// ---------------------------------------------------------------- histories

class History : public ::testing::Test {
protected:
    void purchase(const QDateTime& when, const QString& name, qint64 quantity, const QString& total,
                  const QString& location = u"仓库"_s)
    {
        f.db->insertPurchase({when, {}, u"饮料"_s, name, u"1.5"_s, quantity, total, u"小王"_s, location});
    }
    // Lists the time of each purchase row in the period, newest first.
    QStringList purchaseTimes(const Period& period)
    {
        QStringList times;
        for (const QStringList& row : purchaseRows(readPurchases(*f.db, period).value()))
            times << row.value(purchasecol::time);
        return times;
    }
    ShopFixture f;
};

TEST_F(History, FreePeriodCoversWholeDaysAndOneShiftItsOwnBounds)
{
    purchase(at(2024, 3, 6, 23, 59, 59), u"可乐"_s, 1, u"1.5"_s);
    purchase(at(2024, 3, 7, 9, 4, 59), u"可乐"_s, 1, u"1.5"_s);
    purchase(at(2024, 3, 7, 9, 5, 0), u"可乐"_s, 1, u"1.5"_s);
    purchase(at(2024, 3, 8, 23, 59, 59), u"可乐"_s, 1, u"1.5"_s);
    purchase(at(2024, 3, 9, 0, 0, 0), u"可乐"_s, 1, u"1.5"_s);

    // A days period runs from the start of its first day through the end of its last, so 6 March
    // 23:59:59 and 9 March 0:00 are dropped.
    EXPECT_EQ(purchaseTimes(daysPeriod(QDate(2024, 3, 7), QDate(2024, 3, 8))),
              (QStringList{u"2024-03-08 23:59:59"_s, u"2024-03-07 09:05:00"_s, u"2024-03-07 09:04:59"_s}));
    // A shift period keeps both of its own bounds, so 9:04:59 is dropped while 9:05:00 and
    // 23:59:59 are kept.
    EXPECT_EQ(purchaseTimes(*readShiftPeriod(u"2024年3月7日9时5分至 2024年3月8日23时59分59秒"_s)),
              (QStringList{u"2024-03-08 23:59:59"_s, u"2024-03-07 09:05:00"_s}));

    f.db->setFaultHook([](QStringView op) { return op == u"purchases" || op == u"transfers"; });
    EXPECT_FALSE(readPurchases(*f.db, dayPeriod(QDate(2024, 3, 7))));
    EXPECT_FALSE(readTransfers(*f.db, dayPeriod(QDate(2024, 3, 7))));
}

TEST_F(History, PurchaseRowsAndTotals)
{
    purchase(at(2024, 3, 7, 9), u"可乐"_s, 1000, u"1500"_s);
    purchase(at(2024, 3, 7, 10), u"红牛"_s, 24, u"86.4"_s, u"吧台"_s);
    const auto rows = purchaseRows(readPurchases(*f.db, dayPeriod(QDate(2024, 3, 7))).value());
    ASSERT_EQ(rows.size(), 2);
    // Rows come newest first, with the price and total to three decimals.
    EXPECT_EQ(rows[0], (QStringList{u"2024-03-07 10:00:00"_s, u"饮料"_s, u"红牛"_s, u"24"_s, u"1.500"_s, u"86.400"_s,
                                    u"吧台"_s, u"小王"_s}));
    // 1000 + 24 = 1024 pieces, and 1500 + 86.4 = 1,586.40 元 with a thousands separator.
    const HistoryTotals totals = purchaseTotals(rows);
    EXPECT_EQ(totals.quantity, u"1024件"_s);
    EXPECT_EQ(totals.amount, u"1,586.40元"_s);
}

TEST_F(History, TransferRowsAndTotals)
{
    f.db->insertTransfer({at(2024, 3, 7, 9), {}, u"饮料"_s, u"可乐"_s, 6, u"2.5"_s, 14, 8, u"小王"_s});
    f.db->insertTransfer({at(2024, 3, 7, 11), {}, u"饮料"_s, u"红牛"_s, 3, u"6.333"_s, 1, 3, u"小李"_s});
    const auto rows = transferRows(readTransfers(*f.db, dayPeriod(QDate(2024, 3, 7))).value());
    ASSERT_EQ(rows.size(), 2);
    // The last cell is the amount to two places: 3 × 6.333 = 18.999, shown as 19.00.
    EXPECT_EQ(rows[0], (QStringList{u"2024-03-07 11:00:00"_s, u"饮料"_s, u"红牛"_s, u"3"_s, u"1"_s, u"3"_s, u"小李"_s,
                                    u"19.00"_s}));
    const HistoryTotals totals = transferTotals(rows);
    EXPECT_EQ(totals.quantity, u"9件"_s);
    // 6 + 3 = 9 pieces and 15.00 + 19.00 = 34.00, which carries no 元, unlike the purchase amount.
    EXPECT_EQ(totals.amount, u"34.00"_s);
}

TEST(HistoryReport, RowsInReverseOrderWithTheTotalsBelow)
{
    const QList<QStringList> purchases = {
        {u"t1"_s, u"饮料"_s, u"a"_s, u"1"_s, u"1.000"_s, u"1.000"_s, u"仓库"_s, u"小王"_s},
        {u"t2"_s, u"饮料"_s, u"b"_s, u"2"_s, u"1.000"_s, u"2.000"_s, u"吧台"_s, u"小王"_s},
        {u"t3"_s, u"饮料"_s, u"c"_s, u"3"_s, u"1.000"_s, u"3.000"_s, u"仓库"_s, u"小李"_s},
    };
    ReportGrid grid;
    ASSERT_TRUE(grid.load(QStringLiteral(TAVRIN_DATA_DIR "/pribuy.grd")));
    fillPurchaseReport(grid, purchases, {u"6件"_s, u"6.00元"_s},
                       freePurchaseHeading(QDate(2024, 3, 1), QDate(2024, 3, 7), u"饮料"_s, kAllChoice));
    // The rows given oldest first land from grid row 4 in reverse, with the totals on row 7, ruled
    // below.
    EXPECT_EQ(grid.text(4, 1), u"t3"_s);
    EXPECT_EQ(grid.text(5, 1), u"t2"_s);
    EXPECT_EQ(grid.text(6, 1), u"t1"_s);
    EXPECT_EQ(grid.text(6, 8), u"小王"_s);
    EXPECT_EQ(grid.text(4, 7), u"仓库"_s);
    EXPECT_EQ(grid.text(7, 1), u"合计："_s);
    EXPECT_EQ(grid.text(7, 4), u"6件"_s);
    EXPECT_EQ(grid.text(7, 6), u"6.00元"_s);
    EXPECT_EQ(grid.rowCount(), 7);
    EXPECT_TRUE(grid.hasLine(7, 8, lines::bottom));
    // The bold heading on row 1 names the days, and row 2 names the chosen type and name.
    EXPECT_EQ(grid.text(1, 4), u"上班时段： 2024年3月1日 至 2024年3月7日"_s);
    EXPECT_EQ(grid.fontAttribute(1, 4) & fontattr::bold, fontattr::bold);
    EXPECT_EQ(grid.text(2, 4), u"查询条件： 商品类别：饮料 商品名称： 全部"_s);

    const QList<QStringList> transfers = {
        {u"t1"_s, u"饮料"_s, u"a"_s, u"6"_s, u"14"_s, u"8"_s, u"小王"_s, u"15.00"_s},
        {u"t2"_s, u"饮料"_s, u"b"_s, u"3"_s, u"1"_s, u"3"_s, u"小李"_s, u"19.00"_s},
    };
    ReportGrid added;
    ASSERT_TRUE(added.load(QStringLiteral(TAVRIN_DATA_DIR "/addlist.grd")));
    fillTransferReport(added, transfers, {u"9件"_s, u"34.00"_s}, u"2024年3月7日9时至 2024年3月8日"_s);
    // The transfer template puts the amount in column 7 and the clerk in column 8, and leaves row
    // 2 empty.
    EXPECT_EQ(added.text(4, 1), u"t2"_s);
    EXPECT_EQ(added.text(4, 7), u"19.00"_s);
    EXPECT_EQ(added.text(4, 8), u"小李"_s);
    EXPECT_EQ(added.text(5, 1), u"t1"_s);
    EXPECT_EQ(added.text(6, 4), u"9件"_s);
    EXPECT_EQ(added.text(6, 7), u"34.00"_s);
    EXPECT_EQ(added.text(1, 4), u"当班时段： 2024年3月7日9时至 2024年3月8日"_s);
    EXPECT_EQ(added.text(2, 4), QString());
}

} // namespace
} // namespace tavrin
