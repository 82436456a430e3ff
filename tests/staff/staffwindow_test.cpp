/*
 * Drives the staff window as a user would and checks each result against the shop database. Each
 * test builds a `Window` wrapper over a fresh `StaffWindow`, finds controls by their object names,
 * types into the boxes, clicks buttons, and reads the messages a `MessageRecorder` captured. The
 * fixture seeds two members and fixes the clock, so dates and rights have known values. The last
 * test runs the window inside the whole program through `ShellFixture`: the owner creates and
 * grants an account, then that member logs in and changes his password.
 */
#include "dialogs.h"
#include "shellfixture.h"
#include "staff/staffwindow.h"
#include "store/clock.h"
#include "store/words.h"
#include "testsupport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Boss mode under the name BOSS, with both switches off. Boss mode alone opens the owner's view:
// the owner case expects the add button and the rights group even though the third and fourth
// fields are false.
const StaffAccess kOwner{u"BOSS"_s, true, false, false};

// The rights check boxes by flag position.
const QStringList kRightsBoxes = {u"选择框1"_s, u"选择框2"_s,  u"选择框3"_s, u"选择框4"_s, u"选择框5"_s,
                                  u"选择框6"_s, u"选择框7"_s,  u"选择框8"_s, u"选择框9"_s, u"选择框10"_s,
                                  u"选择框0"_s, u"选择框11"_s, u"选择框12"_s};

// The staff window over a shop with 小王 (1111, 138) and 小李 (2222).
class Window {
public:
    // Each wrapper owns its own window, so every case in a loop starts from a freshly loaded list
    // with nothing selected.
    explicit Window(ShopDatabase& db, const StaffAccess& access) : w(db, access) {}

    // Controls are looked up by object name, so these helpers follow any rename in the window's
    // layout.
    QLineEdit* box(const QString& name) const { return w.findChild<QLineEdit*>(name); }
    QPushButton* button(const QString& name) const { return w.findChild<QPushButton*>(name); }
    // Positions count from 1, as the saved flags do. Position 11 maps to the eleventh entry,
    // "选择框0", and not to "选择框11".
    QCheckBox* check(int position) const { return w.findChild<QCheckBox*>(kRightsBoxes[position - 1]); }
    QWidget* widget(const QString& name) const { return w.findChild<QWidget*>(name); }
    // `isHidden` is used rather than `isVisible` because most tests never show the window. Under
    // Qt, `isVisible` would report false for every child of an unshown window.
    bool shown(const QString& name) const { return !widget(name)->isHidden(); }
    // The notice lies beneath the rights group: it is seen only when the group is hidden.
    bool noRightSeen() const { return shown(u"你没有操作此项的权限"_s) && !shown(u"员工权限列表"_s); }
    // The box and the label that is its buddy, shown together.
    bool fieldShown(const QString& name) const
    {
        // A field counts as shown only if some label has this box as its buddy and both are
        // unhidden. A box with no buddy label therefore reads as not shown.
        QLineEdit* b = box(name);
        for (const QLabel* label : w.findChildren<QLabel*>())
            if (label->buddy() == b)
                return !b->isHidden() && !label->isHidden();
        // This is reached when no label claims the box.
        return false;
    }
    // Rows are matched on column 1, the name. If several rows match, each is selected in turn and
    // the last one wins. If none matches, the current selection is left as it was.
    void select(const QString& name)
    {
        // The rows come from the list's own model, so the row index passed to `selectRow` agrees
        // with what the window displays.
        const auto& rows = w.list()->rows()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i][1] == name)
                w.list()->selectRow(i);
    }
    // Returns the names in list order. Comparing it with a whole `QStringList` therefore checks
    // both membership and order.
    QStringList names() const
    {
        QStringList n;
        for (const QStringList& row : w.list()->rows()->rows())
            n << row[1];
        return n;
    }
    // Two buttons share the object name "[关 闭]", so `findChild` would return only one. The order
    // `findChildren` gives is relied on later: the first button sits beside "保 存" and the second
    // beside "修改密码".
    QList<QPushButton*> closeButtons() const
    {
        QList<QPushButton*> found;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->objectName() == u"[关 闭]"_s)
                found << b;
        return found;
    }

    StaffWindow w;
};

// Every test starts from the same database contents and the same fixed time, since `SetUp` runs
// anew for each test.
class StaffWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 小王 gets password 1111, phone 138, id 110 and a start date. His flags are left at
        // whatever `insertStaff` stores, and the tests see all of his boxes clear.
        f.db->insertStaff(u"小王"_s, u"1111"_s, u"138"_s, u"110"_s, u"2024年3月1日"_s);
        // 小李 has only a name and password 2222. His rights come from the next line.
        f.db->insertStaff(u"小李"_s, u"2222"_s, {}, {}, {});
        // Read with "假" as checked, this string sets positions 1, 4 and 13.
        // `SelectingARowFillsTheBoxesAndTheRights` expects exactly those three boxes checked.
        f.db->setStaffFlags(u"小李"_s, u"假/真/真/假/真/真/真/真/真/真/真/真/假"_s);
    }
    ShopFixture f;
    // Fixed at 2024-3-8 10:05:03. The empty date box then reads 2024年3月8日, and a new member's
    // start date is stored as that same day.
    FixedClock clock{at(2024, 3, 8, 10, 5, 3)};
};

