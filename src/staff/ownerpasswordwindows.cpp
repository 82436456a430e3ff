/*
 * Builds the three owner-password dialogs and turns each result code of ownerpassword.h into a
 * message and a focus move. OwnerPasswordCheckWindow accepts only after checkOwnerPassword says
 * Right. When the typed password equals the initial one, it also waits until
 * askForNewOwnerPassword has stored a new one through NewOwnerPasswordWindow.
 * OwnerPasswordChangeWindow calls changeOwnerPassword directly. Widgets sit at fixed coordinates
 * in fixed-size dialogs and are parented to the dialog, which owns and deletes them.
 */
#include "ownerpasswordwindows.h"

#include "loginlock.h"
#include "ownerpassword.h"
#include "ui/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The object name lets findChild locate the box; the echo mode masks what is typed.
QLineEdit* passwordBox(QWidget* parent, const QString& name, const QRect& place)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setGeometry(place);
    return box;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& place)
{
    auto* b = new QPushButton(text, parent);
    // The button's object name is its own caption, mnemonic markers included, for example
    // "修改[&S]".
    b->setObjectName(text);
    b->setGeometry(place);
    return b;
}

// The pointer is not kept: the parent owns the label and deletes it with itself.
void labelAt(QWidget* parent, const QString& text, const QRect& place)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(place);
}

} // namespace

OwnerPasswordCheckWindow::OwnerPasswordCheckWindow(ShopDatabase& db, const QString& initialPassword, QWidget* parent)
    : QDialog(parent), m_db(db), m_initialPassword(initialPassword)
{
    setWindowTitle(u"老板密码验证"_s);
    setFixedSize(263, 127);
    labelAt(this, u"请输入密码："_s, {20, 20, 100, 22});
    // Empty: a box filled with the initial password would open boss mode to a press of Enter.
    m_password = passwordBox(this, u"密码框"_s, {20, 46, 223, 24});
    m_password->setAccessibleName(u"老板密码"_s);
    auto* ok = button(this, u"确 定"_s, {60, 84, 70, 28});
    auto* close = button(this, u"关 闭"_s, {140, 84, 70, 28});
    // As the default button, 确 定 is pressed by Enter in the password box, which runs confirm().
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &OwnerPasswordCheckWindow::confirm);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_password->setFocus();
    m_password->selectAll();
}

