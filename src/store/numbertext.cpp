#include "numbertext.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

double readNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    const qsizetype start = i;
    if (i < n && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    qsizetype digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        ++i;
        while (i < n && text[i] >= u'0' && text[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    bool ok = false;
    const double value = text.mid(start, i - start).toString().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

namespace {

QString trimZeros(QString text)
{
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    if (text == u"-0"_s)
        return u"0"_s;
    return text;
}

// value * 10^decimals rounded half away from zero. The product is first cut to 15 significant
// digits so that 2.675 (stored as 2.67499999…) rounds like the decimal number it stands for.
double roundedScaled(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    const double cleaned = QString::number(scaled, 'g', 15).toDouble();
    return std::round(cleaned);
}

} // namespace

QString numberText(double value)
{
    if (!std::isfinite(value))
        return u"0"_s;
    if (value == 0.0)
        return u"0"_s;
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, 12 - magnitude);
    if (decimals > 0 && decimals <= 40) {
        // Round to 13 significant digits, then print the decimals that remain.
        const double rounded = QString::number(value, 'g', 13).toDouble();
        return trimZeros(QString::number(rounded, 'f', std::min(decimals, 40)));
    }
    return trimZeros(QString::number(QString::number(value, 'g', 13).toDouble(), 'f', 0));
}

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    const double units = roundedScaled(value, decimals);
    QString text = QString::number(units / std::pow(10.0, decimals), 'f', decimals);
    if (text.startsWith(u'-') && units == 0.0)
        text.remove(0, 1);
    return text;
}

QString thousandsText(double value, int decimals)
{
    QString text = fixedText(value, decimals);
    const bool negative = text.startsWith(u'-');
    if (negative)
        text.remove(0, 1);
    qsizetype point = text.indexOf(u'.');
    if (point < 0)
        point = text.size();
    for (qsizetype i = point - 3; i > 0; i -= 3)
        text.insert(i, u',');
    return negative ? u'-' + text : text;
}

qint64 wholeNumber(double value)
{
    if (!std::isfinite(value))
        return 0;
    constexpr double limit = 9.0e18;
    if (value >= limit)
        return static_cast<qint64>(limit);
    if (value <= -limit)
        return -static_cast<qint64>(limit);
    return static_cast<qint64>(std::trunc(value));
}

} // namespace tavrin
