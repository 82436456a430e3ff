#include "history/salesquery.h"
#include "reports/reportgrid.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

SaleLine sale(const QString& time, const QString& type, const QString& name, qint64 quantity, const QString& price,
              const QString& total, const QString& user = u"小王"_s)
{
    SaleLine l;
    l.timeText = time;
    l.type = type;
    l.name = name;
    l.quantity = quantity;
    l.price = price;
    l.total = total;
    l.user = user;
    return l;
}

// Sales as the store returns them: by time, bookings of one moment in booking order.
const QList<SaleLine> kSales = {
    sale(u"2024-03-07 09:10:00"_s, u"饮料"_s, u"可乐"_s, 2, u"2.5"_s, u"5"_s),
    sale(u"2024-03-07 09:10:00"_s, u"饮料"_s, u"红牛"_s, 1, u"6"_s, u"6"_s),
    sale(u"2024-03-07 10:00:00"_s, u"零食"_s, u"可乐"_s, 1, u"1"_s, u"1"_s),
    sale(u"2024-03-07 11:00:00"_s, u"饮料"_s, u"可乐"_s, 3, u"3"_s, u"9"_s),
    sale(u"2024-03-07 12:00:00"_s, u"饮料"_s, u"可乐"_s, -1, u"2.5"_s, u"-2.5"_s, u"小李"_s),
    sale(u"2024-03-08 08:00:00"_s, u"点卡"_s, u"游戏卡"_s, 1, u"1000"_s, u"1000"_s),
};

TEST(SalesTable, ListsTheSalesByTimeWithTheirTotals)
{
    const SalesTable table = salesTable(kSales);
    ASSERT_EQ(table.rows.size(), 6);
    // Two sales of one moment: the later booking comes first.
    EXPECT_EQ(table.rows[0],
              (QStringList{u"2024-03-07 09:10:00"_s, u"饮料"_s, u"红牛"_s, u"1"_s, u"6.00"_s, u"6.00"_s, u"小王"_s}));
    EXPECT_EQ(table.rows[1].value(salecol::name), u"可乐"_s);
    EXPECT_EQ(table.rows[4],
              (QStringList{u"2024-03-07 12:00:00"_s, u"饮料"_s, u"可乐"_s, u"-1"_s, u"2.50"_s, u"-2.50"_s, u"小李"_s}));
    EXPECT_EQ(table.quantity, u"7件"_s);
    EXPECT_EQ(table.total, u"1,018.50元"_s);

    const SalesTable none = salesTable({});
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.quantity, u"0件"_s);
    EXPECT_EQ(none.total, u"0.00元"_s);
}

TEST(SalesSummary, OneRowPerArticleWithItsQuantityAndTakings)
{
    const QList<QStringList> summary = salesSummary(salesTable(kSales).rows);
    ASSERT_EQ(summary.size(), 4);
    // In the time order of the first sales; of one moment, the reverse of the detail list.
    EXPECT_EQ(summary[1].value(salecol::name), u"红牛"_s);
    // 可乐 sold at 2.50 and at 3.00, and returned once: the takings are what was taken, the date
    // and unit price those of its first sale.
    EXPECT_EQ(summary[0],
              (QStringList{u"2024-03-07 09:10:00"_s, u"饮料"_s, u"可乐"_s, u"4"_s, u"2.50"_s, u"11.50"_s, u"小王"_s}));
    // The 可乐 of another type is another article.
    EXPECT_EQ(summary[2],
              (QStringList{u"2024-03-07 10:00:00"_s, u"零食"_s, u"可乐"_s, u"1"_s, u"1.00"_s, u"1.00"_s, u"小王"_s}));
    EXPECT_EQ(summary[3].value(salecol::total), u"1000.00"_s);
    EXPECT_TRUE(salesSummary({}).isEmpty());
}

TEST(ArticleTypes, EachTypeOnceInTheOrderMet)
{
    QList<Article> articles(4);
    articles[0].type = u"饮料"_s;
    articles[1].type = u"零食"_s;
    articles[2].type = u"饮料"_s;
    articles[3].type = u"点卡"_s;
    EXPECT_EQ(articleTypes(articles), (QStringList{u"饮料"_s, u"零食"_s, u"点卡"_s}));
}

// The shipped template: title in (1,1), heading cells (1,4) and (2,4), column heads in row 3 and
// the totals row 4.
class SalesReport : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(grid.load(QStringLiteral(TAVRIN_DATA_DIR "/prisale.grd"))); }
    SalesReportFields fields(bool summary)
    {
        SalesReportFields f;
        f.summary = summary;
        f.from = QDate(2024, 3, 1);
        f.to = QDate(2024, 3, 31);
        f.type = u"饮料"_s;
        f.name = u"全部"_s;
        f.quantity = u"7件"_s;
        f.total = u"1,018.50元"_s;
        return f;
    }
    ReportGrid grid;
};

