/*
 * Drives the stock windows through their widgets: the purchase-entry dialog, which turns packs and
 * a total into a pending line; the stock-in window, which gathers pending lines and books them;
 * its catalogue tab for adding, editing and deleting articles; and the window that moves stock
 * from the warehouse to the bar. Modal dialogs are answered by handlers queued with onNextDialog
 * before the call that opens them. MessageRecorder captures each message box, and answerWith
 * chooses its reply. StockHost supplies the user, the bar-only mode, the rights, a log sink and a
 * refill callback, which the fixture counts, and the StockRoad tests reach the same windows from
 * the main window's menu entries down to a sale.
 */
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "dialogs.h"
#include "shellfixture.h"
#include "stock/articlewindows.h"
#include "stock/catalogue.h"
#include "stock/purchaseentrywindow.h"
#include "stock/replenishwindow.h"
#include "stock/stockin.h"
#include "stock/stockinwindow.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

QString label(QWidget* window, const QString& name)
{
    const auto* l = window->findChild<QLabel*>(name);
    return l ? l->text() : u"<none>"_s;
}

// Lists the items of a combo box in order.
QStringList items(const QComboBox* box)
{
    QStringList all;
    for (int i = 0; i < box->count(); ++i)
        all << box->itemText(i);
    return all;
}

// The row is id, type, name, reference price, stock, spec and remark. The total starts at 36,
// which is 1.5 x 24 for the first pack size. Changing the packs or the pack size recomputes the
// total from the reference price, while a typed total changes only the price of a piece.
TEST(PurchaseEntryWindow, PriceOfAPieceFollowsTheTotal)
{
    const QStringList row = {u"7"_s, u"饮料"_s, u"可乐"_s, u"1.5"_s, u"14"_s, u"24\\12"_s, u"冰柜"_s};
    PurchaseEntryWindow w(row);
    EXPECT_EQ(w.windowTitle(), u"进货录入信息"_s);
    EXPECT_EQ(label(&w, u"参考进价"_s), u"1.5 元"_s);
    EXPECT_EQ(label(&w, u"当前库存"_s), u"14"_s);
    EXPECT_EQ(label(&w, u"规格/件"_s), u"24\\12"_s);
    EXPECT_EQ(items(w.packSizeBox()), (QStringList{u"24"_s, u"12"_s, u"1"_s}));
    EXPECT_EQ(w.totalBox()->text(), u"36"_s);
    w.packsBox()->setText(u"2"_s);
    EXPECT_EQ(w.totalBox()->text(), u"72"_s);
    EXPECT_EQ(label(&w, u"当前进价"_s), u"1.5"_s);
    EXPECT_EQ(label(&w, u"单件进价变动"_s), u"0 元"_s);
    w.totalBox()->setText(u"80"_s);
    EXPECT_EQ(label(&w, u"当前进价"_s), u"1.666666666667"_s);
    // Pack size 12 recomputes the total as 1.5 x 2 x 12 = 36, replacing the typed 80.
    w.packSizeBox()->setCurrentIndex(1);
    EXPECT_EQ(w.totalBox()->text(), u"36"_s);
    w.packSizeBox()->setCurrentIndex(0);
    // The total is typed again after switching back because the switch recomputed it.
    w.totalBox()->setText(u"80"_s);
    clickButton(&w, u"确 定"_s);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    // 80 over 2 x 24 = 48 pieces gives the price of a piece; the total is kept to three decimals.
    EXPECT_EQ(w.line(), (QStringList{u"7"_s, u"可乐"_s, u"1.666666666667"_s, u"48"_s, u"80.000"_s, u"饮料"_s}));
}

// The next article scanned while the entry is open: its digits would make the total and its Enter
// would confirm it.
TEST(PurchaseEntryWindow, AScanIntoItChangesAndEntersNothing)
{
    const QStringList row = {u"7"_s, u"饮料"_s, u"可乐"_s, u"1.5"_s, u"14"_s, u"24\\12"_s, {}};
    MessageRecorder messages;
    PurchaseEntryWindow w(row);
    w.show(); // its default button takes a person's Enter
    w.packsBox()->setText(u"2"_s);
    w.totalBox()->setText(u"70"_s);
    // A barcode typed into any of the three boxes and ended with Return gives one message naming
    // the code, and leaves every box and the result as they were.
    for (QWidget* into : std::initializer_list<QWidget*>{w.totalBox(), w.packsBox(), w.packSizeBox()}) {
        messages.clear();
        QTest::keyClicks(into, u"6901234567892"_s);
        QTest::keyClick(into, Qt::Key_Return);
        EXPECT_NE(w.result(), QDialog::Accepted) << into->objectName().toStdString();
        EXPECT_EQ(w.packsBox()->text(), u"2"_s) << into->objectName().toStdString();
        EXPECT_EQ(w.packSizeBox()->currentText(), u"24"_s) << into->objectName().toStdString();
        EXPECT_EQ(w.totalBox()->text(), u"70"_s) << into->objectName().toStdString();
        ASSERT_EQ(messages.texts().size(), 1) << into->objectName().toStdString();
        EXPECT_TRUE(messages.texts().first().contains(u"6901234567892"_s));
    }
    // Typed by a person, the Enter confirms.
    w.totalBox()->selectAll();
    QTest::keyClicks(w.totalBox(), u"72"_s);
    QTest::keyClick(w.totalBox(), Qt::Key_Return);
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(w.line().value(pending::total), u"72.000"_s);
}

