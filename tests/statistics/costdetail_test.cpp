/*
 * Drives the statistics window's second page through the small shop built in SetUp. That page
 * costs the week's sales at each article's moving-average purchase price. countWeek sets the date
 * range and presses the count button, and every test calls it before reading the page. The tests
 * then check the rows per article and per staff member, the totals line, the stock valuation,
 * sorting, the CSV export, the printed report, and how a failed read is handled. The fixed clock
 * and the message recorder live in the fixture, so each window sees the same day and its messages
 * can be checked.
 */
#include "reports/reportgrid.h"
#include "statistics/costdetailpage.h"
#include "statistics/statisticswindow.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"
#include "testsupport.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A week in March 2024: 可乐 bought at 2.00 and 3.00 (average 2.50) and sold at 5.00 by 小王 and
// 小李, 14 pieces left; 薯片 bought at 4.00 and sold out at 5.00 by 小李.
class CostDetail : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShopDatabase& db = *f.db;
        const qint64 cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"5.00"_s, 0, {}, {}});
        // The 14 pieces held are valued in the stock list at the purchases' average of 2.50, not
        // at this 3.00: 14 × 2.50 = 35.00.
        db.setWarehousePurchase(cola, 0, 14, u"3.00"_s);
        // 薯片 gets no purchase price here, so the first page counts its whole selling price as
        // profit.
        db.insertArticle({u"零食"_s, u"薯片"_s, u"5.00"_s, 0, {}, {}});
        buy(at(2024, 3, 4, 8), u"饮料"_s, u"可乐"_s, 10, 20);
        buy(at(2024, 3, 4, 8), u"饮料"_s, u"可乐"_s, 10, 30);
        buy(at(2024, 3, 4, 8), u"零食"_s, u"薯片"_s, 10, 40);
        sell(at(2024, 3, 5, 9), u"饮料"_s, u"可乐"_s, 4, u"小王"_s);
        sell(at(2024, 3, 5, 10), u"零食"_s, u"薯片"_s, 10, u"小李"_s);
        sell(at(2024, 3, 6, 9), u"饮料"_s, u"可乐"_s, 2, u"小李"_s);
    }
    // The unit price is derived from the total: 30 for 10 pieces gives 3.00. Every purchase is
    // booked by 小王 to 仓库.
    void buy(const QDateTime& when, const QString& type, const QString& name, qint64 pieces, double total)
    {
        f.db->insertPurchase({when,
                              {},
                              type,
                              name,
                              numberText(total / double(pieces)),
                              pieces,
                              numberText(total),
                              u"小王"_s,
                              u"仓库"_s});
    }
    void sell(const QDateTime& when, const QString& type, const QString& name, qint64 pieces, const QString& user)
    {
        // Every sale is at 5.00 a piece, so the takings are 5 × pieces; 4 可乐 give 20.00.
        f.db->insertSale({when, {}, type, name, pieces, u"5.00"_s, numberText(5.0 * double(pieces)), user});
    }
    // Sets 4 to 10 March, Monday to Sunday ending on the fixed clock's day, then presses the count
    // button, which is found by its caption.
    void countWeek(StatisticsWindow& w)
    {
        w.firstDay()->setDate(QDate(2024, 3, 4));
        w.lastDay()->setDate(QDate(2024, 3, 10));
        w.findChild<QPushButton*>(u"统 计"_s)->click();
    }

    ShopFixture f;
    // Fixes the current time on the last day of the counted week.
    FixedClock clock{at(2024, 3, 10, 18)};
    MessageRecorder messages;
};