// ---------------------------------------------------------------- opening

TEST_F(StaffWindowTest, OpensWithTheListAndTodaysDate)
{
    Window s(*f.db, kOwner);
    EXPECT_EQ(s.w.windowTitle(), u"员工管理"_s);
    EXPECT_EQ(s.w.size(), QSize(455, 346));
    auto* tabs = s.w.findChild<QTabWidget*>(u"选择夹1"_s);
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->tabText(0), u"员工管理"_s);
    EXPECT_EQ(tabs->tabText(1), u"员工权限"_s);
    EXPECT_EQ(s.w.list()->objectName(), u"超级列表框1"_s);
    // Columns 1 and 2 are the only visible ones. Columns 0 and 3–6 have zero width, and column 6
    // is where the flags string sits.
    const int widths[] = {0, 70, 110, 0, 0, 0, 0};
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(s.w.list()->width(c), widths[c]) << c;
    EXPECT_EQ(s.names(), (QStringList{u"小王"_s, u"小李"_s}));
    // With no row chosen, the date box holds today's date from the fixed clock rather than any
    // member's start date.
    EXPECT_EQ(s.box(u"日期框1"_s)->text(), u"2024年3月8日"_s);
    EXPECT_EQ(s.box(u"编辑框1"_s)->text(), u"请选择员工"_s);
    // The name box stays disabled until "增加用户" is clicked, so a selected member's name cannot be
    // edited in place.
    EXPECT_FALSE(s.box(u"用户名框"_s)->isEnabled());
    for (const QString& name : {u"原始密码框"_s, u"新密码框"_s, u"确认密码框"_s})
        EXPECT_EQ(s.box(name)->echoMode(), QLineEdit::Password) << name.toStdString();
    // Nothing is selected yet, so no rights box is checked, whatever the stored flags say.
    for (int p = 1; p <= 13; ++p)
        EXPECT_FALSE(s.check(p)->isChecked()) << p;
    // Every control can be told apart by a reader.
    for (const QLineEdit* e : s.w.findChildren<QLineEdit*>()) {
        // A line edit counts as named if it has an accessible name or if any label has it as its
        // buddy.
        bool named = !e->accessibleName().isEmpty();
        for (const QLabel* label : s.w.findChildren<QLabel*>())
            named = named || label->buddy() == e;
        EXPECT_TRUE(named) << e->objectName().toStdString();
    }
    EXPECT_FALSE(s.w.list()->accessibleName().isEmpty());
}

TEST_F(StaffWindowTest, TheListNeverHoldsAPassword)
{
    Window s(*f.db, kOwner);
    // Column 3 must be empty in every row. No cell may hold an argon2 hash or 小王's plain password
    // 1111.
    for (const QStringList& row : s.w.list()->rows()->rows()) {
        EXPECT_TRUE(row[3].isEmpty());
        for (const QString& cell : row)
            EXPECT_FALSE(cell.contains(u"argon2"_s) || cell.contains(u"1111"_s));
    }
    // Selecting fills the boxes from the row, so the boxes must also be free of both the hash and
    // the plain text.
    s.select(u"小王"_s);
    for (const QLineEdit* e : s.w.findChildren<QLineEdit*>())
        EXPECT_FALSE(e->text().contains(u"argon2"_s) || e->text().contains(u"1111"_s)) << e->objectName().toStdString();
}

