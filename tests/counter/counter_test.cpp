/*
 * Tests the counter desk: the goods list's shift figures, the sale panel's cart and checkout, the
 * count panel's walk, and payment records. The Counter fixture seeds three articles into a
 * ShellFixture database, sorts by name, logs in, and keeps pointers to the desk, the panels and
 * the goods list. Its helpers find rows by article id, put quantities through the sale panel as a
 * user would, and read stored articles, sales rows and log cells. Count extends it into counting
 * mode. The parameterised suites check that reorders and outside changes keep the selection, the
 * cart and the count. Fault hooks check that a failed write books nothing.
 */
#include "counter/booking.h"
#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "shellfixture.h"
#include "store/moneytext.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// The counter of a logged-in person on duty with three articles:
// 可乐 2.50 (bar 10, sold 2), 薯片 6.00 (bar 2, sold 0), 红牛 1.20 (bar 5, sold 1).
class Counter : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShopDatabase& db = *f.context->db;
        // The last argument is the custom order: 可乐 1, 红牛 2, 薯片 3, which the custom-order tests
        // rely on.
        cola = add(u"饮料"_s, u"可乐"_s, u"2.50"_s, 10, 2, u"1"_s);
        chips = add(u"零食"_s, u"薯片"_s, u"6"_s, 2, 0, u"3"_s);
        bull = add(u"饮料"_s, u"红牛"_s, u"1.20"_s, 5, 1, u"2"_s);
        (void)db;
        // Written before the login so the goods list opens sorted by name, which puts 红牛 at row 0
        // and starts the count walk there.
        f.context->settings.write(keys::sortColumn, u"2"_s); // by name
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        // The pointers are fetched only after a successful login.
        desk = f.window().counter();
        sale = f.window().salePanel();
        count = f.window().countPanel();
        goods = f.window().goodsList();
    }
    qint64 add(const QString& type, const QString& name, const QString& price, qint64 bar, qint64 sold,
               const QString& order)
    {
        const qint64 id = f.context->db->insertArticle({type, name, price, 0, {}, order});
        // The bar stock and the sold count are set by a separate call after the insert.
        f.context->db->setBarAndSold(id, bar, sold);
        return id;
    }
    int rowOf(qint64 id) const
    {
        // Compares the id column's text with the id in decimal. It returns -1 when the article is
        // not listed.
        for (int r = 0; r < goods->rows()->rowCount(); ++r)
            if (goods->rows()->cell(r, goods::id) == QString::number(id))
                return r;
        return -1;
    }
    QString cell(qint64 id, int column) const { return goods->rows()->cell(rowOf(id), column); }
    void put(qint64 id, const QString& quantity)
    {
        // Selects the row, types into the editable quantity box and presses add, so any refusal
        // comes out as a message that MessageRecorder catches.
        goods->selectRow(rowOf(id));
        sale->quantity->setEditText(quantity);
        sale->add->click();
    }
    Article stored(qint64 id) const { return *f.context->db->article(id); }
    // The 2000–2100 range spans every sale any test books.
    qsizetype salesRows() const { return f.context->db->sales({at(2000, 1, 1), at(2100, 1, 1)}).size(); }
    QStringList logColumn(int c)
    {
        QStringList cells;
        // Reads one column of the log list from the top row down.
        for (int r = 0; r < f.window().logList()->rows()->rowCount(); ++r)
            cells << f.window().logList()->rows()->cell(r, c);
        return cells;
    }

    ShellFixture f;
    CounterDesk* desk = nullptr;
    SalePanel* sale = nullptr;
    CountPanel* count = nullptr;
    TextList* goods = nullptr;
    qint64 cola = 0, chips = 0, bull = 0;
};

TEST_F(Counter, GoodsListShowsTheShift)
{
    // The subtotal is price × sold (2.50 × 2 = 5.00), and the stock at shift start is bar + sold
    // (10 + 2 = 12).
    EXPECT_EQ(cell(cola, goods::price), u"2.50"_s);
    EXPECT_EQ(cell(cola, goods::subtotal), u"5.00"_s);
    EXPECT_EQ(cell(cola, goods::barAtShiftStart), u"12"_s);
    // The label shows the pieces sold this shift: 2 + 0 + 1 = 3.
    EXPECT_EQ(f.window().client()->findChild<QLabel*>(u"透明标签1"_s)->text(), u"3件"_s);
    // The takings are 2.50 × 2 + 1.20 × 1 = 6.20.
    EXPECT_EQ(desk->takings(), u"6.20"_s);
    // Sorted by name, in pronunciation order: 红牛, 可乐, 薯片.
    EXPECT_EQ(rowOf(bull), 0);
    EXPECT_EQ(rowOf(chips), 2);
}

TEST_F(Counter, SelectingFillsBothPanels)
{
    goods->selectRow(rowOf(cola));
    EXPECT_EQ(sale->name->text(), u"可乐"_s);
    EXPECT_EQ(sale->price->text(), u"2.50元"_s);
    // Selecting an article presets the quantity to 1 and the counted box to its bar stock.
    EXPECT_EQ(sale->quantity->currentText(), u"1"_s);
    EXPECT_EQ(count->bar->text(), u"10件"_s);
    EXPECT_EQ(count->counted->text(), u"10"_s);
}

TEST_F(Counter, CartRespectsTheShownStockAndSoldCount)
{
    MessageRecorder messages;
    const QString refusal = u"该商品吧台存货不足！\n\n或退货数量大于销售量！"_s;
    // 3 is more than 薯片's bar stock of 2, so the line is refused and the cart stays empty.
    put(chips, u"3"_s); // bar 2
    EXPECT_EQ(messages.texts(), QStringList{refusal});
    put(chips, u"1"_s);
    put(chips, u"1"_s);
    // Each accepted line takes stock off the shown bar and adds it to the sold count on screen: 2
    // − 1 − 1 = 0 and 0 + 1 + 1 = 2. The stored figures stay untouched until checkout.
    EXPECT_EQ(cell(chips, goods::bar), u"0"_s);
    EXPECT_EQ(cell(chips, goods::soldOnScreen), u"2"_s);
    put(chips, u"1"_s);
    EXPECT_EQ(messages.texts().size(), 2);
    put(bull, u"-2"_s); // sold 1: a return of 2 is too many
    EXPECT_EQ(messages.texts().size(), 3);
    put(bull, u"-1"_s);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 3);
    // The amount due drops trailing zeros: 6 + 6 − 1.2 is shown as 10.8.
    EXPECT_EQ(sale->due->text(), u"10.8"_s); // 6 + 6 - 1.2
    EXPECT_EQ(messages.messages().value(0).icon, MessageIcon::Warning);
}

