/*
 * Measures the handover history window and the sales query window (plain and with its summary)
 * over one month or twelve, each paired with bare SQLite reads of the same data. RawHistory
 * repeats the handover history's work by hand: it reads the period's records, parses each 时段 into
 * shift bounds, reads the purchases of the whole covered span once, and sums them per shift by
 * binary search on their sorted times. checkHistory runs each window once under a FixedClock and
 * compares its row counts and per-shift sums with the bare results. It returns an empty text when
 * they agree and a description otherwise.
 */
#include "historybench.h"

#include "largeshop.h"
#include "rawshop.h"

#include "history/handoverhistory.h"
#include "history/historywindow.h"
#include "history/salesquerywindow.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "ui/textlist.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The benchmark month, or the twelve months that end with it.
Period months(int count)
{
    const Period month = benchmarkMonth();
    // The start date is moved back count − 1 months at midnight, so for 12 it lies eleven months
    // before the benchmark month, while the end stays the benchmark month's end.
    return {QDateTime(month.from.date().addMonths(1 - count), QTime(0, 0)), month.to};
}

// The bare statements of the handover history: the period's records, then the purchases of the
// span their shifts cover, added up per shift by their 时间. Prepared once, as the store keeps its
// statements.
class RawHistory {
public:
    explicit RawHistory(const QString& path)
    {
        // Read-only and without SQLite's per-connection mutex. Ordering by 时间 and then rowid gives
        // a stable order among rows with equal times.
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) !=
                SQLITE_OK ||
            sqlite3_prepare_v2(m_db,
                               "SELECT 真实ID,时间,时段,用户名,网费,点卡,金额,备注 FROM 交班状态表 WHERE 时间 "
                               "BETWEEN ? AND ? ORDER BY 时间, rowid",
                               -1, &m_records, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v2(
                m_db, "SELECT 时间, 数量, 总价 FROM 入货详细表 WHERE 时间 BETWEEN ? AND ? ORDER BY 时间, rowid", -1,
                &m_lines, nullptr) != SQLITE_OK) {
            // Any failed step closes everything and leaves m_db null, so isOpen() reports the
            // failure.
            close();
        }
    }
    ~RawHistory() { close(); }
    RawHistory(const RawHistory&) = delete;
    RawHistory& operator=(const RawHistory&) = delete;

    bool isOpen() const { return m_db != nullptr; }

    // The records of the period, and the quantity and value of each shift with purchases.
    struct Result {
        qsizetype records = 0;
        // One entry per shift that has purchases, in the shifts' time order: its total quantity
        // and total value.
        QList<std::pair<qint64, double>> shifts;
    };
    Result run(const Period& period)
    {
        QStringList periods;
        // SQLITE_TRANSIENT makes SQLite copy the bound text, so the temporary byte arrays may go
        // away right after binding.
        bindPeriod(m_records, storeDateTimeText(period.from).toUtf8(), storeDateTimeText(period.to).toUtf8());
        while (sqlite3_step(m_records) == SQLITE_ROW)
            periods.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_records, 2))));
        // The reset lets the next run bind and step the statement again.
        sqlite3_reset(m_records);
        // The shifts' bounds, up to the first 时段 that is no period, and the span they cover.
        std::vector<std::pair<QByteArray, QByteArray>> shifts;
        for (const QString& text : periods) {
            const auto shift = readShiftPeriod(text);
            // Parsing stops at the first 时段 that is no period; later records still count in
            // records but give no shift.
            if (!shift)
                break;
            shifts.emplace_back(storeDateTimeText(shift->from).toUtf8(), storeDateTimeText(shift->to).toUtf8());
        }
        Result result{periods.size(), {}};
        if (shifts.empty())
            return result;
        QByteArray from = shifts.front().first;
        QByteArray to = shifts.front().second;
        // The span runs from the earliest shift start to the latest shift end. The texts are
        // compared as bytes, as BETWEEN compares them.
        for (const auto& [first, last] : shifts) {
            from = std::min(from, first);
            to = std::max(to, last);
        }
        struct Line {
            QByteArray time;
            qint64 quantity;
            double value;
        };
        std::vector<Line> lines;
        // One query over the whole span instead of one per shift.
        bindPeriod(m_lines, from, to);
        // The rows come sorted by 时间 from the ORDER BY, which the binary searches below rely on.
        while (sqlite3_step(m_lines) == SQLITE_ROW)
            lines.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(m_lines, 0)),
                                        sqlite3_column_bytes(m_lines, 0)),
                             sqlite3_column_int64(m_lines, 1), sqlite3_column_double(m_lines, 2)});
        sqlite3_reset(m_lines);
        for (const auto& [first, last] : shifts) {
            // lower_bound finds the first line at or after the start and upper_bound the first
            // line after the end, so both bounds are inclusive, as with BETWEEN; a line inside two
            // overlapping shifts counts for both.
            const auto begin = std::lower_bound(lines.cbegin(), lines.cend(), first,
                                                [](const Line& l, const QByteArray& t) { return l.time < t; });
            const auto end = std::upper_bound(lines.cbegin(), lines.cend(), last,
                                              [](const QByteArray& t, const Line& l) { return t < l.time; });
            qint64 quantity = 0;
            double value = 0;
            for (auto it = begin; it < end; ++it) {
                quantity += it->quantity;
                value += it->value;
            }
            // Shifts with no purchased quantity are left out, so the size of shifts matches the
            // rows checkHistory expects in the shift list.
            if (quantity > 0)
                result.shifts.append({quantity, value});
        }
        return result;
    }

