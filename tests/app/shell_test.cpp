#include "app/loginwindow.h"
#include "dialogs.h"
#include "history/historywindow.h"
#include "shellfixture.h"
#include "stock/stockin.h"
#include "stock/stockinwindow.h"
#include "stockview/stockdetailwindow.h"
#include "store/words.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

const QStringList kGovernedMenuEntries = {u"初始化数据"_s, u"老板密码修改"_s, u"销售查询"_s, u"库存状态"_s,
                                          u"交班情况"_s,   u"商品进货"_s,     u"商品管理"_s, u"入货查询"_s,
                                          u"销售统计"_s,   u"数据还原"_s,     u"吧台加货"_s};
const QStringList kOpenToAll = {u"交班"_s,     u"软件设置"_s,      u"数据备份"_s,
                                u"关闭退出"_s, u"员工密码/管理"_s, u"交班清点"_s};

QStringList enabledGoverned(MainWindow& w)
{
    QStringList enabled;
    for (const QString& entry : kGovernedMenuEntries + QStringList{u"仓库-> 吧台"_s, u"商品入货"_s})
        if (w.menuEntry(entry)->isEnabled())
            enabled << entry;
    if (w.toolbarAction(9)->isEnabled())
        enabled << u"button 9"_s;
    return enabled;
}

// ---------------------------------------------------------------- login window

struct LoginCase {
    QString name;
    QString password;
    QString message; // empty when the login succeeds
};

TEST(LoginWindow, OffersThePersonOnDutyAndTheOwner)
{
    ShellFixture f;
    LoginWindow login(*f.context->db, f.context->session, u"168"_s);
    auto* names = login.findChild<QComboBox*>(u"用户名框"_s);
    ASSERT_EQ(names->count(), 2);
    EXPECT_EQ(names->itemText(0), u"小王"_s);
    EXPECT_EQ(names->itemText(1), u"BOSS"_s);
    EXPECT_EQ(names->currentIndex(), 0);
    EXPECT_EQ(login.findChild<QLabel*>(u"透明标签1"_s)->text(), u"[ 小王 ]尚没交班！登陆后继续值班或交班。"_s);
    EXPECT_TRUE(login.findChild<QLineEdit*>(u"密码框"_s)->text().isEmpty()); // never the initial password
    EXPECT_EQ(login.windowTitle(), u"Tavrin Admin[登陆]"_s);
}

TEST(LoginWindow, RefusesWrongPasswordsAndAcceptsRightOnes)
{
    const LoginCase cases[] = {
        {u"小王"_s, u"1112"_s, u"您输入的密码不对,请重新输入."_s},
        {u"小王"_s, u""_s, u"您输入的密码不对,请重新输入."_s},
        {u"BOSS"_s, u"1111"_s, u"您输入的老板密码不对,请重新输入."_s},
        {u"BOSS"_s, u"168 "_s, u"您输入的老板密码不对,请重新输入."_s},
        {u"小王"_s, u"1111"_s, {}},
        {u"BOSS"_s, u"168"_s, {}},
    };
    for (const LoginCase& c : cases) {
        ShellFixture f;
        MessageRecorder messages;
        // The owner's password is no longer the initial one (000), which would ask for a new one.
        LoginWindow login(*f.context->db, f.context->session, u"000"_s);
        login.findChild<QComboBox*>(u"用户名框"_s)->setCurrentText(c.name);
        auto* password = login.findChild<QLineEdit*>(u"密码框"_s);
        password->setText(c.password);
        login.findChild<QPushButton*>(u"登陆按钮"_s)->click();
        const std::string what = QString(c.name + u'/' + c.password).toStdString();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.messages().isEmpty()) << what;
            EXPECT_EQ(login.result(), QDialog::Accepted) << what;
            EXPECT_EQ(f.context->session.user, c.name) << what;
        } else {
            EXPECT_EQ(messages.texts(), QStringList{c.message}) << what;
            EXPECT_EQ(messages.messages().value(0).icon, MessageIcon::None);
            EXPECT_NE(login.result(), QDialog::Accepted) << what;
            EXPECT_TRUE(password->text().isEmpty()) << what;
            EXPECT_FALSE(f.context->session.loggedIn()) << what;
        }
    }
}

