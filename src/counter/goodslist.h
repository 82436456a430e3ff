#pragma once

#include "ui/textlist.h"

namespace tavrin {

// Columns of the goods list "超级列表框1". Other windows read its cells by these indexes.
namespace goods {
constexpr int id = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int warehouse = 3;
constexpr int bar = 4;
constexpr int sold = 5;
constexpr int price = 6;
constexpr int subtotal = 7;
constexpr int nameAgain = 8;
constexpr int spec = 9;
constexpr int order = 10;
constexpr int soldOnScreen = 11;
constexpr int barAtShiftStart = 12;
constexpr int columnCount = 13;
} // namespace goods

// The goods list's columns as designed (two-location widths).
QList<ListColumn> goodsListColumns();

} // namespace tavrin
