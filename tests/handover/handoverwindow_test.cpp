/*
 * Drives the shell's handover window with keys and clicks and checks what it shows, what it
 * refuses and what a handover changes. The changes cover the session, the store, the log, the
 * backup folder and the receipt printer. The fixture logs 小王 in, enters boss mode and sells three
 * 可乐 through the sale panel, so each test starts with 7.50 of takings. The window is modal, so
 * each test opens it through inHandoverWindow, which schedules the work before the menu entry
 * opens the window and returns once the window is closed. A MessageRecorder catches the messages
 * the window would show.
 */
#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "dialogs.h"
#include "handover/handoverwindow.h"
#include "shellfixture.h"
#include "store/words.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// 小王 on duty in boss mode has sold 3 可乐 at 2.50; the shop has an automatic backup folder.
class HandoverDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        cola = f.context->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
        // 10 at the bar and none sold before the sale below.
        f.context->db->setBarAndSold(cola, 10, 0);
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        f.context->session.enterBossMode();
        f.window().applyLoginState();
        TextList* goods = f.window().goodsList();
        goods->selectRow(0);
        // Selling three of row 0 at 2.50 makes the 7.50 of takings the tests expect.
        f.window().salePanel()->quantity->setEditText(u"3"_s);
        f.window().salePanel()->add->click();
        // Catches whatever message the checkout shows, so SetUp goes on.
        MessageRecorder quiet;
        f.window().salePanel()->checkout->click();
        ASSERT_EQ(f.window().counter()->takings(), u"7.50"_s);
    }

    // Opens the handover window and lets act work in it; false when no window opened.
    bool inHandoverWindow(std::function<void(QDialog*)> act)
    {
        // The flag is shared with the scheduled callback, which may still run after this call
        // returns.
        auto seen = std::make_shared<bool>(false);
        onNextDialog([seen, act = std::move(act)](QDialog* d) {
            *seen = true;
            act(d);
        });
        // The entry runs the modal window, so this returns only after act has closed it, or at
        // once when no window opened.
        f.window().menuEntry(u"交班"_s)->trigger();
        return *seen;
    }

    ShellFixture f;
    qint64 cola = 0;
};

TEST_F(HandoverDesk, WindowShowsTheShiftsAndAddsUpTheTakings)
{
    const bool opened = inHandoverWindow([](QDialog* d) {
        auto label = [d](const QString& name) { return d->findChild<QLabel*>(name)->text(); };
        EXPECT_EQ(d->windowTitle(), u"交班结算情况："_s);
        // The window opens narrow. Ticking 选择框3 widens it to show the receipt preview in 超级编辑框1,
        // and << narrows it again.
        EXPECT_EQ(d->width(), HandoverWindow::kNarrow);
        EXPECT_EQ(label(u"上次交班时间"_s), u"2024-03-07 09:05:03"_s);
        EXPECT_EQ(label(u"上次交班人"_s), u"小李"_s);
        EXPECT_EQ(label(u"上次班商品销售额"_s), u"7.50元"_s);
        EXPECT_EQ(label(u"上班次网费收入"_s), u"100.00元"_s);
        EXPECT_EQ(label(u"现在时间"_s), u"2024年3月8日10时"_s);
        EXPECT_EQ(label(u"当前上班人"_s), u"小王"_s);
        EXPECT_EQ(label(u"当前班商品销售额"_s), u"7.50"_s);
        // 透明标签6 adds the typed income to the goods takings, 7.50 then 7.50 + 5 = 12.50; unreadable
        // text in 编辑框4 leaves it unchanged.
        EXPECT_EQ(label(u"透明标签6"_s), u"7.50"_s);
        auto* fees = d->findChild<QLineEdit*>(u"编辑框1"_s);
        fees->setText(u"5"_s);
        EXPECT_EQ(label(u"透明标签6"_s), u"12.50"_s);
        d->findChild<QLineEdit*>(u"编辑框4"_s)->setText(u"abc"_s);
        EXPECT_EQ(label(u"透明标签6"_s), u"12.50"_s);
        // The remark holds 32 GBK bytes; 20 Chinese characters take 2 bytes each.
        d->findChild<QLineEdit*>(u"编辑框3"_s)->setText(u"一二三四五六七八九十一二三四五六七八九十"_s);
        // Text set directly is not cut, so the label shows 32 − 40 = −8.
        EXPECT_EQ(label(u"透明标签14"_s), QString::number(32 - 20 * 2));
        d->findChild<QCheckBox*>(u"选择框3"_s)->setChecked(true);
        EXPECT_EQ(d->width(), HandoverWindow::kWide);
        EXPECT_TRUE(d->findChild<QPlainTextEdit*>(u"超级编辑框1"_s)->toPlainText().contains(u"当班网费："_s));
        clickButton(d, u"<<"_s);
        EXPECT_EQ(d->width(), HandoverWindow::kNarrow);
        clickButton(d, u"取 消"_s);
    });
    EXPECT_TRUE(opened);
    // Cancelling leaves toolbar action 2 unchecked and 小王 on duty.
    EXPECT_FALSE(f.window().toolbarAction(2)->isChecked());
    EXPECT_EQ(f.context->db->currentShift()->onDuty, u"小王"_s);
}