// What each view shows: the owner's, and a member's by his two switches.
TEST_F(StaffWindowTest, ViewsFollowBossModeAndTheSwitches)
{
    // One row per kind of access, with the add button and the rights group that access should see.
    struct Case {
        const char* what;
        StaffAccess access;
        bool add;    // "增加用户"
        bool rights; // the rights group and the member box
    };
    const Case cases[] = {
        {"owner", kOwner, true, true},
        {"member", {u"小王"_s, false, false, false}, false, false},
        {"staff-adding", {u"小王"_s, false, false, true}, true, false},
        {"rights-setting", {u"小王"_s, false, true, false}, false, true},
    };
    for (const Case& c : cases) {
        // A new window per case, because visibility is decided from the access when the window is
        // built.
        Window s(*f.db, c.access);
        const bool boss = c.access.bossMode;
        // Phone, id and date fields belong only to boss mode. The old-password field appears only
        // outside it.
        for (const QString& field : {u"电话框"_s, u"身份证框"_s, u"日期框1"_s})
            EXPECT_EQ(s.fieldShown(field), boss) << c.what << ' ' << field.toStdString();
        EXPECT_EQ(s.fieldShown(u"原始密码框"_s), !boss) << c.what;
        // The name and both new-password fields are shown in every view.
        EXPECT_TRUE(s.fieldShown(u"用户名框"_s) && s.fieldShown(u"新密码框"_s) && s.fieldShown(u"确认密码框"_s));
        EXPECT_EQ(s.shown(u"增加用户"_s), c.add) << c.what;
        EXPECT_EQ(s.shown(u"删除用户"_s), boss) << c.what;
        EXPECT_EQ(s.shown(u"设置密码"_s), boss) << c.what;
        EXPECT_EQ(s.shown(u"保 存"_s), boss) << c.what;
        EXPECT_EQ(s.shown(u"修改密码"_s), !boss) << c.what;
        const auto closes = s.closeButtons();
        ASSERT_EQ(closes.size(), 2);
        // The two close buttons swap: boss mode keeps the first, a member sees the second.
        EXPECT_EQ(!closes[0]->isHidden(), boss) << c.what;  // beside "保 存"
        EXPECT_EQ(!closes[1]->isHidden(), !boss) << c.what; // beside "修改密码"
        // The box at position 2 is shown only in boss mode, even when a member holds the rights
        // switch.
        EXPECT_EQ(s.shown(u"选择框2"_s), boss) << c.what;
        EXPECT_EQ(s.shown(u"员工权限列表"_s), c.rights) << c.what;
        EXPECT_EQ(s.shown(u"编辑框1"_s), c.rights) << c.what;
        // Without the rights switch, the notice shows instead of the group, before any row is
        // chosen.
        EXPECT_EQ(s.noRightSeen(), !c.rights) << c.what;
        EXPECT_FALSE(s.shown(u"你不能修改自己的权限"_s)) << c.what;

        // Choosing a member: one's own rights stay out of reach outside boss mode.
        for (const QString& name : {u"小李"_s, u"小王"_s}) {
            s.select(name);
            // Only a member choosing his own row counts as "own". The owner never does, because
            // `own` requires boss mode to be off.
            const bool own = !boss && name == c.access.user;
            // For the rights-setting member, choosing 小李 shows the group, but choosing 小王
            // (himself) swaps it for "你不能修改自己的权限".
            EXPECT_EQ(s.shown(u"员工权限列表"_s), c.rights && !own) << c.what << ' ' << name.toStdString();
            EXPECT_EQ(s.shown(u"你不能修改自己的权限"_s), c.rights && own) << c.what << ' ' << name.toStdString();
            // The general no-right notice does not depend on the row chosen.
            EXPECT_EQ(s.noRightSeen(), !c.rights) << c.what << ' ' << name.toStdString();
        }
    }
}

TEST_F(StaffWindowTest, PreparingAnAccountShowsWhatIsNeeded)
{
    // A plain member with only the fourth switch, the one that shows "增加用户".
    Window s(*f.db, {u"小王"_s, false, false, true});
    s.button(u"增加用户"_s)->click();
    EXPECT_TRUE(s.box(u"用户名框"_s)->isEnabled());
    EXPECT_EQ(s.box(u"用户名框"_s)->text(), u"请填写用户名"_s);
    // The placeholder is fully selected, so the first keystroke replaces it. Left alone, it is
    // saved as the name, as `AddingAnAccount` shows.
    EXPECT_EQ(s.box(u"用户名框"_s)->selectedText(), u"请填写用户名"_s);
    // The add button stays disabled while an account is being prepared; a successful save turns it
    // back on.
    EXPECT_FALSE(s.button(u"增加用户"_s)->isEnabled());
    // Preparing switches this member to the owner's entry form: no old password, no change button,
    // and the boss-only fields shown.
    EXPECT_FALSE(s.fieldShown(u"原始密码框"_s));
    EXPECT_FALSE(s.shown(u"修改密码"_s));
    for (const QString& field : {u"新密码框"_s, u"电话框"_s, u"身份证框"_s, u"日期框1"_s})
        EXPECT_TRUE(s.fieldShown(field)) << field.toStdString();
    // "保 存" and the first two rights boxes appear while preparing, although a plain member's view
    // hides them.
    for (const QString& name : {u"增加用户"_s, u"保 存"_s, u"选择框1"_s, u"选择框2"_s})
        EXPECT_TRUE(s.shown(name)) << name.toStdString();
    // Deleting accounts and setting others' passwords stay with the owner.
    EXPECT_FALSE(s.shown(u"删除用户"_s));
    EXPECT_FALSE(s.shown(u"设置密码"_s));
}

// ---------------------------------------------------------------- selecting

TEST_F(StaffWindowTest, SelectingARowFillsTheBoxesAndTheRights)
{
    Window s(*f.db, kOwner);
    s.select(u"小王"_s);
    // Both the name box and "编辑框1" take the chosen name.
    EXPECT_EQ(s.box(u"用户名框"_s)->text(), u"小王"_s);
    EXPECT_EQ(s.box(u"编辑框1"_s)->text(), u"小王"_s);
    EXPECT_EQ(s.box(u"电话框"_s)->text(), u"138"_s);
    EXPECT_EQ(s.box(u"身份证框"_s)->text(), u"110"_s);
    EXPECT_EQ(s.box(u"日期框1"_s)->text(), u"2024年3月1日"_s);
    // 小王's default flags leave every box clear.
    for (int p = 1; p <= 13; ++p)
        EXPECT_FALSE(s.check(p)->isChecked()) << p;

    s.select(u"小李"_s);
    for (int p = 1; p <= 13; ++p)
        EXPECT_EQ(s.check(p)->isChecked(), p == 1 || p == 4 || p == 13) << p;
    // Position 11 is the box named "选择框0", labelled "新增员工".
    EXPECT_EQ(s.check(11)->objectName(), u"选择框0"_s);
    EXPECT_EQ(s.check(11)->text(), u"新增员工"_s);
}

