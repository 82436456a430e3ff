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
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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
        f.context->db->setBarAndSold(cola, 10, 0);
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        f.context->session.enterBossMode();
        f.window().applyLoginState();
        TextList* goods = f.window().goodsList();
        goods->selectRow(0);
        f.window().salePanel()->quantity->setEditText(u"3"_s);
        f.window().salePanel()->add->click();
        MessageRecorder quiet;
        f.window().salePanel()->checkout->click();
        ASSERT_EQ(f.window().counter()->takings(), u"7.50"_s);
    }

    // Opens the handover window and lets act work in it; false when no window opened.
    bool inHandoverWindow(std::function<void(QDialog*)> act)
    {
        auto seen = std::make_shared<bool>(false);
        onNextDialog([seen, act = std::move(act)](QDialog* d) {
            *seen = true;
            act(d);
        });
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
        EXPECT_EQ(d->width(), HandoverWindow::kNarrow);
        EXPECT_EQ(label(u"上次交班时间"_s), u"2024-03-07 09:05:03"_s);
        EXPECT_EQ(label(u"上次交班人"_s), u"小李"_s);
        EXPECT_EQ(label(u"上次班商品销售额"_s), u"7.50元"_s);
        EXPECT_EQ(label(u"上班次网费收入"_s), u"100.00元"_s);
        EXPECT_EQ(label(u"现在时间"_s), u"2024年3月8日10时"_s);
        EXPECT_EQ(label(u"当前上班人"_s), u"小王"_s);
        EXPECT_EQ(label(u"当前班商品销售额"_s), u"7.50"_s);
        EXPECT_EQ(label(u"透明标签6"_s), u"7.50"_s);
        auto* fees = d->findChild<QLineEdit*>(u"编辑框1"_s);
        fees->setText(u"5"_s);
        EXPECT_EQ(label(u"透明标签6"_s), u"12.50"_s);
        d->findChild<QLineEdit*>(u"编辑框4"_s)->setText(u"abc"_s);
        EXPECT_EQ(label(u"透明标签6"_s), u"12.50"_s);
        // The remark holds 32 GBK bytes; 20 Chinese characters take 2 bytes each.
        d->findChild<QLineEdit*>(u"编辑框3"_s)->setText(u"一二三四五六七八九十一二三四五六七八九十"_s);
        EXPECT_EQ(label(u"透明标签14"_s), QString::number(32 - 20 * 2));
        d->findChild<QCheckBox*>(u"选择框3"_s)->setChecked(true);
        EXPECT_EQ(d->width(), HandoverWindow::kWide);
        EXPECT_TRUE(d->findChild<QPlainTextEdit*>(u"超级编辑框1"_s)->toPlainText().contains(u"当班网费："_s));
        clickButton(d, u"<<"_s);
        EXPECT_EQ(d->width(), HandoverWindow::kNarrow);
        clickButton(d, u"取 消"_s);
    });
    EXPECT_TRUE(opened);
    EXPECT_FALSE(f.window().toolbarAction(2)->isChecked());
    EXPECT_EQ(f.context->db->currentShift()->onDuty, u"小王"_s);
}

TEST_F(HandoverDesk, RefusedWhenTheClockIsNotLaterThanTheLastHandover)
{
    f.clock.set(at(2024, 3, 7, 9, 5, 3));
    MessageRecorder messages;
    f.window().toolbarAction(2)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"系统时间发生错误！请检查！"_s});
    EXPECT_FALSE(f.window().toolbarAction(2)->isChecked());
}

TEST_F(HandoverDesk, HandingOverLogsTheSuccessorIn)
{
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
    EXPECT_EQ(messages.texts(), (QStringList{u"不能交班给自己!!!"_s, u"您输入的密码不对,请重新输入."_s}));

    const Session& session = f.context->session;
    EXPECT_EQ(session.user, u"小李"_s);
    EXPECT_FALSE(session.bossMode);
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
    EXPECT_EQ(f.context->db->snapshots(record->id).value(0).subtotal, u"7.5"_s);
    EXPECT_TRUE(QFile::exists(f.context->folder.autoBackupFolder() + u"/2024年3月8日10时.mdb"_s));
}

TEST_F(HandoverDesk, AFailedHandoverKeepsEverything)
{
    MessageRecorder messages;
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
    EXPECT_EQ(f.context->log->load().size(), 1);
    EXPECT_EQ(f.context->db->article(cola)->sold, u"3"_s);
}

} // namespace
} // namespace tavrin
