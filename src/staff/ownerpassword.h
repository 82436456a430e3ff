#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

class ShopDatabase;

// Changing the owner's password: the checks in their order, then the update.
enum class OwnerPasswordChange {
    Changed,
    NewEmpty,          // "密码不能为空！"
    ConfirmationEmpty, // "请确认密码！"
    Mismatch,          // "两次输入密码不一致，请重新输入！"
    WrongOldPassword,  // "原始老板密码不正确，请重新输入！！！"
    SameAsInitial,     // "新密码不能与初始密码相同！"
    Failed,            // "修改失败"
};

OwnerPasswordChange changeOwnerPassword(ShopDatabase& db, const QString& oldPassword, const QString& newPassword,
                                        const QString& confirmation);

// Whether the owner's password is still the initial one (the setting initpwd, which every copy
// of the program ships with and the login hint tells). False for an empty initial password.
bool initialOwnerPasswordInForce(ShopDatabase& db, const QString& initialPassword);

// Replaces the initial password at the owner's first login: the new one typed twice, not empty
// and not the initial one again. WrongOldPassword when the initial one is no longer in force.
OwnerPasswordChange replaceInitialOwnerPassword(ShopDatabase& db, const QString& initialPassword,
                                                const QString& newPassword, const QString& confirmation);

// Checking the owner's password before boss mode is switched on.
enum class OwnerPasswordCheck {
    Right,
    Empty,  // "密码不能为空."
    Wrong,  // "您输入的口令不对,请重新输入."
    Locked, // too many wrong owner passwords in a row (loginlock.h): lockedUntil says until when
};

// Every check of a typed password goes into the journal; the fifth wrong one in a row locks the
// owner's password (at the login too) for a while.
OwnerPasswordCheck checkOwnerPassword(ShopDatabase& db, const QString& typed, QDateTime* lockedUntil = nullptr);

} // namespace tavrin
