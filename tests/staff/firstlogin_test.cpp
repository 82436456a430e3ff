// The initial owner password ships with every copy of the program, and the login window tells it:
// no password box is filled with it, and the owner's first use of it sets a new one.

#include "app/loginwindow.h"
#include "dialogs.h"
#include "shellfixture.h"
#include "staff/ownerpassword.h"
#include "staff/ownerpasswordwindows.h"
#include "store/words.h"
#include "ui/messagebox.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::clickButton;
using tavrin::test::onNextDialog;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// Answers "设置老板密码" with the two texts (or gives up when both are empty).
void answerNewPassword(const QString& fresh, const QString& confirmation, bool* asked = nullptr)
{
    // The handler is registered before the click that opens the dialog. asked records whether that
    // dialog was the one titled "设置老板密码".
    onNextDialog([=](QDialog* d) {
        if (asked)
            *asked = d->windowTitle() == u"设置老板密码"_s;
        // Both texts empty means cancel, so this helper cannot submit two empty texts; that case
        // is checked directly through replaceInitialOwnerPassword.
        if (fresh.isEmpty() && confirmation.isEmpty()) {
            clickButton(d, u"取 消"_s);
            return;
        }
        // Boxes are found by object name, so renaming a widget makes findChild return null here.
        d->findChild<QLineEdit*>(u"新密码框"_s)->setText(fresh);
        d->findChild<QLineEdit*>(u"确认密码框"_s)->setText(confirmation);
        clickButton(d, u"确 定"_s);
    });
}

// Any dialog this click opens must be prepared with onNextDialog beforehand.
void logInThrough(LoginWindow& login, const QString& name, const QString& password)
{
    login.findChild<QComboBox*>(u"用户名框"_s)->setCurrentText(name);
    login.findChild<QLineEdit*>(u"密码框"_s)->setText(password);
    login.findChild<QPushButton*>(u"登陆按钮"_s)->click();
}

TEST(FirstLogin, NoPasswordBoxStartsFilled)
{
    ShellFixture f;
    // The third argument is the initial password, the same 168 the fixture stores as the owner's.
    LoginWindow login(*f.context->db, f.context->session, u"168"_s);
    EXPECT_TRUE(login.findChild<QLineEdit*>(u"密码框"_s)->text().isEmpty());
    OwnerPasswordCheckWindow check(*f.context->db, u"168"_s);
    EXPECT_TRUE(check.findChild<QLineEdit*>(u"密码框"_s)->text().isEmpty());
    // Enter alone logs nobody in.
    MessageRecorder messages;
    // BOSS is chosen with the password box left empty, and that is answered as a wrong owner
    // password.
    login.findChild<QComboBox*>(u"用户名框"_s)->setCurrentText(u"BOSS"_s);
    login.findChild<QPushButton*>(u"登陆按钮"_s)->click();
    EXPECT_EQ(messages.texts(), QStringList{u"您输入的老板密码不对,请重新输入."_s});
    EXPECT_FALSE(f.context->session.loggedIn());
}

TEST(FirstLogin, TheInitialPasswordIsInForceUntilChanged)
{
    ShellFixture f;
    ShopDatabase& db = *f.context->db;
    // Only the exact initial text counts; an empty text is not taken as a match.
    EXPECT_TRUE(initialOwnerPasswordInForce(db, u"168"_s));
    EXPECT_FALSE(initialOwnerPasswordInForce(db, u"169"_s));
    EXPECT_FALSE(initialOwnerPasswordInForce(db, QString()));
    struct Case {
        QString fresh, confirmation;
        OwnerPasswordChange expected;
    };
    // The cases run in order against one database. Every case before Changed leaves the password
    // at 168. Changed stores "9 9" with its space, so the last case no longer finds the initial
    // password in force and gets WrongOldPassword. The order also shows the checks: new empty,
    // then confirmation empty, then mismatch, then same as the initial one.
    const Case cases[] = {
        {{}, {}, OwnerPasswordChange::NewEmpty},
        {u"9"_s, {}, OwnerPasswordChange::ConfirmationEmpty},
        {u"9"_s, u"8"_s, OwnerPasswordChange::Mismatch},
        {u"168"_s, u"168"_s, OwnerPasswordChange::SameAsInitial},
        {u"9 9"_s, u"9 9"_s, OwnerPasswordChange::Changed},
        {u"7"_s, u"7"_s, OwnerPasswordChange::WrongOldPassword}, // no longer the initial one
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceInitialOwnerPassword(db, u"168"_s, c.fresh, c.confirmation), c.expected)
            << c.fresh.toStdString();
    EXPECT_FALSE(initialOwnerPasswordInForce(db, u"168"_s));
    EXPECT_TRUE(db.verifyOwnerPassword(u"9 9"_s));
}

