#include "salesquery.h"

#include "reports/reportgrid.h"
#include "store/numbertext.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

constexpr int kFirst = 4; // the totals row of the template; every list row is inserted before it
constexpr int kLineColumns = 10;

// A time cell as a sortable number (the store's own form is read without an expression); text
// that is no date-time sorts first.
qint64 timeKey(const QString& text)
{
    auto at = parseStoreDateTimeText(text);
    if (!at)
        at = parseAnyDateTimeText(text);
    return at ? at->toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// The rows as a list that inserts each at the top shows them, then sorted by time, ascending;
// rows of one moment keep the order they had.
QList<QStringList> topInsertedByTime(QList<QStringList> rows)
{
    std::reverse(rows.begin(), rows.end());
    QList<qint64> keys;
    keys.reserve(rows.size());
    for (const QStringList& row : rows)
        keys.append(timeKey(row.value(salecol::time)));
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    QList<QStringList> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.append(std::move(rows[i]));
    return sorted;
}

} // namespace

QList<ListColumn> salesListColumns()
{
    return {{u"销售日期"_s, 200},
            {u"类型"_s, 60},
            {u"商品名称"_s, 100},
            {u"销售数量"_s, 60, Qt::AlignRight},
            {u"销售单价"_s, 70, Qt::AlignRight},
            {u"销售总额"_s, 60, Qt::AlignRight},
            {u"经手人"_s, 70}};
}

SalesTable salesTable(const QList<SaleLine>& lines)
{
    SalesTable table;
    QList<QStringList> rows;
    rows.reserve(lines.size());
    double quantity = 0;
    double total = 0;
    for (const SaleLine& l : lines) {
        const QString totalText = fixedText(readNumber(l.total), 2);
        rows.append({l.timeText, l.type, l.name, QString::number(l.quantity), fixedText(readNumber(l.price), 2),
                     totalText, l.user});
        quantity += static_cast<double>(l.quantity);
        total += readNumber(totalText);
    }
    table.rows = topInsertedByTime(std::move(rows));
    table.quantity = numberText(quantity) + u"件"_s;
    table.total = thousandsText(total, 2) + u"元"_s;
    return table;
}

QList<QStringList> salesSummary(const QList<QStringList>& detailRows)
{
    QList<QStringList> rows;
    QList<double> quantities;
    QList<double> totals;
    QHash<QString, qsizetype> byArticle; // type and name → row
    for (const QStringList& detail : detailRows) {
        const QString key = detail.value(salecol::type) + QChar(0) + detail.value(salecol::name);
        const double quantity = readNumber(detail.value(salecol::quantity));
        const double total = readNumber(detail.value(salecol::total));
        const auto found = byArticle.constFind(key);
        if (found == byArticle.constEnd()) {
            byArticle.insert(key, rows.size());
            rows.append(detail);
            quantities.append(quantity);
            totals.append(total);
        } else {
            quantities[*found] += quantity;
            totals[*found] += total;
        }
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i][salecol::quantity] = numberText(quantities[i]);
        rows[i][salecol::total] = fixedText(totals[i], 2);
    }
    return topInsertedByTime(std::move(rows));
}

void fillSalesReport(ReportGrid& grid, const QList<QStringList>& rows, const SalesReportFields& f)
{
    grid.setText(kFirst, 4, f.quantity);
    grid.setText(kFirst, 6, f.total);
    if (f.summary) {
        grid.setText(1, 1, u"商品销售汇总清单"_s);
        QString previousType;
        int run = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QStringList& row = rows[i];
            grid.insertRows(kFirst);
            grid.setText(kFirst, 1, row.value(salecol::time));
            const QString type = row.value(salecol::type);
            if (i == 0 || type != previousType) {
                run = 1;
            } else {
                ++run;
                grid.mergeCells(kFirst, 2, run, 1);
                grid.setFontAttribute(kFirst, 2, 1, 1, fontattr::bold);
            }
            previousType = type;
            grid.setText(kFirst, 2, type);
            grid.setAlignment(kFirst, 2, 1, 1, align::centre);
            for (int c = salecol::name; c <= salecol::user; ++c)
                grid.setText(kFirst, c + 1, row.value(c));
        }
    } else {
        for (const QStringList& row : rows) {
            grid.insertRows(kFirst);
            for (int c = salecol::time; c <= salecol::user; ++c)
                grid.setText(kFirst, c + 1, row.value(c));
        }
    }
    grid.drawLines(kFirst, 1, static_cast<int>(rows.size()) + 1, kLineColumns, lines::all);
    if (f.oneShift) {
        grid.setText(1, 4, u"上班时段： "_s + f.shiftPeriod);
    } else {
        const QString from = dateTimeText(QDateTime(f.from, QTime(0, 0)));
        const QString to = dateTimeText(QDateTime(f.to, QTime(0, 0)));
        grid.setText(1, 4, u"上班时段： "_s + from + u" 至 "_s + to);
        grid.setText(2, 4, u"查询条件： 商品类别："_s + f.type + u" 商品名称： "_s + f.name);
    }
}

} // namespace tavrin