TEST(Session, NobodyLogsInWithoutANameOrAStaffAccount)
{
    ShellFixture f;
    EXPECT_EQ(f.context->session.login(*f.context->db, QString(), u"1111"_s), LoginResult::NoName);
    // A person on duty without a staff account: the empty stored password never matches.
    EXPECT_EQ(f.context->session.login(*f.context->db, u"值班员"_s, QString()), LoginResult::WrongStaffPassword);
    EXPECT_FALSE(f.context->session.loggedIn());
}

// ---------------------------------------------------------------- rights and boss mode

TEST(Rights, FlagsOpenExactlyTheirEntries)
{
    const std::pair<QString, QStringList> cases[] = {
        {allDeniedFlags(), {}},
        {u"假/真/真/真/假/真/真/真/真/真/真/真/真"_s, {u"初始化数据"_s, u"库存状态"_s, u"button 9"_s}},
        {u"真/真/真/真/真/真/假/真/真/真/真/真/假"_s, {u"商品进货"_s, u"吧台加货"_s, u"仓库-> 吧台"_s, u"商品入货"_s}},
        {allGrantedFlags(), kGovernedMenuEntries + QStringList{u"仓库-> 吧台"_s, u"商品入货"_s, u"button 9"_s}},
    };
    for (const auto& [flags, expected] : cases) {
        ShellFixture f(flags);
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        EXPECT_EQ(enabledGoverned(f.window()), expected) << flags.toStdString();
        for (const QString& entry : kOpenToAll)
            EXPECT_TRUE(f.window().menuEntry(entry)->isEnabled()) << entry.toStdString();
        for (int button : {0, 2, 3, 5, 6, 7, 11, 12, 14, 15})
            EXPECT_TRUE(f.window().toolbarAction(button)->isEnabled()) << button;
        EXPECT_EQ(f.context->session.rightsSwitch, flagGranted(flags, 3));
        EXPECT_EQ(f.context->session.staffSwitch, flagGranted(flags, 11));
    }
}

TEST(Rights, NoWayLeadsIntoTheHandoverHistoryWithoutItsRight)
{
    ShellFixture f(allDeniedFlags());
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MessageRecorder messages;
    // This shift's replenishment is open to everyone; its link to every shift's history is not.
    bool seen = false;
    onNextDialog([&seen](QDialog* d) {
        seen = true;
        clickButton(d, u"历史加货查询"_s);
    });
    f.window().toolbarAction(5)->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(messages.texts(), QStringList{u"您没有使用该功能的权限！"_s});
    EXPECT_TRUE(f.window().findChildren<HandoverHistoryWindow*>().isEmpty());
}

TEST(Rights, WindowsLeftOpenFollowTheUserWhoIsLoggedIn)
{
    ShellFixture f(allDeniedFlags());
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    f.context->session.enterBossMode();
    f.window().applyLoginState();
    f.window().toolbarAction(9)->trigger(); // the stock view, not modal
    ASSERT_EQ(f.window().findChildren<StockDetailWindow*>().size(), 1);
    ASSERT_TRUE(f.window().findChildren<StockDetailWindow*>()[0]->isVisible());

    f.window().toolbarAction(0)->trigger(); // boss mode off
    ASSERT_FALSE(f.context->session.bossMode);
    for (auto* window : f.window().findChildren<StockDetailWindow*>())
        EXPECT_FALSE(window->isVisible());
}

