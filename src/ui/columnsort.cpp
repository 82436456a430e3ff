#include "columnsort.h"

#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "textlist.h"

#include <QCollator>
#include <QHash>
#include <QHeaderView>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace tavrin {

namespace {

const QCollator& collator()
{
    static const QCollator c = [] {
        QCollator made{QLocale(QLocale::Chinese, QLocale::China)};
        made.setNumericMode(false);
        return made;
    }();
    return c;
}

// A date-time as the number yyyyMMddhhmmss, which orders like the date-times themselves without
// the time-zone lookup that every local QDateTime costs.
qint64 dateTimeNumber(int y, int mo, int d, int h, int mi, int s)
{
    return ((((static_cast<qint64>(y) * 100 + mo) * 100 + d) * 100 + h) * 100 + mi) * 100 + s;
}

// A date-time cell as a sortable number; text that is no date-time sorts first. The store's own
// form (2024-03-07 09:05:03), which long lists are full of, is read digit by digit.
qint64 dateTimeKey(const QString& text)
{
    if (const auto f = readStoreDateTimeFields(text))
        return dateTimeNumber(f->year, f->month, f->day, f->hour, f->minute, f->second);
    const auto at = parseAnyDateTimeText(text);
    if (!at)
        return std::numeric_limits<qint64>::min();
    const QDate day = at->date();
    const QTime time = at->time();
    return dateTimeNumber(day.year(), day.month(), day.day(), time.hour(), time.minute(), time.second());
}

// Flipped by every column-click sort: true means the next one sorts ascending.
bool g_nextAscending = true;

template <typename Key, typename Less> QList<int> stableOrder(const QList<Key>& keys, Less less)
{
    QList<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return less(keys[a], keys[b]); });
    return order;
}

// The rank of each row's text in collation order. A list repeats few texts (types, prices,
// counts), so each distinct text is collated once; texts that collate equal share a rank.
template <typename TextOf> QList<int> textRanks(qsizetype rows, TextOf textOf)
{
    QHash<QString, int> indexOf;
    QList<QCollatorSortKey> keys;
    QList<int> ofRow;
    ofRow.reserve(rows);
    for (qsizetype r = 0; r < rows; ++r) {
        const QString text = textOf(r);
        auto it = indexOf.constFind(text);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(text, static_cast<int>(keys.size()));
            keys.append(collator().sortKey(text));
        }
        ofRow.append(*it);
    }
    QList<int> sorted(keys.size());
    std::iota(sorted.begin(), sorted.end(), 0);
    std::sort(sorted.begin(), sorted.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });
    QList<int> rank(keys.size());
    int current = 0;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (i > 0 && keys[sorted[i - 1]].compare(keys[sorted[i]]) < 0)
            ++current;
        rank[sorted[i]] = current;
    }
    for (int& r : ofRow)
        r = rank[r];
    return ofRow;
}

// The order of rows sorted by the texts textOf(row) gives for rows 0 to rows - 1, as
// rowSortOrder() describes it; kind is a known one.
template <typename TextOf> QList<int> sortOrder(qsizetype rows, TextOf textOf, int direction, int kind)
{
    QList<int> order;
    switch (kind) {
    case rowsort::text:
        order = stableOrder(textRanks(rows, textOf), std::less<int>());
        break;
    case rowsort::number: {
        QList<double> keys;
        keys.reserve(rows);
        for (qsizetype r = 0; r < rows; ++r)
            keys.append(readNumber(textOf(r)));
        order = stableOrder(keys, std::less<double>());
        break;
    }
    case rowsort::dateTime: {
        QList<qint64> keys;
        keys.reserve(rows);
        for (qsizetype r = 0; r < rows; ++r)
            keys.append(dateTimeKey(textOf(r)));
        order = stableOrder(keys, std::less<qint64>());
        break;
    }
    default:
        order = stableOrder(QList<int>(rows, 0), std::less<int>());
        break;
    }
    if (direction != 1)
        std::reverse(order.begin(), order.end());
    return order;
}

// The cells of one column, read one by one (a list filled from a source is not written out).
auto columnOf(const TextListModel& model, int column)
{
    return [&model, column](qsizetype row) { return model.cell(static_cast<int>(row), column); };
}

} // namespace

int compareTexts(const QString& a, const QString& b)
{
    return collator().compare(a, b);
}

std::optional<QList<int>> rowSortOrder(const QList<QStringList>& rows, int column, int direction, int kind)
{
    if (rows.isEmpty() || column < 0 || kind < rowsort::text || kind > rowsort::cellImage)
        return std::nullopt;
    if (column >= rows.first().size())
        return std::nullopt;
    return sortOrder(
        rows.size(), [&rows, column](qsizetype row) { return rows[row].value(column); }, direction, kind);
}

bool rowSort(TextListModel& model, int column, int direction, int kind)
{
    if (model.rowCount() == 0 || column < 0 || column >= model.columnCount() || kind < rowsort::text ||
        kind > rowsort::cellImage)
        return false;
    model.reorder(sortOrder(model.rowCount(), columnOf(model, column), direction, kind));
    return true;
}

bool nextClickSortAscending()
{
    return g_nextAscending;
}

void resetClickSortDirection()
{
    g_nextAscending = true;
}

void columnClickSort(TextList& list, int column, int kind, bool autoSize)
{
    const bool ascending = g_nextAscending;
    g_nextAscending = !g_nextAscending;
    if (kind < clicksort::text || kind > clicksort::decimal)
        kind = clicksort::text;
    TextListModel& model = *list.rows();
    if (model.rowCount() == 0 || column < 0 || column >= model.columnCount())
        return;
    const qsizetype rows = model.rowCount();
    const auto cellOf = columnOf(model, column);
    QList<int> order;
    if (kind == clicksort::text) {
        order = sortOrder(rows, cellOf, 1, rowsort::text);
    } else if (kind == clicksort::dateTime) {
        order = sortOrder(rows, cellOf, 1, rowsort::dateTime);
    } else {
        const double scale = kind == clicksort::decimal ? 10000.0 : 1.0;
        QList<qint64> keys;
        keys.reserve(rows);
        for (qsizetype r = 0; r < rows; ++r)
            keys.append(wholeNumber(readNumber(cellOf(r)) * scale));
        order = stableOrder(keys, std::less<qint64>());
    }
    if (!ascending)
        std::reverse(order.begin(), order.end());
    model.reorder(order);
    QHeaderView* header = list.header();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (autoSize)
        for (int c = 0; c < model.columnCount(); ++c)
            if (!list.isColumnHidden(c))
                list.resizeColumnToContents(c);
}

} // namespace tavrin