void OwnerPasswordCheckWindow::confirm()
{
    // Filled in by checkOwnerPassword only when the result is Locked.
    QDateTime lockedUntil;
    switch (checkOwnerPassword(m_db, m_password->text(), &lockedUntil)) {
    // The message names the end of the lock. The dialog stays open, so the owner can try again
    // once that time has passed.
    case OwnerPasswordCheck::Locked:
        showMessage(loginLockedMessage(lockedUntil), MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_password->clear();
        m_password->setFocus();
        return;
    // The box is already empty, so only the focus is moved back.
    case OwnerPasswordCheck::Empty:
        showMessage(u"密码不能为空."_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_password->setFocus();
        return;
    case OwnerPasswordCheck::Wrong:
        showMessage(u"您输入的口令不对,请重新输入."_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_password->clear();
        m_password->setFocus();
        return;
    case OwnerPasswordCheck::Right:
        // The right password is the initial one: it is known beyond the owner, so it is replaced
        // before boss mode opens.
        if (!m_initialPassword.isEmpty() && m_password->text() == m_initialPassword &&
            !askForNewOwnerPassword(m_db, m_initialPassword, this)) {
            // The owner gave up setting a new password, so boss mode stays shut and the check
            // dialog stays open.
            m_password->clear();
            m_password->setFocus();
            return;
        }
        // accept() ends the dialog's exec() with QDialog::Accepted.
        accept();
        return;
    }
}

NewOwnerPasswordWindow::NewOwnerPasswordWindow(ShopDatabase& db, const QString& initialPassword, QWidget* parent)
    : QDialog(parent), m_db(db), m_initialPassword(initialPassword)
{
    setWindowTitle(u"设置老板密码"_s);
    setObjectName(u"设置老板密码"_s);
    setFixedSize(300, 200);
    // Word wrap lets the long notice use both lines of its 40-pixel-high label.
    auto* notice = new QLabel(u"老板密码还是初始密码，请设置新的老板密码："_s, this);
    notice->setGeometry(20, 14, 264, 40);
    notice->setWordWrap(true);
    labelAt(this, u"新密码："_s, {20, 64, 80, 22});
    labelAt(this, u"确认密码："_s, {20, 104, 80, 22});
    m_new = passwordBox(this, u"新密码框"_s, {100, 64, 180, 24});
    m_confirmation = passwordBox(this, u"确认密码框"_s, {100, 104, 180, 24});
    m_new->setAccessibleName(u"新老板密码"_s);
    m_confirmation->setAccessibleName(u"确认新老板密码"_s);
    auto* ok = button(this, u"确 定"_s, {60, 150, 80, 28});
    auto* cancel = button(this, u"取 消"_s, {160, 150, 80, 28});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &NewOwnerPasswordWindow::save);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_new->setFocus();
}

void NewOwnerPasswordWindow::save()
{
    auto say = [this](const QString& text, MessageIcon icon) {
        showMessage(text, icon, QMessageBox::Ok, kDefaultMessageTitle, this);
    };
    // The initial password is passed as the old one, so the change succeeds only while it is still
    // the stored password.
    switch (replaceInitialOwnerPassword(m_db, m_initialPassword, m_new->text(), m_confirmation->text())) {
    case OwnerPasswordChange::NewEmpty:
        say(u"密码不能为空！"_s, MessageIcon::Warning);
        m_new->setFocus();
        return;
    case OwnerPasswordChange::ConfirmationEmpty:
        say(u"请确认密码！"_s, MessageIcon::Warning);
        m_confirmation->setFocus();
        return;
    case OwnerPasswordChange::Mismatch:
        say(u"两次输入密码不一致，请重新输入！"_s, MessageIcon::None);
        m_new->clear();
        m_confirmation->clear();
        m_new->setFocus();
        return;
    case OwnerPasswordChange::SameAsInitial:
        say(u"新密码不能与初始密码相同！"_s, MessageIcon::Warning);
        m_new->clear();
        m_confirmation->clear();
        m_new->setFocus();
        return;
    // Both cases show the same message. Here WrongOldPassword means the initial password is no
    // longer the stored one.
    case OwnerPasswordChange::WrongOldPassword:
    case OwnerPasswordChange::Failed:
        say(u"修改失败"_s, MessageIcon::None);
        return;
    case OwnerPasswordChange::Changed:
        // m_stored is set before accept(), so newPassword() already returns it when exec() comes
        // back Accepted.
        m_stored = m_new->text();
        say(u"密码修改成功"_s, MessageIcon::None);
        accept();
        return;
    }
}

std::optional<QString> askForNewOwnerPassword(ShopDatabase& db, const QString& initialPassword, QWidget* parent)
{
    // The window lives on the stack and is shown modally by exec(). Because it is gone when this
    // function returns, the password is copied into the optional.
    NewOwnerPasswordWindow window(db, initialPassword, parent);
    // Cancel, or closing the window, gives nullopt.
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.newPassword();
}

OwnerPasswordChangeWindow::OwnerPasswordChangeWindow(ShopDatabase& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(u"老板密码修改"_s);
    setFixedSize(263, 208);
    labelAt(this, u"原始密码："_s, {20, 22, 80, 22});
    labelAt(this, u"新密码："_s, {20, 62, 80, 22});
    labelAt(this, u"确认密码："_s, {20, 102, 80, 22});
    m_old = passwordBox(this, u"密码框"_s, {100, 22, 143, 24});
    m_new = passwordBox(this, u"新密码框"_s, {100, 62, 143, 24});
    m_confirmation = passwordBox(this, u"确认密码框"_s, {100, 102, 143, 24});
    m_old->setAccessibleName(u"原始密码"_s);
    m_new->setAccessibleName(u"新密码"_s);
    m_confirmation->setAccessibleName(u"确认密码"_s);
    // The & before S makes Alt+S press this button; likewise Alt+C for 关闭.
    auto* change = button(this, u"修改[&S]"_s, {50, 150, 75, 28});
    auto* close = button(this, u"关闭[&C]"_s, {140, 150, 75, 28});
    change->setDefault(true);
    connect(change, &QPushButton::clicked, this, &OwnerPasswordChangeWindow::change);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void OwnerPasswordChangeWindow::change()
{
    auto say = [this](const QString& text, MessageIcon icon) {
        showMessage(text, icon, QMessageBox::Ok, kDefaultMessageTitle, this);
    };
    // No initial password is involved here, so of the change results only SameAsInitial cannot
    // come back from this call.
    switch (changeOwnerPassword(m_db, m_old->text(), m_new->text(), m_confirmation->text())) {
    case OwnerPasswordChange::NewEmpty:
        say(u"密码不能为空！"_s, MessageIcon::Warning);
        m_old->setFocus();
        return;
    case OwnerPasswordChange::ConfirmationEmpty:
        say(u"请确认密码！"_s, MessageIcon::Warning);
        m_confirmation->setFocus();
        return;
    case OwnerPasswordChange::Mismatch:
        say(u"两次输入密码不一致，请重新输入！"_s, MessageIcon::None);
        m_new->clear();
        m_confirmation->clear();
        m_new->setFocus();
        return;
    case OwnerPasswordChange::WrongOldPassword:
        say(u"原始老板密码不正确，请重新输入！！！"_s, MessageIcon::Error);
        // Only the old box is cleared; the new password and its confirmation keep what was typed.
        m_old->clear();
        m_old->setFocus();
        return;
    case OwnerPasswordChange::SameAsInitial: // not checked here
    case OwnerPasswordChange::Failed:
        say(u"修改失败"_s, MessageIcon::None);
        return;
    case OwnerPasswordChange::Changed:
        // The boxes are left as typed; accept() closes the window with QDialog::Accepted.
        say(u"密码修改成功"_s, MessageIcon::None);
        accept();
        return;
    }
}

} // namespace tavrin
