// The sums of the purchases or transfers of several periods, from one read of the span they cover.

#include "shopdatabase.h"
#include "storeinternal.h"

#include <sqlite3.h>

#include <algorithm>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

namespace {

// One figure of a line as the database holds it.
struct Figure {
    enum Kind : quint8 { None, Whole, Decimal };
    Kind kind = None;
    qint64 whole = 0;
    double decimal = 0;
};

// The lines as the sums of several periods need them: 时间 as stored, as UTF-8, whose byte order
// is the order of the file's BINARY collation, and the two figures of each line.
class Lines {
public:
    void append(std::string_view time, Figure quantity, Figure value)
    {
        m_lines.append({m_times.size(), static_cast<qsizetype>(time.size()), quantity, value});
        m_times.append(time.data(), static_cast<qsizetype>(time.size()));
    }
    void clear()
    {
        m_lines.clear();
        m_times.clear();
    }
    // Adds up the figures of the lines from first to last, both included.
    PeriodSums sums(std::string_view first, std::string_view last) const;
    // Puts the lines in the order of their 时间, lines of one 时间 in the order they came.
    void sort();

private:
    struct Line {
        qsizetype at;
        qsizetype size;
        Figure quantity;
        Figure value;
    };
    std::string_view timeOf(const Line& line) const
    {
        return {m_times.constData() + line.at, static_cast<size_t>(line.size)};
    }

    QByteArray m_times;
    QList<Line> m_lines;
};

Figure decimalOf(double value)
{
    return {Figure::Decimal, 0, value};
}

Figure figureOf(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: // a server's positive bigint
        return {Figure::Whole, v.toLongLong(), 0};
    case QMetaType::Double:
        return decimalOf(v.toDouble());
    default: // a text that is no number counts with its leading number, as sum() reads it
        return decimalOf(readNumber(v.toString()));
    }
}

Figure figureOf(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return {Figure::Whole, sqlite3_column_int64(statement, column), 0};
    case SQLITE_FLOAT:
        return decimalOf(sqlite3_column_double(statement, column));
    default: // text
        return decimalOf(
            readNumber(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, column)),
                                         sqlite3_column_bytes(statement, column))));
    }
}

// One column added up as sum() adds it.
class ColumnSum {
public:
    void add(const Figure& figure)
    {
        switch (figure.kind) {
        case Figure::None:
            break;
        case Figure::Whole:
            m_double += static_cast<double>(figure.whole);
            // Where SQL fails with an integer overflow the double sum stands.
            if (!m_decimal && qAddOverflow(m_whole, figure.whole, &m_whole))
                m_decimal = true;
            break;
        case Figure::Decimal:
            m_double += figure.decimal;
            m_decimal = true;
            break;
        }
    }
    // As the single-period sums read the result: whole(), and toDouble().
    qint64 whole() const { return m_decimal ? wholeNumber(m_double) : m_whole; }
    double value() const { return m_decimal ? m_double : static_cast<double>(m_whole); }

private:
    qint64 m_whole = 0;
    double m_double = 0;
    bool m_decimal = false;
};

void Lines::sort()
{
    const auto earlier = [this](const Line& a, const Line& b) { return timeOf(a) < timeOf(b); };
    if (!std::is_sorted(m_lines.cbegin(), m_lines.cend(), earlier))
        std::stable_sort(m_lines.begin(), m_lines.end(), earlier);
}

PeriodSums Lines::sums(std::string_view first, std::string_view last) const
{
    const auto begin = std::lower_bound(m_lines.cbegin(), m_lines.cend(), first,
                                        [this](const Line& l, std::string_view t) { return timeOf(l) < t; });
    const auto end = std::upper_bound(m_lines.cbegin(), m_lines.cend(), last,
                                      [this](std::string_view t, const Line& l) { return t < timeOf(l); });
    ColumnSum quantity;
    ColumnSum value;
    for (auto it = begin; it < end; ++it) {
        quantity.add(it->quantity);
        value.add(it->value);
    }
    return {quantity.whole(), value.value()};
}

} // namespace

QList<PeriodSums> ShopDatabase::sumsPerPeriod(QStringView operation, const QString& sql, const QList<Period>& periods)
{
    if (periods.isEmpty())
        return {};
    Period span = periods.first();
    for (const Period& p : periods) {
        span.from = std::min(span.from, p.from);
        span.to = std::max(span.to, p.to);
    }
    // The lines of a month are a thousand or more: a file's are read straight from its SQLite
    // handle, without a QVariant for each value, as the articles are.
    Lines lines;
    if (onServer()) {
        eachRow(operation, sql, bounds(span), [&lines](const QSqlQuery& q) {
            const QByteArray time = text(q.value(0)).toUtf8();
            lines.append({time.constData(), static_cast<size_t>(time.size())}, figureOf(q.value(1)),
                         figureOf(q.value(2)));
        });
        // The server orders the texts by its own collation, which may differ for texts that are
        // no date-time.
        lines.sort();
    } else if (faulted(operation) || !usable()) {
        failStatement();
    } else {
        sqlite3* const sqlite = fileHandle();
        const QByteArray statementText = sql.toUtf8();
        const QByteArray from = storeDateTimeText(span.from).toUtf8();
        const QByteArray to = storeDateTimeText(span.to).toUtf8();
        sqlite3_stmt* statement = nullptr;
        int step = SQLITE_ERROR;
        if (sqlite && sqlite3_prepare_v2(sqlite, statementText.constData(), static_cast<int>(statementText.size()),
                                         &statement, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, from.constData(), static_cast<int>(from.size()), SQLITE_STATIC);
            sqlite3_bind_text(statement, 2, to.constData(), static_cast<int>(to.size()), SQLITE_STATIC);
            while ((step = sqlite3_step(statement)) == SQLITE_ROW)
                lines.append({reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)),
                              static_cast<size_t>(sqlite3_column_bytes(statement, 0))},
                             figureOf(statement, 1), figureOf(statement, 2));
        }
        if (step != SQLITE_DONE) {
            qWarning("store: %s failed: %s", qPrintable(operation.toString()),
                     sqlite ? sqlite3_errmsg(sqlite) : "no SQLite handle");
            lines.clear();
            failStatement();
        }
        sqlite3_finalize(statement);
    }
    QList<PeriodSums> sums;
    sums.reserve(periods.size());
    for (const Period& period : periods) {
        const QByteArray first = storeDateTimeText(period.from).toUtf8();
        const QByteArray last = storeDateTimeText(period.to).toUtf8();
        sums.append(lines.sums({first.constData(), static_cast<size_t>(first.size())},
                               {last.constData(), static_cast<size_t>(last.size())}));
    }
    return sums;
}

} // namespace tavrin