TEST_F(HandoverDesk, RefusedWhenTheClockIsNotLaterThanTheLastHandover)
{
    // A clock equal to the last handover is refused too; the window never opens and the action
    // stays unchecked.
    f.clock.set(at(2024, 3, 7, 9, 5, 3));
    MessageRecorder messages;
    f.window().toolbarAction(2)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"系统时间发生错误！请检查！"_s});
    EXPECT_FALSE(f.window().toolbarAction(2)->isChecked());
}

TEST_F(HandoverDesk, HandingOverLogsTheSuccessorIn)
{
    // With automatic backup on, 选择框4 starts ticked, and the handover writes a backup named after
    // its moment.
    f.context->settings.write(keys::autoBackup, kTrue);
    MessageRecorder messages;
    inHandoverWindow([](QDialog* d) {
        auto* successor = d->findChild<QComboBox*>(u"用户名框"_s);
        EXPECT_TRUE(d->findChild<QCheckBox*>(u"选择框4"_s)->isChecked());
        successor->setEditText(u"小王"_s);
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"1111"_s);
        clickButton(d, u"确 定"_s); // to himself: refused
        successor->setEditText(u"小李"_s);
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"2223"_s);
        clickButton(d, u"确 定"_s); // wrong password: refused, box emptied
        EXPECT_TRUE(d->findChild<QLineEdit*>(u"密码框"_s)->text().isEmpty());
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"2222"_s);
        d->findChild<QLineEdit*>(u"编辑框1"_s)->setText(u"88"_s);
        clickButton(d, u"确 定"_s);
    });
    // Only the two refusals produce messages; the handover itself shows none.
    EXPECT_EQ(messages.texts(), (QStringList{u"不能交班给自己!!!"_s, u"您输入的密码不对,请重新输入."_s}));

    const Session& session = f.context->session;
    EXPECT_EQ(session.user, u"小李"_s);
    EXPECT_FALSE(session.bossMode);
    // The successor is logged in with all rights denied and boss mode off, and the mode label,
    // status bar, log and takings all start afresh.
    EXPECT_EQ(session.flags, allDeniedFlags());
    EXPECT_EQ(session.shift.previousPerson, u"小王"_s);
    EXPECT_EQ(session.shift.lastHandoverTime, u"2024-03-08 10:00:00"_s);
    EXPECT_EQ(f.window().modeLabel()->text(), u"吧台销售记录状态"_s);
    EXPECT_EQ(f.window().toolbarAction(0)->text(), u"进入老板模式"_s);
    EXPECT_FALSE(f.window().toolbarAction(2)->isChecked());
    EXPECT_EQ(f.window().statusText(1), u"小李"_s);
    EXPECT_EQ(f.window().logList()->rows()->rowCount(), 0);
    EXPECT_TRUE(f.context->log->load().isEmpty());
    EXPECT_EQ(f.window().goodsList()->rows()->cell(0, goods::sold), u"0"_s);
    EXPECT_EQ(f.window().counter()->takings(), u"0.00"_s);
    const auto record = f.context->db->handoverRecord(u"JB202403081000r00"_s);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->fees, u"88"_s);
    EXPECT_EQ(record->goods, u"7.5"_s);
    // value(0) gives an empty snapshot when none was written, so the check fails instead of
    // reading out of range.
    EXPECT_EQ(f.context->db->snapshots(record->id).value(0).subtotal, u"7.5"_s);
    EXPECT_TRUE(QFile::exists(f.context->folder.autoBackupFolder() + u"/2024年3月8日10时.mdb"_s));
}

