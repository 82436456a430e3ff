#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

namespace tavrin {

class ShopDatabase;
class Session;

// "Tavrin Admin[登陆]": the person on duty or the owner logs in. Accepted after a successful
// login (the session then holds the user); rejected when closed, which ends the program.
class LoginWindow : public QDialog {
    Q_OBJECT
public:
    LoginWindow(ShopDatabase& db, Session& session, const QString& initialOwnerPassword, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void logIn();
    void showOwnerHint();

    ShopDatabase& m_db;
    Session& m_session;
    QString m_initialOwnerPassword;
    QComboBox* m_name;
    QLineEdit* m_password;
    QLabel* m_hint;
};

} // namespace tavrin
