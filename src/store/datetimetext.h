#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace tavrin {

// The program's date-time text: 2024年3月7日9时5分3秒, 2024年3月7日9时5分, 2024年3月7日9时, and
// midnight as the date alone (2024年3月7日). No number is padded.
QString dateTimeText(const QDateTime& at);
std::optional<QDateTime> parseDateTimeText(QStringView text);

// The form in which the shop database keeps a date-time: 2024-03-07 09:05:03. Text comparison of
// this form orders like the date-times themselves, so inclusive BETWEEN bounds work on it.
QString storeDateTimeText(const QDateTime& at);
std::optional<QDateTime> parseStoreDateTimeText(QStringView text);

// The six fields of the store's form read digit by digit, without the time-zone lookup every local
// QDateTime costs (long lists are full of such texts). Nothing when the text is not exactly that
// form with a valid date and time.
struct DateTimeFields {
    int year, month, day, hour, minute, second;
};
std::optional<DateTimeFields> readStoreDateTimeFields(QStringView text);

// A period bound between "#" marks, year-month-day hour:minute:second without padding:
// #2024-3-7 9:5:3#.
QString boundText(const QDateTime& at);
std::optional<QDateTime> parseBoundText(QStringView text);

// Reads any of the three forms above.
std::optional<QDateTime> parseAnyDateTimeText(QStringView text);

// An inclusive period of date-times.
struct Period {
    QDateTime from;
    QDateTime to;
};

// Reads a shift period text: a start, "至 " and an end, each in a form parseAnyDateTimeText()
// reads (blanks around a piece are ignored; a start without seconds counts from second 0).
// Nothing when the text does not cut into exactly two pieces at "至 " (an empty last piece does
// not count) or when a piece is no date-time.
std::optional<Period> readShiftPeriod(QStringView text);
// The two pieces readShiftPeriod() reads, blanks around them removed; nothing when the text does
// not cut into exactly two.
struct ShiftPeriodPieces {
    QStringView from;
    QStringView to;
};
std::optional<ShiftPeriodPieces> shiftPeriodPieces(QStringView text);

// The whole of one day chosen in a date box: 00:00:00 to 23:59:59.
Period dayPeriod(QDate day);
// From the start of one day to the end of another.
Period daysPeriod(QDate first, QDate last);

// The key of one handover: "JB", year, month, day, hour, minute, "r", second, each field at its
// full width (7 March 2024 09:05:03 gives JB202403070905r03). Records of older shops may hold the
// unpadded form (JB20243795r3); they are read as they are.
QString handoverId(const QDateTime& at);

} // namespace tavrin
