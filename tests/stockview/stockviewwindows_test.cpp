/*
 * Tests the stock-detail, purchase-history and transfer-history windows in a shop where the
 * fixture has already logged in. Each test opens a window through a menu entry or toolbar action
 * of the main window, or builds one directly. It then checks list rows, the totals and count
 * texts, report grid cells and the messages a MessageRecorder captured. Modal windows are
 * inspected inside onNextDialog callbacks, which run while the dialog is open. Toolbar check state
 * and session shift fields are therefore asserted once inside the callback and again after the
 * dialog returns.
 */
#include "dialogs.h"
#include "reports/reportgrid.h"
#include "shellfixture.h"
#include "stockview/historywindows.h"
#include "stockview/stockdetailwindow.h"
#include "store/words.h"
#include "ui/columnsort.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// 小王 on duty (every right granted) in a shop with three articles, purchases and transfers
// before and during the current shift (which began 2024-03-07 09:05:03; now is 2024-03-08 10:00),
// and the shipped report templates.
class StockViews : public ::testing::Test {
protected:
    // Runs before every test, so each test starts from the same three articles, five movements and
    // a logged-in user.
    void SetUp() override
    {
        // Resets the click-sort direction before each test, so the row order checked here does not
        // depend on a sort left by an earlier test.
        resetClickSortDirection();
        // Puts the two report templates into the shop folder, where fillReport and print preview
        // look for them. FreePurchaseQueryByDatesAndFilters later deletes pribuy.grd to provoke
        // the template error.
        for (const QString& name : {u"pribuy.grd"_s, u"addlist.grd"_s})
            QFile::copy(QStringLiteral(TAVRIN_DATA_DIR "/") + name, f.context->folder.file(name));
        ShopDatabase& db = *f.context->db;
        cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"2.5"_s, 5, u"瓶"_s, u"1"_s});
        // The stock totals expected later fit the second and fourth setTransfer arguments priced
        // at the article's third field. Warehouse: 3×2.5 + 4×6 = 31.50 for 7 pieces. Bar: 2×2.5 +
        // 2×6 + (−1)×3 = 14.00 for 3 pieces.
        db.setTransfer(cola, 3, 0, 2);
        const qint64 bull = db.insertArticle({u"饮料"_s, u"红牛"_s, u"6"_s, 5, u"罐"_s, u"2"_s});
        db.setTransfer(bull, 4, 0, 2);
        const qint64 chips = db.insertArticle({u"零食"_s, u"薯片"_s, u"3"_s, 0, u"包"_s, u"3"_s});
        db.setTransfer(chips, 0, 0, -1);
        // Only the second and third purchases fall after the shift start of 2024-03-07 09:05:03,
        // so the shift query expects 2 rows, 2+3 = 5 pieces and 3+6 = 9.00.
        db.insertPurchase({at(2024, 3, 6, 12), {}, u"饮料"_s, u"可乐"_s, u"1.5"_s, 10, u"15"_s, u"小李"_s, u"仓库"_s});
        db.insertPurchase({at(2024, 3, 7, 12), {}, u"饮料"_s, u"可乐"_s, u"1.5"_s, 2, u"3"_s, u"小王"_s, u"仓库"_s});
        db.insertPurchase({at(2024, 3, 8, 9), {}, u"零食"_s, u"薯片"_s, u"2"_s, 3, u"6"_s, u"小王"_s, u"吧台"_s});
        // The first transfer lies before the shift start, so the shift transfer list holds only
        // the 13:00 one, worth 2 × 2.5 = 5.00.
        db.insertTransfer({at(2024, 3, 6, 12), {}, u"饮料"_s, u"可乐"_s, 1, u"2.5"_s, 5, 1, u"小李"_s});
        db.insertTransfer({at(2024, 3, 7, 13), {}, u"饮料"_s, u"可乐"_s, 2, u"2.5"_s, 3, 2, u"小王"_s});
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    }

    // findChild returns null once the window has been closed and deleted, which the tests use to
    // tell that it is gone.
    StockDetailWindow* stockWindow() { return f.window().findChild<StockDetailWindow*>(); }

    ShellFixture f;
    // Id of 可乐, used to find its row by the id column instead of relying on row order.
    qint64 cola = 0;
};

