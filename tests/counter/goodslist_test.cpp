/*
 * Checks how articles become goods-list rows and how those rows feed shift figures, sorting and
 * colouring. goodsRows turns stored articles into string rows, newest article first, with prices
 * and subtotals written to two decimals. shiftFigures sums such rows, and ShiftTally keeps the
 * same sums as rows are removed and added one at a time. layOver writes cart and count changes
 * onto a row's shown bar and sold figures while the stored figures stay as they are. Sorting goes
 * through rowSort on a model and columnClickSort on a list, and the latter shares one flipping
 * direction across lists; the booking checks decide which sale and count quantities are accepted.
 */
#include "counter/booking.h"
#include "counter/goodslist.h"
#include "ui/columnsort.h"
#include "ui/textlist.h"

#include <QHeaderView>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

// Builds an article whose warehouse is always "0". The last argument lands in remark and stays
// empty when it is left out.
Article article(qint64 id, const QString& type, const QString& name, const QString& price, const QString& bar,
                const QString& sold, const QString& order = {})
{
    Article a;
    a.id = id;
    a.type = type;
    a.name = name;
    a.price = price;
    a.bar = bar;
    a.sold = sold;
    a.warehouse = u"0"_s;
    a.remark = order;
    return a;
}

// Collects one column of every row, top to bottom, so a whole sorted order can be compared in one
// expectation.
QStringList column(const TextListModel& list, int c)
{
    QStringList cells;
    for (int r = 0; r < list.rowCount(); ++r)
        cells << list.cell(r, c);
    return cells;
}

TEST(GoodsRows, ColumnsAndFigures)
{
    const QList<Article> articles = {article(1, u"饮料"_s, u"可乐"_s, u"2.5"_s, u"10"_s, u"3"_s, u"2"_s),
                                     article(2, u"零食"_s, u"薯片"_s, QString(), u"4"_s, u"1"_s)};
    const auto rows = goodsRows(articles);
    ASSERT_EQ(rows.size(), 2);
    // The last article read is at the top.
    EXPECT_EQ(rows[0].value(goods::id), u"2"_s);
    // The first article's row in full. Its subtotal 7.50 is sold 3 × price 2.50, and the price 2.5
    // is written with two decimals.
    EXPECT_EQ(rows[1], (QStringList{u"1"_s, u"饮料"_s, u"可乐"_s, u"0"_s, u"10"_s, u"3"_s, u"2.50"_s, u"7.50"_s,
                                    u"可乐"_s, QString(), u"2"_s, u"3"_s, u"13"_s, u"10"_s}));
    // An article without a price shows 0.00, so its subtotal is 0.00 whatever was sold.
    EXPECT_EQ(rows[0].value(goods::price), u"0.00"_s);
    EXPECT_EQ(rows[0].value(goods::subtotal), u"0.00"_s);
    const ShiftFigures figures = shiftFigures(rows);
    // Sold is summed over both rows, 3 + 1 = 4 pieces, while the takings are 7.50 + 0.00.
    EXPECT_EQ(figures.sold, u"4件"_s);
    EXPECT_EQ(figures.takings, u"7.50"_s);
    // With no rows at all the takings still come out as a formatted 0.00, not an empty text.
    EXPECT_EQ(shiftFigures({}).takings, u"0.00"_s);
}

TEST(GoodsRows, TheCartAndTheCountAreLaidOverTheStoredFigures)
{
    const QStringList stored = goodsRow(article(1, u"饮料"_s, u"可乐"_s, u"2.5"_s, u"10"_s, u"3"_s, u"2"_s));
    struct Case {
        double inCart;
        double countDifference;
        QString bar;
        QString soldOnScreen;
    };
    // Worked cases against bar 10 and sold 3. Four in the cart give bar 10 − 4 = 6 and 3 + 4 = 7
    // sold on screen, and −2 in the cart gives 12 and 1. A count difference of 3 lowers the bar to
    // 7 but leaves sold on screen at 3, and −1 raises the bar to 11.
    for (const Case& c : {Case{0, 0, u"10"_s, u"3"_s}, Case{4, 0, u"6"_s, u"7"_s}, Case{-2, 0, u"12"_s, u"1"_s},
                          Case{0, 3, u"7"_s, u"3"_s}, Case{0, -1, u"11"_s, u"3"_s}}) {
        QStringList row = stored;
        layOver(row, 5, 0); // an earlier lay-over is replaced, not added to
        layOver(row, c.inCart, c.countDifference);
        EXPECT_EQ(row.value(goods::bar), c.bar) << c.inCart << " " << c.countDifference;
        EXPECT_EQ(row.value(goods::soldOnScreen), c.soldOnScreen) << c.inCart << " " << c.countDifference;
        // The stored bar and sold stay 10 and 3, so the lay-over works from them rather than from
        // an earlier result.
        EXPECT_EQ(row.value(goods::storedBar), u"10"_s);
        EXPECT_EQ(row.value(goods::sold), u"3"_s);
    }
}

