#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace tavrin {

class ShopDatabase;

// "老板密码验证": asks for the owner's password (the box starts empty); accepted when it is right.
// When the password typed is still the initial one, a new one must be set first.
class OwnerPasswordCheckWindow : public QDialog {
    Q_OBJECT
public:
    OwnerPasswordCheckWindow(ShopDatabase& db, const QString& initialPassword, QWidget* parent = nullptr);

private:
    void confirm();

    ShopDatabase& m_db;
    QString m_initialPassword;
    QLineEdit* m_password;
};

// "设置老板密码": at the owner's first use of the initial password, the new password typed twice.
// Accepted once it is stored.
class NewOwnerPasswordWindow : public QDialog {
    Q_OBJECT
public:
    NewOwnerPasswordWindow(ShopDatabase& db, const QString& initialPassword, QWidget* parent = nullptr);

    // The password stored, once accepted.
    const QString& newPassword() const { return m_stored; }

private:
    void save();

    ShopDatabase& m_db;
    QString m_initialPassword;
    QString m_stored;
    QLineEdit* m_new;
    QLineEdit* m_confirmation;
};

// Opens "设置老板密码" modally; the new password once it is stored, nothing when the owner gave up.
std::optional<QString> askForNewOwnerPassword(ShopDatabase& db, const QString& initialPassword, QWidget* parent);

// "老板密码修改": changes the owner's password.
class OwnerPasswordChangeWindow : public QDialog {
    Q_OBJECT
public:
    explicit OwnerPasswordChangeWindow(ShopDatabase& db, QWidget* parent = nullptr);

private:
    void change();

    ShopDatabase& m_db;
    QLineEdit* m_old;
    QLineEdit* m_new;
    QLineEdit* m_confirmation;
};

} // namespace tavrin