TEST(PurchaseEntryWindow, RefusesWhatCannotBeBooked)
{
    // A leading backslash gives an empty first pack size. That size is chosen at first, so no
    // price of a piece can be shown.
    const QStringList row = {u"7"_s, u"饮料"_s, u"可乐"_s, u"1.5"_s, u"14"_s, u"\\24"_s, {}};
    MessageRecorder messages;
    PurchaseEntryWindow w(row);
    EXPECT_EQ(items(w.packSizeBox()), (QStringList{u""_s, u"24"_s, u"1"_s}));
    EXPECT_EQ(label(&w, u"当前进价"_s), u"--"_s); // no pieces: no price of a piece
    w.packSizeBox()->setCurrentIndex(1);
    // Each pair is refused with its own message: no packs, no total, packs that are not a number,
    // and zero packs.
    const std::pair<QString, QString> refused[] = {
        {u""_s, u"36"_s}, {u"1"_s, u""_s}, {u"二"_s, u"36"_s}, {u"0"_s, u"36"_s}};
    for (const auto& [packs, total] : refused) {
        w.packsBox()->setText(packs);
        w.totalBox()->setText(total);
        clickButton(&w, u"确 定"_s);
    }
    // The empty pack size, with valid packs and total, is refused last as a size that is not a
    // number.
    w.packSizeBox()->setCurrentIndex(0);
    w.packsBox()->setText(u"1"_s);
    w.totalBox()->setText(u"5"_s);
    clickButton(&w, u"确 定"_s);
    EXPECT_EQ(messages.texts(),
              (QStringList{u"请输入入库数量"_s, u"请输入总价"_s, u"进货数量必须是数字，请重新输入！"_s,
                           u"入库数量不能为0，请重新输入数量或选择规格！"_s,
                           u"此规格不是数字，请选择其它规格或在商品管理中修改规格！"_s}));
    // The messages are warnings, and since no confirm went through no line was made.
    EXPECT_EQ(messages.messages().first().icon, MessageIcon::Warning);
    EXPECT_TRUE(w.line().isEmpty());
}

// The stock-in window on a small shop, outside the main window.
class StockIn : public ::testing::Test {
protected:
    void SetUp() override
    {
        cola = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"24\\12"_s, {}});
        chips = f.db->insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 5, {}, {}});
        // Leaves 可乐 with a warehouse of 10, as the later checks of 10 and 10 + 24 = 34 show; 薯片
        // starts with none.
        f.db->setWarehousePurchase(cola, 0, 10, u"1.5"_s);
    }
    // The lambdas capture this, so log entries and refills are collected in the fixture.
    StockHost host(bool barOnly = false)
    {
        StockHost h;
        h.user = [] { return u"小王"_s; };
        h.barOnly = barOnly;
        h.appendLog = [this](const QList<LogEntry>& entries) { log += entries; };
        h.refillGoods = [this] { ++refills; };
        return h;
    }
    // Enters a purchase of the article through the purchase-entry window.
    void enter(StockInWindow& w, qint64 id, const QString& packs, const QString& total)
    {
        // selectArticle returns false for an unknown id, which stops the test here.
        ASSERT_TRUE(w.selectArticle(QString::number(id)));
        // Queued before enterPurchase opens the entry dialog; the handler fills in packs and total
        // and confirms.
        onNextDialog([packs, total](QDialog* d) {
            auto* entry = qobject_cast<PurchaseEntryWindow*>(d);
            entry->packsBox()->setText(packs);
            entry->totalBox()->setText(total);
            clickButton(d, u"确 定"_s);
        });
        w.enterPurchase();
    }

    ShopFixture f;
    FixedClock clock{at(2024, 3, 8, 10, 0, 0)};
    qint64 cola = 0;
    qint64 chips = 0;
    QList<LogEntry> log;
    int refills = 0;
};

// The third constructor argument, false, opens the purchase tab, which is narrow; the management
// tab is wide. Bar-only mode changes the location label and the save button. A denied catalogue
// disables tab 1, and denied purchases disable tab 0 and open on tab 1 even with false.
TEST_F(StockIn, OpensOnTheTabTheRightsAllow)
{
    {
        StockInWindow w(*f.db, host(), false);
        EXPECT_EQ(w.windowTitle(), u"商品入库管理"_s);
        EXPECT_EQ(w.tabs()->currentIndex(), 0);
        EXPECT_EQ(w.tabs()->width(), StockInWindow::kNarrowTabs);
        EXPECT_EQ(w.goodsList()->rows()->rowCount(), 2);
        EXPECT_EQ(label(&w, u"入库位置"_s), u"入库到仓库"_s);
        EXPECT_EQ(w.findChild<QPushButton*>(u"保存"_s)->text(), u"保存(仓库)"_s);
        w.tabs()->setCurrentIndex(1);
        EXPECT_EQ(w.tabs()->width(), StockInWindow::kWideTabs);
        EXPECT_EQ(w.catalogueList()->rows()->rowCount(), 2);
    }
    {
        StockHost h = host(true);
        h.catalogueAllowed = [] { return false; };
        StockInWindow w(*f.db, h, false);
        EXPECT_FALSE(w.tabs()->isTabEnabled(1));
        EXPECT_EQ(label(&w, u"入库位置"_s), u"入库到吧台"_s);
        EXPECT_EQ(w.findChild<QPushButton*>(u"保存"_s)->text(), u"保存(吧台)"_s);
    }
    {
        StockHost h = host();
        h.purchasesAllowed = [] { return false; };
        StockInWindow w(*f.db, h, false);
        EXPECT_FALSE(w.tabs()->isTabEnabled(0));
        EXPECT_EQ(w.tabs()->currentIndex(), 1);
        EXPECT_EQ(w.tabs()->width(), StockInWindow::kWideTabs);
    }
}

