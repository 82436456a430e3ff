#include "numbertext.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// A character as the number reader sees it. With wide, the forms an input method types in
// full-width mode count as the plain ones: digits ０-９, the signs ＋ and －, the blank 　 and the
// stops 。 and ． as the decimal point.
inline char16_t plainChar(char16_t c, bool wide)
{
    if (!wide || c < 0x3000)
        return c;
    if (c >= u'０' && c <= u'９')
        return static_cast<char16_t>(u'0' + (c - u'０'));
    switch (c) {
    case u'。':
    case u'．':
        return u'.';
    case u'＋':
        return u'+';
    case u'－':
        return u'-';
    case u'　':
        return u' ';
    default:
        return c;
    }
}

// The leading decimal number of text; nothing when the text has none, or when it is too long to
// be read as a finite number.
std::optional<double> leading(QStringView text, bool wide)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto at = [&text, wide](qsizetype k) { return plainChar(text[k].unicode(), wide); };
    while (i < n && (at(i) == u' ' || at(i) == u'\t'))
        ++i;
    // The number is copied into a small buffer of ASCII characters and read with from_chars, which
    // neither allocates nor depends on the locale. A "+" sign is skipped, as from_chars wants none.
    // The buffer holds the longest plain text numberText() writes (a tiny number has some 330
    // digits after the point); a longer run of digits is cut and reads as not finite, or as the
    // same double.
    char buffer[512];
    std::size_t length = 0;
    if (i < n && (at(i) == u'+' || at(i) == u'-')) {
        if (at(i) == u'-')
            buffer[length++] = '-';
        ++i;
    }
    qsizetype digits = 0;
    bool point = false;
    for (; i < n && length < sizeof buffer; ++i) {
        const char16_t c = at(i);
        if (c >= u'0' && c <= u'9')
            ++digits;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
        buffer[length++] = static_cast<char>(c);
    }
    if (digits == 0)
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(buffer, buffer + length, value);
    (void)end;
    if (error != std::errc() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

double readNumber(QStringView text)
{
    return leading(text, false).value_or(0.0);
}

std::optional<double> leadingNumber(QStringView text)
{
    return leading(text, true);
}

namespace {

// value rounded to significant digits and written without an exponent, trailing zeros removed.
QString plainText(double value, int significant)
{
    if (!std::isfinite(value) || value == 0.0)
        return u"0"_s;
    // d.ddd…e±x gives the digits and the place of the decimal point.
    char scientific[64];
    const auto written = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific,
                                       significant - 1);
    const std::string_view sci(scientific, static_cast<std::size_t>(written.ptr - scientific));
    const bool negative = sci.front() == '-';
    const std::size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
        if (c != '.')
            digits += c;
    int exponent = 0;
    std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
    std::string out;
    if (exponent >= 0) {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < whole)
            digits.append(whole - digits.size(), '0');
        out = digits.substr(0, whole);
        std::string fraction = digits.substr(whole);
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        if (!fraction.empty())
            out += '.' + fraction;
    } else {
        while (!digits.empty() && digits.back() == '0')
            digits.pop_back();
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    if (negative && out != "0")
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

// value * 10^decimals rounded half away from zero. The product is first cut to 15 significant
// digits so that 2.675 (stored as 2.67499999…) rounds like the decimal number it stands for.
double roundedScaled(double value, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, scaled, std::chars_format::general, 15);
    double cleaned = scaled;
    std::from_chars(buffer, written.ptr, cleaned);
    return std::round(cleaned);
}

} // namespace

QString numberText(double value)
{
    return plainText(value, 13);
}

QString fixedText(double value, int decimals)
{
    if (!std::isfinite(value))
        value = 0.0;
    const double units = roundedScaled(value, decimals);
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, units / std::pow(10.0, decimals),
                                       std::chars_format::fixed, decimals);
    QString text = QString::fromLatin1(buffer, static_cast<qsizetype>(written.ptr - buffer));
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
