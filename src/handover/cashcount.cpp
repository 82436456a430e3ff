/*
 * Parses and checks the drawer count of a handover, with all money in whole fen. The denomination
 * helpers turn the per-note piece counts into a total, and into the stored "label:pieces" text and
 * back. readCashNet and readCashTolerance turn two settings into rules, and readShiftCash reads
 * the float and the shift's takings from the store. cashFigures derives the expected, difference
 * and handed-in amounts, which checkCash judges and cashCheckMessage words. The window and the
 * booking both go through cashFigures and checkCash, so a count is judged the same way on screen
 * and when written.
 */
#include "cashcount.h"

#include "store/datetimetext.h"
#include "store/moneytext.h"
#include "store/shopdatabase.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

const QList<Denomination>& denominations()
{
    // Largest first: the window's boxes, denominationText and denominationSum all index pieces by
    // this order, so reordering it would shift every stored count.
    static const QList<Denomination> all = {{10000, u"100"_s}, {5000, u"50"_s}, {2000, u"20"_s}, {1000, u"10"_s},
                                            {500, u"5"_s},     {100, u"1"_s},   {50, u"0.5"_s},  {10, u"0.1"_s}};
    return all;
}

std::optional<qint64> readPieces(QStringView text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return 0;
    qint64 pieces = 0;
    // ASCII digits and fullwidth digits (U+FF10 to U+FF19) both count; any other character, a sign
    // or a decimal point included, gives nothing. Example: "12" reads 1, then 12.
    for (const QChar c : text) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            digit = c.unicode() - 0xFF10;
        // Checked before multiplying: once more than a million pieces have been read, the next
        // digit refuses the text, so the value stays far from overflow.
        if (digit < 0 || pieces > 1'000'000)
            return std::nullopt;
        pieces = pieces * 10 + digit;
    }
    return pieces;
}

QString denominationText(const QList<qint64>& pieces)
{
    QStringList parts;
    // Zero counts are left out, and a pieces list shorter than the denominations stops early.
    // Example: {3,0,0,0,0,0,2,0} gives "100:3 0.5:2".
    for (qsizetype i = 0; i < denominations().size() && i < pieces.size(); ++i)
        if (pieces[i] != 0)
            parts << denominations()[i].label + u":"_s + QString::number(pieces[i]);
    return parts.join(u' ');
}

QList<qint64> readDenominationText(const QString& text)
{
    QList<qint64> pieces(denominations().size(), 0);
    // Unknown labels are ignored, a repeated label keeps its last value, and a count that is no
    // number reads as 0 through toLongLong.
    for (const QString& part : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString label = part.section(u':', 0, 0);
        for (qsizetype i = 0; i < denominations().size(); ++i)
            if (denominations()[i].label == label)
                pieces[i] = part.section(u':', 1).toLongLong();
    }
    return pieces;
}

qint64 denominationSum(const QList<qint64>& pieces)
{
    qint64 fen = 0;
    for (qsizetype i = 0; i < denominations().size() && i < pieces.size(); ++i)
        fen += denominations()[i].fen * pieces[i];
    return fen;
}

CashNet readCashNet(const QString& setting)
{
    const QString text = setting.trimmed();
    if (text.isEmpty())
        return {};
    // Splits on ASCII and fullwidth commas, the enumeration comma and whitespace; a word such as 无
    // matches none of the three, which turns them all off.
    const QStringList words = text.split(QRegularExpression(u"[,，、\\s]+"_s), Qt::SkipEmptyParts);
    return {words.contains(u"上网收入"_s), words.contains(u"点卡收入"_s), words.contains(u"其它"_s)};
}

qint64 readCashTolerance(const QString& setting)
{
    const auto fen = readFen(setting);
    // Not an amount: 50 fen, the 0.50 元 default.
    if (!fen)
        return 50;
    return *fen < 0 ? -*fen : *fen;
}

qint64 ShiftCash::cashTakings() const
{
    return takingsOf(takings, kCashMethod);
}

std::optional<ShiftCash> readShiftCash(ShopDatabase& db, const QString& shiftStart, const QDateTime& end)
{
    ShiftCash cash;
    const auto latest = db.latestCashCount();
    // The outer optional is a failed read; an empty inner value means no handover has been counted
    // yet, so the float stays 0.
    if (!latest)
        return std::nullopt;
    if (*latest)
        cash.floatIn = (*latest)->floatOut;
    if (const auto start = parseAnyDateTimeText(shiftStart)) {
        // A shift runs from just after the handover that opened it: what was booked in that
        // second belongs to the shift handed over then.
        const auto takings = db.takingsByMethod({start->addSecs(1), end});
        if (!takings)
            return std::nullopt;
        cash.takings = *takings;
    }
    return cash;
}

CashFigures cashFigures(qint64 floatIn, qint64 cashTakings, qint64 cashIncome, qint64 counted, qint64 floatOut)
{
    CashFigures f;
    f.floatIn = floatIn;
    f.cashTakings = cashTakings;
    f.cashIncome = cashIncome;
    // Example: float 200.00, cash takings 350.00 and other cash income 50.00 give expected 60000
    // fen; counted 59950 gives difference −50, and a float of 20000 left in the drawer hands in
    // 39950.
    f.expected = floatIn + cashTakings + cashIncome;
    f.counted = counted;
    f.difference = counted - f.expected;
    f.floatOut = floatOut;
    f.handedIn = counted - floatOut;
    return f;
}

CashCheck checkCash(const CashFigures& f, qint64 tolerance, const QString& remark)
{
    // Checked in this order, so the first failing rule decides the message. The tolerance is
    // inclusive: with 50 fen, a difference of −50 passes without a remark, while −51 needs one.
    if (f.counted < 0)
        return CashCheck::NegativeCount;
    if (f.floatOut < 0 || f.floatOut > f.counted)
        return CashCheck::FloatOutOfRange;
    const qint64 size = f.difference < 0 ? -f.difference : f.difference;
    if (size > tolerance && remark.trimmed().isEmpty())
        return CashCheck::NeedsRemark;
    return CashCheck::Accepted;
}

QString cashCheckMessage(CashCheck check, const CashFigures& f, qint64 tolerance)
{
    switch (check) {
    case CashCheck::NegativeCount:
        return u"实点现金不能小于0！"_s;
    case CashCheck::FloatOutOfRange:
        return u"留存备用金应在0和实点现金之间！"_s;
    case CashCheck::NeedsRemark:
        return u"现金差额 "_s + fenText(f.difference) + u" 元超过允许的 "_s + fenText(tolerance) +
               u" 元，请在备注中写明原因！"_s;
    case CashCheck::Accepted:
        break;
    }
    return {};
}

} // namespace tavrin
