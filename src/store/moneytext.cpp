/*
 * Turns typed amounts into integer fen and fen back into text, and totals takings by payment
 * method. readFen reads the text in a single pass (sign, whole digits, a decimal point, two
 * decimals, and a third used only for rounding) and rejects anything left over. fenText writes the
 * sign, whole yuan and two zero-padded fen digits. takingsOfEveryMethod lists the known methods in
 * their fixed order with totals from takingsOf, then the rows of unknown methods.
 */
#include "moneytext.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// The digit of a character, plain or full-width; -1 for anything else.
int digitOf(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    // U+FF10 to U+FF19 are the full-width digits ０ to ９.
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return c.unicode() - 0xFF10;
    return -1;
}

bool isPoint(QChar c)
{
    return c == u'.' || c == u'。' || c == u'．';
}

} // namespace

std::optional<qint64> readFen(QStringView text)
{
    text = text.trimmed();
    if (text.endsWith(u'元'))
        text = text.chopped(1).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool negative = false;
    // The plain minus and the full-width minus both make the amount negative; only the plain plus
    // is accepted.
    if (text.front() == u'-' || text.front() == u'－' || text.front() == u'+') {
        negative = text.front() != u'+';
        text = text.mid(1);
    }
    // 10^13 fen is far above any till and keeps every step below inside qint64.
    constexpr qint64 kLimit = 10'000'000'000'000;
    qint64 whole = 0;
    qsizetype at = 0;
    int digits = 0;
    for (; at < text.size() && digitOf(text[at]) >= 0; ++at, ++digits) {
        whole = whole * 10 + digitOf(text[at]);
        // The check runs after every digit, so whole never exceeds 10^13 and whole * 100 plus the
        // decimals stays far inside qint64.
        if (whole > kLimit)
            return std::nullopt;
    }
    qint64 fen = whole * 100;
    if (at < text.size() && isPoint(text[at])) {
        ++at;
        int place = 0;
        bool roundUp = false;
        // Decimals after the third are counted but ignored. For "0.125", place 0 adds 10, place 1
        // adds 2, and place 2 (d=5) sets roundUp, giving 13; the sign is applied afterward, so
        // "-0.125" gives -13.
        for (; at < text.size() && digitOf(text[at]) >= 0; ++at, ++digits, ++place) {
            const int d = digitOf(text[at]);
            if (place == 0)
                fen += 10 * d;
            else if (place == 1)
                fen += d;
            else if (place == 2)
                roundUp = d >= 5;
        }
        if (roundUp)
            ++fen;
    }
    // digits counts digits on both sides of the point, so "-" or "." alone is refused while ".5"
    // gives 50. Any character left over, as in "1.2.3" or "1a", is refused.
    if (digits == 0 || at != text.size())
        return std::nullopt;
    return negative ? -fen : fen;
}

QString fenText(qint64 fen)
{
    // For -205: size is 205, cents is "05", and the text is "-2.05".
    const qint64 size = fen < 0 ? -fen : fen;
    const QString cents = QString::number(size % 100).rightJustified(2, u'0');
    return (fen < 0 ? u"-"_s : QString()) + QString::number(size / 100) + u"."_s + cents;
}

const QStringList& paymentMethods()
{
    static const QStringList methods = {kCashMethod, u"微信"_s, u"支付宝"_s, u"其它"_s};
    return methods;
}

QList<MethodTakings> takingsOfEveryMethod(const QList<MethodTakings>& rows)
{
    QList<MethodTakings> every;
    for (const QString& method : paymentMethods())
        every.append({method, takingsOf(rows, method)});
    // Each row of an unknown method is appended as it stands, so two such rows with the same
    // method appear twice rather than merged.
    for (const MethodTakings& row : rows)
        if (!paymentMethods().contains(row.method))
            every.append(row);
    return every;
}

qint64 takingsOf(const QList<MethodTakings>& rows, const QString& method)
{
    qint64 fen = 0;
    // Every matching row is added, so repeated rows for one method are summed.
    for (const MethodTakings& row : rows)
        if (row.method == method)
            fen += row.amount;
    return fen;
}

} // namespace tavrin
