/*
 * Drives the business-statistics window against a shop with fixed trade and a clock frozen at
 * 18:00 on Thursday 7 March 2024. The tests check the text of its four panels, the payment-method
 * label and the bars of its sales chart. Each test builds a window on the fixture database, sets
 * the two date boxes and starts a count through a button or through countToday or countPeriod.
 * Fault hooks on the database fail single named reads, so a failed count can be seen to leave the
 * earlier figures in place. The detail buttons are checked through injected callbacks and through
 * the shell's menu entry.
 */
#include "dialogs.h"
#include "history/salesquerywindow.h"
#include "shellfixture.h"
#include "statistics/saleschart.h"
#include "statistics/statisticswindow.h"
#include "stockview/historywindows.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A shop with 可乐 (3.00, bought at 2.00; 20 pieces held) sold today, Thursday 7 March 2024, and
// in February, and one purchase today.
class StatisticsDesk : public ::testing::Test {
protected:
    // Stock is 12 in the warehouse plus 8 at the bar, 20 pieces in all. At cost 2.00 they are
    // worth 40.00, and at 3.00 they sell for 60.00, a 20.00 profit. Today's sales are 4 + 1
    // pieces, worth 15.00 with 5.00 profit. February holds 2 + 1000 pieces.
    void SetUp() override
    {
        ShopDatabase& db = *f.db;
        const qint64 cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"3.00"_s, 0, {}, {}});
        db.setWarehousePurchase(cola, 0, 12, u"2.00"_s);
        db.setBarAndSold(cola, 8, 0);
        sell(at(2024, 3, 7, 9), 4);
        sell(at(2024, 3, 7, 17), 1);
        sell(at(2024, 2, 1, 12), 2);
        sell(at(2024, 2, 29, 20), 1000);
        db.insertPurchase({at(2024, 3, 7, 8), {}, u"饮料"_s, u"可乐"_s, u"2.00"_s, 24, u"48"_s, u"小王"_s, u"仓库"_s});
    }

    // Each sale is booked at 3.00 a piece, and its amount is the quantity times three as number
    // text.
    void sell(const QDateTime& when, qint64 quantity)
    {
        f.db->insertSale(
            {when, {}, u"饮料"_s, u"可乐"_s, quantity, u"3.00"_s, numberText(3.0 * double(quantity)), u"小王"_s});
    }

    QString panel(StatisticsWindow& w, const QString& name) { return w.panel(name)->plainText(); }

    ShopFixture f;
    // Every window in these tests reads this time: it decides what today is and fills the
    // current-time line of the first panel.
    FixedClock clock{at(2024, 3, 7, 18, 0, 0)};
    MessageRecorder messages;
};