// 可乐 2 x 24 = 48 pieces for 72, and 薯片, which has no spec, 3 pieces for 1234.5: 72 + 1234.5 =
// "1,306.500". Deleting the selected top line leaves 72.000; 1 piece of 薯片 is then added, and the
// save books both lines in one go.
TEST_F(StockIn, PendingLinesAreBookedAtOnce)
{
    StockInWindow w(*f.db, host(), false);
    enter(w, cola, u"2"_s, u"72"_s);
    enter(w, chips, u"3"_s, u"1234.5"_s);
    ASSERT_EQ(w.pendingList()->rows()->rowCount(), 2);
    EXPECT_EQ(w.pendingList()->rows()->cell(0, pending::name), u"薯片"_s); // newest at the top
    EXPECT_EQ(w.pendingTotalBox()->text(), u"1,306.500"_s);
    MessageRecorder messages;
    // Delete without a selected row only warns.
    clickButton(&w, u"删除"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"请选中要删除的商品！！！"_s});
    w.pendingList()->selectRow(0);
    clickButton(&w, u"删除"_s);
    EXPECT_EQ(w.pendingTotalBox()->text(), u"72.000"_s);
    enter(w, chips, u"1"_s, u"6"_s);
    messages.clear();
    clickButton(&w, u"保存"_s);
    // The save accepts the window and refills the goods once; 可乐 becomes 10 + 48 and 薯片 0 + 1.
    EXPECT_EQ(messages.texts(), QStringList{u"恭喜！商品添加成功！"_s});
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(refills, 1);
    EXPECT_EQ(f.db->article(cola)->warehouse, u"58"_s);
    EXPECT_EQ(f.db->article(chips)->warehouse, u"1"_s);
    // One log entry per line, from the top: 薯片 first, then 可乐 with its 48 pieces.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].article, u"薯片"_s);
    EXPECT_EQ(log[1].quantity, u"48"_s);
}

// A failed detail insert books nothing and keeps both lines. The second save books 可乐's 24 pieces
// onto its 10 and writes both purchase rows.
TEST_F(StockIn, AFailedSaveKeepsEveryLineForTheNextTry)
{
    StockInWindow w(*f.db, host(), false);
    enter(w, cola, u"1"_s, u"36"_s);
    enter(w, chips, u"1"_s, u"6"_s);
    MessageRecorder messages;
    f.db->setFaultHook([](QStringView op) { return op == u"insertPurchase"; });
    clickButton(&w, u"保存"_s);
    f.db->setFaultHook({});
    EXPECT_EQ(messages.texts(), QStringList{u"明细入库失败！"_s});
    EXPECT_EQ(w.pendingList()->rows()->rowCount(), 2);
    EXPECT_EQ(f.db->article(cola)->warehouse, u"10"_s);
    EXPECT_TRUE(log.isEmpty());
    clickButton(&w, u"保存"_s);
    EXPECT_EQ(f.db->article(cola)->warehouse, u"34"_s);
    EXPECT_EQ(f.db->purchases({at(2024, 1, 1), at(2024, 12, 31)}).size(), 2);
}

// 薯片 is entered first, so once 可乐 is added it is the lower line, index 1. The save names that line
// and selects it so that 删除 removes only it, and the next save books 可乐 (10 + 24).
TEST_F(StockIn, ALineWhoseArticleWasDeletedIsNamedAndSelected)
{
    StockInWindow w(*f.db, host(), false);
    enter(w, chips, u"1"_s, u"6"_s);
    enter(w, cola, u"1"_s, u"36"_s);
    ASSERT_TRUE(f.db->deleteArticle(chips)); // meanwhile, elsewhere
    MessageRecorder messages;
    clickButton(&w, u"保存"_s);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(u"入库失败！\n"_s));
    EXPECT_TRUE(messages.texts()[0].contains(u"[ 薯片 ]"_s));
    EXPECT_EQ(w.pendingList()->currentRow(), 1); // ready for "删除"
    EXPECT_EQ(w.pendingList()->rows()->rowCount(), 2);
    EXPECT_EQ(f.db->article(cola)->warehouse, u"10"_s);
    clickButton(&w, u"删除"_s);
    messages.clear();
    clickButton(&w, u"保存"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"恭喜！商品添加成功！"_s});
    EXPECT_EQ(f.db->article(cola)->warehouse, u"34"_s);
}

// Selecting 可乐 while the filter shows only 零食 resets the filter to 全部 and refills the list, so the
// row can be selected.
TEST_F(StockIn, SelectingAnArticleTheTypeFilterHidesShowsAllAgain)
{
    StockInWindow w(*f.db, host(), false);
    auto* filter = w.findChild<QComboBox*>(u"类型框"_s);
    filter->setCurrentText(u"零食"_s);
    w.refillGoods();
    ASSERT_EQ(w.goodsList()->rows()->rowCount(), 1);
    ASSERT_TRUE(w.selectArticle(QString::number(cola)));
    EXPECT_EQ(filter->currentText(), u"全部"_s);
    EXPECT_EQ(w.goodsList()->rows()->rowCount(), 2);
    const int row = w.goodsList()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(w.goodsList()->rows()->cell(row, stockgoods::id), QString::number(cola));
    // An article added since the list was filled is found too; one that is gone is not.
    const qint64 tea = f.db->insertArticle({u"饮料"_s, u"绿茶"_s, u"3"_s, 5, {}, {}});
    EXPECT_TRUE(w.selectArticle(QString::number(tea)));
    EXPECT_FALSE(w.selectArticle(u"999"_s));
}

