#pragma once

#include <QString>

#include <optional>

namespace tavrin {

// Reads the leading decimal number of a text ("12.5元" gives 12.5, "-3" gives -3); a text without
// one reads as 0. Leading blanks are skipped; there is no exponent form.
double readNumber(QStringView text);

// A number typed into a box, read by the same rule ("3元" and "3 元" give 3), with what an input
// method types in full-width mode read as the plain characters: ３ as 3 and the full-width stop
// as the decimal point ("3。5" gives 3.5). Nothing when the text has no leading number, so that a
// text like "三元" is refused instead of read as 0.
std::optional<double> leadingNumber(QStringView text);

// Plain number text with up to 13 significant digits and no trailing zeros: 7.5, 12,
// 1.666666666667. Never uses an exponent.
QString numberText(double value);

// Fixed decimals, rounded half away from zero and padded: fixedText(2.5, 2) gives "2.50".
QString fixedText(double value, int decimals);

// Fixed decimals with thousands separators: thousandsText(1234.5, 3) gives "1,234.500".
QString thousandsText(double value, int decimals);

// A stock figure written as a whole number: the fraction is cut off toward zero.
qint64 wholeNumber(double value);

} // namespace tavrin