// Before any count the period panels show zeros and the chart has no bars, while the stock panel
// is already filled; opening must raise no message.
TEST_F(StatisticsDesk, OpensWithTheStockAndEmptyPeriodPanels)
{
    StatisticsWindow w(*f.db);
    EXPECT_EQ(w.windowTitle(), u"营业统计"_s);
    EXPECT_EQ(w.width(), StatisticsWindow::kWidth);
    EXPECT_EQ(panel(w, u"画板1"_s), u"统计时间段: 当前时间:2024年3月7日18时 星期四"_s);
    EXPECT_EQ(panel(w, u"画板3"_s), u"当前库存情况 库存成本总额: 库存预售总额: 库存利润: 40.00 元 60.00 元 20.00 元"_s);
    EXPECT_EQ(panel(w, u"画板2"_s), u"采购情况 采购总数量: 采购总金额: 0 件 0.00 元"_s);
    EXPECT_EQ(panel(w, u"画板4"_s), u"销售情况 销售数量: 销售金额: 销售利润: 0 件 0.00 元 0.00 元"_s);
    EXPECT_TRUE(w.chart()->bars().isEmpty());
    EXPECT_EQ(w.firstDay()->date(), QDate(2024, 3, 7));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(StatisticsDesk, TodayCountsTodaysTrade)
{
    StatisticsWindow w(*f.db);
    w.firstDay()->setDate(QDate(2024, 2, 1)); // the date boxes do not matter
    w.findChild<QPushButton*>(u"今日统计"_s)->click();
    EXPECT_EQ(panel(w, u"画板1"_s), u"统计时间段:2024年3月7日 当前时间:2024年3月7日18时 星期四"_s);
    EXPECT_EQ(panel(w, u"画板2"_s), u"采购情况 采购总数量: 采购总金额: 24 件 48.00 元"_s);
    EXPECT_EQ(panel(w, u"画板4"_s), u"销售情况 销售数量: 销售金额: 销售利润: 5 件 15.00 元 5.00 元"_s);
    ASSERT_EQ(w.chart()->bars().size(), 1);
    EXPECT_DOUBLE_EQ(w.chart()->bars()[0].money, 15);
}

// Amounts are in hundredths: 1200 and 300 today show as 12.00 cash and 3.00 Alipay. The 600 on 1
// February falls outside today, so WeChat stays 0.00.
TEST_F(StatisticsDesk, ThePeriodsTakingsArePerPaymentMethod)
{
    f.db->insertPayment({at(2024, 3, 7, 9), {}, u"小王"_s, 1200, u"现金"_s, 1500, 300});
    f.db->insertPayment({at(2024, 3, 7, 17), {}, u"小王"_s, 300, u"支付宝"_s, 0, 0});
    f.db->insertPayment({at(2024, 2, 1, 12), {}, u"小王"_s, 600, u"微信"_s, 0, 0});
    StatisticsWindow w(*f.db);
    w.findChild<QPushButton*>(u"今日统计"_s)->click();
    EXPECT_EQ(w.findChild<QLabel*>(u"收款方式合计"_s)->text(),
              u"收款方式：  现金 12.00   微信 0.00   支付宝 3.00   其它 0.00"_s);
}

TEST_F(StatisticsDesk, APeriodShowsItsFiguresAndOneBarPerDay)
{
    StatisticsWindow w(*f.db);
    w.firstDay()->setDate(QDate(2024, 2, 1));
    w.lastDay()->setDate(QDate(2024, 2, 29));
    w.findChild<QPushButton*>(u"统 计"_s)->click();
    EXPECT_EQ(panel(w, u"画板1"_s), u"统计时间段:2024年2月1日至2024年2月29日 当前时间:2024年3月7日18时 星期四"_s);
    EXPECT_EQ(panel(w, u"画板4"_s), u"销售情况 销售数量: 销售金额: 销售利润: 1002 件 3,006.00 元 1,002.00 元"_s);
    const QList<ChartBar>& bars = w.chart()->bars();
    // 1 to 29 February 2024 is 29 days in a leap year, and each day gets a bar even without sales.
    // Day one carries 2 × 3 = 6, day two 0, and the last day 1000 × 3 = 3000.
    ASSERT_EQ(bars.size(), 29);
    EXPECT_DOUBLE_EQ(bars[0].money, 6);
    EXPECT_DOUBLE_EQ(bars[1].money, 0);
    EXPECT_DOUBLE_EQ(bars[28].money, 3000);
    EXPECT_FALSE(w.chart()->weekly());
}

TEST_F(StatisticsDesk, AReversedPeriodIsRefusedAndTheFiguresStay)
{
    StatisticsWindow w(*f.db);
    // countToday first leaves one bar and a filled sales panel; the refused period must replace
    // neither.
    w.countToday();
    const QString shown = panel(w, u"画板4"_s);
    w.firstDay()->setDate(QDate(2024, 3, 2));
    w.lastDay()->setDate(QDate(2024, 3, 1));
    w.findChild<QPushButton*>(u"统 计"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"请注意开始日期和结束日期！"_s});
    EXPECT_EQ(panel(w, u"画板4"_s), shown);
    EXPECT_EQ(w.chart()->bars().size(), 1);
}

