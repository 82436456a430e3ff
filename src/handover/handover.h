#pragma once

#include <QDateTime>
#include <QString>

namespace tavrin {

class ShopDatabase;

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
    QString id;             // the handover ID written
    QString successorFlags; // the successor's permission flags, for his login
};

// Checks the successor: chosen, not the user himself, and his password right; and that this program
// works the counter. On success his permission flags go into flags.
HandoverOutcome checkSuccessor(ShopDatabase& db, const HandoverInput& input, QString* flags);

// Books the handover at the given moment as one transaction: info row 1 names the new shift, the
// handover record and one snapshot row per article are written, and the shift counters of every
// article go back to 0. When any statement fails nothing is written (outcome Failed).
HandoverResult bookHandover(ShopDatabase& db, const HandoverInput& input, const QDateTime& now);

// checkSuccessor, then bookHandover.
HandoverResult handOver(ShopDatabase& db, const HandoverInput& input, const QDateTime& now);

// The period of a handed-over shift: its start, " 至 " and its end as date-time text.
QString shiftPeriod(const QString& start, const QDateTime& end);

} // namespace tavrin
