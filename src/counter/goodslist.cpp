/*
 * Builds the goods list's rows from stored articles, overlays the cart and count figures on a
 * row's bar and sold cells, totals the shift from the sold and subtotal cells, and sorts the list
 * by the sort setting. Every function reads and writes cells by the goods:: column indexes, so
 * goodsRow's cell order and those indexes must change together.
 */
#include "goodslist.h"

#include "store/numbertext.h"
#include "ui/columnsort.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

QList<ListColumn> goodsListColumns()
{
    return {
        {u"ID"_s, 0, Qt::AlignLeft},       {u"类型"_s, 50, Qt::AlignRight},   {u"商品名称"_s, 145, Qt::AlignLeft},
        {u"仓库"_s, 50, Qt::AlignHCenter}, {u"吧台"_s, 50, Qt::AlignLeft},    {u"销售数量"_s, 80, Qt::AlignRight},
        {u"单价"_s, 60, Qt::AlignHCenter}, {u"小计"_s, 60, Qt::AlignHCenter}, {u"自设排序"_s, 135, Qt::AlignHCenter},
        {QString(), 0, Qt::AlignLeft},     {QString(), 0, Qt::AlignRight},    {QString(), 0, Qt::AlignLeft},
        {QString(), 0, Qt::AlignLeft},     {QString(), 0, Qt::AlignLeft},
    };
}

QStringList goodsRow(const Article& a)
{
    // The price is rounded to two decimals once and reused, so the subtotal is computed from the
    // figure the price cell shows: sold 3 at price 2.5 gives "2.50" and a subtotal of 3 × 2.50.
    const QString price = fixedText(readNumber(a.price), 2);
    // The last cells keep the stored sold count and bar stock apart from the shown ones, which
    // layOver overwrites; cell 12 is sold plus bar, so sold 5 and bar 17 give 22.
    return {QString::number(a.id),
            a.type,
            a.name,
            a.warehouse,
            a.bar,
            a.sold,
            price,
            fixedText(readNumber(a.sold) * readNumber(price), 2),
            a.name,
            a.spec,
            a.remark,
            a.sold,
            numberText(readNumber(a.sold) + readNumber(a.bar)),
            a.bar};
}

QList<QStringList> goodsRows(const QList<Article>& articles)
{
    QList<QStringList> rows;
    rows.reserve(articles.size());
    // Walking the articles backwards puts the first article in the last row.
    for (auto it = articles.crbegin(); it != articles.crend(); ++it)
        rows.append(goodsRow(*it));
    return rows;
}

void layOver(QStringList& row, double inCart, double countDifference)
{
    // A row shorter than the full column count is left unchanged rather than indexed past its end.
    if (row.size() < goods::columnCount)
        return;
    // With nothing in the cart and no count difference, the shown cells go back to the stored
    // ones, which undoes an earlier overlay.
    if (inCart == 0 && countDifference == 0) {
        row[goods::bar] = row[goods::storedBar];
        row[goods::soldOnScreen] = row[goods::sold];
        return;
    }
    // Stored bar 20 with 3 in the cart and a count difference of 1 shows 16 on the bar, and a
    // stored sold count of 5 shows as 8.
    row[goods::bar] = numberText(readNumber(row[goods::storedBar]) - inCart - countDifference);
    row[goods::soldOnScreen] = numberText(readNumber(row[goods::sold]) + inCart);
}

void ShiftTally::add(const QStringList& row, int sign)
{
    m_sold += sign * readNumber(row.value(goods::sold));
    // Each subtotal is rounded to whole fen before summing: "12.35" adds 1235, and removing the
    // same row subtracts exactly 1235.
    m_takingsFen += sign * static_cast<qint64>(std::llround(readNumber(row.value(goods::subtotal)) * 100));
}

ShiftFigures ShiftTally::figures() const
{
    return {numberText(m_sold) + u"件"_s, fixedText(static_cast<double>(m_takingsFen) / 100, 2)};
}

ShiftFigures shiftFigures(const QList<QStringList>& rows)
{
    ShiftTally tally;
    for (const QStringList& row : rows)
        tally.add(row);
    return tally.figures();
}

void sortAfterFill(TextListModel& list, const QString& sortSetting)
{
    // The setting text is read as a number and cut to a whole column index; a column other than
    // these four keeps the order of the fill.
    const int column = static_cast<int>(wholeNumber(readNumber(sortSetting)));
    if (column == goods::type || column == goods::name)
        rowSort(list, column, 1, rowsort::text);
    else if (column == goods::price || column == goods::order)
        rowSort(list, column, 1, rowsort::number);
}

void resortBySetting(TextListModel& list, const QString& sortSetting)
{
    rowSort(list, static_cast<int>(wholeNumber(readNumber(sortSetting))), 1, rowsort::text);
}

void sortByCustomOrder(TextListModel& list)
{
    rowSort(list, goods::order, 1, rowsort::number);
}

} // namespace tavrin