// A scanner types a code fast and ends with Enter into whatever widget of the window has the focus.
TEST_F(StockIn, AScanSelectsTheArticleAndEntersItsPurchase)
{
    ASSERT_TRUE(f.db->addBarcode(u"6901234567892"_s, cola));
    MessageRecorder messages;
    StockInWindow w(*f.db, host(), true); // on the management tab
    w.show();
    // Focus goes to the catalogue list, not a text box, before the keys arrive. delayMs spaces the
    // key events, and -1 leaves QTest's default delay.
    auto scan = [&w](const QString& code, int delayMs = -1) {
        QApplication::setActiveWindow(&w); // again after the purchase entry closed
        w.catalogueList()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w.catalogueList());
        QTest::keyClicks(w.catalogueList(), code, Qt::NoModifier, delayMs);
        QTest::keyClick(w.catalogueList(), Qt::Key_Return, Qt::NoModifier, delayMs);
    };
    QString entered;
    // The handler records the name the entry shows, sets the total and confirms.
    onNextDialog([&entered](QDialog* d) {
        entered = label(d, u"商品名称"_s);
        qobject_cast<PurchaseEntryWindow*>(d)->totalBox()->setText(u"40"_s);
        clickButton(d, u"确 定"_s);
    });
    scan(u"6901234567892"_s);
    EXPECT_EQ(entered, u"可乐"_s);
    // A scan switches to the purchase tab, selects the scanned article and enters its purchase,
    // all without a message.
    EXPECT_EQ(w.tabs()->currentIndex(), 0);
    const int row = w.goodsList()->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(w.goodsList()->rows()->cell(row, stockgoods::id), QString::number(cola));
    ASSERT_EQ(w.pendingList()->rows()->rowCount(), 1);
    EXPECT_EQ(w.pendingList()->rows()->cell(0, pending::id), QString::number(cola));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();

    // Typed slowly the same keys are no scan; an unknown code is named; neither enters a purchase.
    w.tabs()->setCurrentIndex(1);
    // At 70 ms a key the same code is not taken as a scan, and the unknown code only gives its
    // message; the pending list keeps its single line.
    scan(u"6901234567892"_s, 70);
    scan(u"4006381333931"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"未知条码：4006381333931"_s});
    EXPECT_EQ(w.pendingList()->rows()->rowCount(), 1);
    w.pendingList()->rows()->clear();
}

// takeScan checks the purchase right: a user without it gets the rights message, the window stays
// on the management tab, and nothing becomes pending.
TEST_F(StockIn, AScanWithoutTheRightToBuyEntersNothing)
{
    ASSERT_TRUE(f.db->addBarcode(u"6901234567892"_s, cola));
    MessageRecorder messages;
    StockHost h = host();
    h.purchasesAllowed = [] { return false; };
    StockInWindow w(*f.db, h, true);
    w.takeScan(u"6901234567892"_s);
    EXPECT_EQ(messages.texts(), QStringList{u"您没有使用该功能的权限！"_s});
    EXPECT_EQ(w.tabs()->currentIndex(), 1);
    EXPECT_EQ(w.pendingList()->rows()->rowCount(), 0);
}

// Both filters apply on each change of the current item, with no refill call; a wheel step down or
// the Down key moves to the next type.
TEST_F(StockIn, TheTypeFilterFiltersOnEveryChange)
{
    StockInWindow w(*f.db, host(), false);
    auto* filter = w.findChild<QComboBox*>(u"类型框"_s);
    ASSERT_EQ(items(filter), (QStringList{u"全部"_s, u"饮料"_s, u"零食"_s}));
    // The mouse wheel over the closed box chooses the next type, and so does the arrow key.
    auto wheelDown = [](QWidget* box) {
        // An angle delta of -120 is one wheel step down.
        QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
    };
    wheelDown(filter);
    ASSERT_EQ(filter->currentText(), u"饮料"_s);
    ASSERT_EQ(w.goodsList()->rows()->rowCount(), 1);
    EXPECT_EQ(w.goodsList()->rows()->cell(0, stockgoods::name), u"可乐"_s);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(filter, &down);
    ASSERT_EQ(filter->currentText(), u"零食"_s);
    ASSERT_EQ(w.goodsList()->rows()->rowCount(), 1);
    EXPECT_EQ(w.goodsList()->rows()->cell(0, stockgoods::name), u"薯片"_s);
    // The management tab's filter too.
    w.tabs()->setCurrentIndex(1);
    // The management tab has its own filter under its own object name.
    auto* catalogueFilter = w.findChild<QComboBox*>(u"类型框1"_s);
    wheelDown(catalogueFilter);
    ASSERT_EQ(catalogueFilter->currentText(), u"饮料"_s);
    ASSERT_EQ(w.catalogueList()->rows()->rowCount(), 1);
    EXPECT_EQ(w.catalogueList()->rows()->cell(0, catalogue::name), u"可乐"_s);
}

