/*
 * Pins the number text helpers with tables of inputs and expected results. readNumber takes the
 * leading plain decimal number or gives 0, while leadingNumber also takes full-width digits,
 * signs, points and spaces and gives nothing when no number leads. numberText, fixedText,
 * thousandsText and wholeNumber turn doubles into text or whole numbers.
 */
#include "store/numbertext.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

TEST(ReadNumber, TakesTheLeadingDecimalNumber)
{
    // Only a leading sign, digits and one point count, with no exponent: "1e3" reads as 1, "1.2.3"
    // as 1.2 and "12 34" as 12, while a text that starts with no digit gives 0.
    const std::pair<QString, double> cases[] = {
        {u"12"_s, 12}, {u"2.50"_s, 2.5},  {u"-3"_s, -3}, {u"12.5元"_s, 12.5}, {u"  7"_s, 7},    {u".5"_s, 0.5},
        {u"3."_s, 3},  {u"+4"_s, 4},      {u""_s, 0},    {u"abc"_s, 0},       {u"元12"_s, 0},   {u"-"_s, 0},
        {u"."_s, 0},   {u"1.2.3"_s, 1.2}, {u"1e3"_s, 1}, {u"0012"_s, 12},     {u"12 34"_s, 12},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(readNumber(text), value) << text.toStdString();
}

TEST(LeadingNumber, TakesWhatABoxHoldsAndSaysWhenThereIsNone)
{
    // Unlike readNumber, a text with no leading number gives an empty optional rather than 0, and
    // 400 nines overflow a double, so they give none as well.
    const std::pair<QString, std::optional<double>> cases[] = {
        {u"3元"_s, 3},
        {u"3 元"_s, 3},
        {u"3。5"_s, 3.5},
        {u"3．5元"_s, 3.5},
        {u"３．５"_s, 3.5},
        {u"－２"_s, -2},
        {u"　7"_s, 7},
        {u".5"_s, 0.5},
        {u"0"_s, 0},
        {u"12.5元/瓶"_s, 12.5},
        {u""_s, {}},
        {u"三元"_s, {}},
        {u"元3"_s, {}},
        {u"。"_s, {}},
        {u"-"_s, {}},
        {u"免费"_s, {}},
        {QString(400, u'9'), {}}, // too long to be a finite number
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(leadingNumber(text), value) << text.toStdString();
        // A text of plain characters reads as readNumber reads it.
        if (text.toLatin1() == text.toUtf8()) {
            EXPECT_EQ(leadingNumber(text).value_or(0), readNumber(text)) << text.toStdString();
        }
    }
}

TEST(NumberText, PlainTextWithThirteenSignificantDigits)
{
    // 5/3 shows the cut to thirteen significant digits, 0.1+0.2 shows the binary error rounded
    // away, and -0.0 prints with no sign.
    const std::pair<double, QString> cases[] = {
        {7.5, u"7.5"_s},
        {12, u"12"_s},
        {5.0 / 3.0, u"1.666666666667"_s},
        {2.5 * 3, u"7.5"_s},
        {0.1 + 0.2, u"0.3"_s},
        {-2.5, u"-2.5"_s},
        {0, u"0"_s},
        {-0.0, u"0"_s},
        {1234567.891, u"1234567.891"_s},
        {1e13, u"10000000000000"_s},
        {0.0001, u"0.0001"_s},
        {100, u"100"_s},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), text) << value;
}

TEST(FixedText, RoundsHalfAwayFromZeroAndPads)
{
    // The double nearest 2.675 lies just below it, yet the result must be 2.68; -0.001 rounds to
    // zero and loses its minus sign.
    const std::tuple<double, int, QString> cases[] = {
        {2.5, 2, u"2.50"_s},   {7.5, 2, u"7.50"_s},       {2.675, 2, u"2.68"_s},
        {0.125, 2, u"0.13"_s}, {-0.125, 2, u"-0.13"_s},   {-0.001, 2, u"0.00"_s},
        {3, 0, u"3"_s},        {12.3456, 3, u"12.346"_s}, {1234.5, 2, u"1234.50"_s},
    };
    for (const auto& [value, decimals, text] : cases)
        EXPECT_EQ(fixedText(value, decimals), text) << value;
}

TEST(ThousandsText, GroupsTheWholePart)
{
    const std::tuple<double, int, QString> cases[] = {
        {1234.5, 3, u"1,234.500"_s},         {999, 2, u"999.00"_s}, {1000, 0, u"1,000"_s},
        {-1234567.1, 2, u"-1,234,567.10"_s}, {0, 2, u"0.00"_s},     {123456, 1, u"123,456.0"_s},
    };
    for (const auto& [value, decimals, text] : cases)
        EXPECT_EQ(thousandsText(value, decimals), text) << value;
}

// Truncates rather than rounds, so -3.9 gives -3, not -4.
TEST(WholeNumber, CutsTheFractionTowardZero)
{
    EXPECT_EQ(wholeNumber(3.9), 3);
    EXPECT_EQ(wholeNumber(-3.9), -3);
    EXPECT_EQ(wholeNumber(0.5), 0);
}

} // namespace
} // namespace tavrin
