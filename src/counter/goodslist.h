#pragma once

#include "store/rows.h"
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
constexpr int nameAgain = 8; // headed "自设排序"
constexpr int spec = 9;
constexpr int order = 10; // the custom order number
constexpr int soldOnScreen = 11;
constexpr int barAtShiftStart = 12; // sold + bar: what the bar held before this shift's sales
constexpr int storedBar = 13;       // the bar stock as stored; the bar column shows it less the cart
constexpr int columnCount = 14;
} // namespace goods

// The goods list's columns as designed (two-location widths).
QList<ListColumn> goodsListColumns();

// The row of one article as stored.
QStringList goodsRow(const Article& article);
// The rows of a refill. Each article goes to the top as it is read, so the rows come in the
// reverse of the order of the articles.
QList<QStringList> goodsRows(const QList<Article>& articles);

// What the counter holds of an article, laid over its row of stored figures: the bar stock less
// the pieces in the cart (the sold count on screen more), or less the difference a count found.
void layOver(QStringList& row, double inCart, double countDifference = 0);

// The shift figures: the sum of the sold column followed by "件", and the sum of the subtotals
// with two decimals (the current shift's goods takings).
struct ShiftFigures {
    QString sold;
    QString takings;
};
ShiftFigures shiftFigures(const QList<QStringList>& rows);

// The shift figures kept up to date row by row: a row that changes is taken out as it was and
// added as it is. The takings are added in whole fen, so no order of changes leaves a rounding.
class ShiftTally {
public:
    void add(const QStringList& row, int sign = 1);
    void remove(const QStringList& row) { add(row, -1); }
    ShiftFigures figures() const;

private:
    double m_sold = 0;
    qint64 m_takingsFen = 0;
};

// The sort after a refill by the sort setting: "1" or "2" by that column as text, "6" or "10"
// as number, anything else leaves the order of the fill.
void sortAfterFill(TextListModel& list, const QString& sortSetting);
// The re-sort after a count or a handover: by the column the sort setting names, as text,
// whatever the value (an empty or odd value sorts by column 0).
void resortBySetting(TextListModel& list, const QString& sortSetting);
// The custom order of a count: by the custom order number, as number.
void sortByCustomOrder(TextListModel& list);

} // namespace tavrin