// Closing with pending lines asks whether to save them. Cancel gives no refill. No books nothing
// but still refills once. Yes books the line (10 + 24 = 34) and shows the success message.
TEST_F(StockIn, ClosingAsksAboutPendingLines)
{
    MessageRecorder messages;
    {
        StockInWindow w(*f.db, host(), false);
        enter(w, cola, u"1"_s, u"36"_s);
        messages.answerWith(QMessageBox::Cancel);
        clickButton(&w, u"退出"_s);
        EXPECT_EQ(messages.texts(), QStringList{u"商品数据还没有保存，是否保存此次进货！！！"_s});
        EXPECT_EQ(refills, 0);
        messages.answerWith(QMessageBox::No);
        w.reject();
        EXPECT_EQ(refills, 1);
    }
    EXPECT_EQ(f.db->article(cola)->warehouse, u"10"_s);
    {
        // Lines that cost nothing (a free sample) are purchases all the same: they are asked about.
        StockInWindow w(*f.db, host(), false);
        // A total of 0 still makes the line pending.
        enter(w, cola, u"1"_s, u"0"_s);
        messages.clear();
        messages.answerWith(QMessageBox::No);
        clickButton(&w, u"退出"_s);
        EXPECT_EQ(messages.texts(), QStringList{u"商品数据还没有保存，是否保存此次进货！！！"_s});
    }
    {
        StockInWindow w(*f.db, host(), false);
        enter(w, cola, u"1"_s, u"36"_s);
        messages.answerWith(QMessageBox::Yes);
        w.reject();
        EXPECT_EQ(messages.texts().last(), u"恭喜！商品添加成功！"_s);
    }
    EXPECT_EQ(f.db->article(cola)->warehouse, u"34"_s);
}

// Adding: the type box offers the existing types, the warning level starts at 5, and the price is
// formatted to two decimals on focus-out. A type and name that already exist are refused and the
// name is cleared; the new article refills both lists.
TEST_F(StockIn, CatalogueAddEditAndDelete)
{
    MessageRecorder messages;
    StockInWindow w(*f.db, host(), true);
    onNextDialog([&messages](QDialog* d) {
        auto* add = qobject_cast<AddArticleWindow*>(d);
        EXPECT_EQ(items(add->typeBox()), (QStringList{u"饮料"_s, u"零食"_s}));
        EXPECT_EQ(add->warningBox()->text(), u"5"_s);
        add->typeBox()->setEditText(u"饮料"_s);
        add->nameBox()->setText(u"可乐"_s);
        add->priceBox()->setText(u"3"_s);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(add->priceBox(), &out);
        EXPECT_EQ(add->priceBox()->text(), u"3.00"_s);
        clickButton(d, u"保存"_s);
        EXPECT_EQ(messages.texts(), QStringList{u"此商品名已存在,请重新输入！"_s});
        EXPECT_TRUE(add->nameBox()->text().isEmpty());
        add->typeBox()->setEditText(u"香烟"_s);
        add->nameBox()->setText(u"中华"_s);
        add->specBox()->setCurrentText(u"10"_s);
        clickButton(d, u"保存"_s);
    });
    w.addArticle();
    ASSERT_EQ(w.catalogueList()->rows()->rowCount(), 3);
    EXPECT_EQ(w.goodsList()->rows()->rowCount(), 3);
    const auto added = f.db->articleByTypeAndName(u"香烟"_s, u"中华"_s);
    ASSERT_TRUE(added);
    // The stored price drops the formatting: "3.00" is kept as "3".
    EXPECT_EQ(added->price, u"3"_s);

    messages.clear();
    // selectRow(-1) clears the selection, so edit and delete only warn.
    w.catalogueList()->selectRow(-1);
    w.editArticle();
    w.deleteArticle();
    EXPECT_EQ(messages.texts(), (QStringList{u"请选中要修改的商品！"_s, u"请选中要删除的商品！"_s}));

    // Finds the catalogue row whose id column holds the id, or -1.
    auto rowOf = [&](qint64 id) {
        for (int r = 0; r < w.catalogueList()->rows()->rowCount(); ++r)
            if (w.catalogueList()->rows()->cell(r, 0) == QString::number(id))
                return r;
        return -1;
    };
    w.catalogueList()->selectRow(rowOf(added->id));
    messages.clear();
    // Editing: an empty pack size is refused with a message, 20 is appended to the spec after a
    // backslash and the group closes, and saving reports success.
    onNextDialog([&messages](QDialog* d) {
        auto* edit = qobject_cast<EditArticleWindow*>(d);
        EXPECT_EQ(label(d, u"商品名称"_s), u"中华"_s);
        EXPECT_EQ(edit->priceBox()->text(), u"3.00"_s);
        clickButton(d, u"添加规格"_s);
        EXPECT_TRUE(edit->packSizeGroup()->isVisibleTo(d));
        edit->packSizeChoice()->setEditText(QString());
        clickButton(edit->packSizeGroup(), u"确定"_s);
        edit->packSizeChoice()->setEditText(u"20"_s);
        clickButton(edit->packSizeGroup(), u"确定"_s);
        EXPECT_FALSE(edit->packSizeGroup()->isVisibleTo(d));
        EXPECT_EQ(edit->specBox()->text(), u"10\\20"_s);
        clickButton(d, u"保存"_s);
        EXPECT_EQ(messages.texts(), (QStringList{u"没有输入数据"_s, u"修改成功！"_s}));
    });
    w.editArticle();
    EXPECT_EQ(f.db->article(added->id)->spec, u"10\\20"_s);
    EXPECT_EQ(w.catalogueList()->currentRow(), rowOf(added->id)); // still selected after the refill

    // Deleting: 可乐, which has stock, is refused. 薯片, with none, asks first: Cancel keeps it, and
    // Ok deletes it and leaves two rows.
    messages.clear();
    w.catalogueList()->selectRow(rowOf(cola));
    w.deleteArticle();
    EXPECT_EQ(messages.texts(), QStringList{u"此商品尚有库存，不能删除！"_s});
    messages.clear();
    messages.answerWith(QMessageBox::Cancel);
    w.catalogueList()->selectRow(rowOf(chips));
    w.deleteArticle();
    EXPECT_TRUE(f.db->article(chips));
    messages.answerWith(QMessageBox::Ok);
    w.deleteArticle();
    EXPECT_EQ(messages.texts().last(), u"确认真的删除此商品吗?"_s);
    EXPECT_FALSE(f.db->article(chips));
    EXPECT_EQ(w.catalogueList()->rows()->rowCount(), 2);
}