TEST_F(Counter, RemovingALineGivesItsStockBack)
{
    MessageRecorder messages;
    // Remove with no cart row selected only shows the prompt.
    sale->remove->click();
    EXPECT_EQ(messages.texts(), QStringList{u"请选中要删掉销售的商品"_s});
    put(chips, u"2"_s);
    sale->cart->selectRow(0);
    sale->remove->click();
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    EXPECT_EQ(cell(chips, goods::bar), u"2"_s);
    EXPECT_EQ(cell(chips, goods::soldOnScreen), u"0"_s);
    EXPECT_EQ(sale->due->text(), u"0"_s);
    // The removal took the quantity off the sold count again: a return is refused.
    put(chips, u"-2"_s);
    EXPECT_EQ(messages.texts().size(), 2);
}

TEST_F(Counter, AmountsAndChange)
{
    put(cola, u"3"_s);
    // 3 × 2.50 = 7.5 due. The change is 10 − 7.5 = 2.5.
    EXPECT_EQ(sale->due->text(), u"7.5"_s);
    sale->cash->setText(u"10"_s);
    EXPECT_EQ(sale->change->text(), u"2.5"_s);
}

TEST_F(Counter, CheckoutBooksEveryLineAndLogsThem)
{
    MessageRecorder messages;
    put(cola, u"3"_s);
    put(bull, u"-1"_s); // a return
    put(chips, u"1"_s);
    sale->cash->setText(u"20"_s);
    sale->checkout->click();
    EXPECT_EQ(messages.texts(), QStringList{u"商品销售成功"_s});
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Information);
    // Stored after checkout: 可乐 bar 10 − 3 = 7 and sold 2 + 3 = 5. 红牛 takes the return: bar 5 + 1
    // = 6 and sold 1 − 1 = 0.
    EXPECT_EQ(stored(cola).bar, u"7"_s);
    EXPECT_EQ(stored(cola).sold, u"5"_s);
    EXPECT_EQ(stored(bull).bar, u"6"_s);
    EXPECT_EQ(stored(bull).sold, u"0"_s);
    // This one-day range must hold all three lines of the checkout.
    const auto rows = f.context->db->sales({at(2024, 3, 8), at(2024, 3, 9)});
    ASSERT_EQ(rows.size(), 3);
    // Booked from the top of the cart: the last line added first.
    EXPECT_EQ(rows[0].name, u"薯片"_s);
    EXPECT_EQ(rows[1].quantity, -1);
    EXPECT_EQ(rows[1].total, u"-1.2"_s);
    EXPECT_EQ(rows[2].price, u"2.5"_s);
    EXPECT_EQ(rows[2].total, u"7.5"_s);
    EXPECT_EQ(rows[2].user, u"小王"_s);
    // The log shows the line booked last on top.
    EXPECT_EQ(logColumn(2), (QStringList{u"可乐"_s, u"红牛"_s, u"薯片"_s}));
    // The log shows totals with two decimals (7.50), while the sales row holds 7.5.
    EXPECT_EQ(logColumn(5).first(), u"7.50"_s);
    EXPECT_EQ(f.context->log->load().size(), 3);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    EXPECT_TRUE(sale->cash->text().isEmpty());
    EXPECT_TRUE(sale->change->text().isEmpty());
    EXPECT_EQ(cell(cola, goods::sold), u"5"_s);
    // 6.20 before the sale, plus 7.50 − 1.20 + 6.00 from it, gives 18.50.
    EXPECT_EQ(desk->takings(), u"18.50"_s);
}

TEST_F(Counter, WhileTheSaleMessageIsUpTheListShowsWhatIsStored)
{
    MessageRecorder messages;
    put(cola, u"3"_s);
    sale->methods[1]->click(); // 微信
    QString barShown, soldShown, takingsShown;
    qsizetype cartShown = -1;
    // The answer callback runs while the success message is open. It captures the list and the
    // panel after the booking but before the dialog closes.
    messages.answer([&](const Message&) {
        barShown = cell(cola, goods::bar);
        soldShown = cell(cola, goods::sold);
        cartShown = sale->cart->rows()->rowCount();
        takingsShown = sale->methodTakings->text();
        return QMessageBox::Ok;
    });
    sale->checkout->click();
    ASSERT_EQ(messages.texts(), QStringList{u"商品销售成功"_s});
    EXPECT_EQ(barShown, u"7"_s) << "stored 7, not 7 less the cart's 3 again";
    EXPECT_EQ(soldShown, u"5"_s);
    EXPECT_EQ(cartShown, 0);
    // methods[1] picks 微信. The per-method line shows the 3 × 2.50 = 7.50 taken that way.
    EXPECT_TRUE(takingsShown.contains(u"微信 7.50"_s)) << takingsShown.toStdString();
}

TEST_F(Counter, AFailingLineBooksNothingAndKeepsTheCart)
{
    // Each pair names a database operation and the message its failure must give.
    for (const auto& [operation, message] :
         {std::pair{u"setBarAndSold"_s, u"销售入库失败！"_s}, std::pair{u"insertSale"_s, u"销售明细入库失败！"_s}}) {
        MessageRecorder messages;
        put(cola, u"1"_s);
        put(chips, u"1"_s);
        int calls = 0;
        // Only the second call of the named operation fails, so one line is already written when
        // the failure comes. The unchanged stock and the zero sales rows below show that this
        // write did not remain.
        f.context->db->setFaultHook([&, op = operation](QStringView name) { return name == op && ++calls == 2; });
        sale->checkout->click();
        // Cleared at once so the checks and the cancel that follow run without faults.
        f.context->db->setFaultHook({});
        EXPECT_EQ(messages.texts(), QStringList{message});
        EXPECT_EQ(messages.messages()[0].icon, MessageIcon::None);
        EXPECT_EQ(stored(chips).bar, u"2"_s);
        EXPECT_EQ(stored(cola).bar, u"10"_s);
        EXPECT_EQ(salesRows(), 0);
        EXPECT_EQ(sale->cart->rows()->rowCount(), 2);
        EXPECT_TRUE(f.context->log->load().isEmpty());
        // Empties the cart so the next pass starts from the fixture's figures again.
        sale->cancel->click();
    }
}