TEST_F(SalesReport, DetailRowsComeOutBottomUpAboveTheTotals)
{
    const QList<QStringList> rows = salesTable(kSales).rows;
    fillSalesReport(grid, rows, fields(false));
    ASSERT_EQ(grid.rowCount(), 4 + 6);
    EXPECT_EQ(grid.text(1, 1), u"商品销售明细清单"_s);
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(grid.text(9 - i, c + 1), rows[i].value(c)) << i << ' ' << c;
    EXPECT_EQ(grid.text(10, 1), u"合计："_s);
    EXPECT_EQ(grid.text(10, 4), u"7件"_s);
    EXPECT_EQ(grid.text(10, 6), u"1,018.50元"_s);
    EXPECT_TRUE(grid.merges().contains(CellBlock{10, 1, 1, 3}));
    EXPECT_EQ(grid.text(1, 4), u"上班时段： 2024年3月1日 至 2024年3月31日"_s);
    EXPECT_EQ(grid.text(2, 4), u"查询条件： 商品类别：饮料 商品名称： 全部"_s);
    // Lines over the printed rows and the totals row.
    EXPECT_TRUE(grid.hasLine(4, 1, lines::top));
    EXPECT_TRUE(grid.hasLine(10, 7, lines::bottom));
}

TEST_F(SalesReport, SummaryRunsOfOneTypeShareOneBoldCentredCell)
{
    // In type order, as the window sorts them before printing: 饮料 ×3, then 零食 ×1.
    const QList<QStringList> rows = {
        {u"t1"_s, u"饮料"_s, u"可乐"_s, u"4"_s, u"2.50"_s, u"11.50"_s, u"小王"_s},
        {u"t2"_s, u"饮料"_s, u"红牛"_s, u"1"_s, u"6.00"_s, u"6.00"_s, u"小王"_s},
        {u"t3"_s, u"饮料"_s, u"雪碧"_s, u"2"_s, u"3.00"_s, u"6.00"_s, u"小王"_s},
        {u"t4"_s, u"零食"_s, u"薯片"_s, u"1"_s, u"5.00"_s, u"5.00"_s, u"小李"_s},
    };
    SalesReportFields f = fields(true);
    f.oneShift = true;
    f.shiftPeriod = u"2024年3月7日9时5分3秒 至 2024年3月7日18时"_s;
    fillSalesReport(grid, rows, f);
    ASSERT_EQ(grid.rowCount(), 8);
    EXPECT_EQ(grid.text(1, 1), u"商品销售汇总清单"_s);
    EXPECT_EQ(grid.text(1, 4), u"上班时段： 2024年3月7日9时5分3秒 至 2024年3月7日18时"_s);
    EXPECT_TRUE(grid.text(2, 4).isEmpty());
    // Bottom-up: 零食 in row 4, the three 饮料 rows merged in column 2 from row 5 down.
    EXPECT_EQ(grid.text(4, 3), u"薯片"_s);
    EXPECT_EQ(grid.text(7, 1), u"t1"_s);
    EXPECT_EQ(grid.text(5, 3), u"雪碧"_s);
    EXPECT_EQ(grid.text(5, 4), u"2"_s);
    EXPECT_EQ(grid.text(5, 7), u"小王"_s);
    EXPECT_EQ(grid.mergeAt(5, 2), (CellBlock{5, 2, 3, 1}));
    EXPECT_EQ(grid.text(5, 2), u"饮料"_s);
    EXPECT_EQ(grid.fontAttribute(5, 2), fontattr::bold);
    EXPECT_EQ(grid.alignment(5, 2), align::centre);
    // A run of one is centred but keeps the template's font.
    EXPECT_FALSE(grid.mergeAt(4, 2).has_value());
    EXPECT_EQ(grid.text(4, 2), u"零食"_s);
    EXPECT_EQ(grid.fontAttribute(4, 2), 0);
    EXPECT_EQ(grid.alignment(4, 2), align::centre);
    EXPECT_EQ(grid.text(8, 4), u"7件"_s);
}

TEST_F(SalesReport, APeriodWithNoRowsPrintsTheTotalsRowOnly)
{
    SalesReportFields f = fields(false);
    f.quantity = u"0件"_s;
    f.total = u"0.00元"_s;
    fillSalesReport(grid, {}, f);
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(grid.text(4, 4), u"0件"_s);
    EXPECT_EQ(grid.text(4, 6), u"0.00元"_s);
    EXPECT_TRUE(grid.hasLine(4, 1, lines::top));
    EXPECT_TRUE(grid.hasLine(4, 7, lines::bottom));
}

} // namespace
} // namespace tavrin