// The price is read from its leading number. A unit after it, a space, or the ideographic full
// stop as the point still give a price, shown with two decimals and stored without them. Text with
// no leading number is left as typed, and the save is refused.
TEST_F(StockIn, ANewArticlesPriceIsReadByItsLeadingNumber)
{
    MessageRecorder messages;
    const std::tuple<QString, QString, QString> cases[] = {
        // typed, the box after it loses the focus, the price stored (empty: refused)
        {u"3元"_s, u"3.00"_s, u"3"_s},
        {u"3 元"_s, u"3.00"_s, u"3"_s},
        {u"3。5"_s, u"3.50"_s, u"3.5"_s},
        {u"三元"_s, u"三元"_s, {}},
    };
    int n = 0;
    for (const auto& [typed, shown, stored] : cases) {
        // Each case gets its own name so that no save is refused as a duplicate.
        const QString name = u"新品"_s + QString::number(++n);
        messages.clear();
        AddArticleWindow add(*f.db, {u"饮料"_s});
        add.nameBox()->setText(name);
        add.priceBox()->setText(typed);
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(add.priceBox(), &out);
        EXPECT_EQ(add.priceBox()->text(), shown) << typed.toStdString();
        clickButton(&add, u"保存"_s);
        const auto article = f.db->articleByTypeAndName(u"饮料"_s, name);
        if (stored.isEmpty()) {
            EXPECT_FALSE(article) << typed.toStdString();
            EXPECT_EQ(messages.texts(), QStringList{u"请预设出售商品的单价！"_s});
            EXPECT_NE(add.result(), QDialog::Accepted);
        } else {
            ASSERT_TRUE(article) << typed.toStdString();
            EXPECT_EQ(article->price, stored) << typed.toStdString();
        }
    }
}

// The article is deleted while its edit dialog is open; saving reports the failure, and 退出 then
// closes the dialog.
TEST_F(StockIn, EditingAnArticleDeletedMeanwhileSaysItFailed)
{
    StockInWindow w(*f.db, host(), true);
    const auto& rows = w.catalogueList()->rows()->rows();
    for (int r = 0; r < rows.size(); ++r)
        if (rows[r].value(catalogue::id) == QString::number(chips))
            w.catalogueList()->selectRow(r);
    MessageRecorder messages;
    onNextDialog([this](QDialog* d) {
        ASSERT_TRUE(f.db->deleteArticle(chips)); // meanwhile, elsewhere
        clickButton(d, u"保存"_s);
        clickButton(d, u"退出"_s);
    });
    w.editArticle();
    EXPECT_EQ(messages.texts(), QStringList{u"修改失败！"_s});
    EXPECT_FALSE(f.db->article(chips));
}

// The window gets the row and the host callbacks: user, log sink and refill. A fraction of a pack
// and a huge negative count both mark the pieces in red and are refused with different messages;
// nothing moves, and no transfer or log entry is written.
TEST(ReplenishWindowTest, APackCountThatLeavesAFractionIsRefused)
{
    ShopFixture f;
    FixedClock clock{at(2024, 3, 8, 10, 0, 0)};
    const qint64 id = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, {}, {}});
    f.db->setTransfer(id, 10, 0, 0);
    QList<LogEntry> log;
    ReplenishWindow w(*f.db, {QString::number(id), u"饮料"_s, u"可乐"_s, u"10"_s, {}},
                      {[] { return u"小王"_s; }, [&](const QList<LogEntry>& e) { log += e; }, [] {}});
    MessageRecorder messages;
    for (const QString& packs : {u"1.5"_s, u"-99999999999"_s}) {
        w.packsBox()->setText(packs);
        EXPECT_TRUE(w.piecesLabel()->styleSheet().contains(u"rgb(255, 0, 0)"_s)) << packs.toStdString();
        w.confirmButton()->click();
    }
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_NE(messages.texts()[0], messages.texts()[1]); // each says why
    EXPECT_NE(w.result(), QDialog::Accepted);
    EXPECT_EQ(f.db->article(id)->warehouse, u"10"_s);
    EXPECT_EQ(f.db->article(id)->bar, u"0"_s);
    EXPECT_TRUE(f.db->transfers({at(2024, 1, 1), at(2024, 12, 31)}).isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

// With spec 12 the first pack size makes 1 pack 12 pieces, more than the warehouse's 10, so the
// pieces show red and confirm is disabled. Pack size 1 gives 1 piece, shown blue with confirm
// enabled. Packs "五" are refused, and a failed insertTransfer moves nothing. The same 10 pieces
// then move: warehouse 0, bar 10, one log entry and one refill.
TEST(ReplenishWindowTest, ConfirmOnlyWithinTheWarehouseStock)
{
    ShopFixture f;
    FixedClock clock{at(2024, 3, 8, 10, 0, 0)};
    const qint64 id = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"12"_s, {}});
    f.db->setTransfer(id, 10, 0, 0);
    QList<LogEntry> log;
    int refills = 0;
    ReplenishWindow w(*f.db, {QString::number(id), u"饮料"_s, u"可乐"_s, u"10"_s, u"12"_s},
                      {[] { return u"小王"_s; }, [&](const QList<LogEntry>& e) { log += e; }, [&] { ++refills; }});
    EXPECT_EQ(w.windowTitle(), u"加货数量输入"_s);
    EXPECT_EQ(w.piecesLabel()->text(), u"12"_s);
    EXPECT_TRUE(w.piecesLabel()->styleSheet().contains(u"rgb(255, 0, 0)"_s));
    EXPECT_FALSE(w.confirmButton()->isEnabled());
    w.packSizeBox()->setCurrentIndex(1);
    EXPECT_EQ(w.piecesLabel()->text(), u"1"_s);
    EXPECT_TRUE(w.piecesLabel()->styleSheet().contains(u"rgb(0, 0, 255)"_s));
    EXPECT_TRUE(w.confirmButton()->isEnabled());
    MessageRecorder messages;
    w.packsBox()->setText(u"五"_s);
    w.confirmButton()->click();
    EXPECT_EQ(messages.texts(), QStringList{u"加货数量必须是数字，请重新输入！"_s});
    f.db->setFaultHook([](QStringView op) { return op == u"insertTransfer"; });
    w.packsBox()->setText(u"10"_s);
    w.confirmButton()->click();
    f.db->setFaultHook({});
    EXPECT_EQ(messages.texts().last(), u"加货失败！！"_s);
    EXPECT_EQ(f.db->article(id)->warehouse, u"10"_s);
    // The packs still read 10, so this click retries the move that failed.
    w.confirmButton()->click();
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(f.db->article(id)->warehouse, u"0"_s);
    EXPECT_EQ(f.db->article(id)->bar, u"10"_s);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].event, u"吧台加货"_s);
    EXPECT_EQ(refills, 1);
}

