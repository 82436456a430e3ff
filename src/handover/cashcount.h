#pragma once

#include "store/rows.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tavrin {

class ShopDatabase;

// The cash count of a handover: what the drawer should hold against what was counted. Money in
// whole fen throughout.

// A note or coin the drawer is counted in: 100, 50, 20, 10, 5, 1, 0.5 and 0.1 元.
struct Denomination {
    qint64 fen;
    QString label; // "100", "0.5"
};
const QList<Denomination>& denominations();

// A number of pieces typed into a denomination box: a whole number from 0 (an empty box is 0);
// nothing for anything else.
std::optional<qint64> readPieces(QStringView text);
// 面额明细: the denominations counted, each "label:pieces", blank-separated, those with no pieces
// left out ("100:3 0.5:2"). pieces holds one entry per denomination, in their order.
QString denominationText(const QList<qint64>& pieces);
// The pieces of each denomination of a 面额明细 text (0 for those it does not name).
QList<qint64> readDenominationText(const QString& text);
// The sum of the pieces in fen.
qint64 denominationSum(const QList<qint64>& pieces);

// Which of the other takings of the handover window are taken in cash: setting `cashnet`, the
// words 上网收入, 点卡收入 and 其它 separated by commas or blanks; empty means all three, "无"
// none.
struct CashNet {
    bool fees = true;
    bool cards = true;
    bool other = true;
};
CashNet readCashNet(const QString& setting);
// The difference allowed without a remark: setting `cashtolerance` in 元, 0.50 when empty or not an
// amount (a negative amount counts as its size).
qint64 readCashTolerance(const QString& setting);

// What the shift brought into the drawer, read from the store: the float the latest counted
// handover left, and the goods takings of the shift per 收款方式.
struct ShiftCash {
    qint64 floatIn = 0; // 上班留存
    QList<MethodTakings> takings;
    qint64 cashTakings() const;
};
// Nothing when a read failed. The shift runs from just after its start (the date-time text of
// info row 1) to end; a start that is no date-time has no takings.
std::optional<ShiftCash> readShiftCash(ShopDatabase& db, const QString& shiftStart, const QDateTime& end);

// The figures of a count.
struct CashFigures {
    qint64 floatIn = 0;     // 上班留存
    qint64 cashTakings = 0; // the goods takings paid in cash
    qint64 cashIncome = 0;  // 上网收入, 点卡收入 and 其它 as far as they are taken in cash
    qint64 expected = 0;    // 应有现金 = 上班留存 + goods takings in cash + the other cash income
    qint64 counted = 0;     // 实点现金
    qint64 difference = 0;  // 差额 = 实点现金 − 应有现金
    qint64 floatOut = 0;    // 留存备用金
    qint64 handedIn = 0;    // 上交 = 实点现金 − 留存备用金
};
CashFigures cashFigures(qint64 floatIn, qint64 cashTakings, qint64 cashIncome, qint64 counted, qint64 floatOut);

enum class CashCheck {
    Accepted,
    NegativeCount,   // "实点现金不能小于0！"
    FloatOutOfRange, // "留存备用金应在0和实点现金之间！"
    NeedsRemark,     // the difference exceeds the tolerance and the remark is empty
};
CashCheck checkCash(const CashFigures& figures, qint64 tolerance, const QString& remark);
// The message of a refused count.
QString cashCheckMessage(CashCheck check, const CashFigures& figures, qint64 tolerance);

} // namespace tavrin
