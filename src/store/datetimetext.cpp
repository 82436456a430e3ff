/*
 * Writes and reads the program's three date-time text forms: the unpadded 年月日 form, the store's
 * padded form and the #-marked bound form. It also builds shift periods, day periods and handover
 * keys. Each reader matches its own form, passes missing time parts to makeDateTime as 0, and
 * gives nullopt for a text that does not match or names no real date or time. The store form is
 * written and read digit by digit, with a regular expression kept only for its looser variants.
 * parseAnyDateTimeText tries the forms in turn, and readShiftPeriod uses it on both halves of a
 * period.
 */
#include "datetimetext.h"

#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

QDateTime makeDateTime(int y, int mo, int d, int h, int mi, int s)
{
    // Out-of-range parts, such as 2024-02-30 or hour 24, give an invalid QDateTime, which callers
    // turn into nullopt.
    const QDate date(y, mo, d);
    const QTime time(h, mi, s);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

std::optional<QDateTime> fromMatch(const QRegularExpressionMatch& m)
{
    if (!m.hasMatch())
        return std::nullopt;
    // A group that did not take part counts as 0, so 2024年3月7日9时 reads as 09:00:00.
    auto part = [&m](int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };
    QDateTime at = makeDateTime(part(1), part(2), part(3), part(4), part(5), part(6));
    if (!at.isValid())
        return std::nullopt;
    return at;
}

} // namespace

QString dateTimeText(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    QString text =
        QString::number(d.year()) + u'年' + QString::number(d.month()) + u'月' + QString::number(d.day()) + u'日';
    // Picks the shortest form that loses no non-zero part. For example, 09:05:00 gives 9时5分, while
    // 09:00:05 keeps every part, 9时0分5秒, because its seconds are not zero.
    if (t.second() != 0)
        text += QString::number(t.hour()) + u'时' + QString::number(t.minute()) + u'分' + QString::number(t.second()) +
                u'秒';
    else if (t.minute() != 0)
        text += QString::number(t.hour()) + u'时' + QString::number(t.minute()) + u'分';
    else if (t.hour() != 0)
        text += QString::number(t.hour()) + u'时';
    return text;
}

std::optional<QDateTime> parseDateTimeText(QStringView text)
{
    static const QRegularExpression re(
        u"^\\s*(\\d{1,4})年(\\d{1,2})月(\\d{1,2})日(?:(\\d{1,2})时(?:(\\d{1,2})分(?:(\\d{1,2})秒)?)?)?\\s*$"_s);
    return fromMatch(re.match(text.toString()));
}

QString storeDateTimeText(const QDateTime& at)
{
    // Written digit by digit: every period read writes its bounds, and the handover history two
    // for each shift. Other years take QDateTime's own formatting.
    const QDate d = at.date();
    const QTime t = at.time();
    if (!at.isValid() || d.year() < 1000 || d.year() > 9999)
        return at.toString(u"yyyy-MM-dd HH:mm:ss"_s);
    // put writes a value's digits leftwards, starting at the index of its last digit, and leaves
    // the template's zeros for the rest. So month 3 at index 6 gives 03, and a zero value writes
    // nothing.
    char16_t text[] = u"0000-00-00 00:00:00";
    const auto put = [&text](int end, int value) {
        for (int i = end; value > 0; --i, value /= 10)
            text[i] = static_cast<char16_t>(u'0' + value % 10);
    };
    put(3, d.year());
    put(6, d.month());
    put(9, d.day());
    put(12, t.hour());
    put(15, t.minute());
    put(18, t.second());
    return QString(reinterpret_cast<const QChar*>(text), 19);
}

std::optional<DateTimeFields> readStoreDateTimeFields(QStringView text)
{
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || text[10] != u' ' || text[13] != u':' ||
        text[16] != u':')
        return std::nullopt;
    auto number = [text](qsizetype at, qsizetype digits) {
        int value = 0;
        for (qsizetype i = at; i < at + digits; ++i) {
            const char16_t c = text[i].unicode();
            // A non-digit makes the field -1, which the checks below reject, whether it is the
            // year, month, day or a time part.
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + (c - u'0');
        }
        return value;
    };
    const DateTimeFields f{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
    // Year 0 is rejected as well, since four zero digits pass the digit check.
    if (f.year <= 0 || !QDate::isValid(f.year, f.month, f.day) || !QTime::isValid(f.hour, f.minute, f.second))
        return std::nullopt;
    return f;
}

std::optional<QDateTime> parseStoreDateTimeText(QStringView text)
{
    // The form the store writes itself (2024-03-07 09:05:03) is read digit by digit; the
    // expression below is only needed for the other forms.
    if (const auto f = readStoreDateTimeFields(text)) {
        const QDateTime at = makeDateTime(f->year, f->month, f->day, f->hour, f->minute, f->second);
        if (!at.isValid())
            return std::nullopt;
        return at;
    }
    // Also accepts a date alone, a T between date and time, and a time without seconds; missing
    // parts read as 0.
    static const QRegularExpression re(
        u"^\\s*(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?\\s*$"_s);
    return fromMatch(re.match(text.toString()));
}

QString boundText(const QDateTime& at)
{
    const QDate d = at.date();
    const QTime t = at.time();
    return u"#%1-%2-%3 %4:%5:%6#"_s.arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

std::optional<QDateTime> parseBoundText(QStringView text)
{
    static const QRegularExpression re(
        u"^\\s*#(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?: (\\d{1,2}):(\\d{1,2}):(\\d{1,2}))?#\\s*$"_s);
    return fromMatch(re.match(text.toString()));
}

std::optional<QDateTime> parseAnyDateTimeText(QStringView text)
{
    if (auto at = parseDateTimeText(text))
        return at;
    if (auto at = parseStoreDateTimeText(text))
        return at;
    return parseBoundText(text);
}

std::optional<ShiftPeriodPieces> shiftPeriodPieces(QStringView text)
{
    // For "2024-03-07 09:00:00至 2024-03-07 17:00:00至 " the split gives three pieces with an empty
    // last one. That piece is dropped, leaving two; any other count fails.
    QList<QStringView> pieces = text.split(u"至 ");
    if (pieces.size() > 1 && pieces.last().isEmpty())
        pieces.removeLast();
    if (pieces.size() != 2)
        return std::nullopt;
    return ShiftPeriodPieces{pieces[0].trimmed(), pieces[1].trimmed()};
}

std::optional<Period> readShiftPeriod(QStringView text)
{
    const auto pieces = shiftPeriodPieces(text);
    if (!pieces)
        return std::nullopt;
    const auto from = parseAnyDateTimeText(pieces->from);
    const auto to = parseAnyDateTimeText(pieces->to);
    if (!from || !to)
        return std::nullopt;
    return Period{*from, *to};
}

Period dayPeriod(QDate day)
{
    return daysPeriod(day, day);
}

Period daysPeriod(QDate first, QDate last)
{
    // The end is 23:59:59, the last whole second of the day, which inclusive BETWEEN bounds still
    // include.
    return {QDateTime(first, QTime(0, 0, 0)), QDateTime(last, QTime(23, 59, 59))};
}

QString handoverId(const QDateTime& at)
{
    // Every field has its full width, so two moments never give the same ID (the unpadded form
    // of older records gave 2025-01-11 10:05:03 and 2025-11-01 10:05:03 the same one).
    return u"JB"_s + at.toString(u"yyyyMMddHHmm"_s) + u'r' + at.toString(u"ss"_s);
}

} // namespace tavrin