private:
    static void bindPeriod(sqlite3_stmt* statement, const QByteArray& from, const QByteArray& to)
    {
        sqlite3_bind_text(statement, 1, from.constData(), static_cast<int>(from.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(statement, 2, to.constData(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
    }
    void close()
    {
        sqlite3_finalize(m_records);
        sqlite3_finalize(m_lines);
        sqlite3_close(m_db);
        // Nulling the handles lets the destructor call close() again after a failed constructor.
        m_records = m_lines = nullptr;
        m_db = nullptr;
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_records = nullptr;
    sqlite3_stmt* m_lines = nullptr;
};

// A program folder for the settings the sales query writes (its summary setting).
struct Scratch {
    // Declared first so that it exists before folder and settings are built from its path.
    QTemporaryDir dir;
    ShopFolder folder{dir.path()};
    Settings settings{dir.filePath(u"sinfo.ini"_s)};
};

void historyWindow(benchmark::State& state, const QString& shop, int count)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    // "{本月查询}" takes the month of now; a period of several months goes through the date boxes.
    FixedClock clock(benchmarkMonth().from);
    HandoverHistoryWindow window(*db, false, HistoryList::Purchases, {});
    window.show();
    // The first show and layout happen before the loop, so they are not timed.
    QCoreApplication::processEvents();
    const Period period = months(count);
    qsizetype rows = 0;
    for (auto _ : state) {
        if (count == 1) {
            window.queryMonth();
        } else {
            window.findChild<QDateEdit*>(u"日期框1"_s)->setDate(period.from.date());
            window.findChild<QDateEdit*>(u"日期框2"_s)->setDate(period.to.date());
            // Twelve months go through the two date boxes, found by their object names, and
            // queryDates().
            window.queryDates();
        }
        // The list's layout and painting are part of the measured time.
        QCoreApplication::processEvents();
        rows = window.handoverList()->rows()->rowCount();
    }
    rowsProcessed(state, rows, "handovers");
}

void historyRaw(benchmark::State& state, const QString& shop, int count)
{
    RawHistory raw(shop);
    if (!raw.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period period = months(count);
    qsizetype rows = 0;
    for (auto _ : state) {
        // Only the record count is reported; the per-shift sums are still computed each time.
        rows = raw.run(period).records;
        benchmark::DoNotOptimize(rows);
    }
    rowsProcessed(state, rows, "handovers");
}

void salesWindow(benchmark::State& state, const QString& shop, int count, bool summary)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    Scratch scratch;
    SalesQueryWindow window(*db, scratch.settings, scratch.folder, {});
    window.setSummary(summary);
    window.show();
    QCoreApplication::processEvents();
    const Period period = months(count);
    // The dates are set once; every query() in the loop reads them again.
    window.setDates(period.from.date(), period.to.date());
    qsizetype rows = 0;
    for (auto _ : state) {
        window.query();
        QCoreApplication::processEvents();
        rows = window.detailList()->rows()->rowCount();
    }
    rowsProcessed(state, rows);
}

void salesRaw(benchmark::State& state, const QString& shop, int count)
{
    RawShop raw(shop);
    if (!raw.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const Period period = months(count);
    qsizetype rows = 0;
    for (auto _ : state) {
        // The same baseline serves the plain query and the summary.
        const QList<SaleLine> lines = raw.sales(period);
        rows = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    rowsProcessed(state, rows);
}

} // namespace

std::vector<BenchPair> historyPairs(const QString& shop)
{
    std::vector<BenchPair> pairs;
    // Three pairs for each span, six in all.
    for (int count : {1, 12}) {
        const std::string n = std::to_string(count);
        const std::string span = count == 1 ? "one month" : "twelve months";
        pairs.push_back({"handover_history/" + n, "handover history, " + span + " with per-shift purchases", "window",
                         [shop, count](benchmark::State& s) { historyWindow(s, shop, count); },
                         [shop, count](benchmark::State& s) { historyRaw(s, shop, count); }});
        pairs.push_back({"sales_query/" + n, "sales query, " + span, "window",
                         [shop, count](benchmark::State& s) { salesWindow(s, shop, count, false); },
                         [shop, count](benchmark::State& s) { salesRaw(s, shop, count); }});
        pairs.push_back({"sales_summary/" + n, "sales query with summary, " + span, "window",
                         [shop, count](benchmark::State& s) { salesWindow(s, shop, count, true); },
                         [shop, count](benchmark::State& s) { salesRaw(s, shop, count); }});
    }
    return pairs;
}

QString checkHistory(const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    RawShop rawSales(shop);
    RawHistory rawHistory(shop);
    if (!db || !rawSales.isOpen() || !rawHistory.isOpen())
        return u"cannot open the shop for the history benchmarks"_s;
    FixedClock clock(benchmarkMonth().from);
    // Both spans that are measured, each queried as its benchmark queries it.
    for (int count : {1, 12}) {
        const QString span = count == 1 ? u"one month"_s : u"twelve months"_s;
        const Period period = months(count);
        // A fresh, unshown window for each span, queried once without a round of events.
        HandoverHistoryWindow history(*db, false, HistoryList::Purchases, {});
        if (count == 1) {
            history.queryMonth();
        } else {
            history.findChild<QDateEdit*>(u"日期框1"_s)->setDate(period.from.date());
            history.findChild<QDateEdit*>(u"日期框2"_s)->setDate(period.to.date());
            history.queryDates();
        }
        const RawHistory::Result raw = rawHistory.run(period);
        const TextListModel& shifts = *history.shiftList()->rows();
        // A span without records fails the check, since an empty comparison would prove nothing.
        if (raw.records == 0 || history.handoverList()->rows()->rowCount() != raw.records ||
            shifts.rowCount() != raw.shifts.size())
            return u"the handover history of "_s + span + u" lists other shifts than the bare statements find"_s;
        // The list shows the last shift first.
        for (int i = 0; i < shifts.rowCount(); ++i) {
            // The list shows the last shift first, so its row 0 is compared with the last entry of
            // raw.shifts.
            const auto& [quantity, value] = raw.shifts[raw.shifts.size() - 1 - i];
            // The value is compared as fixedText with two decimals, the form the list shows.
            if (shifts.cell(i, shiftcol::quantity) != QString::number(quantity) ||
                shifts.cell(i, shiftcol::value) != fixedText(value, 2))
                return u"the handover history of "_s + span + u" shows other sums than the bare statements give"_s;
        }
        Scratch scratch;
        SalesQueryWindow sales(*db, scratch.settings, scratch.folder, {});
        sales.setDates(period.from.date(), period.to.date());
        sales.query();
        const qsizetype lines = rawSales.sales(period).size();
        if (lines == 0 || sales.detailList()->rows()->rowCount() != lines)
            return u"the sales query of "_s + span + u" lists other sales than the bare statement finds"_s;
    }
    // An empty text means every span matched.
    return {};
}

} // namespace tavrin::bench
