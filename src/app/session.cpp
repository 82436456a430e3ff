/*
 * Implements the session's shift, clock, login and rights logic. reloadShift builds the current
 * shift from info row 1 and the handover record it names; the clock checks and period texts then
 * read that shift's last handover time. login checks the lock, verifies the owner's or staff
 * password, sets user, flags and boss mode, and derives the two switches from the flags through
 * applySwitches.
 */
#include "session.h"

#include "staff/loginlock.h"
#include "store/datetimetext.h"
#include "store/shopdatabase.h"
#include "store/words.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

OperatingMode operatingModeFromSetting(const QString& value)
{
    // Any other value, empty included, gives TwoLocations.
    return value == u"2"_s ? OperatingMode::BarOnly : OperatingMode::TwoLocations;
}

void Session::reloadShift(ShopDatabase& db)
{
    // Built fresh and assigned at the end, so fields of a missing row or record are empty instead
    // of keeping the previous shift's values.
    CurrentShift s;
    if (const auto row = db.currentShift()) {
        s.start = row->start;
        s.handoverId = row->handoverId;
        s.notes = row->notes;
    }
    // With no row 1 the handover id is empty when it is looked up.
    if (const auto record = db.handoverRecord(s.handoverId)) {
        s.lastHandoverTime = record->timeText;
        s.previousPerson = record->user;
        s.previousGoods = record->goods;
        s.previousFees = record->fees;
        s.previousCards = record->cards;
    }
    shift = s;
}

bool Session::clockCheck(const QDateTime& now) const
{
    // Empty or unparseable text gives no time and the check passes; equal times pass here but fail
    // the strict form below.
    const auto last = parseAnyDateTimeText(shift.lastHandoverTime);
    return !last || now >= *last;
}

bool Session::handoverClockCheck(const QDateTime& now) const
{
    const auto last = parseAnyDateTimeText(shift.lastHandoverTime);
    return !last || now > *last;
}

QString Session::shiftStartText() const
{
    return shift.lastHandoverTime.isEmpty() ? shift.start : shift.lastHandoverTime;
}

QString Session::oneShiftPeriod(const QDateTime& now) const
{
    return oneShiftPeriod(dateTimeText(now));
}

QString Session::oneShiftPeriod(const QString& endText) const
{
    return shiftStartText() + u"至 "_s + endText;
}

LoginResult Session::login(ShopDatabase& db, const QString& name, const QString& password)
{
    if (name.isEmpty())
        return LoginResult::NoName;
    // A locked account is not even tried; a wrong password counts toward the lock.
    lockedUntil = loginLockedUntil(db, name).value_or(QDateTime());
    if (lockedUntil.isValid())
        return LoginResult::Locked;
    // Records the failed attempt; when that attempt sets a lock, Locked replaces the
    // wrong-password result.
    auto wrong = [&](LoginResult result) {
        lockedUntil = noteWrongPassword(db, name, PasswordAttempt::Login).value_or(QDateTime());
        return lockedUntil.isValid() ? LoginResult::Locked : result;
    };
    if (name == kOwnerName) {
        if (!db.verifyOwnerPassword(password))
            return wrong(LoginResult::WrongOwnerPassword);
        user = kOwnerName;
        bossMode = true;
        flags = allGrantedFlags();
    } else {
        const auto member = db.staffMember(name);
        // An unknown name and a wrong password give the same result, and both count toward the
        // lock.
        if (!member || !db.verifyStaffPassword(name, password))
            return wrong(LoginResult::WrongStaffPassword);
        // The person on duty works the counter: one program at a time.
        if (!db.claimCounter())
            return LoginResult::CounterElsewhere;
        user = name;
        bossMode = false;
        flags = member->flags;
    }
    db.setJournalUser(user);
    // A journal failure is only warned about; the login still succeeds.
    if (!noteRightPassword(db, user, PasswordAttempt::Login))
        qWarning("session: the journal did not take the login of %s", qPrintable(user));
    applySwitches();
    return LoginResult::LoggedIn;
}

void Session::handOver(const QString& successor, const QString& successorFlags)
{
    user = successor;
    flags = successorFlags;
    bossMode = false;
    applySwitches();
}

bool Session::granted(int position) const
{
    // Boss mode opens every position whatever the flags say.
    return bossMode || flagGranted(flags, position);
}

void Session::applySwitches()
{
    // The switches follow the flags only, so entering or leaving boss mode leaves them unchanged.
    rightsSwitch = flagGranted(flags, governed::setRights);
    staffSwitch = flagGranted(flags, governed::addStaff);
}

} // namespace tavrin