TEST(FirstLogin, TheOwnersFirstLoginSetsANewPassword)
{
    ShellFixture f;
    MessageRecorder messages;
    {
        // Given up: nobody is logged in and the initial password stays.
        LoginWindow login(*f.context->db, f.context->session, u"168"_s);
        bool asked = false;
        // Cancelling the new-password dialog leaves the login unaccepted, empties the password box
        // and keeps 168.
        answerNewPassword({}, {}, &asked);
        logInThrough(login, u"BOSS"_s, u"168"_s);
        EXPECT_TRUE(asked);
        EXPECT_NE(login.result(), QDialog::Accepted);
        EXPECT_FALSE(f.context->session.loggedIn());
        EXPECT_TRUE(login.findChild<QLineEdit*>(u"密码框"_s)->text().isEmpty());
        EXPECT_TRUE(f.context->db->verifyOwnerPassword(u"168"_s));
    }
    {
        LoginWindow login(*f.context->db, f.context->session, u"168"_s);
        // The apostrophe checks that an odd character survives storing and verifying.
        answerNewPassword(u"老板'的"_s, u"老板'的"_s);
        logInThrough(login, u"BOSS"_s, u"168"_s);
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_EQ(f.context->session.user, u"BOSS"_s);
        EXPECT_TRUE(f.context->session.bossMode);
        EXPECT_TRUE(f.context->db->verifyOwnerPassword(u"老板'的"_s));
        EXPECT_FALSE(f.context->db->verifyOwnerPassword(u"168"_s));
    }
    {
        // The next login takes the new password and asks nothing more.
        LoginWindow login(*f.context->db, f.context->session, u"168"_s);
        // Cleared so that only messages from this third login are counted.
        messages.clear();
        logInThrough(login, u"BOSS"_s, u"老板'的"_s);
        EXPECT_EQ(login.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.texts().isEmpty());
    }
}

TEST(FirstLogin, BossModeWithTheInitialPasswordSetsANewOneFirst)
{
    ShellFixture f(allDeniedFlags());
    ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
    MessageRecorder messages;
    // A mistyped confirmation is asked again; then the new password is set and boss mode opens.
    onNextDialog([](QDialog* check) {
        EXPECT_TRUE(check->findChild<QLineEdit*>(u"密码框"_s)->text().isEmpty());
        check->findChild<QLineEdit*>(u"密码框"_s)->setText(u"168"_s);
        onNextDialog([](QDialog* d) {
            d->findChild<QLineEdit*>(u"新密码框"_s)->setText(u"5"_s);
            d->findChild<QLineEdit*>(u"确认密码框"_s)->setText(u"6"_s);
            clickButton(d, u"确 定"_s);
            d->findChild<QLineEdit*>(u"新密码框"_s)->setText(u"5"_s);
            d->findChild<QLineEdit*>(u"确认密码框"_s)->setText(u"5"_s);
            clickButton(d, u"确 定"_s);
        });
        clickButton(check, u"确 定"_s);
    });
    // The first toolbar action, triggered while 小王 is logged in with nothing granted, brings up
    // the owner password check handled above.
    f.window().toolbarAction(0)->trigger();
    EXPECT_EQ(messages.texts(), (QStringList{u"两次输入密码不一致，请重新输入！"_s, u"密码修改成功"_s}));
    EXPECT_TRUE(f.context->session.bossMode);
    EXPECT_TRUE(f.context->db->verifyOwnerPassword(u"5"_s));
}

} // namespace
} // namespace tavrin
