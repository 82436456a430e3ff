#pragma once

#include "rows.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

// Money in whole fen (1 元 = 100 fen), read and written without binary fractions.

// An amount typed into a box: an optional sign, digits, an optional decimal point (also the
// full-width ones an input method types) and decimals, blanks around it and a trailing "元" allowed;
// full-width digits read as digits. A third decimal rounds half away from zero ("0.125" is 13 fen).
// Nothing when the text is empty or not such an amount, or too large for any till.
std::optional<qint64> readFen(QStringView text);
// An amount as a stored or shown number text ("12.50" for 1250, "-2.00" for −200); the same text
// in the store's numbers is read back exactly by readFen().
QString fenText(qint64 fen);

// How a customer pays (收款方式), in the order the sale entry offers them; cash is the default and
// the only one the drawer holds.
inline const QString kCashMethod = QStringLiteral("现金");
const QStringList& paymentMethods();
// The takings of every method, in the order above (a method without payments at 0), followed by
// any other method found in the rows.
QList<MethodTakings> takingsOfEveryMethod(const QList<MethodTakings>& rows);
// The amount of one method in rows, 0 when it has none.
qint64 takingsOf(const QList<MethodTakings>& rows, const QString& method);

} // namespace tavrin