TEST_F(StatisticsDesk, AFailedReadIsReportedAndShowsNoFalseZeros)
{
    StatisticsWindow w(*f.db);
    w.countToday();
    const QString shown = panel(w, u"画板4"_s);
    // Each of the three period reads fails in turn; the count reports once and keeps today's panel
    // and its single bar.
    for (const QString& operation : {u"periodTotals"_s, u"articleSales"_s, u"dailySales"_s}) {
        messages.clear();
        f.db->setFaultHook([operation](QStringView op) { return op == operation; });
        w.firstDay()->setDate(QDate(2024, 2, 1));
        w.countPeriod();
        EXPECT_EQ(messages.texts(), QStringList{u"读取统计数据失败！！！"_s}) << qPrintable(operation);
        EXPECT_EQ(panel(w, u"画板4"_s), shown);
        EXPECT_EQ(w.chart()->bars().size(), 1);
    }
    messages.clear();
    // A failing stock-value read is reported as soon as the window is built.
    f.db->setFaultHook([](QStringView op) { return op == u"stockValue"; });
    StatisticsWindow failed(*f.db);
    EXPECT_EQ(messages.texts(), QStringList{u"读取统计数据失败！！！"_s});
}

TEST_F(StatisticsDesk, DetailButtonsOpenTheirQueriesForTheChosenDates)
{
    // Without detail callbacks both detail buttons stay hidden.
    StatisticsWindow bare(*f.db);
    EXPECT_TRUE(bare.findChild<QPushButton*>(u"采购详情"_s)->isHidden());
    EXPECT_TRUE(bare.findChild<QPushButton*>(u"销售详情"_s)->isHidden());

    QStringList opened;
    auto link = [&opened](const QString& what) {
        return [&opened, what](QWidget* parent, QDate first, QDate last) {
            EXPECT_NE(parent, nullptr);
            opened << what + first.toString(Qt::ISODate) + u"/"_s + last.toString(Qt::ISODate);
        };
    };
    // The callbacks are given purchases first, then sales; each gets a parent widget and the dates
    // of the two boxes.
    StatisticsWindow w(*f.db, {link(u"采购"_s), link(u"销售"_s)});
    w.firstDay()->setDate(QDate(2024, 2, 1));
    w.lastDay()->setDate(QDate(2024, 2, 29));
    w.findChild<QPushButton*>(u"采购详情"_s)->click();
    w.findChild<QPushButton*>(u"销售详情"_s)->click();
    EXPECT_EQ(opened, (QStringList{u"采购2024-02-01/2024-02-29"_s, u"销售2024-02-01/2024-02-29"_s}));
}

TEST_F(StatisticsDesk, LongPeriodsAreChartedPerWeek)
{
    StatisticsWindow w(*f.db);
    w.firstDay()->setDate(QDate(2023, 12, 1));
    w.lastDay()->setDate(QDate(2024, 3, 7));
    // 1 December 2023 to 7 March 2024 is 98 days. Giving 15 bars rather than 14 means the weeks
    // are not seven-day blocks counted from the first day.
    w.countPeriod();
    EXPECT_TRUE(w.chart()->weekly());
    EXPECT_EQ(w.chart()->bars().size(), 15);
}

TEST(StatisticsEntry, MenuEntryOpensTheWindowWithItsDetailWindows)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MessageRecorder messages;
    QString title;
    bool salesShown = false;
    bool purchasesShown = false;
    // The handler runs on the statistics dialog that the menu entry opens, works its buttons and
    // closes it with 退出.
    onNextDialog([&](QDialog* d) {
        title = d->windowTitle();
        d->findChild<QDateEdit*>(u"日期框1"_s)->setDate(QDate(2024, 3, 1));
        clickButton(d, u"销售详情"_s);
        clickButton(d, u"采购详情"_s);
        auto* sales = d->findChild<SalesQueryWindow*>();
        auto* purchases = d->findChild<PurchaseHistoryWindow*>();
        // Each detail window must be visible, not modal, found among the dialog's children, and
        // show the first date set in the dialog.
        salesShown = sales && sales->isVisible() && !sales->isModal() &&
                     sales->findChild<QDateEdit*>(u"日期框1"_s)->date() == QDate(2024, 3, 1);
        purchasesShown = purchases && purchases->isVisible() && !purchases->isModal() &&
                         purchases->findChild<QDateEdit*>(u"日期框1"_s)->date() == QDate(2024, 3, 1);
        clickButton(d, u"退出"_s);
    });
    f.window().menuEntry(u"销售统计"_s)->trigger();
    EXPECT_EQ(title, u"营业统计"_s);
    EXPECT_TRUE(salesShown);
    EXPECT_TRUE(purchasesShown);
}

} // namespace
} // namespace tavrin
