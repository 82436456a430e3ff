#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <string>

struct pg_conn;
struct pg_result;

namespace tavrin::bench {

// The yardstick for the store on a server: the same statements on the same server database straight
// through libpq. The connection is made from the same address (postgresql://user@host:port/db, the
// password from the password file), every statement has the store's SQL text word for word with
// $1, $2… for its marks, and every row is turned into the store's row type with the store's text of
// each value (NUMERIC read as a number and written as plain number text, as the store reads it), so
// both sides hand back equal rows.
//
// The store keeps its statements prepared for the run; so does this: each is prepared on its first use
// (PQprepare) and run with PQexecPrepared, parameters and results as text, all rows of a read in one
// result. An empty text is sent as NULL, as the store sends it to a server.
class RawServer {
public:
    explicit RawServer(const QString& address);
    ~RawServer();
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    bool isOpen() const { return m_db != nullptr; }
    const QString& error() const { return m_error; }

    QList<Article> articles();
    QList<SaleLine> sales(const Period& period);

    // The read of a booking: the article, its row locked until the booking ends (FOR UPDATE), as the
    // store reads an article inside a transaction on a server.
    std::optional<Article> article(qint64 id);
    bool setBarAndSold(qint64 id, qint64 bar, qint64 sold);
    bool insertSale(const SaleLine& line);
    bool insertPayment(const PaymentRecord& record);
    bool begin();
    bool commit();
    void rollback();

    // The last count rows of 销售明细表 in insertion order, for checking a booking.
    QList<SaleLine> lastSales(int count);

    // For setting up the benchmarks' databases: one statement without parameters or rows; the one
    // value a statement reads, as text or as a whole number (a row count); rows in COPY's text
    // format sent by a COPY … FROM STDIN statement.
    bool run(const char* sql);
    std::optional<QString> value(const char* sql);
    std::optional<qint64> number(const char* sql);
    bool copyIn(const char* sql, const std::string& rows);

private:
    void fail(const char* what);
    enum Statement { ReadArticles, ReadArticle, ReadSales, WriteBarAndSold, WriteSale, WritePayment, StatementCount };
    // Runs a statement, prepared first on its first use, with text parameters (nullptr for NULL);
    // the result is the caller's to clear, nullptr when the statement failed.
    pg_result* execute(Statement statement, const char* const* values, int expected);

    pg_conn* m_db = nullptr;
    std::array<bool, StatementCount> m_prepared{};
    QString m_error;
};

} // namespace tavrin::bench
