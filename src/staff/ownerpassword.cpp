/*
 * Checks, changes and replaces the owner's password, and gates boss mode on it. Every check of a
 * typed password goes through loginlock's lock and journal under the one owner account. A change
 * is verified, stored and journalled inside one database booking.
 */
#include "ownerpassword.h"

#include "loginlock.h"
#include "store/shopdatabase.h"

namespace tavrin {

namespace {
// The owner's account as the journal names it (the login's name for the owner).
const QString kOwnerAccount = QStringLiteral("BOSS");
} // namespace

OwnerPasswordChange changeOwnerPassword(ShopDatabase& db, const QString& oldPassword, const QString& newPassword,
                                        const QString& confirmation)
{
    if (newPassword.isEmpty())
        return OwnerPasswordChange::NewEmpty;
    if (confirmation.isEmpty())
        return OwnerPasswordChange::ConfirmationEmpty;
    if (newPassword != confirmation)
        return OwnerPasswordChange::Mismatch;
    ShopDatabase::Transaction booking(db);
    // A wrong old password still commits the booking. If that commit fails, the result is Failed
    // instead of WrongOldPassword.
    if (!db.verifyOwnerPassword(oldPassword))
        return booking.commit() ? OwnerPasswordChange::WrongOldPassword : OwnerPasswordChange::Failed;
    // At the login nobody is logged in yet: whoever knew the owner's password is the owner.
    const QString who = db.journalUser().isEmpty() ? kOwnerAccount : db.journalUser();
    if (!db.setOwnerPassword(newPassword) || !db.journalAs(who, journalkind::ownerPasswordChanged, kOwnerAccount))
        return OwnerPasswordChange::Failed;
    return booking.commit() ? OwnerPasswordChange::Changed : OwnerPasswordChange::Failed;
}

bool initialOwnerPasswordInForce(ShopDatabase& db, const QString& initialPassword)
{
    return !initialPassword.isEmpty() && db.verifyOwnerPassword(initialPassword);
}

OwnerPasswordChange replaceInitialOwnerPassword(ShopDatabase& db, const QString& initialPassword,
                                                const QString& newPassword, const QString& confirmation)
{
    // Only a valid pair equal to the initial password is caught here. An empty or mismatched pair
    // falls through, and changeOwnerPassword reports it in its usual order. The initial password
    // then serves as the old one, giving WrongOldPassword once it is no longer in force.
    if (!newPassword.isEmpty() && newPassword == confirmation && newPassword == initialPassword)
        return OwnerPasswordChange::SameAsInitial;
    return changeOwnerPassword(db, initialPassword, newPassword, confirmation);
}

OwnerPasswordCheck checkOwnerPassword(ShopDatabase& db, const QString& typed, QDateTime* lockedUntil)
{
    // An empty box is refused before the lock is read, so it never counts as a wrong attempt.
    if (typed.isEmpty())
        return OwnerPasswordCheck::Empty;
    auto locked = [lockedUntil](const QDateTime& until) {
        if (lockedUntil)
            *lockedUntil = until;
        return OwnerPasswordCheck::Locked;
    };
    // While locked, the typed password is not verified and the attempt is not journalled.
    if (const auto until = loginLockedUntil(db, kOwnerAccount))
        return locked(*until);
    if (!db.verifyOwnerPassword(typed)) {
        // A failed journal write also yields no time here, so the result is Wrong, not Locked.
        if (const auto until = noteWrongPassword(db, kOwnerAccount, PasswordAttempt::BossMode))
            return locked(*until);
        return OwnerPasswordCheck::Wrong;
    }
    // A journal that does not take the row only gives a warning; the check still reports Right.
    if (!noteRightPassword(db, kOwnerAccount, PasswordAttempt::BossMode))
        qWarning("owner password: the journal did not take boss mode");
    return OwnerPasswordCheck::Right;
}

} // namespace tavrin
