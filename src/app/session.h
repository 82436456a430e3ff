#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

class ShopDatabase;

enum class OperatingMode { TwoLocations, BarOnly };

// The operating mode the mode setting selects: only "2" means bar-only.
OperatingMode operatingModeFromSetting(const QString& value);

// The user name of the owner, who has no staff account.
inline const QString kOwnerName = QStringLiteral("BOSS");

// Items of the main window that the permission flags govern, by flag position.
namespace governed {
constexpr int initialiseData = 1;
constexpr int ownerPassword = 2;
constexpr int setRights = 3;
constexpr int salesQuery = 4;
constexpr int stockStatus = 5;
constexpr int handoverHistory = 6;
constexpr int stockIn = 7;
constexpr int catalogue = 8;
constexpr int purchaseQuery = 9;
constexpr int statistics = 10;
constexpr int addStaff = 11;
constexpr int restore = 12;
constexpr int replenish = 13;
} // namespace governed

// The current shift: info row 1 and the handover record that opened the shift.
struct CurrentShift {
    QString start;            // info row 1 时间: the start as stored (date-time text)
    QString handoverId;       // info row 1 密码
    QString notes;            // info row 1 金额: the counter notes
    QString lastHandoverTime; // 时间 of the opening handover record, as the store returns it
    QString previousPerson;   // 用户名 of that record
    QString previousGoods;    // 金额
    QString previousFees;     // 网费
    QString previousCards;    // 点卡
};

// CounterElsewhere: on a server database, another program works the counter for the person on duty.
// Locked: too many wrong passwords in a row for the account (Session::lockedUntil says until when).
enum class LoginResult { LoggedIn, NoName, WrongStaffPassword, WrongOwnerPassword, CounterElsewhere, Locked };

// Program-wide state of one run: the operating mode, the shop, the current shift, who is logged
// in with which rights, and the one-shift period handed to the query windows. Windows read it;
// only the login, the boss-mode switches, the handover and the restore step change it.
class Session {
public:
    OperatingMode mode = OperatingMode::TwoLocations;
    QString shopName;
    CurrentShift shift;

    // Login state.
    QString user; // empty until somebody logs in
    QString flags;
    bool bossMode = false;
    bool rightsSwitch = false; // may set other members' rights
    bool staffSwitch = false;  // may add staff accounts
    QDateTime lockedUntil;     // after a login refused as Locked: until when

    // Handed to the query windows that show one shift.
    bool oneShift = false;
    QString shiftPeriodText;

    bool barOnly() const { return mode == OperatingMode::BarOnly; }
    bool loggedIn() const { return !user.isEmpty(); }

    // Reloads the current shift from info row 1 and the handover record it names; fields of a
    // missing record stay empty.
    void reloadShift(ShopDatabase& db);

    // Passes when now is not earlier than the last handover (an unknown last handover passes).
    bool clockCheck(const QDateTime& now) const;
    // The stricter form before a handover: now must be later than the last handover.
    bool handoverClockCheck(const QDateTime& now) const;
    // When the current shift began: the last handover time; in a shop not yet handed over (no
    // handover record), info row 1's time, which the new shop was given at its creation.
    QString shiftStartText() const;
    // The start of the shift, "至 " and now as date-time text.
    QString oneShiftPeriod(const QDateTime& now) const;
    // The same up to a date-time text the caller shows (the handover window's "现在时间").
    QString oneShiftPeriod(const QString& endText) const;

    // Logs in the person on duty or the owner. On success the user, his flags and boss mode are
    // set; the caller then runs the restore step.
    LoginResult login(ShopDatabase& db, const QString& name, const QString& password);

    // Boss mode switched on by the owner's password: every governed item opens; the user's own
    // flags and switches stay as they are.
    void enterBossMode() { bossMode = true; }
    // Boss mode switched off by a member of staff: his own flags apply again.
    void leaveBossMode() { bossMode = false; }
    // The successor takes over after a handover, in normal mode with his flags.
    void handOver(const QString& successor, const QString& successorFlags);

    // Whether a governed item (by flag position) is open now.
    bool granted(int position) const;

private:
    void applySwitches();
};

} // namespace tavrin