TEST_F(Counter, CheckoutRefusesAClockBeforeTheLastHandover)
{
    MessageRecorder messages;
    put(cola, u"1"_s);
    // Moves the clock to 2024-03-07 09:00. The refusal shows that this lies before the last
    // handover, so checkout books nothing and keeps the cart.
    f.clock.set(at(2024, 3, 7, 9, 0, 0));
    sale->checkout->click();
    EXPECT_EQ(messages.texts(), QStringList{u"上次交班时间大于系统时间，禁止登陆！请检查！"_s});
    EXPECT_EQ(messages.messages()[0].title, u"系统时间发生错误"_s);
    EXPECT_EQ(salesRows(), 0);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 1);
}

TEST_F(Counter, CancelRestoresTheShownStock)
{
    put(cola, u"4"_s);
    sale->cash->setText(u"50"_s);
    sale->cancel->click();
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    EXPECT_TRUE(sale->due->text().isEmpty());
    // Cancel clears the cart and the amount due but leaves the cash typed.
    EXPECT_EQ(sale->cash->text(), u"50"_s);
    EXPECT_EQ(cell(cola, goods::bar), u"10"_s);
}

// ---------------------------------------------------------------- the count

class Count : public Counter {
protected:
    void SetUp() override
    {
        Counter::SetUp();
        // Toolbar action 3 switches to counting, and start puts the walk at row 0.
        f.window().toolbarAction(3)->trigger();
        count->start->click();
    }
    // Counts the row at the walk position (or the selected one) with this quantity.
    void countAs(const QString& quantity)
    {
        count->counted->setText(quantity);
        count->next->click();
    }
    // A counted row is marked by cell colours in the nameAgain column.
    bool coloured(int row) const { return goods->rows()->hasCellColours(row, goods::nameAgain); }
};

TEST_F(Count, EnteringAndLeavingTheCountingMode)
{
    EXPECT_TRUE(desk->counting());
    EXPECT_TRUE(f.window().toolbarAction(3)->isChecked());
    EXPECT_EQ(f.window().modeLabel()->text(), u"吧台商品清点校对"_s);
    // The main window is never shown here: which panel would show once it is.
    EXPECT_FALSE(sale->isVisibleTo(&f.window()));
    EXPECT_TRUE(count->isVisibleTo(&f.window()));
    EXPECT_FALSE(sale->checkout->isEnabled());
    EXPECT_EQ(goods->currentRow(), 0);
    EXPECT_EQ(count->next->text(), u"下一个[←┘]"_s);
    // With nothing counted, the save button is the close button and only leaves counting mode.
    count->save->click(); // 关 闭 with nothing counted
    EXPECT_FALSE(desk->counting());
    EXPECT_FALSE(f.window().toolbarAction(3)->isChecked());
    EXPECT_EQ(f.window().modeLabel()->text(), u"吧台销售记录状态"_s);
    EXPECT_TRUE(sale->checkout->isEnabled());
    EXPECT_EQ(salesRows(), 0);
}

TEST_F(Count, DifferencesAreBookedAsSales)
{
    MessageRecorder messages;
    // In name order the walk goes 红牛 (row 0), then 可乐 (row 1).
    countAs(u"6"_s); // 红牛: bar 5, sold 1 → 6 is a surplus of 1
    countAs(u"7"_s); // 可乐: bar 10, sold 2 → 3 missing
    EXPECT_EQ(count->differences->rows()->rowCount(), 2);
    // The latest count is on top. A shortfall gives a positive quantity (booked as sold) and a
    // surplus gives a negative one (booked back).
    EXPECT_EQ(count->differences->rows()->cell(0, line::quantity), u"3"_s);
    EXPECT_EQ(count->differences->rows()->cell(1, line::quantity), u"-1"_s);
    EXPECT_EQ(count->total->text(), u"6.3"_s); // 3 × 2.50 − 1.20
    // The shown bar takes the counted figure at once, before anything is saved.
    EXPECT_EQ(cell(cola, goods::bar), u"7"_s);
    EXPECT_EQ(count->save->text(), u"保 存"_s);
    EXPECT_TRUE(coloured(0));
    EXPECT_TRUE(coloured(1));
    // Both counts moved the walk on, from 0 to 2.
    EXPECT_EQ(desk->walkPosition(), 2);

    count->save->click();
    EXPECT_EQ(messages.texts(), QStringList{u"商品清点保存完毕！！！"_s});
    EXPECT_EQ(stored(cola).bar, u"7"_s);
    // Saving books the differences as sales: 可乐 sold 2 + 3 = 5, 红牛 sold 1 − 1 = 0 with bar 6.
    EXPECT_EQ(stored(cola).sold, u"5"_s);
    EXPECT_EQ(stored(bull).bar, u"6"_s);
    EXPECT_EQ(stored(bull).sold, u"0"_s);
    EXPECT_EQ(salesRows(), 2);
    // Column 4 is the quantity. The line booked last, 红牛's −1, is on top.
    EXPECT_EQ(logColumn(4), (QStringList{u"-1"_s, u"3"_s}));
    EXPECT_FALSE(desk->counting());
    EXPECT_FALSE(coloured(0));
}

// The differences of a count are taken in cash unless the count names another method.
TEST_F(Count, TheDifferencesArePaidAsTheCountSays)
{
    MessageRecorder messages;
    EXPECT_EQ(count->method->currentText(), u"现金"_s);
    countAs(u"6"_s); // 红牛: a surplus of 1
    countAs(u"7"_s); // 可乐: 3 missing
    count->method->setCurrentText(u"微信"_s);
    count->save->click();
    const auto paid = f.context->db->payments({at(2000, 1, 1), at(2100, 1, 1)});
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->size(), 1);
    EXPECT_EQ(paid->first().method, u"微信"_s);
    // In fen: 3 × 250 − 120 = 630, all under the method chosen before saving.
    EXPECT_EQ(paid->first().amount, 750 - 120);
}

TEST_F(Count, RefusedCounts)
{
    MessageRecorder messages;
    // A negative count is refused and the walk stays at 0.
    countAs(u"-1"_s);
    countAs(u"7"_s); // 红牛: bar 5 + sold 1 = 6 at most
    EXPECT_EQ(messages.texts(),
              (QStringList{u"库存量不能为负数，请重新输入！"_s, u"清点数量大于原始交班库存数量，请重新输入！"_s}));
    EXPECT_EQ(count->differences->rows()->rowCount(), 0);
    EXPECT_EQ(desk->walkPosition(), 0);
}

