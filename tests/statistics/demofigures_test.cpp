/*
 * Checks the owner's statistics and stock views against the demo shop's data. The weekly cost
 * detail must sort, add up and export consistently with the first page. The stock window, the
 * reorder list and its PDF must agree with each other. fillDemoShop fills the fixture's database
 * before each test, with the clock fixed on the last day of the counted week.
 */
#include "demo/demoshop.h"
#include "reports/reportgrid.h"
#include "statistics/costdetailpage.h"
#include "statistics/statisticswindow.h"
#include "stockview/reorderwindow.h"
#include "stockview/stockdetailwindow.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "store/words.h"
#include "testsupport.h"
#include "ui/columnsort.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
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

// The owner's figures on the demo café's week.
class DemoFigures : public ::testing::Test {
protected:
    // Every test needs the demo data, so a failed fill stops the test here.
    void SetUp() override { ASSERT_TRUE(fillDemoShop(*f.db, nullptr)); }
    ShopFixture f;
    FixedClock clock{at(2026, 12, 13, 15, 30, 0)};
    MessageRecorder messages;
    QTemporaryDir dir;
};

TEST_F(DemoFigures, TheWeekAtCostSortedByProfitExportsAndReadsBack)
{
    StatisticsWindow w(*f.db);
    w.firstDay()->setDate(QDate(2026, 12, 7));
    w.lastDay()->setDate(QDate(2026, 12, 13));
    w.findChild<QPushButton*>(u"统 计"_s)->click();
    w.pages()->setCurrentIndex(1);
    CostDetailPage& page = *w.detailPage();
    TextList& list = *page.list();
    // More than five rows make the order check meaningful.
    ASSERT_GT(list.rows()->rowCount(), 5);

    // Sorted by profit, largest first.
    resetClickSortDirection();
    emit list.headerClicked(costcol::profit);
    // After the reset, the first click sorts ascending and the second descending, so each row's
    // profit must be at least the next one's.
    emit list.headerClicked(costcol::profit);
    for (int r = 1; r < list.rows()->rowCount(); ++r)
        EXPECT_GE(readNumber(list.rows()->cell(r - 1, costcol::profit)),
                  readNumber(list.rows()->cell(r, costcol::profit)));

    // The profits of the articles add up to the period's, and the takings to the sales panel's money.
    qint64 profit = 0;
    qint64 takings = 0;
    for (const QStringList& row : list.rows()->rows()) {
        // The shown two-decimal texts are summed as whole fen through fenOf, so the sums are exact
        // integers.
        profit += fenOf(readNumber(row.value(costcol::profit)));
        takings += fenOf(readNumber(row.value(costcol::takings)));
    }
    EXPECT_TRUE(page.totals()->text().contains(u"利润 "_s + yuanText(profit) + u" 元"_s))
        << page.totals()->text().toStdString();
    // Costing does not change takings, so the detail rows must add up to the first page's sales
    // money.
    EXPECT_EQ(takings, fenOf(w.figures().salesMoney));

    const QString path = dir.filePath(u"明细.csv"_s);
    setCsvPathQuestion([&path](const QString&) { return path; });
    page.findChild<QPushButton*>(u"导出CSV…"_s)->click();
    setCsvPathQuestion({});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exported bytes must be exactly the byte order mark followed by the list's own CSV text.
    EXPECT_EQ(file.readAll(), "\xEF\xBB\xBF" + csvText(list).toUtf8());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(DemoFigures, TheStockViewShowsBothValuesAndItsReorderListPrints)
{
    // A settings file in the temporary directory turns on all three stock figures.
    Settings settings(dir.filePath(u"sinfo.ini"_s));
    for (QStringView key : {keys::showTotalStock, keys::showWarehouse, keys::showBar})
        settings.write(key, kTrue);
    StockDetailWindow stock(*f.db, settings);
    EXPECT_TRUE(stock.totalsLine().startsWith(u"总库存："_s));
    EXPECT_TRUE(stock.costLine().startsWith(u"按进价成本："_s)) << stock.costLine().toStdString();
    ASSERT_GT(stock.warningList()->rows()->rowCount(), 0);

    ReorderWindow reorder(*f.db, QStringLiteral(TAVRIN_DATA_DIR "/reorder.grd"));
    // The reorder list must hold as many rows as the stock window's warning list.
    EXPECT_EQ(reorder.list()->rows()->rowCount(), stock.warningList()->rows()->rowCount());
    ReportGrid grid;
    ASSERT_TRUE(reorder.fillReport(grid));
    const QString pdf = dir.filePath(u"补货单.pdf"_s);
    ASSERT_TRUE(exportReportPdf(grid, pdf));
    // More than 1000 bytes is taken as a PDF with real content.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
} // namespace tavrin