// The stock-in window of "商品入货", opened in boss mode beside the counter of a member without
// any right, with one pending line of a free sample (its total is 0).
struct StockInBesideTheCounter {
    StockInBesideTheCounter()
    {
        cola = f.context->db->insertArticle({u"饮料"_s, u"可乐"_s, u"2.50"_s, 0, {}, {}});
        EXPECT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        f.context->session.enterBossMode();
        f.window().applyLoginState();
        f.window().goodsList()->selectRow(0);
        onNextDialog([](QDialog* d) { d->reject(); }); // the purchase entry, left
        f.window().menuEntry(u"商品入货"_s)->trigger();
        window = f.window().findChild<StockInWindow*>();
        EXPECT_TRUE(window && window->isVisible());
        if (window)
            window->pendingList()->rows()->insertAtTop(
                pendingLine(QString::number(cola), u"可乐"_s, u"饮料"_s, u"1"_s, u"24"_s, u"0"_s));
    }
    ShellFixture f{allDeniedFlags()};
    qint64 cola = 0;
    StockInWindow* window = nullptr;
};

TEST(Rights, AStockInWindowLeftOpenAsksForTheRightWhenItBooks)
{
    StockInBesideTheCounter s;
    ASSERT_TRUE(s.window);
    s.f.window().toolbarAction(0)->trigger(); // boss mode off: 小王 may not book purchases
    ASSERT_FALSE(s.f.context->session.bossMode);
    MessageRecorder messages;
    s.window->save();
    EXPECT_EQ(messages.texts(), QStringList{u"您没有使用该功能的权限！"_s});
    EXPECT_EQ(s.f.context->db->article(s.cola)->warehouse, u"0"_s);
    EXPECT_EQ(s.window->pendingList()->rows()->rowCount(), 1);
}

TEST(MainWindow, EndingAsksAWindowWithPendingLinesFirst)
{
    StockInBesideTheCounter s;
    ASSERT_TRUE(s.window);
    bool ended = false;
    s.f.window().setExitHandler([&](int) { ended = true; });
    {
        MessageRecorder messages;
        messages.answerWith(QMessageBox::Cancel);
        s.f.window().requestClose();
        EXPECT_EQ(messages.texts(), QStringList{u"商品数据还没有保存，是否保存此次进货！！！"_s});
    }
    EXPECT_FALSE(ended);
    EXPECT_TRUE(s.window->isVisible());
    EXPECT_EQ(s.window->pendingList()->rows()->rowCount(), 1);

    // Booked first, then the exit window as always.
    MessageRecorder messages;
    messages.answerWith(QMessageBox::Yes);
    onNextDialog([](QDialog* d) { clickButton(d, u"直接退出"_s); });
    s.f.window().requestClose();
    EXPECT_TRUE(ended);
    // The program closed its connection on ending: read the shop as the next start would.
    const auto shop = ShopDatabase::open(s.f.context->folder.database());
    ASSERT_TRUE(shop);
    ASSERT_TRUE(shop->article(s.cola));
    EXPECT_EQ(shop->article(s.cola)->warehouse, u"24"_s);
}

TEST(BossMode, OwnerLoginOpensEverything)
{
    ShellFixture f(allDeniedFlags());
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    MainWindow& w = f.window();
    EXPECT_TRUE(f.context->session.bossMode);
    EXPECT_EQ(w.modeLabel()->text(), u"<你已进入老板模式>"_s);
    EXPECT_EQ(w.toolbarAction(0)->text(), u"退出老板模式"_s);
    EXPECT_TRUE(w.toolbarAction(0)->isChecked());
    EXPECT_EQ(enabledGoverned(w).size(), kGovernedMenuEntries.size() + 3);
    EXPECT_EQ(w.statusText(1), u"BOSS"_s);
}