TEST_F(Count, ConfirmingTheStockMovesOnAndTheLastRowFinishes)
{
    MessageRecorder messages;
    // Pressing next without changing the preset figure confirms the stock and records no
    // difference.
    count->next->click();
    count->next->click();
    EXPECT_EQ(desk->walkPosition(), 2);
    EXPECT_TRUE(count->differences->rows()->rows().isEmpty());
    EXPECT_EQ(count->save->text(), u"关 闭"_s);
    // 薯片 holds 2 and 1 is counted, so a difference of 1 is listed, and finishing the last row
    // shows the completion message.
    countAs(u"1"_s); // the last row: booked in the list, not coloured
    EXPECT_EQ(messages.texts(), QStringList{u"清点完成"_s});
    EXPECT_FALSE(coloured(2));
    EXPECT_EQ(count->differences->rows()->cell(0, line::quantity), u"1"_s);
}

TEST_F(Count, CountingOutOfTurnKeepsTheWalk)
{
    // Selecting a row other than the walk's turns next into the out-of-turn count button.
    goods->selectRow(2);
    EXPECT_EQ(count->next->text(), u"【清点】"_s);
    // The count is recorded and row 2 is marked, but the walk and the selection go back to row 0.
    countAs(u"1"_s);
    EXPECT_EQ(desk->walkPosition(), 0);
    EXPECT_EQ(goods->currentRow(), 0);
    EXPECT_TRUE(coloured(2));
    MessageRecorder messages;
    // At walk 0, previous only reports that the first item is reached.
    count->previous->click();
    EXPECT_EQ(messages.texts(), QStringList{u"已到第一项"_s});
}

TEST_F(Count, ClearingTheListRestoresTheStock)
{
    // 红牛 (bar 5) is counted as 4. Clearing empties the list and restores the shown 5 but keeps the
    // walk at 1.
    countAs(u"4"_s);
    count->clear->click();
    EXPECT_TRUE(count->differences->rows()->rows().isEmpty());
    EXPECT_TRUE(count->total->text().isEmpty());
    EXPECT_EQ(cell(bull, goods::bar), u"5"_s);
    EXPECT_EQ(count->save->text(), u"关 闭"_s);
    EXPECT_EQ(desk->walkPosition(), 1);
}

TEST_F(Count, AFailedSaveKeepsTheListAndBooksNothing)
{
    MessageRecorder messages;
    countAs(u"4"_s);
    countAs(u"9"_s);
    int calls = 0;
    // Fails the second sale insert of the save: the two lines are 红牛 (5 → 4) and 可乐 (10 → 9).
    f.context->db->setFaultHook([&](QStringView op) { return op == u"insertSale" && ++calls == 2; });
    count->save->click();
    f.context->db->setFaultHook({});
    EXPECT_EQ(messages.texts(), QStringList{u"销售明细入库失败！"_s});
    EXPECT_TRUE(desk->counting());
    EXPECT_EQ(salesRows(), 0);
    EXPECT_EQ(stored(bull).bar, u"5"_s);
    // The kept list is saved whole, so each of the two lines is booked once.
    count->save->click(); // saving again books each row once
    EXPECT_EQ(salesRows(), 2);
    EXPECT_EQ(stored(bull).bar, u"4"_s);
}

TEST_F(Count, CustomOrderFollowsTheCheckBox)
{
    count->save->click();
    // Counting is closed first, so triggering the action again reopens it and reads the setting
    // anew.
    f.context->settings.write(keys::countInCustomOrder, u"真"_s);
    f.window().toolbarAction(3)->trigger();
    EXPECT_TRUE(count->customOrder->isChecked());
    // With the box checked, rows follow the custom order numbers.
    EXPECT_EQ(goods->rows()->cell(0, goods::name), u"可乐"_s); // order 1, 2, 3
    EXPECT_EQ(goods->rows()->cell(1, goods::name), u"红牛"_s);
    count->customOrder->click();
    // Clicking the box writes the other value back to the settings and re-sorts by the name
    // column.
    EXPECT_EQ(f.context->settings.read(keys::countInCustomOrder), u"假"_s);
    EXPECT_EQ(goods->rows()->cell(0, goods::name), u"红牛"_s); // back to the name column as text
}

// ---------------------------------------------------------------- sorting keeps the article

// What re-orders the goods list while an article is selected.
enum class Reorder { BarHeader, CustomOrder, Refill };

// One test case: what re-sorts the list, and whether the desk is counting at the time.
struct ReorderCase {
    Reorder trigger;
    bool counting;
};

class SortKeepsTheArticle : public Counter, public ::testing::WithParamInterface<ReorderCase> {
protected:
    // Each trigger moves 红牛 off row 0. Sorting by bar puts 薯片 (2) first, and the custom order puts
    // 可乐 (1) first. The refill case rewrites the sort column to 10 and reloads the list.
    void reorder(Reorder trigger)
    {
        switch (trigger) {
        case Reorder::BarHeader:
            emit goods->header()->sectionClicked(goods::bar);
            break;
        case Reorder::CustomOrder:
            desk->setCustomOrder(true);
            break;
        case Reorder::Refill:
            f.context->settings.write(keys::sortColumn, u"10"_s); // custom order number
            desk->refill();
            break;
        }
    }
};

TEST_P(SortKeepsTheArticle, TheNextActionBooksTheSelectedArticle)
{
    const ReorderCase c = GetParam();
    if (c.counting) {
        f.window().toolbarAction(3)->trigger();
        count->start->click(); // walk at row 0: 红牛 (bar 5)
    } else {
        goods->selectRow(rowOf(bull));
    }
    ASSERT_EQ(rowOf(bull), 0);
    reorder(c.trigger);
    ASSERT_NE(rowOf(bull), 0) << "the trigger must move the article";
    // The selection follows the article to its new row rather than staying on row 0.
    EXPECT_EQ(goods->currentRow(), rowOf(bull));
    if (c.counting) {
        EXPECT_EQ(count->name->text(), u"红牛"_s);
        // The walk is still at row 0, which now holds another article, so the selected 红牛 is
        // counted out of turn.
        EXPECT_EQ(count->next->text(), u"【清点】"_s); // the walk stays at row 0
        count->counted->setText(u"3"_s);
        count->next->click();
        ASSERT_EQ(count->differences->rows()->rowCount(), 1);
        EXPECT_EQ(count->differences->rows()->cell(0, line::name), u"红牛"_s);
        // 5 in the bar, 3 counted: 2 missing.
        EXPECT_EQ(count->differences->rows()->cell(0, line::quantity), u"2"_s);
    } else {
        EXPECT_EQ(sale->name->text(), u"红牛"_s);
        sale->add->click();
        ASSERT_EQ(sale->cart->rows()->rowCount(), 1);
        EXPECT_EQ(sale->cart->rows()->cell(0, line::name), u"红牛"_s);
    }
}

