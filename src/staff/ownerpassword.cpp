#include "ownerpassword.h"

#include "store/shopdatabase.h"

namespace tavrin {

OwnerPasswordChange changeOwnerPassword(ShopDatabase& db, const QString& oldPassword, const QString& newPassword,
                                        const QString& confirmation)
{
    if (newPassword.isEmpty())
        return OwnerPasswordChange::NewEmpty;
    if (confirmation.isEmpty())
        return OwnerPasswordChange::ConfirmationEmpty;
    if (newPassword != confirmation)
        return OwnerPasswordChange::Mismatch;
    if (!db.verifyOwnerPassword(oldPassword))
        return OwnerPasswordChange::WrongOldPassword;
    return db.setOwnerPassword(newPassword) ? OwnerPasswordChange::Changed : OwnerPasswordChange::Failed;
}

bool initialOwnerPasswordInForce(ShopDatabase& db, const QString& initialPassword)
{
    return !initialPassword.isEmpty() && db.verifyOwnerPassword(initialPassword);
}

OwnerPasswordChange replaceInitialOwnerPassword(ShopDatabase& db, const QString& initialPassword,
                                                const QString& newPassword, const QString& confirmation)
{
    if (!newPassword.isEmpty() && newPassword == confirmation && newPassword == initialPassword)
        return OwnerPasswordChange::SameAsInitial;
    return changeOwnerPassword(db, initialPassword, newPassword, confirmation);
}

OwnerPasswordCheck checkOwnerPassword(ShopDatabase& db, const QString& typed)
{
    if (typed.isEmpty())
        return OwnerPasswordCheck::Empty;
    return db.verifyOwnerPassword(typed) ? OwnerPasswordCheck::Right : OwnerPasswordCheck::Wrong;
}

} // namespace tavrin