// Showing all three stock columns makes the totals line list the total, warehouse and bar parts.
TEST_F(StockViews, StockDetailShowsStockWarningsAndRemembersTheColumns)
{
    for (QStringView key : {keys::showTotalStock, keys::showWarehouse, keys::showBar})
        f.context->settings.write(key, kTrue);
    QAction* button = f.window().toolbarAction(9);
    f.window().menuEntry(u"库存状态"_s)->trigger();
    StockDetailWindow* window = stockWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isModal());
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(window->stockList()->rows()->rowCount(), 3);
    // The expected rows fit the articles whose summed stock does not exceed the fourth
    // insertArticle value: 可乐 at 3+2 = 5 against 5 and 薯片 at 0−1 = −1 against 0. 红牛, at 4+2 = 6,
    // stays off the list.
    EXPECT_EQ(window->warningList()->rows()->rows(),
              (QList<QStringList>{{u"零食"_s, u"薯片"_s, u"-1"_s}, {u"饮料"_s, u"可乐"_s, u"5"_s}}));
    EXPECT_EQ(window->totalsLine(), u"总库存：10件(45.50 元 )‖ 仓库：7件(31.50 元)/ 吧台：3件(14.00 元)"_s);
    EXPECT_EQ(window->warningCount(), u"[2]种产品库存被警告"_s);

    // A second request brings the open window forward.
    button->trigger();
    // The toolbar action and the menu entry share one window, so triggering again while it is open
    // must not create a second one.
    EXPECT_EQ(f.window().findChildren<StockDetailWindow*>().size(), 1);

    auto* warehouse = window->findChild<QCheckBox*>(u"选择框1"_s);
    // Unticking the box writes the setting at once, narrows the warehouse column to zero and drops
    // that part from the totals line.
    warehouse->click();
    EXPECT_EQ(f.context->settings.read(keys::showWarehouse), kFalse);
    EXPECT_EQ(window->stockList()->width(stockcol::warehouse), 0);
    EXPECT_EQ(window->totalsLine(), u"总库存：10件(45.50 元 )‖ 吧台：3件(14.00 元)"_s);
    window->close();
    // The closed window is deleted later, so deferred deletions are flushed before checking that
    // it is gone and the toolbar button is unchecked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(stockWindow(), nullptr);
    EXPECT_FALSE(button->isChecked());

    // A new window reads the saved settings, so the warehouse box stays unticked while the other
    // boxes keep their ticks.
    button->trigger();
    window = stockWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->findChild<QCheckBox*>(u"选择框1"_s)->isChecked());
    EXPECT_TRUE(window->findChild<QCheckBox*>(u"选择框3"_s)->isChecked());
    window->close();
}

TEST_F(StockViews, StockDetailFiltersAndKeepsTheSelectedArticle)
{
    f.window().menuEntry(u"库存状态"_s)->trigger();
    StockDetailWindow* window = stockWindow();
    ASSERT_NE(window, nullptr);
    // With no show-column setting written, the totals line is empty, but the warning count is
    // still computed.
    EXPECT_EQ(window->totalsLine(), QString()); // no stock column shown
    EXPECT_EQ(window->warningCount(), u"[2]种产品库存被警告"_s);

    TextList* list = window->stockList();
    for (int i = 0; i < list->rows()->rowCount(); ++i)
        if (list->rows()->cell(i, stockcol::id) == QString::number(cola))
            list->selectRow(i);
    auto* types = window->findChild<QComboBox*>(u"类型框"_s);
    auto* names = window->findChild<QComboBox*>(u"商品名称框"_s);
    EXPECT_EQ(types->count(), 3);
    // setCurrentText does not emit activated, which Qt only sends on user interaction, so the
    // signal is emitted by hand to refill the name box.
    types->setCurrentText(u"饮料"_s);
    emit types->activated(types->currentIndex());
    EXPECT_EQ(names->count(), 3);           // 全部, 可乐, 红牛
    EXPECT_EQ(list->rows()->rowCount(), 3); // refilled only by the query button
    // After the list is refilled, the selection follows the article instead of the row index, so
    // 可乐 is still current.
    clickButton(window, u"查询按钮"_s);
    ASSERT_EQ(list->rows()->rowCount(), 2);
    EXPECT_EQ(list->rows()->cell(list->currentRow(), stockcol::name), u"可乐"_s);
    window->close();
}