// The POS box prints the receipt to the printer the settings name: here a file standing for the
// printer's device.
TEST_F(HandoverDesk, ThePosBoxPrintsTheReceiptToTheReceiptPrinter)
{
    const QString device = f.dir.filePath(u"pos-printer"_s);
    // The receipt printer setting names a plain file, so the printed receipt can be read back.
    f.context->settings.write(keys::receiptPrinter, device);
    MessageRecorder messages;
    ASSERT_TRUE(inHandoverWindow([](QDialog* d) {
        auto* pos = d->findChild<QCheckBox*>(u"选择框1"_s);
        // Clicking only when unticked leaves the box ticked whatever its starting state.
        if (!pos->isChecked())
            pos->click();
        d->findChild<QComboBox*>(u"用户名框"_s)->setEditText(u"小李"_s);
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"2222"_s);
        clickButton(d, u"确 定"_s);
    }));
    ASSERT_EQ(f.context->session.user, u"小李"_s);
    QFile printed(device);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    // The receipt is written in the local 8-bit encoding, so it is decoded the same way.
    const QString text = fromLocal8(printed.readAll());
    EXPECT_TRUE(text.contains(u"小王"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"7.50"_s)) << text.toStdString();
    EXPECT_TRUE(f.context->settings.isTrue(keys::printReceipt)); // the box's choice is kept
}

TEST_F(HandoverDesk, AFailedHandoverKeepsEverything)
{
    MessageRecorder messages;
    // A failing resetShiftCounters must undo the whole handover. The window stays open for a retry
    // or cancel, and the session, boss mode, duty, log and 可乐's sold count all remain.
    f.context->db->setFaultHook([](QStringView op) { return op == u"resetShiftCounters"; });
    inHandoverWindow([](QDialog* d) {
        d->findChild<QComboBox*>(u"用户名框"_s)->setEditText(u"小李"_s);
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"2222"_s);
        clickButton(d, u"确 定"_s);
        EXPECT_TRUE(d->isVisible());
        clickButton(d, u"取 消"_s);
    });
    f.context->db->setFaultHook({});
    EXPECT_EQ(messages.texts(), QStringList{u"交班失败！！！"_s});
    EXPECT_EQ(f.context->session.user, u"小王"_s);
    EXPECT_TRUE(f.context->session.bossMode);
    EXPECT_EQ(f.context->db->currentShift()->onDuty, u"小王"_s);
    // The one log entry is the sale from SetUp.
    EXPECT_EQ(f.context->log->load().size(), 1);
    EXPECT_EQ(f.context->db->article(cola)->sold, u"3"_s);
}

// Closes and notes every modal window that opens over the handover window while it lives.
class StrayWindows {
public:
    // Polls every 30 ms from the event loop that runs inside the handover window's exec(). The
    // titles it notes let a test check that nothing else opened.
    explicit StrayWindows(QDialog* handover)
    {
        m_timer.setInterval(30);
        QObject::connect(&m_timer, &QTimer::timeout, [this, handover] {
            auto* top = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // The handover window itself is skipped, and any other modal window is rejected so it
            // cannot block the test.
            if (top && top != handover) {
                titles << top->windowTitle();
                top->reject();
            }
        });
        m_timer.start();
    }
    QStringList titles;

private:
    QTimer m_timer;
};