// Checked boxes are saved as "假", cleared ones as "真"; the window reads them back the same.
TEST_F(StaffWindowTest, RightsRoundTrip)
{
    // The recorder catches every message box the window raises, so no dialog blocks the test.
    MessageRecorder messages;
    Window s(*f.db, kOwner);
    // The tab is switched before selecting. Changing tabs clears the choice, so selecting first
    // would leave no member to save.
    s.w.findChild<QTabWidget*>()->setCurrentIndex(1);
    s.select(u"小李"_s);
    s.check(1)->setChecked(false);
    s.check(2)->setChecked(true);
    s.check(11)->setChecked(true);
    s.button(u"[保存设置]"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"权限设置成功!重启本软件设置将生效！！！"_s});
    // Clearing box 1 writes "真" at position 1, checking boxes 2 and 11 writes "假" there, and
    // positions 4 and 13 stay "假".
    EXPECT_EQ(f.db->staffMember(u"小李"_s)->flags, u"真/假/真/假/真/真/真/真/真/真/假/真/假"_s);
    // The list was refilled and 小李 stays selected with his new rights.
    EXPECT_EQ(s.box(u"编辑框1"_s)->text(), u"小李"_s);
    ASSERT_GE(s.w.list()->currentRow(), 0);
    // After the save the list is reloaded, yet the current row is again 小李, and column 6 carries
    // the new flags string.
    EXPECT_EQ(s.w.list()->rows()->cell(s.w.list()->currentRow(), 1), u"小李"_s);
    EXPECT_EQ(s.w.list()->rows()->cell(s.w.list()->currentRow(), 6), u"真/假/真/假/真/真/真/真/真/真/假/真/假"_s);
    // Selecting away and back rereads the boxes from the reloaded row, proving the stored string
    // is read back the same way.
    s.select(u"小王"_s);
    s.select(u"小李"_s);
    for (int p = 1; p <= 13; ++p)
        EXPECT_EQ(s.check(p)->isChecked(), p == 2 || p == 4 || p == 11 || p == 13) << p;
}

TEST_F(StaffWindowTest, ChangingTheTabForgetsTheChoice)
{
    MessageRecorder messages;
    Window s(*f.db, kOwner);
    s.select(u"小李"_s);
    // Switching tabs drops the current row and empties both name boxes.
    s.w.findChild<QTabWidget*>()->setCurrentIndex(1);
    EXPECT_EQ(s.w.list()->currentRow(), -1);
    EXPECT_TRUE(s.box(u"用户名框"_s)->text().isEmpty());
    EXPECT_TRUE(s.box(u"编辑框1"_s)->text().isEmpty());
    // With no member chosen, the save warns, and the flags from `SetUp` stay as they were.
    s.button(u"[保存设置]"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"请选择要操作的员工"_s});
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(f.db->staffMember(u"小李"_s)->flags, u"假/真/真/假/真/真/真/真/真/真/真/真/假"_s);
}

// ---------------------------------------------------------------- the messages