TEST_F(StockViews, ShiftPurchasesFromTheToolbar)
{
    bool seen = false;
    // The handler is registered before the trigger because the history window runs modally and the
    // trigger returns only after it closes.
    onNextDialog([&](QDialog* d) {
        seen = true;
        auto* window = qobject_cast<PurchaseHistoryWindow*>(d);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(f.window().toolbarAction(7)->isChecked());
        // While the shift window is open the session is marked as one shift, the date boxes are
        // hidden, and the label runs from the shift start to the current hour.
        EXPECT_TRUE(f.context->session.oneShift);
        EXPECT_FALSE(window->findChild<QDateEdit*>(u"日期框1"_s)->isVisibleTo(window));
        EXPECT_EQ(window->findChild<QLabel*>(u"时段标签"_s)->text(), u"2024-03-07 09:05:03至 2024年3月8日10时"_s);
        const auto& rows = window->list()->rows()->rows();
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0].value(purchasecol::time), u"2024-03-07 12:00:00"_s); // ascending by time
        EXPECT_EQ(rows[1].value(purchasecol::location), u"吧台"_s);
        EXPECT_EQ(window->quantityText(), u"5件"_s);
        EXPECT_EQ(window->amountText(), u"9.00元"_s);
        ReportGrid grid;
        ASSERT_TRUE(window->fillReport(grid));
        EXPECT_EQ(grid.text(1, 4), u"上班时段： 2024-03-07 09:05:03至 2024年3月8日10时"_s);
        EXPECT_EQ(grid.text(4, 3), u"薯片"_s);
        EXPECT_EQ(grid.text(6, 6), u"9.00元"_s);
        clickButton(window, u"关闭"_s);
    });
    f.window().toolbarAction(7)->trigger();
    EXPECT_TRUE(seen);
    // Closing the window clears the shift flag and text and unchecks the toolbar action.
    EXPECT_FALSE(f.context->session.oneShift);
    EXPECT_TRUE(f.context->session.shiftPeriodText.isEmpty());
    EXPECT_FALSE(f.window().toolbarAction(7)->isChecked());
}

TEST_F(StockViews, FreePurchaseQueryByDatesAndFilters)
{
    MessageRecorder recorder;
    // Built with default arguments, the window opens as a free query and shows nothing until
    // query() is called.
    PurchaseHistoryWindow window(*f.context->db, f.context->folder, {}, &f.window());
    ASSERT_TRUE(window.opened());
    EXPECT_EQ(window.list()->rows()->rowCount(), 0);
    // A start date after the end date is refused with a message, and no rows are read.
    window.setDates(QDate(2024, 3, 7), QDate(2024, 3, 6));
    window.query();
    EXPECT_EQ(recorder.texts(), QStringList{u"请注意开始日期和结束日期！"_s});
    EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::None);
    EXPECT_EQ(window.list()->rows()->rowCount(), 0);

    window.setDates(QDate(2024, 3, 6), QDate(2024, 3, 8));
    window.query();
    EXPECT_EQ(window.list()->rows()->rowCount(), 3);
    auto* types = window.findChild<QComboBox*>(u"类型框"_s);
    types->setCurrentText(u"饮料"_s);
    emit types->activated(types->currentIndex());
    window.query();
    EXPECT_EQ(window.list()->rows()->rowCount(), 2);
    EXPECT_EQ(window.quantityText(), u"12件"_s);

    ReportGrid grid;
    ASSERT_TRUE(window.fillReport(grid));
    EXPECT_EQ(grid.text(1, 4), u"上班时段： 2024年3月6日 至 2024年3月8日"_s);
    EXPECT_EQ(grid.text(2, 4), u"查询条件： 商品类别：饮料 商品名称： 全部"_s);
    const QString pdf = f.context->folder.file(u"进货.pdf");
    ASSERT_TRUE(exportReportPdf(grid, pdf));
    EXPECT_GT(QFile(pdf).size(), 0);

    recorder.clear();
    // Without the template, print preview reports the failure with an error icon instead of
    // printing.
    QFile::remove(f.context->folder.file(u"pribuy.grd"));
    clickButton(&window, u"打印预览"_s);
    ASSERT_EQ(recorder.messages().size(), 1);
    EXPECT_EQ(recorder.messages()[0].text, u"打开工资报表模板失败!"_s);
    EXPECT_EQ(recorder.messages()[0].title, u"错误"_s);
    EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::Error);

    // Read failures are said, and the list stays as it was.
    recorder.clear();
    // The fault hook makes the store's purchases read fail. The list keeps its 2 rows, and the
    // hook is cleared afterwards so it cannot leak into later calls.
    f.context->db->setFaultHook([](QStringView op) { return op == u"purchases"; });
    window.query();
    EXPECT_EQ(recorder.texts(), QStringList{u"读取数据失败，查询失败！"_s});
    EXPECT_EQ(window.list()->rows()->rowCount(), 2);
    f.context->db->setFaultHook({});
}