// Six cases: each trigger while selling and while counting.
INSTANTIATE_TEST_SUITE_P(Counter, SortKeepsTheArticle,
                         ::testing::Values(ReorderCase{Reorder::BarHeader, false},
                                           ReorderCase{Reorder::BarHeader, true},
                                           ReorderCase{Reorder::CustomOrder, false},
                                           ReorderCase{Reorder::CustomOrder, true}, ReorderCase{Reorder::Refill, false},
                                           ReorderCase{Reorder::Refill, true}));

TEST_F(Count, DoubleClickAddsNothingWhileCounting)
{
    // A double-click would add the row to the cart when selling. In counting mode it must add
    // nothing.
    emit goods->rowDoubleClicked(rowOf(cola));
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    count->save->click();
    EXPECT_EQ(salesRows(), 0);
}

TEST_F(Count, SelectingTheCurrentRowByProgramRefreshesThePanel)
{
    count->next->click(); // walk at 1
    count->next->click(); // walk at 2
    // Row 1 is selected while the walk is at 2, so the button shows the out-of-turn label.
    goods->selectRow(1);
    EXPECT_EQ(count->next->text(), u"【清点】"_s);
    // Previous lands on the row that is already selected, and the panel must still switch back to
    // the walk label.
    count->previous->click(); // the walk goes back to 1, the row already selected
    EXPECT_EQ(desk->walkPosition(), 1);
    EXPECT_EQ(count->next->text(), u"下一个[←┘]"_s);
    count->counted->setText(u"9"_s);
    count->next->click();
    EXPECT_EQ(desk->walkPosition(), 2);
}

TEST_F(Count, AClickIntoTheCountBoxSelectsItsText)
{
    // The text is deselected first so the check proves that the click selected it.
    count->counted->deselect();
    QTest::mouseClick(count->counted, Qt::LeftButton);
    EXPECT_EQ(count->counted->selectedText(), count->counted->text());
    EXPECT_FALSE(count->counted->text().isEmpty());
}

TEST_F(Count, PressingTheCountButtonAgainKeepsItPressed)
{
    // Triggering the checked action a second time must not turn counting off.
    f.window().toolbarAction(3)->trigger(); // a second press
    EXPECT_TRUE(desk->counting());
    EXPECT_TRUE(f.window().toolbarAction(3)->isChecked());
}

// ---------------------------------------------------------------- the counter's own state

// Changes made while the cart or the count holds something: each makes the goods list read the
// store again, in full or for the articles it touched.
enum class Change { Refill, PurchaseOfAnother, DeliveryToTheBar, PriceEdit, MoveToBarOfAnother };

class CounterKeepsItsState : public Counter, public ::testing::WithParamInterface<Change> {
protected:
    // Makes the change; returns the pieces it added to 可乐's stored bar stock.
    double change()
    {
        ShopDatabase& db = *f.context->db;
        switch (GetParam()) {
        case Change::Refill:
            desk->refill();
            return 0;
        case Change::PurchaseOfAnother: {
            auto tx = db.transaction();
            // Purchases run inside a transaction and count only once commit succeeds.
            EXPECT_TRUE(db.addWarehousePurchase(bull, 24, u"2"_s));
            EXPECT_TRUE(tx.commit());
            return 0;
        }
        case Change::DeliveryToTheBar: {
            auto tx = db.transaction();
            EXPECT_TRUE(db.addBarPurchase(cola, 5, u"1.5"_s));
            EXPECT_TRUE(tx.commit());
            return 5;
        }
        case Change::PriceEdit:
            EXPECT_TRUE(db.updateArticleDetails(cola, u"3.00"_s, 0, {}, u"1"_s));
            return 0;
        case Change::MoveToBarOfAnother: {
            // The warehouse gets 10 薯片 first, so that moving 3 of them to the bar has stock to
            // move.
            db.addWarehousePurchase(chips, 10, u"4"_s);
            auto tx = db.transaction();
            EXPECT_TRUE(db.moveToBar(chips, 3));
            EXPECT_TRUE(tx.commit());
            return 0;
        }
        }
        return 0;
    }
};

TEST_P(CounterKeepsItsState, TheCartStaysLaidOverTheStoredStock)
{
    MessageRecorder messages;
    // All 10 pieces go into the cart, leaving 0 shown.
    put(cola, u"10"_s); // the whole bar stock
    ASSERT_EQ(cell(cola, goods::bar), u"0"_s);
    const double added = change();
    const QString bar = numberText(added);
    // The shown bar is stored minus cart: (10 + added) − 10 = added. The sold count on screen is 2
    // + 10 = 12.
    EXPECT_EQ(cell(cola, goods::bar), bar) << "stored less the cart";
    EXPECT_EQ(cell(cola, goods::soldOnScreen), u"12"_s);
    EXPECT_EQ(desk->cart().size(), 1);
    // One more than the shown bar is refused, whatever the change added.
    put(cola, numberText(added + 1)); // one more than the bar holds
    EXPECT_EQ(messages.texts(), QStringList{u"该商品吧台存货不足！\n\n或退货数量大于销售量！"_s});
    sale->checkout->click();
    // Checkout books the cart's 10: the stored bar becomes added, and sold becomes 12.
    EXPECT_EQ(stored(cola).bar, bar);
    EXPECT_EQ(stored(cola).sold, u"12"_s);
    EXPECT_EQ(cell(cola, goods::bar), bar);
}

