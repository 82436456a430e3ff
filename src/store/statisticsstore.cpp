#include "shopdatabase.h"
#include "storeinternal.h"

#include <sqlite3.h>

#include <string>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

using namespace storeinternal;

// ---------------------------------------------------------------- statistics

std::optional<PeriodTotals> ShopDatabase::periodTotals(const Period& period)
{
    PeriodTotals totals;
    const bool purchases =
        eachRow(u"periodTotals", u"SELECT sum(总价), sum(数量) FROM 入货详细表 WHERE 时间 BETWEEN ? AND ?"_s,
                bounds(period), [&totals](const QSqlQuery& q) {
                    totals.purchaseMoney = q.value(0).toDouble();
                    totals.purchaseQuantity = q.value(1).toDouble();
                });
    const bool sales = purchases && eachRow(u"periodTotals",
                                            u"SELECT sum(总价), sum(数量) FROM 销售明细表 WHERE 时间 BETWEEN ? AND ?"_s,
                                            bounds(period), [&totals](const QSqlQuery& q) {
                                                totals.salesMoney = q.value(0).toDouble();
                                                totals.salesQuantity = q.value(1).toDouble();
                                            });
    if (!sales)
        return std::nullopt;
    return totals;
}

std::optional<QList<ArticleSales>> ShopDatabase::articleSales(const Period& period)
{
    // The sales of the period are summed per type and name first, then matched to the articles:
    // one pass over the period's sales, however many articles the shop has.
    QList<ArticleSales> rows;
    const bool ok =
        eachRow(u"articleSales",
                u"SELECT g.ID, g.预设售价, g.入货单价, s.数量 FROM 销售主表 AS g JOIN "
                u"(SELECT 类型, 商品名称, sum(数量) AS 数量 FROM 销售明细表 WHERE 时间 BETWEEN ? AND ? "
                u"GROUP BY 类型, 商品名称) AS s ON s.类型 = g.类型 AND s.商品名称 = g.商品名称 "
                u"ORDER BY g.ID"_s,
                bounds(period), [&rows](const QSqlQuery& q) {
                    rows.append({q.value(0).toLongLong(), text(q.value(1)), text(q.value(2)), q.value(3).toDouble()});
                });
    if (!ok)
        return std::nullopt;
    return rows;
}

