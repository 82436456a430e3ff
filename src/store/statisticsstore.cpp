#include "shopdatabase.h"
#include "storeinternal.h"

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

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
// kinds of database. Column 8 tells a row of the period from an earlier one.
const QString kStockMovements =
    u"SELECT 时间, 0, 类型, 商品名称, 数量, 总价, 经手, rowid, 时间 >= ? FROM 入货详细表 WHERE 时间 <= ? "
    u"UNION ALL SELECT 时间, 1, 类型, 商品名称, 数量, 总价, 经手, rowid, 时间 >= ? FROM 销售明细表 "
    u"WHERE 时间 <= ? ORDER BY 1, 2, 8"_s;

// The numbers of the texts of one read: each distinct text (or type and name) gets the next one.
class TextNumbers {
public:
    // The number of the bytes, and whether they are new.
    std::pair<int, bool> number(const std::string& bytes)
    {
        if (const auto it = m_numbers.find(bytes); it != m_numbers.end())
            return {it->second, false};
        const int next = static_cast<int>(m_numbers.size());
        m_numbers.emplace(bytes, next);
        return {next, true};
    }

private:
    std::unordered_map<std::string, int> m_numbers;
};

} // namespace

bool ShopDatabase::stockMovements(const Period& period, const std::function<void(const StockMovement&)>& row)
{
    // The costing reads the whole history of the shop, a million rows in a large one: on a file
    // they are read straight from the connection's SQLite handle, with the statement kept for the
    // run, as the articles are (articlestore.cpp). The texts of a row are made once per distinct
    // article and member of staff.
    const QString from = storeDateTimeText(period.from);
    const QString to = storeDateTimeText(period.to);
    StockMovement m;
    TextNumbers articles;
    TextNumbers users;
    if (onServer())
        return eachRow(u"stockMovements", kStockMovements, {from, to, from, to},
                       [&m, &row, &articles, &users](const QSqlQuery& q) {
                           m.purchase = q.value(1).toInt() == 0;
                           m.type = q.value(2).toString();
                           m.name = q.value(3).toString();
                           m.quantity = q.value(4).toDouble();
                           m.total = q.value(5).toDouble();
                           m.user = q.value(6).toString();
                           m.inPeriod = q.value(8).toBool();
                           m.articleNumber = articles.number(QString(m.type + u'\x1f' + m.name).toStdString()).first;
                           m.userNumber = users.number(m.user.toStdString()).first;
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
    const QByteArray fromBytes = from.toUtf8();
    const QByteArray toBytes = to.toUtf8();
    for (int i : {1, 3})
        sqlite3_bind_text(statement, i, fromBytes.constData(), static_cast<int>(fromBytes.size()), SQLITE_TRANSIENT);
    for (int i : {2, 4})
        sqlite3_bind_text(statement, i, toBytes.constData(), static_cast<int>(toBytes.size()), SQLITE_TRANSIENT);
    auto bytesOf = [statement](int column) {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    };
    auto textOf = [](std::string_view bytes) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    };
    std::vector<std::pair<QString, QString>> articleTexts;
    std::vector<QString> userTexts;
    std::string key;
    std::string userKey;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        m.purchase = sqlite3_column_int(statement, 1) == 0;
        // A number column as SQLite reads it as a number (a text with a leading number gives it).
        m.quantity = sqlite3_column_double(statement, 4);
        m.total = sqlite3_column_double(statement, 5);
        m.inPeriod = sqlite3_column_int(statement, 8) != 0;
        const std::string_view type = bytesOf(2);
        const std::string_view name = bytesOf(3);
        key.assign(type);
        key.push_back('\x1f');
        key.append(name);
        const auto [article, newArticle] = articles.number(key);
        if (newArticle)
            articleTexts.emplace_back(textOf(type), textOf(name));
        m.articleNumber = article;
        m.type = articleTexts[static_cast<std::size_t>(article)].first;
        m.name = articleTexts[static_cast<std::size_t>(article)].second;
        userKey.assign(bytesOf(6));
        const auto [user, newUser] = users.number(userKey);
        if (newUser)
            userTexts.push_back(textOf(userKey));
        m.userNumber = user;
        m.user = userTexts[static_cast<std::size_t>(user)];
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
