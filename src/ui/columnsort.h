#pragma once

#include <QList>
#include <QStringList>

#include <optional>

namespace tavrin {

class TextList;
class TextListModel;

// Keys of the row sort.
namespace rowsort {
constexpr int text = 0;
constexpr int number = 1;
constexpr int dateTime = 2;
constexpr int rowValue = 3;  // lists here carry no item values: every row compares equal
constexpr int cellImage = 4; // nor cell images
} // namespace rowsort

// The new order of rows sorted by one column: order[i] is the old index of the row that goes to
// place i. Direction 1 is ascending; any other value gives exactly the reverse. Empty when the
// rows cannot be sorted so (no rows, no such column, unknown kind). Rows with equal keys keep
// their order.
std::optional<QList<int>> rowSortOrder(const QList<QStringList>& rows, int column, int direction = 1,
                                       int kind = rowsort::text);

// Reorders a list by one column; false, with the list unchanged, when it cannot be sorted so.
bool rowSort(TextListModel& model, int column, int direction = 1, int kind = rowsort::text);

// Kinds of the column-click sort.
namespace clicksort {
constexpr int text = 1;
constexpr int dateTime = 2;
constexpr int wholeNumber = 3; // decimals are dropped: 12.2 equals 12.9
constexpr int decimal = 4;     // compared to four decimals
} // namespace clicksort

// The sort of a header click. Every call flips one direction shared by all lists of the program,
// so the first call of a run sorts ascending, the next one descending, whatever list it concerns.
// The sorted column shows an arrow. Kinds outside 1 to 4 count as text.
void columnClickSort(TextList& list, int column, int kind, bool autoSize = false);

// The shared direction: true when the next column-click sort is ascending. Tests reset it.
bool nextClickSortAscending();
void resetClickSortDirection();

// Compares two texts as the lists order them (Chinese collation, so types and names sort by
// pronunciation).
int compareTexts(const QString& a, const QString& b);

} // namespace tavrin