TEST(BossMode, StaffSwitchesItOnWithTheOwnerPasswordAndOffAgain)
{
    ShellFixture f(allDeniedFlags());
    ASSERT_TRUE(f.context->db->setOwnerPassword(u"8888"_s)); // no longer the initial one
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    EXPECT_FALSE(f.context->session.bossMode);
    EXPECT_EQ(w.modeLabel()->text(), u"吧台销售记录状态"_s);
    EXPECT_EQ(w.toolbarAction(0)->text(), u"进入老板模式"_s);

    {
        MessageRecorder messages;
        onNextDialog([](QDialog* d) {
            auto* box = d->findChild<QLineEdit*>(u"密码框"_s);
            EXPECT_TRUE(box->text().isEmpty()); // never preset
            box->setText(u"wrong"_s);
            clickButton(d, u"确 定"_s);
            clickButton(d, u"关 闭"_s);
        });
        w.toolbarAction(0)->trigger();
        EXPECT_EQ(messages.texts(), QStringList{u"您输入的口令不对,请重新输入."_s});
        EXPECT_FALSE(f.context->session.bossMode);
        EXPECT_FALSE(w.toolbarAction(0)->isChecked());
    }

    onNextDialog([](QDialog* d) {
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"8888"_s);
        clickButton(d, u"确 定"_s);
    });
    w.toolbarAction(0)->trigger();
    EXPECT_TRUE(f.context->session.bossMode);
    EXPECT_EQ(w.modeLabel()->text(), u"<你已进入老板模式>"_s);
    EXPECT_TRUE(w.toolbarAction(0)->isChecked());
    EXPECT_EQ(enabledGoverned(w).size(), kGovernedMenuEntries.size() + 3);
    EXPECT_EQ(f.context->session.flags, allDeniedFlags()); // his own flags stay
    EXPECT_FALSE(f.context->session.rightsSwitch);

    w.toolbarAction(0)->trigger();
    EXPECT_FALSE(f.context->session.bossMode);
    EXPECT_EQ(w.modeLabel()->text(), u"吧台销售记录状态"_s);
    EXPECT_FALSE(w.toolbarAction(0)->isChecked());
    EXPECT_TRUE(enabledGoverned(w).isEmpty());
}

TEST(BossMode, OwnerLeavesThroughTheLoginWindow)
{
    ShellFixture f(allDeniedFlags());
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    onNextDialog([](QDialog* d) {
        d->findChild<QComboBox*>(u"用户名框"_s)->setCurrentIndex(0);
        d->findChild<QLineEdit*>(u"密码框"_s)->setText(u"1111"_s);
        clickButton(d, u"登陆按钮"_s);
    });
    f.window().toolbarAction(0)->trigger();
    EXPECT_EQ(f.context->session.user, u"小王"_s);
    EXPECT_FALSE(f.context->session.bossMode);
    EXPECT_EQ(f.window().modeLabel()->text(), u"吧台销售记录状态"_s);
    EXPECT_TRUE(enabledGoverned(f.window()).isEmpty());
}

TEST(BossMode, ClosingTheOwnersLoginWindowEndsTheProgram)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    int exitCode = -1;
    f.window().setExitHandler([&](int code) { exitCode = code; });
    onNextDialog([](QDialog* d) { clickButton(d, u"按钮1"_s); });
    f.window().toolbarAction(0)->trigger();
    EXPECT_EQ(exitCode, 0);
}

// ---------------------------------------------------------------- window

TEST(MainWindow, BarOnlyModeHidesTheWarehouse)
{
    for (const bool barOnly : {false, true}) {
        ShellFixture f;
        f.context->session.mode = barOnly ? OperatingMode::BarOnly : OperatingMode::TwoLocations;
        MainWindow& w = f.window();
        EXPECT_EQ(w.goodsList()->width(1), barOnly ? 100 : 50);
        EXPECT_EQ(w.goodsList()->width(3), barOnly ? 0 : 50);
        EXPECT_EQ(w.menuEntry(u"吧台加货"_s)->isVisible(), !barOnly);
        EXPECT_EQ(w.menuEntry(u"仓库-> 吧台"_s)->isVisible(), !barOnly);
        EXPECT_EQ(w.toolbarAction(5)->isVisible(), !barOnly);
    }
}

