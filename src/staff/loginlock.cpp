/*
 * Keeps a per-account run of wrong passwords in the journal and turns the fifth in a row into a
 * timed lock. noteWrongPassword and noteRightPassword write attempt rows through write().
 * loginLockedUntil reads only the newest attempt row, so a lock holds exactly while that row is a
 * lock whose time is still ahead.
 */
#include "loginlock.h"

#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/shopdatabase.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The rows that count: the attempts, right and wrong, and the locks.
QStringList attemptKinds()
{
    // A right password or a lock row among these breaks a run, since wrong() accepts only the two
    // failure kinds.
    return {journalkind::login, journalkind::bossModeOn, journalkind::loginFailed, journalkind::bossModeFailed,
            journalkind::loginLocked};
}

// A row of the attempt: at the login by the account tried, in boss mode by the person logged in.
bool write(ShopDatabase& db, PasswordAttempt attempt, const QString& action, const QString& account,
           const QString& oldValue = {}, const QString& newValue = {})
{
    JournalEntry e;
    e.time = Clock::now();
    // At the login nobody is logged in yet, so the account tried stands as the user.
    e.user = attempt == PasswordAttempt::Login ? account : db.journalUser();
    e.action = action;
    e.object = account;
    e.oldValue = oldValue;
    e.newValue = newValue;
    return db.insertJournal(e);
}

bool wrong(const JournalEntry& e)
{
    return e.action == journalkind::loginFailed || e.action == journalkind::bossModeFailed;
}

} // namespace

std::optional<QDateTime> loginLockedUntil(ShopDatabase& db, const QString& account)
{
    // Only the newest attempt row is read: once any later attempt row is written, an earlier lock
    // no longer applies.
    const auto rows = db.journalTail(account, attemptKinds(), 1);
    if (!rows || rows->isEmpty() || rows->first().action != journalkind::loginLocked)
        return std::nullopt;
    const auto until = parseStoreDateTimeText(rows->first().newValue);
    // A time that cannot be parsed counts as no lock, as does one already past.
    if (!until || *until <= Clock::now())
        return std::nullopt;
    return until;
}

std::optional<QDateTime> noteWrongPassword(ShopDatabase& db, const QString& account, PasswordAttempt attempt)
{
    ShopDatabase::Transaction booking(db);
    const QString kind = attempt == PasswordAttempt::Login ? journalkind::loginFailed : journalkind::bossModeFailed;
    if (!write(db, attempt, kind, account))
        return std::nullopt;
    // The row just written is among these. Four wrong plus this one give five wrong rows and a
    // lock. After a lock, its row stays in the window until five new wrong rows push it out, so
    // the run starts again from zero.
    const auto rows = db.journalTail(account, attemptKinds(), kLoginAttempts);
    if (!rows)
        return std::nullopt;
    const bool fifth = rows->size() == kLoginAttempts && std::all_of(rows->begin(), rows->end(), wrong);
    std::optional<QDateTime> until;
    if (fifth) {
        // With kLockSeconds at 300, the lock ends five minutes from now.
        until = Clock::now().addSecs(kLockSeconds);
        if (!write(db, attempt, journalkind::loginLocked, account, QString::number(kLoginAttempts) + u" 次密码错误"_s,
                   storeDateTimeText(*until)))
            return std::nullopt;
    }
    if (!booking.commit())
        return std::nullopt;
    return until;
}

bool noteRightPassword(ShopDatabase& db, const QString& account, PasswordAttempt attempt)
{
    return write(db, attempt, attempt == PasswordAttempt::Login ? journalkind::login : journalkind::bossModeOn,
                 account);
}

QString loginLockedMessage(const QDateTime& until)
{
    return u"密码连续输错 "_s + QString::number(kLoginAttempts) + u" 次，此帐号已锁定，请于 "_s + dateTimeText(until) +
           u" 以后再登陆。"_s;
}

} // namespace tavrin