TEST_F(StockViews, UnreadableShiftPeriodClosesTheWindows)
{
    // One text has no 至 separator, and the other has nothing after it. Either way both windows
    // refuse to open and each shows one message.
    for (const QString& text : {u"2024年3月7日9时"_s, u"2024年3月7日9时至 "_s}) {
        MessageRecorder recorder;
        PurchaseHistoryWindow purchases(*f.context->db, f.context->folder, {true, text}, &f.window());
        EXPECT_FALSE(purchases.opened());
        TransferHistoryWindow transfers(*f.context->db, f.context->folder, text, &f.window());
        EXPECT_FALSE(transfers.opened());
        EXPECT_EQ(recorder.texts(), (QStringList{u"时间段发生错误，查询失败！"_s, u"时间段发生错误，查询失败！"_s}));
        EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::None);
    }
}

TEST_F(StockViews, ShiftTransfersFromTheHandoverWindow)
{
    bool seen = false;
    // The outer handler serves the handover dialog. The inner one is registered before the button
    // click, because the click opens the transfer window modally from inside the handover.
    onNextDialog([&](QDialog* handover) {
        onNextDialog([&](QDialog* d) {
            seen = true;
            auto* window = qobject_cast<TransferHistoryWindow*>(d);
            ASSERT_NE(window, nullptr);
            EXPECT_TRUE(f.window().toolbarAction(5)->isChecked());
            EXPECT_EQ(window->findChild<QLabel*>(u"时段标签"_s)->text(), u"2024-03-07 09:05:03至 2024年3月8日10时"_s);
            EXPECT_EQ(window->list()->rows()->rows(),
                      (QList<QStringList>{{u"2024-03-07 13:00:00"_s, u"饮料"_s, u"可乐"_s, u"2"_s, u"3"_s, u"2"_s,
                                           u"小王"_s, u"5.00"_s}}));
            EXPECT_EQ(window->quantityText(), u"2件"_s);
            EXPECT_EQ(window->amountText(), u"5.00"_s);
            EXPECT_TRUE(window->findChild<QPushButton*>(u"历史加货查询"_s)->isVisible());
            ReportGrid grid;
            ASSERT_TRUE(window->fillReport(grid));
            EXPECT_EQ(grid.text(1, 4), u"当班时段： 2024-03-07 09:05:03至 2024年3月8日10时"_s);
            EXPECT_EQ(grid.text(5, 7), u"5.00"_s);
            clickButton(window, u"关 闭"_s);
        });
        clickButton(handover, u"本班吧台加货"_s);
        // The handover is dismissed once the transfer window has closed, so the trigger at the end
        // can return.
        handover->reject();
    });
    f.window().menuEntry(u"交班"_s)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_TRUE(f.context->session.shiftPeriodText.isEmpty());
    EXPECT_FALSE(f.window().toolbarAction(5)->isChecked());
}

TEST_F(StockViews, HistoryLinkOpensTheHandoverHistoryAndCloses)
{
    TransferHistoryWindow window(*f.context->db, f.context->folder, u"2024年3月7日至 2024年3月8日"_s, &f.window());
    window.show();
    auto* link = window.findChild<QPushButton*>(u"历史加货查询"_s);
    // The history link shows only when openHandoverHistory is set. Visibility is decided on show,
    // hence the hide and show after setting it.
    EXPECT_FALSE(link->isVisible()); // nothing to open
    window.hide();
    int opened = 0;
    window.openHandoverHistory = [&] { ++opened; };
    window.show();
    ASSERT_TRUE(link->isVisible());
    link->click();
    EXPECT_EQ(opened, 1);
    // Following the link calls the callback once and hides the history window.
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StockViews, EveryListOffersTheCsvExport)
{
    MessageRecorder recorder;
    f.window().menuEntry(u"库存状态"_s)->trigger();
    StockDetailWindow* stock = stockWindow();
    ASSERT_NE(stock, nullptr);
    PurchaseHistoryWindow purchases(*f.context->db, f.context->folder, {}, &f.window());
    TransferHistoryWindow transfers(*f.context->db, f.context->folder, u"2024年3月7日至 2024年3月8日"_s, &f.window());
    // The list's accessible name labels a failing assertion so it shows which of the four lists
    // lacks the export menu.
    for (TextList* list : {stock->stockList(), stock->warningList(), purchases.list(), transfers.list()}) {
        auto* menu = list->findChild<QMenu*>(u"导出菜单"_s);
        ASSERT_NE(menu, nullptr) << list->accessibleName().toStdString();
        EXPECT_EQ(menu->actions().value(0)->text(), u"导出CSV…"_s);
    }
    stock->close();
}

} // namespace
} // namespace tavrin
