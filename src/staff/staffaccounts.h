#pragma once

#include "store/rows.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavrin {

class ShopDatabase;

// Who works in the staff window: the logged-in user and what his login gave him.
struct StaffAccess {
    QString user;
    bool bossMode = false;
    bool rightsSwitch = false; // may set the rights of other members
    bool staffSwitch = false;  // may add staff accounts

    bool mayAddStaff() const { return bossMode || staffSwitch; }
    bool maySetRights() const { return bossMode || rightsSwitch; }
};

// Columns of the staff list. The password column stays empty: passwords are hashes and never
// leave the store.
namespace staffcolumn {
constexpr int id = 0;
constexpr int name = 1;
constexpr int phone = 2;
constexpr int password = 3;
constexpr int idCard = 4;
constexpr int startDate = 5;
constexpr int flags = 6;
constexpr int count = 7;
} // namespace staffcolumn

// The rows of the staff list, in the order of the accounts.
QList<QStringList> staffListRows(const QList<StaffMember>& staff);

// The rights boxes of a flags text, position 1 first: a box is checked exactly when its word is
// "假". A missing word leaves its box cleared. flagsText() turns the boxes back into the text.
QList<bool> rightsBoxes(QStringView flags);

// The start date proposed for a new account: the date of now as date text (2024年3月8日).
QString startDateText(const QDateTime& now);

// ---------------------------------------------------------------- adding

struct NewStaffMember {
    QString name;
    QString password;
    QString confirmation;
    QString phone;
    QString idCard;
    QString startDate;
};

// Adding an account: the checks in their order, then the insert.
enum class StaffAdd {
    Added,
    NameEmpty,     // "用户名不能为空！"
    Mismatch,      // "两次输入密码不一致，请重新输入！"
    PasswordEmpty, // "密码不能为空！": an account without a password could never log in
    NameTaken,     // "用户已存在！" (also the owner's name)
    NameInRecords, // outside boss mode: sales, bookings or handovers already carry the name
    NotAllowed,    // neither boss mode nor the staff-adding switch
    Failed,        // "新增用户失败!"
};

// Names are compared exactly. The new account gets every item denied. Outside boss mode a name
// that records already carry (an account deleted earlier) is refused: whoever took it would be
// credited with what its former holder did, and could hand over under it.
StaffAdd addStaffMember(ShopDatabase& db, const StaffAccess& access, const NewStaffMember& member);
QString staffAddMessage(StaffAdd result);

// ---------------------------------------------------------------- deleting

enum class StaffDelete {
    Deleted,
    NoSelection, // "请选中要删除的用户！"
    NotAllowed,  // outside boss mode
    Failed,      // "删除用户失败！"
};

// Deletes the account of that ID (0: nothing selected). Only the owner deletes accounts (boss
// mode): a deleted name could otherwise be taken over with a new password.
StaffDelete deleteStaffMember(ShopDatabase& db, const StaffAccess& access, qint64 id);

// ---------------------------------------------------------------- own password

enum class OwnPasswordChange {
    Changed,
    NoMember,         // "请选取列表中要修改的用户！"
    OthersPassword,   // "你不能修改别人的密码！！！"
    Mismatch,         // "两次输入密码不一致，请重新输入！"
    NewEmpty,         // "密码不能为空！"
    WrongOldPassword, // "原始密码不正确！"
    Failed,           // "修改失败"
};

// A member changes his own password: name is the selected account, which must be the logged-in
// user; the old password is verified against the stored hash. An empty new password is refused,
// since it would lock the member out.
OwnPasswordChange changeOwnPassword(ShopDatabase& db, const StaffAccess& access, const QString& name,
                                    const QString& oldPassword, const QString& newPassword,
                                    const QString& confirmation);

// ---------------------------------------------------------------- a member's password, by the owner

enum class PasswordReset {
    Changed,    // "密码修改成功"
    NoMember,   // "请选取列表中要修改的用户！"
    NotAllowed, // outside boss mode
    Mismatch,   // "两次输入密码不一致，请重新输入！"
    NewEmpty,   // "密码不能为空！"
    Failed,     // "修改失败": also when the account is gone
};

// The owner (boss mode) sets a new password for a member, typed twice; the old one is not asked
// for. Stored as a hash like every password.
PasswordReset resetMemberPassword(ShopDatabase& db, const StaffAccess& access, const QString& name,
                                  const QString& newPassword, const QString& confirmation);

// ---------------------------------------------------------------- rights

// What the rights box reads before a member is chosen.
inline const QString kNoMemberChosen = QStringLiteral("请选择员工");

enum class RightsSave {
    Saved,      // "权限设置成功!重启本软件设置将生效！！！"
    NoMember,   // "请选择要操作的员工": nobody chosen, or the account is gone
    NotAllowed, // "你没有操作此项的权限"
    OwnRights,  // "你不能修改自己的权限" (outside boss mode)
    Failed,     // "权限设置失败"
};

// Stores the rights of member from the 13 boxes (position 1 first; checked grants). The member
// sees them at his next login.
RightsSave saveRights(ShopDatabase& db, const StaffAccess& access, const QString& member, const QList<bool>& boxes);

} // namespace tavrin
