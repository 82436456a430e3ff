/*
 * Checks the three date-time text forms: the Chinese reading text, the padded store form and the
 * #-delimited bound form. Each is written and read back, and parseAnyDateTimeText must accept all
 * three. Other tests cover every year range in the store form, rejected texts, the whole-day
 * periods built from date boxes, and handover ids that must tell apart any two moments.
 */
#include "store/datetimetext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;

namespace tavrin {
namespace {

// One moment with its expected text in each of the three forms.
struct DateTimeCase {
    QDateTime time;
    QString text;  // date-time text
    QString store; // store form
    QString bound; // period bound form
};

class DateTimeForms : public ::testing::TestWithParam<DateTimeCase> {};

TEST_P(DateTimeForms, WriteAndReadBack)
{
    const DateTimeCase& c = GetParam();
    EXPECT_EQ(dateTimeText(c.time), c.text);
    EXPECT_EQ(storeDateTimeText(c.time), c.store);
    EXPECT_EQ(boundText(c.time), c.bound);
    EXPECT_EQ(parseDateTimeText(c.text), c.time);
    EXPECT_EQ(parseStoreDateTimeText(c.store), c.time);
    EXPECT_EQ(parseBoundText(c.bound), c.time);
    // parseAnyDateTimeText must recognise each form without being told which one it is.
    for (const QString& form : {c.text, c.store, c.bound})
        EXPECT_EQ(parseAnyDateTimeText(form), c.time) << form.toStdString();
}

// The Chinese text drops trailing zero units: 9:05:00 gives 9时5分, 9:00:00 gives 9时 and midnight
// gives the date alone. 9:00:03 keeps 0分 because seconds follow. The bound form is never
// zero-padded.
INSTANTIATE_TEST_SUITE_P(Examples, DateTimeForms,
                         ::testing::Values(DateTimeCase{at(2024, 3, 7, 9, 5, 3), u"2024年3月7日9时5分3秒"_s,
                                                        u"2024-03-07 09:05:03"_s, u"#2024-3-7 9:5:3#"_s},
                                           DateTimeCase{at(2024, 3, 7, 9, 5, 0), u"2024年3月7日9时5分"_s,
                                                        u"2024-03-07 09:05:00"_s, u"#2024-3-7 9:5:0#"_s},
                                           DateTimeCase{at(2024, 3, 7, 9, 0, 0), u"2024年3月7日9时"_s,
                                                        u"2024-03-07 09:00:00"_s, u"#2024-3-7 9:0:0#"_s},
                                           DateTimeCase{at(2024, 3, 7, 0, 0, 0), u"2024年3月7日"_s,
                                                        u"2024-03-07 00:00:00"_s, u"#2024-3-7 0:0:0#"_s},
                                           DateTimeCase{at(2024, 3, 7, 9, 0, 3), u"2024年3月7日9时0分3秒"_s,
                                                        u"2024-03-07 09:00:03"_s, u"#2024-3-7 9:0:3#"_s},
                                           DateTimeCase{at(2024, 12, 31, 23, 59, 59), u"2024年12月31日23时59分59秒"_s,
                                                        u"2024-12-31 23:59:59"_s, u"#2024-12-31 23:59:59#"_s},
                                           DateTimeCase{at(2024, 11, 1, 0, 1, 0), u"2024年11月1日0时1分"_s,
                                                        u"2024-11-01 00:01:00"_s, u"#2024-11-1 0:1:0#"_s}));

// Years of fewer or more than four digits, a negative year and an invalid QDateTime must all match
// QDateTime's own formatting.
TEST(DateTimeText, StoreFormOfEveryYearIsQtsOwn)
{
    // Years of four digits are written digit by digit, the others by QDateTime.
    const QDateTime times[] = {at(1000, 1, 1),
                               at(1999, 10, 10, 10, 10, 10),
                               at(9999, 12, 31, 23, 59, 59),
                               at(999, 5, 6, 7, 8, 9),
                               at(10000, 1, 2, 3, 4, 5),
                               at(-44, 3, 15, 12),
                               QDateTime()};
    for (const QDateTime& t : times)
        EXPECT_EQ(storeDateTimeText(t), t.toString(u"yyyy-MM-dd HH:mm:ss"_s)) << t.toString().toStdString();
}

TEST(DateTimeText, RejectsTextsThatAreNoDateTime)
{
    // Rejected texts: a month or day that does not exist, an hour of 25, a store date without its
    // time, a bound without seconds, and trailing characters.
    for (const QString& bad : {u""_s, u"昨天"_s, u"2024年13月1日"_s, u"2024年2月30日"_s, u"2024年3月7日25时"_s,
                               u"2024-3-7"_s, u"#2024-3-7 9:5#"_s, u"2024年3月7日9时5分3秒x"_s})
        EXPECT_FALSE(parseAnyDateTimeText(bad).has_value()) << bad.toStdString();
}

TEST(DateTimeText, DateBoxBoundsCoverTheWholeDay)
{
    // A day period runs from 0:0:0 to 23:59:59. daysPeriod spans the leap day, from the start of
    // the first date to the end of the last.
    const Period day = dayPeriod(QDate(2024, 3, 7));
    EXPECT_EQ(boundText(day.from), u"#2024-3-7 0:0:0#"_s);
    EXPECT_EQ(boundText(day.to), u"#2024-3-7 23:59:59#"_s);
    const Period days = daysPeriod(QDate(2024, 2, 28), QDate(2024, 3, 1));
    EXPECT_EQ(storeDateTimeText(days.from), u"2024-02-28 00:00:00"_s);
    EXPECT_EQ(storeDateTimeText(days.to), u"2024-03-01 23:59:59"_s);
}

TEST(DateTimeText, HandoverIdNamesExactlyOneMoment)
{
    // The id is JB, the zero-padded year, month, day, hour and minute, then r and the padded
    // seconds.
    EXPECT_EQ(handoverId(at(2024, 3, 7, 9, 5, 3)), u"JB202403070905r03"_s);
    EXPECT_EQ(handoverId(at(2024, 12, 31, 23, 59, 0)), u"JB202412312359r00"_s);
    // Pairs of moments whose unpadded digits are the same.
    const std::pair<QDateTime, QDateTime> pairs[] = {
        {at(2025, 1, 11, 10, 5, 3), at(2025, 11, 1, 10, 5, 3)},
        {at(2025, 3, 1, 11, 5, 3), at(2025, 3, 11, 1, 5, 3)},
        {at(2025, 3, 1, 1, 11, 7), at(2025, 3, 1, 11, 1, 7)},
    };
    for (const auto& [a, b] : pairs)
        EXPECT_NE(handoverId(a), handoverId(b)) << handoverId(a).toStdString();
}

} // namespace
} // namespace tavrin
