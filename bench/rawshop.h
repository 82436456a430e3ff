#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"

#include <QList>
#include <QString>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tavrin::bench {

// The yardstick for the store: the same statements on the same shop database straight through the
// SQLite C API. The connection is opened like the store opens its own (read-write, no mutex,
// private cache, WAL with synchronous=FULL), every statement has the store's SQL text word for
// word, and every row is turned into the store's row type with the store's text of each value, so
// both sides hand back equal rows.
//
// One-off reads prepare, step and finalize their statement on each call. The statements of a
// booking are prepared once when the connection opens and reset after each use.
class RawShop {
public:
    explicit RawShop(const QString& path);
    ~RawShop();
    RawShop(const RawShop&) = delete;
    RawShop& operator=(const RawShop&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    const QString& error() const { return m_error; }

    QList<Article> articles();
    QList<SaleLine> sales(const Period& period);

    std::optional<Article> article(qint64 id);
    bool setBarAndSold(qint64 id, qint64 bar, qint64 sold);
    bool insertSale(const SaleLine& line);
    bool insertPayment(const PaymentRecord& record);
    bool begin();
    bool commit();
    void rollback();

    // The last count rows of 销售明细表 in insertion order, for checking a booking.
    QList<SaleLine> lastSales(int count);

private:
    bool execute(sqlite3_stmt* statement);
    void closeAll();
    void fail(const char* what);

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_article = nullptr;
    sqlite3_stmt* m_setBarAndSold = nullptr;
    sqlite3_stmt* m_insertSale = nullptr;
    sqlite3_stmt* m_insertPayment = nullptr;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
    QString m_error;
};

} // namespace tavrin::bench