TEST_F(CostDetail, TheSecondPageShowsTheWeekPerArticleTypeAndStaff)
{
    StatisticsWindow w(*f.db);
    ASSERT_EQ(w.pages()->count(), 2);
    EXPECT_EQ(w.pages()->tabText(1), u"明细"_s);
    EXPECT_EQ(w.width(), StatisticsWindow::kWidth);
    countWeek(w);
    CostDetailPage& page = *w.detailPage();
    // 可乐 sells 6 at 5.00 = 30.00 against 6 × 2.50 = 15.00, a 50% margin. 薯片 brings 50.00 against
    // 40.00, 20%. The staff column stays empty when grouping by article.
    EXPECT_EQ(
        page.list()->rows()->rows(),
        (QList<QStringList>{{u"饮料"_s, u"可乐"_s, {}, u"6"_s, u"30.00"_s, u"15.00"_s, u"15.00"_s, u"50.0%"_s},
                            {u"零食"_s, u"薯片"_s, {}, u"10"_s, u"50.00"_s, u"40.00"_s, u"10.00"_s, u"20.0%"_s}}));
    // The totals add the rows: 80.00 takings, 55.00 cost, 25.00 profit, and a margin of 25/80 =
    // 31.25% rounded to one decimal.
    EXPECT_EQ(page.totals()->text(),
              u"合计：数量 16 件  销售金额 80.00 元  进价成本 55.00 元  利润 25.00 元  毛利率 31.3%"_s);
    // Index 2 groups by staff. 小李's row joins 10 薯片 at 4.00 with 2 可乐 at 2.50, a cost of 40 + 5 =
    // 45.00.
    page.grouping()->setCurrentIndex(2);
    EXPECT_EQ(page.list()->rows()->rows(),
              (QList<QStringList>{{{}, {}, u"小王"_s, u"4"_s, u"20.00"_s, u"10.00"_s, u"10.00"_s, u"50.0%"_s},
                                  {{}, {}, u"小李"_s, u"12"_s, u"60.00"_s, u"45.00"_s, u"15.00"_s, u"25.0%"_s}}));
    // Under staff grouping the name column is hidden by a zero width.
    EXPECT_EQ(page.list()->width(costcol::name), 0);
    // The sales panel of the first page still counts at today's prices (可乐 2.00, 薯片 5.00 a piece).
    EXPECT_DOUBLE_EQ(w.figures().profit, 62);
    // The stock held, at the average cost and at the selling price.
    EXPECT_EQ(page.stockList()->rows()->rows(), (QList<QStringList>{{u"饮料"_s, u"35.00"_s, u"70.00"_s, u"35.00"_s},
                                                                    {u"零食"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s}}));
    // The difference is the selling value less the cost value: 70.00 − 35.00.
    EXPECT_EQ(page.stockTotals()->text(), u"当前库存按进价成本 35.00 元，按售价 70.00 元，差额 35.00 元"_s);
    // A successful count raises no message.
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CostDetail, SortsByProfitAndExportsWhatItShows)
{
    StatisticsWindow w(*f.db);
    countWeek(w);
    CostDetailPage& page = *w.detailPage();
    page.grouping()->setCurrentIndex(2);
    // After the reset, the next header click sorts ascending, whatever earlier clicks left behind.
    resetClickSortDirection();
    // The profits are 小王 10.00 and 小李 15.00, so ascending puts 小王 first and a second click
    // reverses the order.
    emit page.list()->headerClicked(costcol::profit); // ascending
    EXPECT_EQ(page.list()->rows()->cell(0, costcol::user), u"小王"_s);
    emit page.list()->headerClicked(costcol::profit); // descending
    EXPECT_EQ(page.list()->rows()->cell(0, costcol::user), u"小李"_s);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"明细.csv"_s);
    // The path question returns the temporary file instead of asking, and it is cleared right
    // after the export.
    setCsvPathQuestion([&path](const QString&) { return path; });
    page.findChild<QPushButton*>(u"导出CSV…"_s)->click();
    setCsvPathQuestion({});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Only the shown columns are written, so type and name drop out under staff grouping. The rows
    // keep the descending sort, and each line ends in CRLF.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)), u"经手,数量,销售金额,进价成本,利润,毛利率\r\n"
                                               u"小李,12,60.00,45.00,15.00,25.0%\r\n"
                                               u"小王,4,20.00,10.00,10.00,50.0%\r\n"_s);
}

TEST_F(CostDetail, PrintsTheListAsShown)
{
    StatisticsWindow w(*f.db);
    countWeek(w);
    const ReportGrid report = w.detailPage()->report();
    // Seven of the list's eight columns print, leaving out the hidden staff column. Cells are
    // addressed from 1, so column 7 is the margin and row 5 is the second article.
    EXPECT_EQ(report.columnCount(), 7);
    EXPECT_EQ(report.text(1, 1), u"营业统计明细（按进价成本）"_s);
    // The second line names both the period and the grouping chosen.
    EXPECT_EQ(report.text(2, 1), u"统计时间段：2024年3月4日至2024年3月10日    按商品"_s);
    EXPECT_EQ(report.text(3, 2), u"商品名称"_s);
    EXPECT_EQ(report.text(4, 2), u"可乐"_s);
    EXPECT_EQ(report.text(5, 7), u"20.0%"_s);
    EXPECT_TRUE(report.text(6, 1).startsWith(u"合计："_s));
    // The totals line on row 6 closes the grid with a bottom rule.
    EXPECT_TRUE(report.showsLine(6, 7, lines::bottom));
}

TEST_F(CostDetail, AFailedReadKeepsTheListAndSaysSo)
{
    StatisticsWindow w(*f.db);
    countWeek(w);
    const QList<QStringList> shown = w.detailPage()->list()->rows()->rows();
    // From here on, only the stock-movement read fails.
    f.db->setFaultHook([](QStringView op) { return op == u"stockMovements"; });
    w.lastDay()->setDate(QDate(2024, 3, 5));
    // Counting again for a shorter period hits the failing read. The page keeps its earlier rows,
    // and exactly one message is shown.
    w.countPeriod();
    EXPECT_EQ(messages.texts(), QStringList{u"读取统计数据失败！！！"_s});
    EXPECT_EQ(w.detailPage()->list()->rows()->rows(), shown);
}

} // namespace
} // namespace tavrin
