#pragma once

// Whether two ways of reading hand back the same rows, value for value: the benchmarks check this
// before they measure either.

#include "store/rows.h"

#include <QList>

#include <algorithm>

namespace tavrin::bench {

inline bool sameArticle(const Article& a, const Article& b)
{
    return a.id == b.id && a.type == b.type && a.name == b.name && a.price == b.price && a.warning == b.warning &&
           a.spec == b.spec && a.remark == b.remark && a.warehouse == b.warehouse && a.bar == b.bar &&
           a.sold == b.sold && a.purchased == b.purchased && a.added == b.added && a.purchasePrice == b.purchasePrice;
}

inline bool sameSale(const SaleLine& a, const SaleLine& b)
{
    return a.timeText == b.timeText && a.time == b.time && a.type == b.type && a.name == b.name &&
           a.quantity == b.quantity && a.price == b.price && a.total == b.total && a.user == b.user;
}

// timeToo false: all but the moment of the booking.
inline bool samePurchase(const PurchaseLine& a, const PurchaseLine& b, bool timeToo = true)
{
    return (!timeToo || (a.timeText == b.timeText && a.time == b.time)) && a.type == b.type && a.name == b.name &&
           a.unitPrice == b.unitPrice && a.quantity == b.quantity && a.total == b.total && a.user == b.user &&
           a.location == b.location;
}

template <typename Row, typename Same> bool sameRows(const QList<Row>& a, const QList<Row>& b, Same same)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same);
}

} // namespace tavrin::bench
