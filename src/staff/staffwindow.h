#pragma once

#include "staffaccounts.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace tavrin {

class ShopDatabase;
class TextList;

// "员工管理": the staff accounts. In boss mode the owner adds and deletes accounts and sets a new
// password for any member; outside it a member changes his own password, adds accounts when the
// staff-adding switch is on and sets the rights of the others when the rights-setting switch is on.
class StaffWindow : public QDialog {
    Q_OBJECT
public:
    StaffWindow(ShopDatabase& db, StaffAccess access, QWidget* parent = nullptr);

    TextList* list() const { return m_list; }

private:
    struct Field {
        QLabel* label;
        QLineEdit* box;
        void setShown(bool shown) const;
    };

    void buildMemberTab(QWidget* page);
    void buildRightsTab(QWidget* page);
    void showOwnView();
    void showMemberView();
    // Refills the list from the staff accounts; the selected account stays selected (without its
    // details being read again) while it exists.
    void refill();
    void clearSelection();
    void select(int row);
    qint64 selectedId() const;

    void prepareNewAccount();
    void saveNewAccount();
    void deleteAccount();
    void changePassword();
    // The owner sets a new password for the selected member (boss mode).
    void resetPassword();
    void saveRightsOfMember();
    void tabChanged();

    ShopDatabase& m_db;
    StaffAccess m_access;
    bool m_refilling = false;

    QTabWidget* m_tabs;
    TextList* m_list;

    Field m_name;
    Field m_old;
    Field m_new;
    Field m_confirmation;
    Field m_phone;
    Field m_idCard;
    Field m_startDate;
    QPushButton* m_save;
    QPushButton* m_saveClose;
    QPushButton* m_changePassword;
    QPushButton* m_changeClose;
    QPushButton* m_delete;
    QPushButton* m_add;
    QPushButton* m_setPassword;

    QLineEdit* m_member;
    QGroupBox* m_rights;
    QList<QCheckBox*> m_boxes; // by flag position, position 1 first
    QLabel* m_ownRights;
    QLabel* m_noRight;
};

} // namespace tavrin