// Enter steps through the boxes of the window; none opens a query; in the password box it hands over.
TEST_F(HandoverDesk, EnterMovesOnThroughTheBoxesAndHandsOverFromTheLast)
{
    MessageRecorder messages;
    QStringList strays;
    inHandoverWindow([&strays](QDialog* d) {
        StrayWindows stray(d);
        auto* ok = d->findChild<QPushButton*>(u"确 定"_s);
        // Only 确 定 may be the default button; any other default or auto-default button would be
        // clicked by Enter in a box.
        EXPECT_TRUE(ok->isDefault());
        for (auto* link : d->findChildren<QPushButton*>()) {
            if (link != ok) {
                EXPECT_FALSE(link->isDefault() || link->autoDefault()) << link->text().toStdString();
            }
        }
        // Enter order: 编辑框1, 编辑框2, then 编辑框4 before 编辑框3, then 用户名框 and 密码框.
        const std::pair<QString, QString> steps[] = {
            {u"编辑框1"_s, u"编辑框2"_s},  {u"编辑框2"_s, u"编辑框4"_s}, {u"编辑框4"_s, u"编辑框3"_s},
            {u"编辑框3"_s, u"用户名框"_s}, {u"用户名框"_s, u"密码框"_s},
        };
        for (const auto& [from, to] : steps) {
            auto* box = d->findChild<QWidget*>(from);
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            // The window must stay open at each step, since Enter may hand over only from the
            // password box.
            ASSERT_TRUE(d->isVisible()) << from.toStdString();
            ASSERT_TRUE(d->focusWidget()) << from.toStdString();
            EXPECT_EQ(d->focusWidget()->objectName(), to) << from.toStdString();
        }
        // The keypad's Enter does the same.
        auto* fees = d->findChild<QLineEdit*>(u"编辑框1"_s);
        fees->setText(u"5"_s);
        QTest::keyClick(fees, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(d->focusWidget()->objectName(), u"编辑框2"_s);
        // Leaving the box by Enter also formats its amount with two decimals.
        EXPECT_EQ(fees->text(), u"5.00"_s);

        // An empty successor: refused, the window stays.
        auto* password = d->findChild<QLineEdit*>(u"密码框"_s);
        // Enter in the password box with no successor yet is refused with 请接班人!!, and the window
        // stays open.
        QTest::keyClick(password, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        d->findChild<QComboBox*>(u"用户名框"_s)->setEditText(u"小李"_s);
        password->setText(u"2222"_s);
        QTest::keyClick(password, Qt::Key_Return);
        // Lets pending timers run, so a window opened by the handover would still be caught before
        // the titles are copied.
        QApplication::processEvents();
        // Copied out because stray is destroyed when this callback ends.
        strays = stray.titles;
    });
    EXPECT_EQ(strays, QStringList{});
    EXPECT_EQ(messages.texts(), QStringList{u"请接班人!!"_s});
    EXPECT_EQ(f.context->session.user, u"小李"_s);
}

TEST_F(HandoverDesk, TheSuccessorIsChosenWithTheArrowKeys)
{
    MessageRecorder messages;
    inHandoverWindow([](QDialog* d) {
        auto* successor = d->findChild<QComboBox*>(u"用户名框"_s);
        // Its typing part has a name of its own for screen readers.
        EXPECT_EQ(successor->lineEdit()->accessibleName(), u"接班人用户名"_s);
        // The list is there from the start; nobody is chosen yet.
        EXPECT_EQ(successor->count(), 2);
        EXPECT_EQ(successor->currentText(), QString());
        // Down from nothing picks the first name and stops at the last, and Up goes back.
        const std::pair<Qt::Key, QString> keys[] = {
            {Qt::Key_Down, u"小王"_s}, {Qt::Key_Down, u"小李"_s}, {Qt::Key_Down, u"小李"_s},
            {Qt::Key_Up, u"小王"_s},   {Qt::Key_Down, u"小李"_s},
        };
        for (const auto& [key, name] : keys) {
            QTest::keyClick(successor, key);
            EXPECT_EQ(successor->currentText(), name);
        }
        // Enter neither adds the name to the list nor hands over: it goes on to the password.
        QTest::keyClick(successor, Qt::Key_Return);
        EXPECT_EQ(successor->count(), 2);
        EXPECT_EQ(d->focusWidget()->objectName(), u"密码框"_s);
        auto* password = d->findChild<QLineEdit*>(u"密码框"_s);
        QTest::keyClicks(password, u"2222"_s);
        QTest::keyClick(password, Qt::Key_Return);
    });
    // No message at all: the chosen name and password hand over at the first try.
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(f.context->session.user, u"小李"_s);
}

TEST_F(HandoverDesk, TypingStopsWhenTheRemarkIsFull)
{
    inHandoverWindow([](QDialog* d) {
        auto* remark = d->findChild<QLineEdit*>(u"编辑框3"_s);
        auto bytesLeft = [d] { return d->findChild<QLabel*>(u"透明标签14"_s)->text(); };
        EXPECT_EQ(bytesLeft(), u"32"_s);
        // Typing is cut at 32 bytes, so 40 ASCII letters leave 32 in the box.
        QTest::keyClicks(remark, QString(40, u'a'));
        EXPECT_EQ(remark->text(), QString(32, u'a'));
        EXPECT_EQ(bytesLeft(), u"0"_s);
        remark->clear();
        // Chinese text comes whole through the input method: a character that no longer fits is refused.
        remark->insert(u"一二三四五六七八九十一二三四五"_s); // 30 bytes
        remark->insert(u"a"_s);
        // 30 bytes plus 1 for a leave 1, so 六, which needs 2, is refused whole, while b still
        // fits.
        EXPECT_EQ(bytesLeft(), u"1"_s);
        remark->insert(u"六"_s);
        EXPECT_EQ(remark->text(), u"一二三四五六七八九十一二三四五a"_s);
        remark->insert(u"b"_s);
        EXPECT_EQ(bytesLeft(), u"0"_s);
        clickButton(d, u"取 消"_s);
    });
}

// The drawer counted at the handover: 7.50 taken in cash this shift and 5.00 of internet fees. A
// denomination box holding what is not a number, a float above the count and a difference beyond
// the tolerance without a remark are refused with what was typed kept; the count is then booked
// with the handover, and the next handover starts from the float it left.
TEST_F(HandoverDesk, TheCashCountIsCheckedShownAndHandedOverWithTheFloat)
{
    MessageRecorder messages;
    ASSERT_TRUE(inHandoverWindow([](QDialog* d) {
        auto label = [d](const QString& name) { return d->findChild<QLabel*>(name)->text(); };
        auto box = [d](const QString& name) { return d->findChild<QLineEdit*>(name); };
        // No earlier count left a float, so 应有现金 starts at the 7.50 taken in cash. By default all
        // income counts as cash, so the 5.00 of fees then adds to it.
        EXPECT_EQ(label(u"上班留存"_s), u"0.00元"_s);
        EXPECT_EQ(label(u"收款方式现金"_s), u"7.50"_s);
        EXPECT_EQ(label(u"收款方式微信"_s), u"0.00"_s);
        EXPECT_EQ(label(u"应有现金"_s), u"7.50元"_s);
        box(u"编辑框1"_s)->setText(u"5"_s);
        EXPECT_EQ(label(u"应有现金"_s), u"12.50元"_s);

        // A count that is not a whole number refuses the handover and keeps what was typed.
        box(u"面额10元张数"_s)->setText(u"一"_s);
        d->findChild<QComboBox*>(u"用户名框"_s)->setEditText(u"小李"_s);
        box(u"密码框"_s)->setText(u"2222"_s);
        clickButton(d, u"确 定"_s);
        EXPECT_EQ(box(u"面额10元张数"_s)->text(), u"一"_s) << "nothing typed is lost";
        EXPECT_TRUE(d->isVisible());

        box(u"面额10元张数"_s)->setText(u"1"_s);
        // Once a denomination holds a count, 实点现金 becomes their read-only sum. One 10 note gives
        // 10.00, which against 12.50 is 2.50 short.
        EXPECT_EQ(box(u"实点现金"_s)->text(), u"10.00"_s);
        EXPECT_TRUE(box(u"实点现金"_s)->isReadOnly());
        EXPECT_EQ(label(u"差额"_s), u"-2.50元（短款）"_s);
        EXPECT_TRUE(d->findChild<QLabel*>(u"差额"_s)->styleSheet().contains(u"#c00000"_s)) << "red when short";
        // A float above 实点现金 is refused. 5 is accepted and leaves 10.00 − 5.00 = 5.00 handed in,
        // but the −2.50 difference exceeds the 0.50 tolerance with no remark, so the next click is
        // refused too.
        box(u"留存备用金"_s)->setText(u"20"_s);
        clickButton(d, u"确 定"_s);
        box(u"留存备用金"_s)->setText(u"5"_s);
        EXPECT_EQ(label(u"上交"_s), u"5.00元"_s);
        clickButton(d, u"确 定"_s);
        EXPECT_TRUE(d->isVisible());

        box(u"编辑框3"_s)->setText(u"少2.5元"_s);
        d->findChild<QCheckBox*>(u"选择框3"_s)->setChecked(true);
        const QString receipt = d->findChild<QPlainTextEdit*>(u"超级编辑框1"_s)->toPlainText();
        // Each line is padded to 32 GBK bytes: 商品现金： is 10 bytes, plus 18 spaces and 4 for 7.50,
        // and 差    额： is 10 bytes, plus 17 spaces and 5 for −2.50.
        EXPECT_TRUE(receipt.contains(u"商品现金："_s + QString(18, u' ') + u"7.50"_s)) << receipt.toStdString();
        EXPECT_TRUE(receipt.contains(u"差    额："_s + QString(17, u' ') + u"-2.50"_s)) << receipt.toStdString();
        clickButton(d, u"确 定"_s);
    }));
    EXPECT_EQ(messages.texts(), (QStringList{u"面额 10 元的张数应是整数！"_s, u"留存备用金应在0和实点现金之间！"_s,
                                             u"现金差额 -2.50 元超过允许的 0.50 元，请在备注中写明原因！"_s}));
    ASSERT_EQ(f.context->session.user, u"小李"_s);
    const auto first = f.context->db->cashCount(u"JB202403081000r00"_s);
    ASSERT_TRUE(first && *first);
    // Booked in cents: 1250 expected, 1000 counted, 500 kept as float and 500 handed in; the
    // denomination text holds only the one nonzero count.
    EXPECT_EQ((*first)->expected, 1250);
    EXPECT_EQ((*first)->counted, 1000);
    EXPECT_EQ((*first)->difference, -250);
    EXPECT_EQ((*first)->floatOut, 500);
    EXPECT_EQ((*first)->handedIn, 500);
    EXPECT_EQ((*first)->denominations, u"10:1"_s);

    // The next shift: 小李 starts from the 5.00 left and types 实点现金 directly.
    f.clock.set(at(2024, 3, 8, 22));
    ASSERT_TRUE(inHandoverWindow([](QDialog* d) {
        EXPECT_EQ(d->findChild<QLabel*>(u"上班留存"_s)->text(), u"5.00元"_s);
        EXPECT_EQ(d->findChild<QLabel*>(u"应有现金"_s)->text(), u"5.00元"_s);
        // With no denominations, 实点现金 can be typed directly, and the count is booked without
        // denomination text.
        d->findChild<QLineEdit*>(u"实点现金"_s)->setText(u"5"_s);
        EXPECT_EQ(d->findChild<QLabel*>(u"差额"_s)->text(), u"0.00元"_s);
        d->findChild<QComboBox*>(u"用户名框"_s)->setEditText(u"小王"_s);
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"1111"_s);
        clickButton(d, u"确 定"_s);
    }));
    ASSERT_EQ(f.context->session.user, u"小王"_s);
    const auto second = f.context->db->cashCount(u"JB202403082200r00"_s);
    ASSERT_TRUE(second && *second);
    EXPECT_EQ((*second)->floatIn, 500);
    EXPECT_EQ((*second)->difference, 0);
    EXPECT_TRUE((*second)->denominations.isEmpty());
}

// Enter steps through the count down to the remark; the setting cashnet decides which other
// income the drawer should hold; an empty count hands over without a count and prints none.
TEST_F(HandoverDesk, TheCountIsTypedFromTheKeyboardAndCashnetChoosesTheIncomeInCash)
{
    // Only 点卡收入 counts as cash, so 应有现金 is 7.50 + 2 = 9.50, and the 5 of fees stays out.
    f.context->settings.write(keys::cashNet, u"点卡收入"_s);
    MessageRecorder messages;
    ASSERT_TRUE(inHandoverWindow([](QDialog* d) {
        auto box = [d](const QString& name) { return d->findChild<QLineEdit*>(name); };
        auto label = [d](const QString& name) { return d->findChild<QLabel*>(name)->text(); };
        box(u"编辑框1"_s)->setText(u"5"_s);
        box(u"编辑框2"_s)->setText(u"2"_s);
        EXPECT_EQ(label(u"应有现金"_s), u"9.50元"_s) << "the fees are not taken in cash here";
        box(u"面额5元张数"_s)->setText(u"1"_s);
        // One count in 面额5元张数 makes 实点现金 the sum, so Enter in the last denomination skips it and
        // goes to 留存备用金.
        const std::pair<QString, QString> steps[] = {
            {u"面额100元张数"_s, u"面额50元张数"_s},  {u"面额50元张数"_s, u"面额20元张数"_s},
            {u"面额0.5元张数"_s, u"面额0.1元张数"_s}, {u"面额0.1元张数"_s, u"留存备用金"_s}, // 实点现金 is the sum
            {u"留存备用金"_s, u"编辑框3"_s},
        };
        for (const auto& [from, to] : steps) {
            QLineEdit* at = box(from);
            at->setFocus();
            QTest::keyClick(at, Qt::Key_Return);
            ASSERT_TRUE(d->focusWidget()) << from.toStdString();
            EXPECT_EQ(d->focusWidget()->objectName(), to) << from.toStdString();
        }
        // Emptied again, the count is left out: the handover goes on as without one.
        box(u"面额5元张数"_s)->clear();
        EXPECT_TRUE(box(u"实点现金"_s)->text().isEmpty());
        EXPECT_FALSE(box(u"实点现金"_s)->isReadOnly());
        d->findChild<QCheckBox*>(u"选择框3"_s)->setChecked(true);
        const QString receipt = d->findChild<QPlainTextEdit*>(u"超级编辑框1"_s)->toPlainText();
        EXPECT_TRUE(receipt.contains(u"商品现金："_s)) << receipt.toStdString();
        EXPECT_FALSE(receipt.contains(u"实点现金："_s)) << receipt.toStdString();
        d->findChild<QComboBox*>(u"用户名框"_s)->setEditText(u"小李"_s);
        box(u"密码框"_s)->setText(u"2222"_s);
        clickButton(d, u"确 定"_s);
    }));
    // No message: an empty count is not a refusal.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
    ASSERT_EQ(f.context->session.user, u"小李"_s);
    EXPECT_FALSE(f.context->db->cashCount(u"JB202403081000r00"_s).value());
}

} // namespace
} // namespace tavrin