// Each action's refusals in their order, with the boxes as the user left them.
TEST_F(StaffWindowTest, RefusalsInOrder)
{
    // Each case sets up the boxes, presses one button, and names the single message and focus it
    // expects.
    struct Case {
        const char* what;
        StaffAccess access;
        QString select; // the row chosen first, if any
        QString name, old, fresh, confirmation;
        QString button;
        QString message;
        MessageIcon icon;
        QString focus; // the box that gets the focus, if any
    };
    // A plain member with no switches, used for the change-password refusals.
    const StaffAccess wang{u"小王"_s, false, false, false};
    // Save refusals are triggered in this order: empty name, different passwords, a name already
    // taken, then an empty password. "BOSS" counts as taken even though `SetUp` never inserts it.
    const Case cases[] = {
        {"empty name",
         kOwner,
         {},
         {},
         {},
         u"1"_s,
         u"1"_s,
         u"保 存"_s,
         u"用户名不能为空！"_s,
         MessageIcon::Warning,
         u"用户名框"_s},
        {"different passwords",
         kOwner,
         {},
         u"小张"_s,
         {},
         u"1"_s,
         u"2"_s,
         u"保 存"_s,
         u"两次输入密码不一致，请重新输入！"_s,
         MessageIcon::None,
         u"新密码框"_s},
        {"duplicate name",
         kOwner,
         {},
         u"小李"_s,
         {},
         u"1"_s,
         u"1"_s,
         u"保 存"_s,
         u"用户已存在！"_s,
         MessageIcon::Warning,
         u"用户名框"_s},
        {"owner's name",
         kOwner,
         {},
         u"BOSS"_s,
         {},
         u"1"_s,
         u"1"_s,
         u"保 存"_s,
         u"用户已存在！"_s,
         MessageIcon::Warning,
         u"用户名框"_s},
        {"empty password",
         kOwner,
         {},
         u"小张"_s,
         {},
         {},
         {},
         u"保 存"_s,
         u"密码不能为空！"_s,
         MessageIcon::Warning,
         u"新密码框"_s},
        {"no row to delete",
         kOwner,
         {},
         {},
         {},
         {},
         {},
         u"删除用户"_s,
         u"请选中要删除的用户！"_s,
         MessageIcon::Warning,
         {}},
        {"no row for the password",
         wang,
         {},
         {},
         u"1111"_s,
         u"9"_s,
         u"9"_s,
         u"修改密码"_s,
         u"请选取列表中要修改的用户！"_s,
         MessageIcon::Warning,
         {}},
        {"other member's password",
         wang,
         u"小李"_s,
         {},
         u"2222"_s,
         u"9"_s,
         u"9"_s,
         u"修改密码"_s,
         u"你不能修改别人的密码！！！"_s,
         MessageIcon::Warning,
         {}},
        {"different new passwords",
         wang,
         u"小王"_s,
         {},
         u"1111"_s,
         u"9"_s,
         u"8"_s,
         u"修改密码"_s,
         u"两次输入密码不一致，请重新输入！"_s,
         MessageIcon::None,
         u"新密码框"_s},
        {"empty new password",
         wang,
         u"小王"_s,
         {},
         u"1111"_s,
         {},
         {},
         u"修改密码"_s,
         u"密码不能为空！"_s,
         MessageIcon::Warning,
         u"新密码框"_s},
        {"wrong old password",
         wang,
         u"小王"_s,
         {},
         u"2222"_s,
         u"9"_s,
         u"9"_s,
         u"修改密码"_s,
         u"原始密码不正确！"_s,
         MessageIcon::Warning,
         u"原始密码框"_s},
        {"no member for the rights",
         kOwner,
         {},
         {},
         {},
         {},
         {},
         u"[保存设置]"_s,
         u"请选择要操作的员工"_s,
         MessageIcon::Warning,
         {}},
    };
    // Fresh window and recorder per case, so messages and selection do not leak between cases.
    for (const Case& c : cases) {
        MessageRecorder messages;
        Window s(*f.db, c.access);
        if (!c.select.isEmpty())
            s.select(c.select);
        // The name box is disabled until the add button is clicked, so every save case prepares an
        // account first.
        if (c.button == u"保 存"_s)
            s.button(u"增加用户"_s)->click();
        // Save cases always overwrite the name box. For "empty name" this clears the placeholder
        // "请填写用户名", which would otherwise be saved as a real name.
        if (!c.name.isEmpty() || c.button == u"保 存"_s)
            s.box(u"用户名框"_s)->setText(c.name);
        s.box(u"原始密码框"_s)->setText(c.old);
        s.box(u"新密码框"_s)->setText(c.fresh);
        s.box(u"确认密码框"_s)->setText(c.confirmation);
        s.button(c.button)->click();
        // Each refusal raises exactly one message, with no question or success message after it.
        ASSERT_EQ(messages.texts(), QStringList{c.message}) << c.what;
        EXPECT_EQ(messages.messages()[0].icon, c.icon) << c.what;
        EXPECT_EQ(messages.messages()[0].title, u"信息："_s) << c.what;
        // On a password mismatch both new-password boxes are emptied for retyping. This is also
        // the only refusal here without a warning icon.
        if (c.message == u"两次输入密码不一致，请重新输入！"_s) {
            EXPECT_TRUE(s.box(u"新密码框"_s)->text().isEmpty()) << c.what;
            EXPECT_TRUE(s.box(u"确认密码框"_s)->text().isEmpty()) << c.what;
        }
        // A taken name is cleared from the name box, and a wrong old password is cleared from its
        // own box.
        if (c.message == u"用户已存在！"_s) {
            EXPECT_TRUE(s.box(u"用户名框"_s)->text().isEmpty()) << c.what;
        }
        if (c.message == u"原始密码不正确！"_s) {
            EXPECT_TRUE(s.box(u"原始密码框"_s)->text().isEmpty()) << c.what;
        }
        // Cases with no focus box expected leave the focus unchecked.
        if (!c.focus.isEmpty()) {
            EXPECT_EQ(s.w.focusWidget(), s.box(c.focus)) << c.what;
        }
        // Nothing was written.
        EXPECT_EQ(s.names(), (QStringList{u"小王"_s, u"小李"_s})) << c.what;
        // Every refusal leaves the list unchanged and 小王's password still 1111.
        EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s)) << c.what;
    }
}