TEST(MainWindow, LayoutFollowsTheClientSize)
{
    ShellFixture f;
    MainWindow& w = f.window();
    const int width = 1000;
    w.show();
    w.resize(width, 700);
    QApplication::processEvents();
    ASSERT_EQ(w.client()->width(), width);
    const int h = w.clientHeight();
    // Between the notes column (146 from the left) and the right-hand panels (190 wide, 5 from the
    // right edge, 9 apart from the list): width − 146 − 9 − 190 − 5 = width − 350. The goods list
    // ends 3 above the log, which is 80 high and ends 22 above the bottom: h − 22 − 80 − 3 − 77.
    const int listWidth = width - 146 - 9 - 190 - 5;
    const int panelsLeft = width - 5 - 190;
    EXPECT_EQ(w.goodsList()->geometry(), QRect(146, 77, listWidth, h - 22 - 80 - 3 - 77));
    EXPECT_EQ(w.logList()->geometry(), QRect(146, h - 22 - 80, listWidth, 80));
    // The name column takes what the list's other columns leave: width − 879.
    EXPECT_EQ(w.goodsList()->width(8), width - 879);
    EXPECT_EQ(w.logList()->width(2), width - 879);
    // The shift panel, 104 high, ends 21 above the bottom; the panel above it runs from below the
    // top bar (76) down to the shift panel's top line, which the two share.
    const int shiftTop = h - 21 - 104;
    EXPECT_EQ(w.client()->findChild<QWidget*>(u"分组框2"_s)->geometry(), QRect(panelsLeft, shiftTop, 190, 104));
    EXPECT_EQ(w.client()->findChild<QWidget*>(u"分组框4"_s)->geometry(), QRect(panelsLeft, 76, 190, shiftTop + 1 - 76));
    w.hide();
}

TEST(MainWindow, RestoreShowsTheShiftAndRefusesAClockBeforeTheLastHandover)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    EXPECT_EQ(f.window().statusText(3), u"当前班接班时间： 2024年3月7日9时5分3秒"_s);
    EXPECT_EQ(f.window().client()->findChild<QLabel*>(u"透明标签3"_s)->text(), u"7.50 元"_s);

    f.clock.set(at(2024, 3, 7, 9, 5, 2));
    MessageRecorder messages;
    EXPECT_FALSE(f.window().restore());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, u"上次交班时间大于系统时间，禁止登陆！请检查！"_s);
    EXPECT_EQ(messages.messages()[0].title, u"系统时间发生错误"_s);
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Warning);

    f.clock.set(at(2024, 3, 7, 9, 5, 3)); // the same second passes
    EXPECT_TRUE(f.window().restore());
}

TEST(MainWindow, AShopWithoutHandoversStartsWithZeroTakings)
{
    ShellFixture f;
    f.context->db->setCurrentShift(u"2024年3月1日"_s, QString(), u"小王"_s);
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    EXPECT_EQ(f.window().client()->findChild<QLabel*>(u"透明标签3"_s)->text(), u"0.00 元"_s);
}

TEST(MainWindow, HandoverRequestChecksTheClockStrictly)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    f.clock.set(at(2024, 3, 7, 9, 5, 3));
    MessageRecorder messages;
    f.window().toolbarAction(2)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"系统时间发生错误！请检查！"_s});
    EXPECT_EQ(messages.messages().value(0).icon, MessageIcon::Warning);
}

TEST(MainWindow, NotesAreSavedAtCloseAndTheProgramGoesOnWhenCancelled)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    bool ended = false;
    w.setExitHandler([&](int) { ended = true; });
    w.show();
    w.client()->findChild<QPlainTextEdit*>(u"编辑框1"_s)->setPlainText(u"可乐明天到货\n找零备用金 200"_s);
    onNextDialog([](QDialog* d) {
        EXPECT_EQ(d->windowTitle(), u"软件退出"_s);
        clickButton(d, u"取消退出"_s);
    });
    w.close();
    EXPECT_FALSE(ended);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(f.context->db->currentShift()->notes, u"可乐明天到货\n找零备用金 200"_s);

    onNextDialog([](QDialog* d) { clickButton(d, u"直接退出"_s); });
    w.close();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(w.isVisible());
}

TEST(MainWindow, NotesNeverLoadedAreNeverSaved)
{
    ShellFixture f;
    ASSERT_TRUE(f.context->db->setNotes(u"周五盘点"_s));
    MainWindow& w = f.window(); // before any login: the notes box is still empty
    w.saveNotes();
    bool ended = false;
    w.setExitHandler([&](int) { ended = true; });
    onNextDialog([](QDialog* d) { clickButton(d, u"直接退出"_s); });
    w.requestClose();
    EXPECT_TRUE(ended); // the program has closed its database
    EXPECT_EQ(ShopDatabase::open(f.context->folder.database())->currentShift()->notes, u"周五盘点"_s);
}

