#pragma once

#include <QDialog>

class QLineEdit;

namespace tavrin {

class ShopDatabase;

// "老板密码验证": asks for the owner's password; accepted when it is right.
class OwnerPasswordCheckWindow : public QDialog {
    Q_OBJECT
public:
    OwnerPasswordCheckWindow(ShopDatabase& db, const QString& presetPassword, QWidget* parent = nullptr);

private:
    void confirm();

    ShopDatabase& m_db;
    QLineEdit* m_password;
};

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