TEST_F(StaffWindowTest, FailedStatementsSayTheyFailed)
{
    // Each entry pairs a database operation made to fail with the button that runs it and the
    // message expected.
    const std::tuple<QString, QString, QString> cases[] = {
        {u"insertStaff"_s, u"保 存"_s, u"新增用户失败!"_s},
        {u"deleteStaff"_s, u"删除用户"_s, u"删除用户失败！"_s},
        {u"setStaffFlags"_s, u"[保存设置]"_s, u"权限设置失败"_s},
    };
    for (const auto& [operation, button, message] : cases) {
        MessageRecorder messages;
        Window s(*f.db, kOwner);
        // 小李 is selected so that deleting and saving rights have a member to act on.
        s.select(u"小李"_s);
        if (button == u"保 存"_s) {
            s.button(u"增加用户"_s)->click();
            s.box(u"用户名框"_s)->setText(u"小张"_s);
            s.box(u"新密码框"_s)->setText(u"3"_s);
            s.box(u"确认密码框"_s)->setText(u"3"_s);
        }
        // The hook fails only the operation whose name matches. The name is captured by value,
        // since the loop variable changes.
        f.db->setFaultHook([op = operation](QStringView o) { return o == op; });
        s.button(button)->click();
        // The hook is reset at once, so later windows and checks see a working database.
        f.db->setFaultHook({});
        // Only the last message is compared, because deleting asks a question before it reports
        // the failure.
        EXPECT_EQ(messages.texts().value(messages.texts().size() - 1), message);
        EXPECT_EQ(s.names(), (QStringList{u"小王"_s, u"小李"_s}));
    }
    MessageRecorder messages;
    Window s(*f.db, {u"小王"_s, false, false, false});
    s.select(u"小王"_s);
    s.box(u"原始密码框"_s)->setText(u"1111"_s);
    s.box(u"新密码框"_s)->setText(u"9"_s);
    s.box(u"确认密码框"_s)->setText(u"9"_s);
    // The failing password write must leave the old password 1111 valid.
    f.db->setFaultHook([](QStringView o) { return o == u"setStaffPassword"; });
    s.button(u"修改密码"_s)->click();
    f.db->setFaultHook({});
    EXPECT_EQ(messages.texts(), QStringList{u"修改失败"_s});
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s));
}

// ---------------------------------------------------------------- the actions

TEST_F(StaffWindowTest, AddingAnAccount)
{
    // Quotes, a double quote and an emoji check that unusual names survive the round trip through
    // storage unchanged.
    const QString odd = u"O'Brien \"老\" 😀"_s;
    MessageRecorder messages;
    Window s(*f.db, kOwner);
    s.button(u"增加用户"_s)->click();
    s.box(u"用户名框"_s)->setText(odd);
    s.box(u"新密码框"_s)->setText(u"p'w"_s);
    s.box(u"确认密码框"_s)->setText(u"p'w"_s);
    s.box(u"电话框"_s)->setText(u"139"_s);
    s.button(u"保 存"_s)->click();
    // After a successful save, all entry boxes are cleared, the name box is disabled again, and
    // "增加用户" is re-enabled.
    EXPECT_EQ(messages.texts(), QStringList{u"新增用户成功!"_s});
    EXPECT_EQ(s.names(), (QStringList{u"小王"_s, u"小李"_s, odd}));
    for (const QString& name : {u"用户名框"_s, u"新密码框"_s, u"确认密码框"_s, u"电话框"_s, u"身份证框"_s})
        EXPECT_TRUE(s.box(name)->text().isEmpty()) << name.toStdString();
    EXPECT_FALSE(s.box(u"用户名框"_s)->isEnabled());
    EXPECT_TRUE(s.button(u"增加用户"_s)->isEnabled());
    const auto member = f.db->staffMember(odd);
    ASSERT_TRUE(member);
    EXPECT_EQ(member->phone, u"139"_s);
    // No date was typed, so the start date is the date box's value from the fixed clock.
    EXPECT_EQ(member->startDate, u"2024年3月8日"_s);
    // A new member starts with every right denied, whatever boxes were shown while preparing.
    EXPECT_EQ(member->flags, allDeniedFlags());
    // The password is stored so that verification accepts `"p'w"`, quote included.
    EXPECT_TRUE(f.db->verifyStaffPassword(odd, u"p'w"_s));

    // The prepared name left as it is becomes the name.
    messages.clear();
    // Saving without touching the name box stores the placeholder text as the member's name.
    s.button(u"增加用户"_s)->click();
    s.box(u"新密码框"_s)->setText(u"4"_s);
    s.box(u"确认密码框"_s)->setText(u"4"_s);
    s.button(u"保 存"_s)->click();
    EXPECT_TRUE(f.db->staffMember(u"请填写用户名"_s));

    // Both password boxes empty: an account nobody could log in with is not stored.
    messages.clear();
    s.button(u"增加用户"_s)->click();
    s.box(u"用户名框"_s)->setText(u"小张"_s);
    s.button(u"保 存"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"密码不能为空！"_s});
    EXPECT_FALSE(f.db->staffMember(u"小张"_s));
    // On refusal the typed name is kept, so the user can add a password and save again.
    EXPECT_EQ(s.box(u"用户名框"_s)->text(), u"小张"_s); // kept for another try
}