TEST_P(CounterKeepsItsState, TheCountKeepsItsFiguresMarksAndWalk)
{
    MessageRecorder messages;
    f.window().toolbarAction(3)->trigger();
    count->start->click();
    count->counted->setText(u"5"_s); // 红牛 (walk 0): as stored
    count->next->click();
    count->counted->setText(u"8"_s); // 可乐 (walk 1): 2 missing
    count->next->click();
    ASSERT_EQ(desk->walkPosition(), 2);
    // The change must keep the walk at 2, the marks on both counted rows, and 可乐's difference of
    // 2.
    const double added = change();
    EXPECT_EQ(desk->walkPosition(), 2);
    EXPECT_TRUE(goods->rows()->hasCellColours(rowOf(cola), goods::nameAgain));
    EXPECT_TRUE(goods->rows()->hasCellColours(rowOf(bull), goods::nameAgain));
    // 可乐's shown bar is its counted 8 plus whatever the change added to storage.
    EXPECT_EQ(cell(cola, goods::bar), numberText(8 + added));
    ASSERT_EQ(count->differences->rows()->rowCount(), 1);
    EXPECT_EQ(count->differences->rows()->cell(0, line::quantity), u"2"_s);

    // Counting 可乐 again replaces its line.
    goods->selectRow(rowOf(cola));
    // A recount of 9 + added leaves 1 missing and replaces the earlier line instead of adding a
    // second.
    count->counted->setText(numberText(9 + added));
    count->next->click();
    ASSERT_EQ(count->differences->rows()->rowCount(), 1);
    EXPECT_EQ(count->differences->rows()->cell(0, line::quantity), u"1"_s);

    messages.clear();
    count->save->click();
    EXPECT_EQ(messages.texts(), QStringList{u"商品清点保存完毕！！！"_s});
    EXPECT_EQ(stored(cola).bar, numberText(9 + added));
    // Stored sold is 2 + 1 = 3, from the one difference line booked.
    EXPECT_EQ(stored(cola).sold, u"3"_s);
    EXPECT_EQ(salesRows(), 1);
}

std::string changeName(const ::testing::TestParamInfo<Change>& info)
{
    // Names indexed by the enum's value, in declaration order, used to name the test instances.
    static const std::array<const char*, 5> names{"Refill", "PurchaseOfAnother", "DeliveryToTheBar", "PriceEdit",
                                                  "MoveToBarOfAnother"};
    // at throws if a Change has no name here.
    return names.at(static_cast<std::size_t>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Counter, CounterKeepsItsState,
                         ::testing::Values(Change::Refill, Change::PurchaseOfAnother, Change::DeliveryToTheBar,
                                           Change::PriceEdit, Change::MoveToBarOfAnother),
                         changeName);

// Another program (a second connection, which this one hears nothing from on a shop file) changes
// the stored figures behind the counter's back.
TEST_F(Counter, ACheckoutIsCheckedAgainstTheStoredStock)
{
    put(cola, u"1"_s);
    put(chips, u"2"_s);
    {
        // A second connection, closed at the end of the block before the checkout runs.
        auto other = ShopDatabase::open(f.context->folder.database());
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->setBarAndSold(chips, 1, 1)); // one 薯片 sold elsewhere
    }
    MessageRecorder messages;
    sale->checkout->click();
    // 薯片 is now stored at 1 while the cart holds 2. The whole checkout is refused with the article
    // named, and 可乐 is not booked either.
    EXPECT_EQ(messages.texts(), QStringList{u"【薯片】该商品吧台存货不足！\n\n或退货数量大于销售量！"_s});
    EXPECT_EQ(salesRows(), 0);
    EXPECT_EQ(stored(cola).bar, u"10"_s);
    EXPECT_EQ(desk->cart().size(), 2);
    // The cart's articles show what is stored now, less the cart.
    EXPECT_EQ(cell(chips, goods::bar), u"-1"_s);
    EXPECT_EQ(cell(cola, goods::bar), u"9"_s);
}

TEST_F(Counter, AnArticleDeletedMeanwhileIsNamed)
{
    put(chips, u"1"_s);
    put(cola, u"1"_s);
    {
        auto other = ShopDatabase::open(f.context->folder.database());
        ASSERT_TRUE(other);
        ASSERT_TRUE(other->deleteArticle(chips));
    }
    MessageRecorder messages;
    sale->checkout->click();
    ASSERT_EQ(messages.texts().size(), 1);
    // The message names the deleted article in brackets at its start.
    EXPECT_TRUE(messages.texts()[0].startsWith(u"【薯片】"_s)) << messages.texts()[0].toStdString();
    EXPECT_EQ(salesRows(), 0);
    EXPECT_EQ(stored(cola).bar, u"10"_s);
    // Once the line is taken out, the rest is sold.
    desk->refill();
    // The cart lists the last line added on top, so row 1 is 薯片.
    sale->cart->selectRow(1);
    sale->remove->click();
    messages.clear();
    sale->checkout->click();
    EXPECT_EQ(messages.texts(), QStringList{u"商品销售成功"_s});
    EXPECT_EQ(stored(cola).bar, u"9"_s);
}

TEST_F(Counter, ACountBooksItsDifferenceOverSalesMadeSince)
{
    f.window().toolbarAction(3)->trigger();
    count->start->click();
    goods->selectRow(rowOf(cola));
    count->counted->setText(u"7"_s); // 3 missing of 10
    count->next->click();
    {
        auto other = ShopDatabase::open(f.context->folder.database());
        // After the count was taken, another connection books 2 可乐 sold by another user.
        ASSERT_TRUE(bookSales(*other, {saleLine(QString::number(cola), u"可乐"_s, u"2"_s, u"2.50"_s, u"饮料"_s)},
                              u"小李"_s) == Booking::Booked);
    }
    MessageRecorder messages;
    count->save->click();
    EXPECT_EQ(messages.texts(), QStringList{u"商品清点保存完毕！！！"_s});
    EXPECT_EQ(stored(cola).bar, u"5"_s); // 10 − 2 sold − 3 found missing
    // Sold is 2 + 2 + 3 = 7.
    EXPECT_EQ(stored(cola).sold, u"7"_s);
}

TEST_F(Counter, ABookingUpdatesItsRowsWhereTheyStand)
{
    goods->selectRow(rowOf(cola));
    const int row = goods->currentRow();
    const QList<QStringList> before = goods->rows()->rows();
    {
        ShopDatabase& db = *f.context->db;
        auto tx = db.transaction();
        ASSERT_TRUE(db.addBarPurchase(cola, 100, u"1"_s)); // would sort elsewhere by bar stock
        ASSERT_TRUE(tx.commit());
    }
    // The update rewrites the touched row in place: the selection stays on it, and the panel shows
    // the new 10 + 100 = 110.
    EXPECT_EQ(goods->currentRow(), row);
    EXPECT_EQ(cell(cola, goods::bar), u"110"_s);
    EXPECT_EQ(count->bar->text(), u"110件"_s);
    // Every row keeps its article, so the list was not re-sorted.
    for (int r = 0; r < before.size(); ++r)
        EXPECT_EQ(goods->rows()->cell(r, goods::id), before[r].value(goods::id));
    // The shift figures follow a sale made by a row update.
    ASSERT_TRUE(bookSales(*f.context->db, {saleLine(QString::number(chips), u"薯片"_s, u"1"_s, u"6.00"_s, u"零食"_s)},
                          u"小王"_s) == Booking::Booked);
    // A sale booked on the desk's own connection updates the shift figures: takings 6.20 + 6.00 =
    // 12.20 and 3 + 1 = 4 pieces sold.
    EXPECT_EQ(desk->takings(), u"12.20"_s);
    EXPECT_EQ(f.window().client()->findChild<QLabel*>(u"透明标签1"_s)->text(), u"4件"_s);
}

