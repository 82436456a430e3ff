#include "session.h"

#include "store/datetimetext.h"
#include "store/shopdatabase.h"
#include "store/words.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

OperatingMode operatingModeFromSetting(const QString& value)
{
    return value == u"2"_s ? OperatingMode::BarOnly : OperatingMode::TwoLocations;
}

void Session::reloadShift(ShopDatabase& db)
{
    CurrentShift s;
    if (const auto row = db.currentShift()) {
        s.start = row->start;
        s.handoverId = row->handoverId;
        s.notes = row->notes;
    }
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
    if (name == kOwnerName) {
        if (!db.verifyOwnerPassword(password))
            return LoginResult::WrongOwnerPassword;
        user = kOwnerName;
        bossMode = true;
        flags = allGrantedFlags();
    } else {
        const auto member = db.staffMember(name);
        if (!member || !db.verifyStaffPassword(name, password))
            return LoginResult::WrongStaffPassword;
        // The person on duty works the counter: one program at a time.
        if (!db.claimCounter())
            return LoginResult::CounterElsewhere;
        user = name;
        bossMode = false;
        flags = member->flags;
    }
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
    return bossMode || flagGranted(flags, position);
}

void Session::applySwitches()
{
    rightsSwitch = flagGranted(flags, governed::setRights);
    staffSwitch = flagGranted(flags, governed::addStaff);
}

} // namespace tavrin
