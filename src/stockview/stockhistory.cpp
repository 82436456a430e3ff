/*
 * Turns purchase and replenishment lines into list rows, sums those rows into the totals labels,
 * and fills the report templates. Reads go through checkedRead(), so a failed statement comes back
 * as std::nullopt. Row 4 of each template holds the totals. Each list row is inserted at row 4,
 * which pushes the earlier rows and the totals row down.
 */
#include "stockhistory.h"

#include "reports/reportgrid.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

constexpr int kFirst = 4; // the totals row of both templates, before which every row goes
// The lines are drawn across this many report columns.
constexpr int kLineColumns = 10;

// The sums are read back from the cell texts.
double columnSum(const QList<QStringList>& rows, int column)
{
    double sum = 0;
    for (const QStringList& row : rows)
        sum += readNumber(row.value(column));
    return sum;
}

QString dayText(QDate day)
{
    // No zero padding: 2024-03-01 gives "2024年3月1日".
    return QString::number(day.year()) + u'年' + QString::number(day.month()) + u'月' + QString::number(day.day()) +
           u'日';
}

// Fills the rows and lines common to both reports; cells[i] is the list column of report column i + 1.
void fillRows(ReportGrid& grid, const QList<QStringList>& rows, std::initializer_list<int> cells)
{
    for (const QStringList& row : rows) {
        // Each new row lands above the rows written before it: with rows A and B, the grid reads
        // B, A, then the totals.
        grid.insertRows(kFirst);
        int column = 1;
        for (int listColumn : cells)
            grid.setText(kFirst, column++, row.value(listColumn));
    }
    // rows.size() + 1 takes in the totals row, which the inserts pushed to just below the list
    // rows.
    grid.drawLines(kFirst, 1, static_cast<int>(rows.size()) + 1, kLineColumns, lines::all);
}

} // namespace

QList<ListColumn> purchaseColumns()
{
    return {
        {u"进货时间"_s, 150},
        {u"类型"_s, 60},
        {u"商品名称"_s, 100},
        {u"进货数量"_s, 60, Qt::AlignRight},
        {u"进货单价"_s, 70, Qt::AlignRight},
        {u"总额"_s, 60, Qt::AlignRight},
        {u"储存位置"_s, 60},
        {u"经手人"_s, 70},
    };
}

QList<ListColumn> transferColumns()
{
    return {
        {u"加货时间"_s, 140}, // the whole time stamp
        {u"类型"_s, 80},
        {u"商品名称"_s, 150},
        {u"加货数量"_s, 70, Qt::AlignRight},
        {u"仓库余存"_s, 70, Qt::AlignRight},
        {u"吧台实存"_s, 70, Qt::AlignRight},
        {u"经手人"_s, 100},
        {QString(), 0},
    };
}

QList<QStringList> purchaseRows(const QList<PurchaseLine>& lines)
{
    QList<QStringList> rows;
    rows.reserve(lines.size());
    // Unit price and total are rewritten from their texts with three decimals.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        rows.append({it->timeText, it->type, it->name, QString::number(it->quantity),
                     fixedText(readNumber(it->unitPrice), 3), fixedText(readNumber(it->total), 3), it->location,
                     it->user});
    return rows;
}

QList<QStringList> transferRows(const QList<TransferLine>& lines)
{
    QList<QStringList> rows;
    rows.reserve(lines.size());
    for (auto it = lines.crbegin(); it != lines.crend(); ++it)
        rows.append({it->timeText, it->type, it->name, QString::number(it->quantity),
                     QString::number(it->warehouseAfter), QString::number(it->barAfter), it->user,
                     fixedText(static_cast<double>(it->quantity) * readNumber(it->price), 2)});
    return rows;
}

HistoryTotals purchaseTotals(const QList<QStringList>& rows)
{
    return {numberText(columnSum(rows, purchasecol::quantity)) + u"件"_s,
            thousandsText(columnSum(rows, purchasecol::total), 2) + u"元"_s};
}

HistoryTotals transferTotals(const QList<QStringList>& rows)
{
    // Unlike the purchase amount, this one has no thousands separators and no unit.
    return {numberText(columnSum(rows, transfercol::quantity)) + u"件"_s,
            fixedText(columnSum(rows, transfercol::value), 2)};
}

std::optional<QList<PurchaseLine>> readPurchases(ShopDatabase& db, const Period& period, const QString& type,
                                                 const QString& name)
{
    return db.checkedRead([&] { return db.purchases(period, type, name); });
}

std::optional<QList<TransferLine>> readTransfers(ShopDatabase& db, const Period& period)
{
    return db.checkedRead([&] { return db.transfers(period); });
}

PurchaseReportHeading freePurchaseHeading(QDate from, QDate to, const QString& type, const QString& name)
{
    return {u"上班时段： "_s + dayText(from) + u" 至 "_s + dayText(to),
            u"查询条件： 商品类别："_s + type + u" 商品名称： "_s + name};
}

PurchaseReportHeading shiftPurchaseHeading(const QString& periodText)
{
    return {u"上班时段： "_s + periodText, {}};
}

void fillPurchaseReport(ReportGrid& grid, const QList<QStringList>& rows, const HistoryTotals& totals,
                        const PurchaseReportHeading& heading)
{
    // The totals go in before the inserts, while row 4 is still the totals row. Column 4 is list
    // index 3 (quantity) plus one, and column 6 is index 5 (total) plus one.
    grid.setText(kFirst, 4, totals.quantity);
    grid.setText(kFirst, 6, totals.amount);
    fillRows(grid, rows,
             {purchasecol::time, purchasecol::type, purchasecol::name, purchasecol::quantity, purchasecol::unitPrice,
              purchasecol::total, purchasecol::location, purchasecol::user});
    grid.setFontAttribute(1, 4, 1, 1, fontattr::bold);
    grid.setText(1, 4, heading.period);
    // Only a free query has a condition line.
    if (!heading.condition.isEmpty())
        grid.setText(2, 4, heading.condition);
}

void fillTransferReport(ReportGrid& grid, const QList<QStringList>& rows, const HistoryTotals& totals,
                        const QString& periodText)
{
    grid.setText(kFirst, 4, totals.quantity);
    // Value is the seventh entry in the cell list below, so it lands in report column 7.
    grid.setText(kFirst, 7, totals.amount);
    fillRows(grid, rows,
             {transfercol::time, transfercol::type, transfercol::name, transfercol::quantity,
              transfercol::warehouseAfter, transfercol::barAfter, transfercol::value, transfercol::user});
    grid.setFontAttribute(1, 4, 1, 1, fontattr::bold);
    grid.setText(1, 4, u"当班时段： "_s + periodText);
}

} // namespace tavrin