TEST(GoodsRows, TheShiftTallyFollowsChangedRowsExactly)
{
    // Ten rows of price 0.1, one sold each, start the tally at 10 × 0.10.
    ShiftTally tally;
    QList<QStringList> rows;
    for (int i = 0; i < 10; ++i) {
        rows.append(goodsRow(article(i, u"饮料"_s, u"水"_s, u"0.1"_s, u"5"_s, u"1"_s)));
        tally.add(rows.last());
    }
    // A row changed a thousand times over: the takings stay whole fen, no binary fraction creeps in.
    for (int i = 0; i < 1000; ++i) {
        QStringList changed = goodsRow(article(3, u"饮料"_s, u"水"_s, u"0.1"_s, u"5"_s, QString::number(i % 7)));
        // The row being replaced leaves the tally with exactly the contents that were added, and
        // only then does its successor enter.
        tally.remove(rows[3]);
        tally.add(changed);
        rows[3] = changed;
    }
    // The running tally must agree with shiftFigures computed afresh over the final rows, both for
    // takings and for the sold count (9 + 5 = 14).
    EXPECT_EQ(tally.figures().takings, shiftFigures(rows).takings);
    EXPECT_EQ(tally.figures().sold, shiftFigures(rows).sold);
    EXPECT_EQ(shiftFigures(rows).takings, u"1.40"_s); // 9 × 0.10 + 5 × 0.10 (999 % 7 sold last)
}