TEST_F(StaffWindowTest, DeletingAsksFirst)
{
    MessageRecorder messages;
    // The first question is answered No: the list and the database must keep 小李.
    messages.answerWith(QMessageBox::No);
    Window s(*f.db, kOwner);
    s.select(u"小李"_s);
    s.button(u"删除用户"_s)->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(u"小李"_s));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Question);
    // The question offers exactly Yes and No, with a question icon.
    EXPECT_EQ(messages.messages()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(s.names(), (QStringList{u"小王"_s, u"小李"_s}));

    messages.clear();
    messages.answerWith(QMessageBox::Yes);
    // With Yes, the first message is the question and the second reports success.
    s.button(u"删除用户"_s)->click();
    EXPECT_EQ(messages.texts().value(1), u"删除用户成功！"_s);
    EXPECT_EQ(s.names(), QStringList{u"小王"_s});
    EXPECT_FALSE(f.db->staffMember(u"小李"_s));
    // Afterwards no row is selected and the name box is emptied.
    EXPECT_EQ(s.w.list()->currentRow(), -1);
    EXPECT_TRUE(s.box(u"用户名框"_s)->text().isEmpty());
}

TEST_F(StaffWindowTest, AMemberWithTheStaffSwitchAddsButDeletesNothing)
{
    MessageRecorder messages;
    // The fourth switch lets this member add accounts but never shows the delete button.
    Window s(*f.db, {u"小王"_s, false, false, true});
    EXPECT_FALSE(s.shown(u"删除用户"_s));
    s.button(u"增加用户"_s)->click();
    EXPECT_FALSE(s.shown(u"删除用户"_s));
    s.box(u"用户名框"_s)->setText(u"小张"_s);
    s.box(u"新密码框"_s)->setText(u"3"_s);
    s.box(u"确认密码框"_s)->setText(u"3"_s);
    s.button(u"保 存"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"新增用户成功!"_s});
    // The button is out of sight; pressed anyway, it deletes nothing and asks nothing.
    messages.clear();
    s.select(u"小李"_s);
    // Clicked while hidden, delete is refused with a boss-mode message, and no question is asked
    // first.
    s.button(u"删除用户"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"只有老板模式下才能删除用户！"_s});
    EXPECT_EQ(s.names(), (QStringList{u"小王"_s, u"小李"_s, u"小张"_s}));
}

TEST_F(StaffWindowTest, TheOwnerSetsAMembersPassword)
{
    MessageRecorder messages;
    Window s(*f.db, kOwner);
    s.select(u"小李"_s);
    s.box(u"新密码框"_s)->setText(u"新'密"_s);
    s.box(u"确认密码框"_s)->setText(u"新'密"_s);
    // The owner needs no old password, but is asked before another member's password is set. No
    // keeps 2222.
    messages.answerWith(QMessageBox::No);
    s.button(u"设置密码"_s)->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains(u"小李"_s)); // the question names him
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小李"_s, u"2222"_s));

    messages.clear();
    messages.answerWith(QMessageBox::Yes);
    s.button(u"设置密码"_s)->click();
    EXPECT_EQ(messages.texts().value(1), u"密码修改成功"_s);
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小李"_s, u"新'密"_s));
    EXPECT_FALSE(f.db->verifyStaffPassword(u"小李"_s, u"2222"_s));
    // The stored hash does not contain the plain text, and verification with the old password now
    // fails.
    EXPECT_FALSE(f.db->staffMember(u"小李"_s)->passwordHash.contains(u"新'密"_s));
    EXPECT_TRUE(s.box(u"新密码框"_s)->text().isEmpty());
    // Only the selected member's password changed.
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s)); // nobody else's

    // Typed differently, or not at all: nothing asked, nothing changed.
    const std::tuple<QString, QString, QString> refused[] = {
        {u"a"_s, u"b"_s, u"两次输入密码不一致，请重新输入！"_s},
        {{}, {}, u"密码不能为空！"_s},
    };
    // 小李 is still selected. Mismatched or empty entries are refused before any question is asked.
    for (const auto& [fresh, confirmation, message] : refused) {
        messages.clear();
        s.box(u"新密码框"_s)->setText(fresh);
        s.box(u"确认密码框"_s)->setText(confirmation);
        s.button(u"设置密码"_s)->click();
        EXPECT_EQ(messages.texts(), QStringList{message});
    }
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小李"_s, u"新'密"_s));
}

TEST_F(StaffWindowTest, ChangingTheOwnPassword)
{
    MessageRecorder messages;
    Window s(*f.db, {u"小王"_s, false, false, false});
    // The member picks his own row and must type his current password, 1111.
    s.select(u"小王"_s);
    s.box(u"原始密码框"_s)->setText(u"1111"_s);
    s.box(u"新密码框"_s)->setText(u"新'密"_s);
    s.box(u"确认密码框"_s)->setText(u"新'密"_s);
    s.button(u"修改密码"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"密码修改成功"_s});
    // On success the name and all three password boxes are emptied.
    for (const QString& name : {u"用户名框"_s, u"原始密码框"_s, u"新密码框"_s, u"确认密码框"_s})
        EXPECT_TRUE(s.box(name)->text().isEmpty()) << name.toStdString();
    EXPECT_TRUE(f.db->verifyStaffPassword(u"小王"_s, u"新'密"_s));
    EXPECT_FALSE(f.db->verifyStaffPassword(u"小王"_s, u"1111"_s));
}

