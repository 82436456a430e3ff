#pragma once

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrin {

class ShopDatabase;
class Session;

// "Tavrin Admin[登陆]": the person on duty or the owner logs in. Accepted after a successful
// login (the session then holds the user); rejected when closed, which ends the program. The
// password box starts empty; the hint tells the initial owner password only while it is in force,
// and the owner's first login with it sets a new one (typed twice) before the login goes on.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(ShopDatabase& db, Session& session, const QString& initialOwnerPassword, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logIn();
    void showOwnerHint();
    // Whether the owner's password is still the initial one; read once, when first needed.
    bool initialPasswordInForce();

    ShopDatabase& m_db;
    Session& m_session;
    QString m_initialOwnerPassword;
    std::optional<bool> m_initialInForce;
    QComboBox* m_name;
    QLineEdit* m_password;
    QLabel* m_hint;
};

} // namespace tavrin
