/*
 * Runs the login dialog. It offers two names, the person on duty and the owner, and passes the
 * typed password to the session, and it accepts only when the session reports a login. While the
 * owner is chosen, focusing the password box shows a tooltip with the initial owner password, but
 * only while that password still opens the owner's account. That fact is read from the database
 * once and then cached. When the owner logs in with the initial password, a new password is asked
 * for first, and the login goes on with the replacement.
 */
#include "loginwindow.h"

#include "session.h"
#include "staff/loginlock.h"
#include "staff/ownerpassword.h"
#include "staff/ownerpasswordwindows.h"
#include "store/shopdatabase.h"
#include "ui/icons.h"
#include "ui/messagebox.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

// The database and the session are kept as references, so both must outlive the dialog.
LoginWindow::LoginWindow(ShopDatabase& db, Session& session, const QString& initialOwnerPassword, QWidget* parent)
    : QDialog(parent), m_db(db), m_session(session), m_initialOwnerPassword(initialOwnerPassword)
{
    setWindowTitle(u"Tavrin Admin[登陆]"_s);
    setFixedSize(333, 213);

    auto* banner = new QLabel(this);
    banner->setObjectName(u"图片框1"_s);
    banner->setGeometry(2, 0, 328, 48);
    banner->setPixmap(bannerPicture(328, 48, u"网吧吧台管理"_s));

    auto* nameLabel = new QLabel(u"姓 名："_s, this);
    nameLabel->setGeometry(50, 66, 60, 24);
    m_name = new QComboBox(this);
    m_name->setObjectName(u"用户名框"_s);
    m_name->setGeometry(110, 66, 170, 24);
    m_name->setAccessibleName(u"姓名"_s);

    auto* passwordLabel = new QLabel(u"密 码："_s, this);
    passwordLabel->setGeometry(50, 102, 60, 24);
    // Empty: a box filled with the initial owner password would log the owner in on Enter alone.
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"密码框"_s);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setGeometry(110, 102, 170, 24);
    m_password->setAccessibleName(u"密码"_s);
    // The dialog filters the box's events so that focusing it can bring up the owner hint.
    m_password->installEventFilter(this);

    m_hint = new QLabel(this);
    m_hint->setObjectName(u"透明标签1"_s);
    m_hint->setGeometry(10, 134, 313, 20);
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setStyleSheet(u"color: #b03020;"_s);
    m_hint->setTextFormat(Qt::PlainText); // the name of the person on duty, as typed

    auto* login = new QPushButton(u"登陆[&L]"_s, this);
    login->setObjectName(u"登陆按钮"_s);
    login->setGeometry(70, 164, 84, 30);
    // As the default button, it takes Enter pressed in the password box, so Enter alone runs
    // logIn.
    login->setDefault(true);
    auto* quit = new QPushButton(u"退 出[&C]"_s, this);
    quit->setObjectName(u"按钮1"_s);
    quit->setGeometry(180, 164, 84, 30);
    connect(login, &QPushButton::clicked, this, &LoginWindow::logIn);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    // With no current shift row, a default-constructed row supplies the name, and the hint shows
    // that name in the same way.
    const QString onDuty = m_db.currentShift().value_or(CurrentShiftRow{}).onDuty;
    m_name->addItems({onDuty, kOwnerName});
    m_name->setCurrentIndex(0);
    m_hint->setText(u"[ "_s + onDuty + u" ]尚没交班！登陆后继续值班或交班。"_s);
    // Picking a name moves the focus to the password box; for the owner, that focus-in shows the
    // hint through eventFilter.
    connect(m_name, qOverload<int>(&QComboBox::activated), this, [this] {
        m_password->setFocus();
        m_password->selectAll();
    });
    m_password->setFocus();
    m_password->selectAll();
}

bool LoginWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The hint is posted with a zero-delay timer, so it runs after the focus event has been
    // handled; the event itself still goes on to the base filter.
    if (watched == m_password && event->type() == QEvent::FocusIn && m_name->currentText() == kOwnerName)
        QTimer::singleShot(0, this, &LoginWindow::showOwnerHint);
    return QDialog::eventFilter(watched, event);
}

bool LoginWindow::initialPasswordInForce()
{
    // Once read, the cached answer is reused; logIn sets it to false after the password is
    // replaced, and the database is not read again.
    if (!m_initialInForce)
        m_initialInForce = initialOwnerPasswordInForce(m_db, m_initialOwnerPassword);
    return *m_initialInForce;
}

void LoginWindow::showOwnerHint()
{
    // The initial password is told only while it still opens the owner's account.
    if (!initialPasswordInForce())
        return;
    // The tooltip sits 60 px right of and 30 px below the box's top-left corner, mapped to screen
    // coordinates.
    const QPoint at = mapToGlobal(QPoint(m_password->x() + 60, m_password->y() + 30));
    QToolTip::showText(at, u"[ BOSS ]的初始密码为[ "_s + m_initialOwnerPassword + u" ]"_s, this);
}

void LoginWindow::logIn()
{
    const QString name = m_name->currentText();
    QString password = m_password->text();
    // The owner's first login with the initial password sets a new one before it goes on.
    if (name == kOwnerName && !password.isEmpty() && password == m_initialOwnerPassword && initialPasswordInForce()) {
        // An empty result means no new password was set, so the login stops and the owner must
        // type again.
        const auto replaced = askForNewOwnerPassword(m_db, m_initialOwnerPassword, this);
        if (!replaced) {
            m_password->clear();
            m_password->setFocus();
            return;
        }
        // After this, the hint no longer offers the replaced password, even though the dialog
        // stays open.
        m_initialInForce = false;
        password = *replaced;
    }
    // On every refusal the dialog stays open; only LoggedIn accepts it.
    switch (m_session.login(m_db, name, password)) {
    case LoginResult::NoName:
        showMessage(u"请选择用户名"_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_name->setFocus();
        return;
    case LoginResult::WrongStaffPassword:
        showMessage(u"您输入的密码不对,请重新输入."_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        m_password->clear();
        m_password->setFocus();
        return;
    case LoginResult::WrongOwnerPassword:
        showMessage(u"您输入的老板密码不对,请重新输入."_s, MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle,
                    this);
        m_password->clear();
        m_password->setFocus();
        return;
    case LoginResult::CounterElsewhere:
        // The shift is read again, so the message names whoever the database now has on duty.
        showMessage(u"[ "_s + m_db.currentShift().value_or(CurrentShiftRow{}).onDuty +
                        u" ]正在另一台电脑上值班！请在那台电脑上交班或退出后再登陆。"_s,
                    MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle, this);
        return;
    case LoginResult::Locked:
        showMessage(loginLockedMessage(m_session.lockedUntil), MessageIcon::None, QMessageBox::Ok, kDefaultMessageTitle,
                    this);
        m_password->clear();
        m_password->setFocus();
        return;
    case LoginResult::LoggedIn:
        accept();
        return;
    }
}

} // namespace tavrin