TEST(MainWindow, HidingWithoutATrayMinimisesInstead)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MainWindow& w = f.window();
    w.show();
    w.toolbarAction(14)->trigger(); // 隐藏窗口; the offscreen desktop has no tray
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isMinimized());
}

TEST(MainWindow, OperationLogShowsTheNewestFirstAndKeepsItAcrossRuns)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    f.window().appendLog({{QString(), u"销售"_s, u"可乐"_s, u"2.50"_s, u"3"_s, u"7.50"_s}});
    f.clock.advance(60);
    f.window().appendLog({{QString(), u"吧台进货"_s, u"雪碧"_s, QString(), u"24"_s, QString()}});
    TextListModel* rows = f.window().logList()->rows();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->cell(0, 2), u"雪碧"_s);
    EXPECT_EQ(rows->cell(0, 0), u"2024年3月8日10时1分"_s);
    EXPECT_EQ(rows->cell(1, 5), u"7.50"_s);

    f.main.reset();
    f.context->log = std::make_unique<OperationLog>(f.context->folder.operationLog());
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    rows = f.window().logList()->rows();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->cell(0, 1), u"吧台进货"_s);
    EXPECT_EQ(rows->cell(1, 1), u"销售"_s);
}

TEST(MainWindow, DoubleClickEnlargesTheLogAndRestoresTheModeText)
{
    ShellFixture f;
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    MainWindow& w = f.window();
    w.show();
    w.resize(1000, 700);
    QApplication::processEvents();
    const int h = w.clientHeight();
    QTest::mouseDClick(w.logList()->viewport(), Qt::LeftButton);
    EXPECT_EQ(w.modeLabel()->text(), u"{ 操作事件记录查看 }"_s);
    EXPECT_EQ(w.logList()->geometry(), QRect(146, 77, 650, h - 102));
    QTest::mouseDClick(w.logList()->viewport(), Qt::LeftButton);
    EXPECT_EQ(w.modeLabel()->text(), u"<你已进入老板模式>"_s);
    EXPECT_EQ(w.logList()->geometry(), QRect(146, h - 102, 650, 80));
    w.hide();
}

TEST(OwnerPassword, ChangeWindowChecksInOrder)
{
    struct Case {
        QString old, fresh, confirmation, message;
    };
    const Case cases[] = {
        {u"168"_s, u""_s, u"x"_s, u"密码不能为空！"_s},
        {u"168"_s, u"x"_s, u""_s, u"请确认密码！"_s},
        {u"168"_s, u"x"_s, u"y"_s, u"两次输入密码不一致，请重新输入！"_s},
        {u"169"_s, u"x"_s, u"x"_s, u"原始老板密码不正确，请重新输入！！！"_s},
        {u"168"_s, u"新的 Pass'%"_s, u"新的 Pass'%"_s, u"密码修改成功"_s},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
        MessageRecorder messages;
        onNextDialog([&c](QDialog* d) {
            d->findChild<QLineEdit*>(u"密码框"_s)->setText(c.old);
            d->findChild<QLineEdit*>(u"新密码框"_s)->setText(c.fresh);
            d->findChild<QLineEdit*>(u"确认密码框"_s)->setText(c.confirmation);
            clickButton(d, u"修改[&S]"_s);
            if (d->isVisible())
                clickButton(d, u"关闭[&C]"_s);
        });
        f.window().menuEntry(u"老板密码修改"_s)->trigger();
        EXPECT_EQ(messages.texts(), QStringList{c.message});
        const bool changed = c.message == u"密码修改成功"_s;
        EXPECT_EQ(f.context->db->verifyOwnerPassword(c.fresh), changed) << c.message.toStdString();
        EXPECT_EQ(f.context->db->verifyOwnerPassword(u"168"_s), !changed);
    }
}

} // namespace
} // namespace tavrin
