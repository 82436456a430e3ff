#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;

// Logins that cannot be guessed: kLoginAttempts wrong passwords in a row for one account lock
// that account's login for kLockSeconds. The owner's password is one account ("BOSS") whether it
// is typed at the login or to switch boss mode on. The count lives in the journal (管理日志), so
// neither a restart of the program nor another computer on the same server starts it afresh.
inline constexpr int kLoginAttempts = 5;
inline constexpr qint64 kLockSeconds = 5 * 60;

// How a password check went, for the journal and the lock.
enum class PasswordAttempt { Login, BossMode };

// Until when the account's login is locked; nothing when it is not (or the journal cannot be
// read: a journal that fails never keeps the owner out of his shop).
std::optional<QDateTime> loginLockedUntil(ShopDatabase& db, const QString& account);

// Notes a wrong password for the account in the journal (登录失败 or 老板密码错误), in one booking
// with the lock (登录锁定) that the fifth in a row sets. Returns until when the account is now
// locked, or nothing.
std::optional<QDateTime> noteWrongPassword(ShopDatabase& db, const QString& account, PasswordAttempt attempt);

// Notes a right password (登录 or 进入老板模式): the count of wrong ones starts afresh. False when
// the row could not be written.
bool noteRightPassword(ShopDatabase& db, const QString& account, PasswordAttempt attempt);

// The message of a locked login, naming until when.
QString loginLockedMessage(const QDateTime& until);

} // namespace tavrin