// The whole road in the main window: a new article, a purchase, a move to the bar and a sale.
class StockRoad : public ::testing::Test {
protected:
    // Triggering 商品管理 opens the stock-in window. Its handler adds 红牛 (price 6.00, spec 24) through
    // the catalogue, enters 2 packs of 24 for 168 and saves. Each inner handler is queued inside
    // the outer one, before the call that opens its dialog.
    void addAndBuy()
    {
        MessageRecorder messages;
        onNextDialog([](QDialog* d) {
            auto* stock = qobject_cast<StockInWindow*>(d);
            ASSERT_TRUE(stock);
            onNextDialog([](QDialog* add) {
                auto* a = qobject_cast<AddArticleWindow*>(add);
                a->typeBox()->setEditText(u"饮料"_s);
                a->nameBox()->setText(u"红牛"_s);
                a->priceBox()->setText(u"6.00"_s);
                a->specBox()->setCurrentText(u"24"_s);
                clickButton(add, u"保存"_s);
            });
            stock->addArticle();
            stock->tabs()->setCurrentIndex(0);
            // The new article must be the only row of the goods list.
            ASSERT_EQ(stock->goodsList()->rows()->rowCount(), 1);
            stock->goodsList()->selectRow(0);
            onNextDialog([](QDialog* e) {
                auto* entry = qobject_cast<PurchaseEntryWindow*>(e);
                entry->packsBox()->setText(u"2"_s);
                entry->totalBox()->setText(u"168"_s);
                clickButton(e, u"确 定"_s);
            });
            stock->enterPurchase();
            clickButton(stock, u"保存"_s);
        });
        f.window().menuEntry(u"商品管理"_s)->trigger();
        EXPECT_EQ(messages.texts(), QStringList{u"恭喜！商品添加成功！"_s});
    }
    QString cell(int column) const { return f.main->goodsList()->rows()->cell(0, column); }

    ShellFixture f;
};

// 48 pieces land in the warehouse. With no row selected, the move gives an error message; moving 5
// single pieces leaves 43 and 5. Selling 1 at the counter takes it from the bar, with a subtotal
// of 6.00, and 168 / 48 = 3.5 is the price of a piece.
TEST_F(StockRoad, OwnerBuysMovesAndSells)
{
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    EXPECT_TRUE(f.window().menuEntry(u"商品入货"_s)->isEnabled());
    EXPECT_TRUE(f.window().menuEntry(u"仓库-> 吧台"_s)->isEnabled());
    addAndBuy();
    TextList* goods = f.window().goodsList();
    ASSERT_EQ(goods->rows()->rowCount(), 1);
    EXPECT_EQ(cell(goods::warehouse), u"48"_s);
    EXPECT_EQ(cell(goods::bar), u"0"_s);
    EXPECT_EQ(f.window().logList()->rows()->cell(0, 1), u"仓库进货"_s);

    {
        MessageRecorder messages;
        goods->selectRow(-1);
        f.window().menuEntry(u"吧台加货"_s)->trigger();
        EXPECT_EQ(messages.texts(), QStringList{u"请选择要加货的商品！"_s});
        EXPECT_EQ(messages.messages().first().icon, MessageIcon::Error);
    }
    goods->selectRow(0);
    onNextDialog([](QDialog* d) {
        auto* r = qobject_cast<ReplenishWindow*>(d);
        EXPECT_EQ(label(d, u"仓库存量"_s), u"48"_s);
        r->packSizeBox()->setCurrentText(u"1"_s);
        r->packsBox()->setText(u"5"_s);
        clickButton(d, u"登记按钮"_s);
    });
    f.window().menuEntry(u"仓库-> 吧台"_s)->trigger();
    EXPECT_EQ(cell(goods::warehouse), u"43"_s);
    EXPECT_EQ(cell(goods::bar), u"5"_s);
    EXPECT_EQ(goods->currentRow(), 0); // the article stays selected
    EXPECT_EQ(f.window().logList()->rows()->cell(0, 1), u"吧台加货"_s);

    // Records any message the sale shows.
    MessageRecorder quiet;
    f.window().salePanel()->quantity->setEditText(u"1"_s);
    f.window().salePanel()->add->click();
    f.window().salePanel()->checkout->click();
    EXPECT_EQ(cell(goods::warehouse), u"43"_s);
    EXPECT_EQ(cell(goods::bar), u"4"_s);
    EXPECT_EQ(cell(goods::sold), u"1"_s);
    EXPECT_EQ(cell(goods::subtotal), u"6.00"_s);
    const Article a = f.context->db->articles().first();
    EXPECT_EQ(a.purchased, u"48"_s);
    EXPECT_EQ(a.added, u"5"_s);
    EXPECT_EQ(a.purchasePrice, u"3.5"_s);
}