// ---------------------------------------------------------------- a day at the counter

TEST_F(Counter, CashBelowTheAmountDueIsAskedAbout)
{
    const QString question = u"收到现金少于应付金额，仍然收款吗？"_s;
    // One case: the cash typed, the answer to the question, and whether the question is asked and
    // the line booked.
    struct Case {
        QString cash;
        QMessageBox::StandardButton answer;
        bool asked;
        bool booked;
    };
    // 2.50 is due each time. Empty, equal or higher cash is not asked about. 2 is asked about, and
    // only Yes books it.
    for (const Case& c : {Case{QString(), QMessageBox::No, false, true}, Case{u"2.5"_s, QMessageBox::No, false, true},
                          Case{u"20"_s, QMessageBox::No, false, true}, Case{u"2"_s, QMessageBox::No, true, false},
                          Case{u"2"_s, QMessageBox::Yes, true, true}}) {
        // Counted before each case because the booked cases add up.
        const qsizetype before = salesRows();
        MessageRecorder messages;
        messages.answerWith(c.answer);
        put(cola, u"1"_s); // 2.50 due
        sale->cash->setText(c.cash);
        sale->checkout->click();
        EXPECT_EQ(messages.texts().contains(question), c.asked) << c.cash.toStdString();
        EXPECT_EQ(salesRows() - before, c.booked ? 1 : 0) << c.cash.toStdString();
        EXPECT_EQ(desk->cart().isEmpty(), c.booked);
        if (!c.booked) {
            // A refused payment puts the focus back in the cash box. This can only be seen when
            // the window is active.
            EXPECT_TRUE(sale->cash->hasFocus() || !f.window().isActiveWindow());
            sale->cancel->click();
        }
    }
}

TEST_F(Counter, AReturnByItsKeyShowsWhatGoesBack)
{
    MessageRecorder messages;
    goods->selectRow(rowOf(cola)); // sold 2 this shift
    sale->quantity->setEditText(u"2"_s);
    // The return key books the typed quantity as a return: 2 becomes −2, the shown bar goes 10 + 2
    // = 12, and 2 × 2.50 = 5 is due back.
    desk->addReturn();
    ASSERT_EQ(desk->cart().size(), 1);
    EXPECT_EQ(desk->cart()[0].quantity, u"-2"_s);
    EXPECT_EQ(cell(cola, goods::bar), u"12"_s);
    EXPECT_EQ(sale->due->text(), u"-5"_s);
    goods->selectRow(rowOf(cola));
    sale->quantity->setEditText(u"-1"_s); // the sign typed makes no difference: sold 0 left on screen
    desk->addReturn();
    EXPECT_EQ(messages.texts(), QStringList{u"该商品吧台存货不足！\n\n或退货数量大于销售量！"_s});
    sale->checkout->click();
    EXPECT_EQ(stored(cola).bar, u"12"_s);
    EXPECT_EQ(stored(cola).sold, u"0"_s);
    // The 5 owed to the customer is shown as change. The stored figures show 2 taken back: bar 12,
    // sold 0.
    EXPECT_EQ(sale->change->text(), u"5"_s); // to pay back
}

TEST_F(Counter, TheSaleMessageCanGiveWayToTheStatusBar)
{
    // Checked with the setting empty, true and false. Only the false value swaps the message for
    // status bar text with the change, 5 − 2.50 = 2.50.
    for (const QString& setting : {QString(), u"真"_s, u"假"_s}) {
        f.context->settings.write(keys::saleMessage, setting);
        MessageRecorder messages;
        put(cola, u"1"_s);
        sale->cash->setText(u"5"_s);
        sale->checkout->click();
        const bool quiet = setting == u"假"_s;
        EXPECT_EQ(messages.texts(), quiet ? QStringList() : QStringList{u"商品销售成功"_s}) << setting.toStdString();
        if (quiet) {
            EXPECT_EQ(f.window().statusBar()->currentMessage(), u"商品销售成功  找零：2.50元"_s);
        }
    }
    // Each of the three sales took one piece: 2 + 3 = 5.
    EXPECT_EQ(stored(cola).sold, u"5"_s);
}

TEST_F(Counter, TheFocusIsInTheSearchAfterTheLoginAndAfterACancel)
{
    // Focus only counts once the window is shown and active.
    f.window().show();
    QApplication::setActiveWindow(&f.window());
    EXPECT_TRUE(desk->searchBox()->hasFocus());
    put(cola, u"1"_s);
    sale->cancel->click();
    EXPECT_TRUE(desk->searchBox()->hasFocus());
}

// With nothing in the cart, 收 款 and Enter do nothing: no message, no booking, no log line, and
// the cash typed stays; the same once the cart's only line was taken out again.
TEST_F(Counter, CheckoutWithAnEmptyCartDoesNothing)
{
    MessageRecorder messages;
    const int logLines = f.window().logList()->rows()->rowCount();
    sale->cash->setText(u"5"_s);
    sale->checkout->click();
    // Enter in the cash box tries a checkout as well.
    QTest::keyClick(sale->cash, Qt::Key_Return);
    put(cola, u"1"_s);
    sale->cart->selectRow(0);
    sale->remove->click();
    ASSERT_EQ(sale->cart->rows()->rowCount(), 0);
    sale->cash->setText(u"5"_s);
    sale->checkout->click();
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(f.window().statusBar()->currentMessage(), QString());
    EXPECT_EQ(salesRows(), 0);
    EXPECT_EQ(stored(cola).bar, u"10"_s);
    EXPECT_EQ(stored(cola).sold, u"2"_s);
    EXPECT_EQ(f.window().logList()->rows()->rowCount(), logLines);
    EXPECT_EQ(sale->cash->text(), u"5"_s);
    EXPECT_EQ(cell(cola, goods::bar), u"10"_s);
}

// ---------------------------------------------------------------- 收款方式