TEST_F(StaffWindowTest, EitherCloseButtonCloses)
{
    // Index 0 is the owner's close button and index 1 the member's. Both are pressed here in the
    // owner's view, where the second one is hidden.
    for (int i : {0, 1}) {
        Window s(*f.db, kOwner);
        // The window is shown so that `isVisible` after the click means something.
        s.w.show();
        s.closeButtons()[i]->click();
        EXPECT_FALSE(s.w.isVisible());
        // Closing counts as a rejection, not an acceptance.
        EXPECT_EQ(s.w.result(), QDialog::Rejected);
    }
}

// ---------------------------------------------------------------- in the program

// The owner adds an account and grants it the sales query only; the member logs in with exactly
// that right, changes his password, and the next login needs the new one.
TEST(StaffInTheProgram, NewAccountLogsInWithItsRightsAndItsOwnPassword)
{
    ShellFixture f;
    // The owner logs in first, so the staff window opens in boss mode.
    ASSERT_TRUE(f.logIn(u"BOSS"_s, u"168"_s));
    MessageRecorder messages;
    // The callback runs against the next dialog the program opens. It drives the window and then
    // rejects it, so the menu trigger can return.
    onNextDialog([](QDialog* d) {
        auto* window = qobject_cast<StaffWindow*>(d);
        ASSERT_TRUE(window);
        clickButton(d, u"增加用户"_s);
        d->findChild<QLineEdit*>(u"用户名框"_s)->setText(u"小张"_s);
        d->findChild<QLineEdit*>(u"新密码框"_s)->setText(u"3333"_s);
        d->findChild<QLineEdit*>(u"确认密码框"_s)->setText(u"3333"_s);
        clickButton(d, u"保 存"_s);
        // The tab is switched before selecting, because changing tabs clears the selected row.
        d->findChild<QTabWidget*>(u"选择夹1"_s)->setCurrentIndex(1);
        const auto& rows = window->list()->rows()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i][1] == u"小张"_s)
                window->list()->selectRow(i);
        // Only position 4 is checked. After login, the only entry left enabled is "销售查询".
        d->findChild<QCheckBox*>(u"选择框4"_s)->setChecked(true);
        clickButton(d, u"[保存设置]"_s);
        d->reject();
    });
    // Triggering the menu entry opens the staff window, which the callback above then drives.
    f.window().menuEntry(u"员工密码/管理"_s)->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{u"新增用户成功!"_s, u"权限设置成功!重启本软件设置将生效！！！"_s}));

    // 小张 takes over the shift and logs in.
    f.context->db->setCurrentShift(u"2024年3月7日9时5分3秒"_s, u"JB20243795r3"_s, u"小张"_s);
    ASSERT_TRUE(f.logIn(u"小张"_s, u"3333"_s));
    QStringList enabled;
    // These thirteen entries are the ones the rights can switch; the member's flags leave just one
    // of them on.
    for (const QString& entry :
         {u"初始化数据"_s, u"老板密码修改"_s, u"销售查询"_s, u"库存状态"_s, u"交班情况"_s, u"商品进货"_s, u"商品管理"_s,
          u"入货查询"_s, u"销售统计"_s, u"数据还原"_s, u"吧台加货"_s, u"仓库-> 吧台"_s, u"商品入货"_s})
        if (f.window().menuEntry(entry)->isEnabled())
            enabled << entry;
    EXPECT_EQ(enabled, QStringList{u"销售查询"_s});
    EXPECT_FALSE(f.window().toolbarAction(9)->isEnabled());
    // The staff entry stays enabled for a member, so he can still open his own view.
    EXPECT_TRUE(f.window().menuEntry(u"员工密码/管理"_s)->isEnabled());

    // He changes his own password in the member's view.
    messages.clear();
    onNextDialog([](QDialog* d) {
        auto* window = qobject_cast<StaffWindow*>(d);
        ASSERT_TRUE(window);
        // The member's view hides "保 存", so a member cannot create accounts here without the add
        // switch.
        EXPECT_TRUE(d->findChild<QPushButton*>(u"保 存"_s)->isHidden());
        const auto& rows = window->list()->rows()->rows();
        for (int i = 0; i < rows.size(); ++i)
            if (rows[i][1] == u"小张"_s)
                window->list()->selectRow(i);
        // A member must give the old password, 3333, along with the new one typed twice.
        d->findChild<QLineEdit*>(u"原始密码框"_s)->setText(u"3333"_s);
        d->findChild<QLineEdit*>(u"新密码框"_s)->setText(u"4444"_s);
        d->findChild<QLineEdit*>(u"确认密码框"_s)->setText(u"4444"_s);
        clickButton(d, u"修改密码"_s);
        d->reject();
    });
    f.window().menuEntry(u"员工密码/管理"_s)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"密码修改成功"_s});

    // After the change, the old password is refused with `WrongStaffPassword`, and only the new
    // one logs him in.
    EXPECT_EQ(f.context->session.login(*f.context->db, u"小张"_s, u"3333"_s), LoginResult::WrongStaffPassword);
    EXPECT_TRUE(f.logIn(u"小张"_s, u"4444"_s));
}

} // namespace
} // namespace tavrin