TEST(GoodsRows, SortSettingAfterAFillAndAfterACount)
{
    // Prices 5, 12 and 7 belong to ids 1, 2 and 3 and to types b, a and c. goodsRows puts id 3
    // first, so the unsorted order reads 7, 12, 5.
    const QList<Article> articles = {article(1, u"b"_s, u"x"_s, u"5"_s, u"1"_s, u"0"_s),
                                     article(2, u"a"_s, u"y"_s, u"12"_s, u"1"_s, u"0"_s),
                                     article(3, u"c"_s, u"z"_s, u"7"_s, u"1"_s, u"0"_s)};
    struct Case {
        QString setting;
        QStringList afterFill; // prices top to bottom
        QStringList afterCount;
    };
    // With "6" the fill sorts prices upward, while the later re-sort gives 12, 5, 7, the order of
    // types a, b, c. "1" gives that type order both times. An empty setting keeps the fill order
    // and the re-sort orders ids 1, 2, 3. "3" changes neither order.
    const Case cases[] = {
        {u"6"_s, {u"5.00"_s, u"7.00"_s, u"12.00"_s}, {u"12.00"_s, u"5.00"_s, u"7.00"_s}},
        {u"1"_s, {u"12.00"_s, u"5.00"_s, u"7.00"_s}, {u"12.00"_s, u"5.00"_s, u"7.00"_s}},
        {QString(), {u"7.00"_s, u"12.00"_s, u"5.00"_s}, {u"5.00"_s, u"12.00"_s, u"7.00"_s}}, // re-sort by ID text
        {u"3"_s, {u"7.00"_s, u"12.00"_s, u"5.00"_s}, {u"7.00"_s, u"12.00"_s, u"5.00"_s}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh list, since both sorts rearrange the rows in place.
        TextListModel list(goodsListColumns());
        list.setRows(goodsRows(articles));
        sortAfterFill(list, c.setting);
        EXPECT_EQ(column(list, goods::price), c.afterFill) << c.setting.toStdString();
        resortBySetting(list, c.setting);
        EXPECT_EQ(column(list, goods::price), c.afterCount) << c.setting.toStdString();
    }
}

TEST(RowSort, KeysAndDirections)
{
    TextListModel list({{u"a"_s, 10}, {u"b"_s, 10}});
    // Sorting refuses an empty list, a column outside the two there are, and an unknown kind 5,
    // each by returning false.
    EXPECT_FALSE(rowSort(list, 0));
    list.setRows({{u"12.00"_s, u"2024年3月20日"_s}, {u"5.00"_s, u"2024年3月9日"_s}, {u"-1"_s, u"2024年3月9日8时"_s}});
    EXPECT_FALSE(rowSort(list, 2));
    EXPECT_FALSE(rowSort(list, -1));
    EXPECT_FALSE(rowSort(list, 0, 1, 5));
    // Direction 1 sorts upward and 2 downward. As numbers −1 < 5.00 < 12.00, whereas as text "-1"
    // comes first and "12.00" precedes "5.00".
    ASSERT_TRUE(rowSort(list, 0, 1, rowsort::number));
    EXPECT_EQ(column(list, 0), (QStringList{u"-1"_s, u"5.00"_s, u"12.00"_s}));
    ASSERT_TRUE(rowSort(list, 0, 2, rowsort::number));
    EXPECT_EQ(column(list, 0), (QStringList{u"12.00"_s, u"5.00"_s, u"-1"_s}));
    ASSERT_TRUE(rowSort(list, 0, 1, rowsort::text));
    EXPECT_EQ(column(list, 0).first(), u"-1"_s);
    EXPECT_EQ(column(list, 0)[1], u"12.00"_s);
    // Date-times are read by their parts, so day 9 comes before day 20, and a date without an hour
    // comes before the same date at 8 o'clock.
    ASSERT_TRUE(rowSort(list, 1, 1, rowsort::dateTime));
    EXPECT_EQ(column(list, 1), (QStringList{u"2024年3月9日"_s, u"2024年3月9日8时"_s, u"2024年3月20日"_s}));
}

TEST(RowSort, ChineseTextsSortByPronunciation)
{
    TextListModel list({{u"type"_s, 10}});
    list.setRows({{u"饮料"_s}, {u"零食"_s}, {u"泡面"_s}, {u"香烟"_s}});
    // Without a kind or direction the column sorts upward as text, ordering Chinese by reading:
    // ling, pao, xiang, yin.
    ASSERT_TRUE(rowSort(list, 0));
    EXPECT_EQ(column(list, 0), (QStringList{u"零食"_s, u"泡面"_s, u"香烟"_s, u"饮料"_s}));
}

TEST(ColumnClickSort, EveryCallFlipsTheSharedDirection)
{
    // The direction is shared by every list and flips on each call, so it is reset first to make
    // the first call ascend.
    resetClickSortDirection();
    TextList first({{u"n"_s, 50}});
    TextList second({{u"n"_s, 50}});
    first.rows()->setRows({{u"12.9"_s}, {u"3"_s}, {u"12.2"_s}});
    second.rows()->setRows({{u"1"_s}, {u"2"_s}});
    columnClickSort(first, 0, clicksort::decimal);
    EXPECT_EQ(column(*first.rows(), 0), (QStringList{u"3"_s, u"12.2"_s, u"12.9"_s}));
    // This is the second call, on the same list, so it sorts descending.
    columnClickSort(first, 0, clicksort::decimal);
    EXPECT_EQ(column(*first.rows(), 0), (QStringList{u"12.9"_s, u"12.2"_s, u"3"_s}));
    // The next call, in another list, sorts ascending again.
    columnClickSort(second, 0, clicksort::wholeNumber);
    EXPECT_EQ(column(*second.rows(), 0), (QStringList{u"1"_s, u"2"_s}));
    // Whole numbers drop decimals: 12.2 and 12.9 are equal and keep their order (this fourth
    // call sorts descending).
    first.rows()->setRows({{u"3"_s}, {u"12.9"_s}, {u"12.2"_s}});
    columnClickSort(first, 0, clicksort::wholeNumber);
    EXPECT_EQ(column(*first.rows(), 0), (QStringList{u"12.2"_s, u"12.9"_s, u"3"_s}));
    // An empty list still flips the direction; kind 9 counts as text.
    TextList empty({{u"n"_s, 50}});
    // This fifth call ascends over nothing, so the next call descends, as the sixth one below
    // does.
    columnClickSort(empty, 0, 9);
    EXPECT_FALSE(nextClickSortAscending());
    first.rows()->setRows({{u"b"_s}, {u"a"_s}, {u"c"_s}});
    columnClickSort(first, 0, 9);
    EXPECT_EQ(column(*first.rows(), 0), (QStringList{u"c"_s, u"b"_s, u"a"_s}));
    // The header's indicator follows the direction the sort just used.
    EXPECT_TRUE(first.header()->isSortIndicatorShown());
    EXPECT_EQ(first.header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST(RowColours, BandsByPositionAndCellsByIndex)
{
    TextList list({{u"a"_s, 50}, {u"b"_s, 50}});
    const QColor band(0xEC, 0xEC, 0xEC);
    list.rows()->setBandColour(band);
    list.rows()->setRows({{u"3"_s}, {u"1"_s}, {u"2"_s}});
    auto background = [&](int r, int c) { return list.rows()->data(list.rows()->index(r, c), Qt::BackgroundRole); };
    // Of three rows only the middle one carries the band colour; the first and third have no
    // background at all.
    EXPECT_FALSE(background(0, 0).isValid());
    EXPECT_EQ(background(1, 0).value<QColor>(), band);
    EXPECT_FALSE(background(2, 0).isValid());
    rowSort(*list.rows(), 0, 1, rowsort::number);
    EXPECT_EQ(background(1, 0).value<QColor>(), band); // bands stay by position

    list.setCellColour(2, 1, Qt::red, QColor(128, 224, 0));
    rowSort(*list.rows(), 0, 2, rowsort::number);
    EXPECT_EQ(background(2, 1).value<QColor>(), QColor(128, 224, 0)); // kept by row index
    EXPECT_EQ(list.rows()->data(list.rows()->index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    // After clearing, row 2 has no background again while row 1 keeps its band, so clearing
    // touches only the cell colours.
    TextList::clearAllCellColours();
    EXPECT_FALSE(background(2, 1).isValid());
    EXPECT_EQ(background(1, 1).value<QColor>(), band);

    // A cell set to the list's own colours has none of its own.
    list.setCellColour(0, 0, Qt::red);
    EXPECT_TRUE(list.rows()->hasCellColours(0, 0));
    list.setCellColour(0, 0, list.palette().color(QPalette::Text));
    EXPECT_FALSE(list.rows()->hasCellColours(0, 0));
}

TEST(Booking, StockLimitsAndCountChecks)
{
    // Each case gives quantity, bar and sold. A sale may take at most what is on the bar (2 of 2
    // passes, 3 of 2 does not), and a return at most what was sold (−1 against 1 sold passes, −2
    // does not). Zero passes. 0.5 against a bar of 0.49999995 passes while 0.4999998 does not, so
    // a tiny shortfall is tolerated.
    const std::tuple<double, double, double, bool> adds[] = {
        {3, 2, 0, false},  {2, 2, 0, true}, {1, 0, 0, false},           {-1, 0, 1, true},
        {-2, 0, 1, false}, {0, 0, 0, true}, {0.5, 0.49999995, 0, true}, {0.5, 0.4999998, 0, false},
    };
    for (const auto& [q, bar, sold, allowed] : adds)
        EXPECT_EQ(stockAllows(q, bar, sold), allowed) << q << " " << bar << " " << sold;
    // Counts are accepted up to the shift-start figure, 12 of 12 included. They are refused above
    // that figure or below zero, and 0 against 0 is accepted.
    const std::tuple<double, double, CountCheck> counts[] = {
        {7, 12, CountCheck::Accepted},  {12, 12, CountCheck::Accepted}, {13, 12, CountCheck::AboveShiftStart},
        {-1, 12, CountCheck::Negative}, {0, 0, CountCheck::Accepted},
    };
    for (const auto& [counted, start, result] : counts)
        EXPECT_EQ(checkCount(counted, start), result) << counted;
    // The line amount is quantity × price: 3 × 2.50 = 7.50, and a return of −1 gives −2.50.
    EXPECT_EQ(lineAmount(saleLine(u"1"_s, u"可乐"_s, u"3"_s, u"2.50"_s, u"饮料"_s)), u"7.50"_s);
    EXPECT_EQ(lineAmount(saleLine(u"1"_s, u"可乐"_s, u"-1"_s, u"2.50"_s, u"饮料"_s)), u"-2.50"_s);
}

} // namespace
} // namespace tavrin
