#include "salesquery.h"

#include "reports/reportgrid.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>
#include <utility>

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

// timeKey() of many cells. A local date-time costs a look at the time zone for every conversion, so
// the store's form is read digit by digit and added to the local midnight of its day, which is
// looked up once per day. A day on which the clock's offset changes, and any other form, go the
// long way.
class TimeKeys {
public:
    qint64 operator()(const QString& text)
    {
        if (const auto f = readStoreDateTimeFields(text))
            if (const auto midnight = regularMidnight(QDate(f->year, f->month, f->day)))
                return *midnight + f->hour * 3600 + f->minute * 60 + f->second;
        return timeKey(text);
    }

private:
    // The seconds since the epoch of the day's local midnight, when the offset from UTC is the same
    // at that midnight and at the next one; nothing otherwise.
    std::optional<qint64> regularMidnight(QDate day)
    {
        if (day != m_day) {
            m_day = day;
            const QDateTime start(day, QTime(0, 0));
            const QDateTime next(day.addDays(1), QTime(0, 0));
            m_midnight.reset();
            if (start.isValid() && next.isValid() && start.time() == QTime(0, 0) && next.time() == QTime(0, 0) &&
                start.offsetFromUtc() == next.offsetFromUtc() &&
                next.toSecsSinceEpoch() - start.toSecsSinceEpoch() == 24 * 3600)
                m_midnight = start.toSecsSinceEpoch();
        }
        return m_midnight;
    }

    QDate m_day;
    std::optional<qint64> m_midnight;
};

// The rows as a list that inserts each at the top shows them, then sorted by time, ascending;
// rows of one moment keep the order they had.
QList<QStringList> topInsertedByTime(QList<QStringList> rows)
{
    QList<qint64> keys;
    keys.reserve(rows.size());
    TimeKeys timeKeys;
    for (const QStringList& row : rows)
        keys.append(timeKeys(row.value(salecol::time)));
    if (std::is_sorted(keys.cbegin(), keys.cend())) {
        // The rows came in time order (as the store reads them): only each run of one moment turns
        // round.
        for (qsizetype first = 0; first < rows.size();) {
            qsizetype end = first + 1;
            while (end < rows.size() && keys[end] == keys[first])
                ++end;
            std::reverse(rows.begin() + first, rows.begin() + end);
            first = end;
        }
        return rows;
    }
    std::reverse(rows.begin(), rows.end());
    std::reverse(keys.begin(), keys.end());
    QList<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&keys](int a, int b) { return keys[a] < keys[b]; });
    QList<QStringList> sorted;
    sorted.reserve(rows.size());
    for (int i : order)
        sorted.append(std::move(rows[i]));
    return sorted;
}

// The two-decimal text of a stored number and the number it reads as, each distinct text written
// once: a period's sales repeat few prices and totals. Handed out as a copy, which shares its text:
// a reference into the hash would not outlive the next insert.
class FixedTexts {
public:
    struct Fixed {
        QString text;
        double shown = 0;
    };
    Fixed operator()(const QString& stored)
    {
        auto it = m_texts.constFind(stored);
        if (it == m_texts.constEnd()) {
            const QString text = fixedText(readNumber(stored), 2);
            it = m_texts.insert(stored, {text, readNumber(text)});
        }
        return *it;
    }

private:
    QHash<QString, Fixed> m_texts;
};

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
    FixedTexts fixed;
    QHash<qint64, QString> quantities;
    for (const SaleLine& l : lines) {
        const FixedTexts::Fixed lineTotal = fixed(l.total);
        auto count = quantities.constFind(l.quantity);
        if (count == quantities.constEnd())
            count = quantities.insert(l.quantity, QString::number(l.quantity));
        const QString quantityText = *count;
        rows.append({l.timeText, l.type, l.name, quantityText, fixed(l.price).text, lineTotal.text, l.user});
        quantity += static_cast<double>(l.quantity);
        total += lineTotal.shown;
    }
    table.rows = topInsertedByTime(std::move(rows));
    table.quantity = numberText(quantity) + u"件"_s;
    table.total = thousandsText(total, 2) + u"元"_s;
    return table;
}

std::optional<QList<SaleLine>> readSales(ShopDatabase& db, const Period& period, const QString& type,
                                         const QString& name)
{
    return db.checkedRead([&] { return db.sales(period, type, name); });
}

QList<QStringList> salesSummary(const QList<QStringList>& detailRows)
{
    QList<QStringList> rows;
    QList<double> quantities;
    QList<double> totals;
    QHash<std::pair<QString, QString>, qsizetype> byArticle; // type and name → row
    for (const QStringList& detail : detailRows) {
        std::pair<QString, QString> key{detail.value(salecol::type), detail.value(salecol::name)};
        const double quantity = readNumber(detail.value(salecol::quantity));
        const double total = readNumber(detail.value(salecol::total));
        const auto found = byArticle.constFind(key);
        if (found == byArticle.constEnd()) {
            byArticle.insert(std::move(key), rows.size());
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

QList<ListColumn> staffSummaryColumns()
{
    return {{u"经手人"_s, 120},
            {u"销售笔数"_s, 80, Qt::AlignRight},
            {u"销售数量"_s, 80, Qt::AlignRight},
            {u"销售总额"_s, 100, Qt::AlignRight}};
}

QList<QStringList> staffSalesSummary(const QList<QStringList>& detailRows)
{
    struct Sums {
        qint64 lines = 0;
        double quantity = 0;
        qint64 fen = 0;
    };
    // The detail rows are in time order: a person's first row is his first sale.
    QStringList users;
    QHash<QString, Sums> sums;
    for (const QStringList& detail : detailRows) {
        const QString user = detail.value(salecol::user);
        auto it = sums.find(user);
        if (it == sums.end()) {
            it = sums.insert(user, {});
            users.append(user);
        }
        ++it->lines;
        it->quantity += readNumber(detail.value(salecol::quantity));
        it->fen += std::llround(readNumber(detail.value(salecol::total)) * 100);
    }
    QList<QStringList> rows;
    for (const QString& user : std::as_const(users)) {
        const Sums& s = sums[user];
        rows.append(
            {user, QString::number(s.lines), numberText(s.quantity), fixedText(static_cast<double>(s.fen) / 100, 2)});
    }
    return rows;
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
