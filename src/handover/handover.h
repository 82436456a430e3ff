#pragma once

#include "cashcount.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;

// The cash count typed into the handover window (whole fen).
struct CashCountEntry {
    qint64 counted = 0;    // 实点现金
    QString denominations; // 面额明细; empty when 实点现金 was typed
    qint64 floatOut = 0;   // 留存备用金
    qint64 cashIncome = 0; // 上网收入, 点卡收入 and 其它 as far as they are taken in cash
    qint64 tolerance = 50; // the difference allowed without a remark
};

// What a handover records, as the handover window holds it.
struct HandoverInput {
    QString user;         // the person handing over (the logged-in user)
    QString successor;    // chosen in the window
    QString password;     // typed by the successor
    QString shiftStart;   // start of the shift being handed over, as loaded when the window opened
    QString fees;         // internet fees
    QString cards;        // game-card takings
    QString goodsTakings; // the shift's goods takings as the main window shows them
    QString remark;
    std::optional<CashCountEntry> cash{}; // none: the drawer was not counted
};

enum class HandoverOutcome {
    HandedOver,
    NoSuccessor,   // "请接班人!!"
    ToOneself,     // "不能交班给自己!!!"
    WrongPassword, // "您输入的密码不对,请重新输入."
    // On a server database another program works the counter; the shift is handed over there.
    CounterElsewhere,
    Failed, // "交班失败！！！"
};

struct HandoverResult {
    HandoverOutcome outcome = HandoverOutcome::Failed;
    QString id;                        // the handover ID written
    QString successorFlags;            // the successor's permission flags, for his login
    std::optional<CashFigures> cash{}; // the count as booked
};

// Checks the successor: chosen, not the user himself, and his password right; and that this program
// works the counter. On success his permission flags go into flags.
HandoverOutcome checkSuccessor(ShopDatabase& db, const HandoverInput& input, QString* flags);

// Books the handover at the given moment as one transaction: info row 1 names the new shift, the
// handover record and one snapshot row per article are written, and the shift counters of every
// article go back to 0. With a cash count, its figures are worked out from the float and the cash
// takings read inside the booking and written to 交班现金表; a count the rules refuse (checkCash())
// fails the handover. When any statement fails nothing is written (outcome Failed).
HandoverResult bookHandover(ShopDatabase& db, const HandoverInput& input, const QDateTime& now);

// checkSuccessor, then bookHandover.
HandoverResult handOver(ShopDatabase& db, const HandoverInput& input, const QDateTime& now);

// The period of a handed-over shift: its start, " 至 " and its end as date-time text.
QString shiftPeriod(const QString& start, const QDateTime& end);

} // namespace tavrin