std::optional<StockValue> ShopDatabase::stockValue()
{
    StockValue value;
    const bool ok =
        eachRow(u"stockValue", u"SELECT sum((库存 + 吧台) * 入货单价), sum((库存 + 吧台) * 预设售价) FROM 销售主表"_s,
                {}, [&value](const QSqlQuery& q) {
                    value.cost = q.value(0).toDouble();
                    value.sale = q.value(1).toDouble();
                });
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<QList<DaySales>> ShopDatabase::dailySales(const Period& period)
{
    // 时间 holds 2024-03-07 09:05:03: its first ten characters are the day.
    QList<DaySales> rows;
    const bool ok = eachRow(u"dailySales",
                            u"SELECT substr(时间, 1, 10), sum(总价) FROM 销售明细表 WHERE 时间 BETWEEN ? AND ? "
                            u"GROUP BY substr(时间, 1, 10) ORDER BY substr(时间, 1, 10)"_s,
                            bounds(period), [&rows](const QSqlQuery& q) {
                                const QDate day = QDate::fromString(q.value(0).toString(), Qt::ISODate);
                                if (day.isValid())
                                    rows.append({day, q.value(1).toDouble()});
                            });
    if (!ok)
        return std::nullopt;
    return rows;
}

namespace {

// Purchases first at one moment, then in the order of booking; the rowid keeps that order on both
// kinds of database.
const QString kStockMovements =
    u"SELECT 时间, 0, 类型, 商品名称, 数量, 总价, 经手, rowid FROM 入货详细表 WHERE 时间 <= ? "
    u"UNION ALL SELECT 时间, 1, 类型, 商品名称, 数量, 总价, 经手, rowid FROM 销售明细表 "
    u"WHERE 时间 <= ? ORDER BY 1, 2, 8"_s;

} // namespace

bool ShopDatabase::stockMovements(const QDateTime& until, const std::function<void(const StockMovement&)>& row)
{
    // The costing reads the whole history of the shop, a million rows in a large one: on a file
    // they are read straight from the connection's SQLite handle, with the statement kept for the
    // run, as the articles are (articlestore.cpp).
    const QString bound = storeDateTimeText(until);
    StockMovement m;
    if (onServer())
        return eachRow(u"stockMovements", kStockMovements, {bound, bound}, [&m, &row](const QSqlQuery& q) {
            m.time = q.value(0).toString();
            m.purchase = q.value(1).toInt() == 0;
            m.type = q.value(2).toString();
            m.name = q.value(3).toString();
            m.quantity = q.value(4).toDouble();
            m.total = q.value(5).toDouble();
            m.user = q.value(6).toString();
            row(m);
        });
    if (faulted(u"stockMovements") || !usable()) {
        failStatement();
        return false;
    }
    sqlite3_stmt*& statement = m_articleStatements[u"stockMovements"_s];
    if (!statement) {
        m_sqlite = fileHandle();
        const QByteArray sql = kStockMovements.toUtf8();
        if (!m_sqlite || sqlite3_prepare_v3(m_sqlite, sql.constData(), static_cast<int>(sql.size()),
                                            SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
            qWarning("store: stockMovements failed: %s", m_sqlite ? sqlite3_errmsg(m_sqlite) : "no SQLite handle");
            statement = nullptr;
            failStatement();
            return false;
        }
    }
    const QByteArray boundBytes = bound.toUtf8();
    for (int i = 1; i <= 2; ++i)
        sqlite3_bind_text(statement, i, boundBytes.constData(), static_cast<int>(boundBytes.size()), SQLITE_TRANSIENT);
    // A text column as text (a number an older file may hold there as its text). The texts repeat
    // from row to row: one equal to the column's last is kept instead of made again.
    std::string last[7];
    auto textOf = [statement, &last](int column, QString& into) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        const std::string_view now(bytes ? bytes : "", size);
        if (now == last[column])
            return;
        last[column].assign(now);
        into = QString::fromUtf8(now.data(), static_cast<qsizetype>(now.size()));
    };
    // A number column as SQLite reads it as a number (a text with a leading number gives it).
    auto numberOf = [statement](int column) { return sqlite3_column_double(statement, column); };
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        textOf(0, m.time);
        m.purchase = sqlite3_column_int(statement, 1) == 0;
        textOf(2, m.type);
        textOf(3, m.name);
        m.quantity = numberOf(4);
        m.total = numberOf(5);
        textOf(6, m.user);
        row(m);
    }
    const bool ok = step == SQLITE_DONE;
    if (!ok) {
        qWarning("store: stockMovements failed: %s", sqlite3_errmsg(m_sqlite));
        failStatement();
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return ok;
}

std::optional<QList<LastPurchase>> ShopDatabase::lastPurchases()
{
    // The latest moment of each article's priced purchases, then its rows of that moment; of two at
    // one moment the one booked last comes last.
    QList<LastPurchase> rows;
    const bool ok = eachRow(
        u"lastPurchases",
        u"SELECT p.类型, p.商品名称, p.单价, p.时间 FROM 入货详细表 AS p JOIN "
        u"(SELECT 类型, 商品名称, max(时间) AS t FROM 入货详细表 WHERE 总价 > 0 "
        u"GROUP BY 类型, 商品名称) AS m ON p.类型 = m.类型 AND p.商品名称 = m.商品名称 "
        u"AND p.时间 = m.t WHERE p.总价 > 0 ORDER BY p.时间, p.rowid"_s,
        {}, [&rows](const QSqlQuery& q) {
            rows.append({q.value(0).toString(), q.value(1).toString(), text(q.value(2)), q.value(3).toString()});
        });
    if (!ok)
        return std::nullopt;
    return rows;
}

} // namespace tavrin