// How each checkout was paid: a key or a button picks the method, the cash boxes count for cash
// only, and every checkout leaves one payment row whose amounts add up with the sales rows.
TEST_F(Counter, CheckoutsRecordHowTheyWerePaid)
{
    // One checkout: how the method is picked, the line put in the cart, the cash typed, and the
    // expected payment row in fen.
    struct Case {
        const char* label;
        std::function<void()> pick; // chooses the method (nothing: cash)
        qint64 article;
        QString quantity;
        QString cash;
        QString method;
        qint64 amount, tendered, change;
    };
    // The keys are the main window's: it is shown and active, as at the counter.
    f.window().show();
    QApplication::setActiveWindow(&f.window());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.window()));
    // key sends the key to the focused widget, and button clicks the method button with that
    // index.
    auto key = [](Qt::Key k) { return [k] { QTest::keyClick(QApplication::focusWidget(), k); }; };
    auto button = [this](int i) { return [this, i] { sale->methods[i]->click(); }; };
    const Case cases[] = {
        {"cash with change", {}, cola, u"3"_s, u"20"_s, u"现金"_s, 750, 2000, 1250},
        {"cash typed exactly", key(Qt::Key_F6), chips, u"1"_s, u"6"_s, u"现金"_s, 600, 600, 0},
        {"微信 by its key", key(Qt::Key_F7), cola, u"1"_s, {}, u"微信"_s, 250, 0, 0},
        {"支付宝 by its button", button(2), bull, u"2"_s, {}, u"支付宝"_s, 240, 0, 0},
        {"其它 by its key, cash typed before ignored", key(Qt::Key_F11), cola, u"1"_s, u"100"_s, u"其它"_s, 250, 0, 0},
        {"a return in cash", {}, bull, u"-1"_s, {}, u"现金"_s, -120, 0, 0},
    };
    MessageRecorder messages;
    qint64 sold = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        put(c.article, c.quantity);
        sale->cash->setText(c.cash);
        // The cash box takes the focus so the method keys go to a widget of the main window.
        sale->cash->setFocus();
        if (c.pick)
            c.pick();
        EXPECT_EQ(desk->paymentMethod(), c.method);
        EXPECT_EQ(sale->cash->isReadOnly(), c.method != u"现金"_s) << "the cash box counts for cash only";
        sale->checkout->click();
        EXPECT_EQ(desk->paymentMethod(), u"现金"_s) << "the next customer pays cash unless told";
        const auto paid = f.context->db->payments({at(2000, 1, 1), at(2100, 1, 1)});
        ASSERT_TRUE(paid);
        // &c − cases is the case's index, so each checkout adds exactly one payment row.
        ASSERT_EQ(paid->size(), qsizetype(&c - cases) + 1);
        const PaymentRecord& row = paid->last();
        EXPECT_EQ(row.method, c.method);
        EXPECT_EQ(row.amount, c.amount);
        EXPECT_EQ(row.tendered, c.tendered);
        EXPECT_EQ(row.change, c.change);
        EXPECT_EQ(row.user, u"小王"_s);
        sold += c.amount;
    }
    // A cancelled sale writes no payment.
    put(cola, u"1"_s);
    sale->methods[1]->click();
    sale->cancel->click();
    EXPECT_EQ(desk->paymentMethod(), u"现金"_s);
    // The cancelled sale leaves the six payment rows of the cases.
    EXPECT_EQ(f.context->db->payments({at(2000, 1, 1), at(2100, 1, 1)})->size(), std::size(cases));

    // The takings per method add up to the sales rows.
    qint64 salesFen = 0;
    for (const SaleLine& l : f.context->db->sales({at(2000, 1, 1), at(2100, 1, 1)}))
        salesFen += std::llround(readNumber(l.total) * 100);
    EXPECT_EQ(sold, salesFen);
    const auto takings = f.context->db->takingsByMethod({at(2000, 1, 1), at(2100, 1, 1)});
    ASSERT_TRUE(takings);
    qint64 byMethod = 0;
    for (const MethodTakings& t : *takings)
        byMethod += t.amount;
    EXPECT_EQ(byMethod, salesFen);
    // Cash is 7.50 + 6.00 − 1.20 = 12.30. The other methods hold one sale each.
    EXPECT_EQ(sale->methodTakings->text(), u"现金 12.30  微信 2.50\n支付宝 2.40  其它 2.50"_s);
}

TEST_F(Counter, AFailedPaymentRowBooksNothing)
{
    MessageRecorder messages;
    const QString takingsBefore = sale->methodTakings->text();
    put(cola, u"2"_s);
    sale->methods[1]->click();
    // Every payment insert fails here.
    f.context->db->setFaultHook([](QStringView op) { return op == u"insertPayment"_s; });
    sale->checkout->click();
    f.context->db->setFaultHook({});
    EXPECT_EQ(messages.texts(), QStringList{u"收款记录入库失败！"_s});
    EXPECT_EQ(salesRows(), 0);
    EXPECT_EQ(stored(cola).bar, u"10"_s);
    EXPECT_EQ(desk->cart().size(), 1) << "the cart stays";
    EXPECT_EQ(desk->paymentMethod(), u"微信"_s) << "and so does the method";
    EXPECT_EQ(sale->methodTakings->text(), takingsBefore) << "nothing was taken";
}

TEST_F(Counter, ACountsShortfallIsTakenInCash)
{
    ShopDatabase& db = *f.context->db;
    QList<QStringList> booked;
    // The bar holds 8 of 10 可乐 and 1 more 红牛 than stored: 2 × 2.50 sold, 1 × 1.20 back.
    ASSERT_EQ(
        bookCount(db, {{cola, u"8"_s, u"10"_s, u"可乐"_s}, {bull, u"6"_s, u"5"_s, u"红牛"_s}}, u"小王"_s, &booked),
        Booking::Booked);
    auto paid = db.payments({at(2000, 1, 1), at(2100, 1, 1)});
    ASSERT_TRUE(paid);
    ASSERT_EQ(paid->size(), 1);
    EXPECT_EQ(paid->first().method, u"现金"_s);
    EXPECT_EQ(paid->first().amount, 500 - 120);
    // A count with no difference pays nothing.
    ASSERT_EQ(bookCount(db, {{cola, u"8"_s, u"8"_s, u"可乐"_s}}, u"小王"_s), Booking::Booked);
    EXPECT_EQ(db.payments({at(2000, 1, 1), at(2100, 1, 1)})->size(), 1);
}

} // namespace
} // namespace tavrin