// The mode is set before logging in. The move to the bar is then hidden, and the same purchase
// lands in the bar with the 吧台 location.
TEST_F(StockRoad, BarOnlyPurchasesLandInTheBar)
{
    f.context->session.mode = OperatingMode::BarOnly;
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    EXPECT_FALSE(f.window().menuEntry(u"吧台加货"_s)->isVisible());
    addAndBuy();
    EXPECT_EQ(cell(goods::warehouse), u"0"_s);
    EXPECT_EQ(cell(goods::bar), u"48"_s);
    EXPECT_EQ(f.window().logList()->rows()->cell(0, 1), u"吧台进货"_s);
    EXPECT_EQ(f.context->db->purchases({at(2024, 1, 1), at(2024, 12, 31)}).first().location, u"吧台"_s);
}

// With a row selected, 商品入货 opens a stock-in window that is not modal, as a child of the main
// window, and goes straight to the entry for that article. A total of 24 for spec 12 books 12
// pieces.
TEST_F(StockRoad, RightClickPurchaseOpensBesideTheCounter)
{
    const qint64 id = f.context->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"12"_s, {}});
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    f.window().goodsList()->selectRow(0);
    onNextDialog([](QDialog* d) {
        auto* entry = qobject_cast<PurchaseEntryWindow*>(d);
        ASSERT_TRUE(entry);
        entry->totalBox()->setText(u"24"_s);
        clickButton(d, u"确 定"_s);
    });
    f.window().menuEntry(u"商品入货"_s)->trigger();
    auto* stock = f.window().findChild<StockInWindow*>();
    ASSERT_TRUE(stock);
    EXPECT_FALSE(stock->isModal());
    ASSERT_EQ(stock->pendingList()->rows()->rowCount(), 1);
    EXPECT_EQ(stock->pendingList()->rows()->cell(0, pending::id), QString::number(id));
    MessageRecorder messages;
    clickButton(stock, u"保存"_s);
    EXPECT_EQ(f.window().goodsList()->rows()->cell(0, goods::warehouse), u"12"_s);
}

// A second purchase from the goods list finds its article even when the stock-in window left open
// beside the counter filters another type.
TEST_F(StockRoad, ASecondRightClickPurchaseFindsAnArticleTheFilterHides)
{
    const qint64 cola = f.context->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 5, u"12"_s, {}});
    f.context->db->insertArticle({u"零食"_s, u"薯片"_s, u"6"_s, 5, {}, {}});
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    auto selectCola = [&] {
        const auto& rows = f.window().goodsList()->rows()->rows();
        for (int r = 0; r < rows.size(); ++r)
            if (rows[r].value(goods::id) == QString::number(cola))
                f.window().goodsList()->selectRow(r);
    };
    selectCola();
    // The first purchase is cancelled; only the window it leaves open matters.
    onNextDialog([](QDialog* d) { clickButton(d, u"取消"_s); });
    f.window().menuEntry(u"商品入货"_s)->trigger();
    auto* stock = f.window().findChild<StockInWindow*>();
    ASSERT_TRUE(stock);
    // The filter of the open window now hides 可乐.
    stock->findChild<QComboBox*>(u"类型框"_s)->setCurrentText(u"零食"_s);
    stock->refillGoods();
    ASSERT_EQ(stock->goodsList()->rows()->rowCount(), 1);

    selectCola();
    bool asked = false;
    onNextDialog([&asked](QDialog* d) {
        auto* entry = qobject_cast<PurchaseEntryWindow*>(d);
        ASSERT_TRUE(entry);
        asked = true;
        EXPECT_EQ(label(d, u"商品名称"_s), u"可乐"_s);
        entry->totalBox()->setText(u"24"_s);
        clickButton(d, u"确 定"_s);
    });
    // The second trigger uses the window still open: the entry opens for 可乐, and its line lands in
    // that window's pending list.
    f.window().menuEntry(u"商品入货"_s)->trigger();
    EXPECT_TRUE(asked);
    ASSERT_EQ(stock->pendingList()->rows()->rowCount(), 1);
    EXPECT_EQ(stock->pendingList()->rows()->cell(0, pending::id), QString::number(cola));
}

// A user whose rights string denies these entries finds each of them disabled.
TEST(StockRights, DeniedEntriesAreDisabled)
{
    // 商品入库 (7), 商品管理 (8) and 吧台加货 (13) denied.
    ShellFixture f(u"假/假/假/假/假/假/真/真/假/假/假/假/真"_s);
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    for (const QString& entry : {u"商品进货"_s, u"商品入货"_s, u"商品管理"_s, u"吧台加货"_s, u"仓库-> 吧台"_s})
        EXPECT_FALSE(f.window().menuEntry(entry)->isEnabled()) << entry.toStdString();
}

} // namespace
} // namespace tavrin
