#pragma once

#include "store/datetimetext.h"

#include <QString>

#include <optional>

namespace tavrin::bench {

// The large shop on a server, for the benchmarks of the store on a PostgreSQL server.
//
// Copying all of the large shop (about a million sales) to a server on every run would take longer
// than the benchmarks, so the server database holds what they read: every article of the shop, and
// the sales of three months (the benchmark month and the months either side, ≈ 84,000 rows, so that
// the month is read through the index on 时间 as in a shop with years of sales). The rows are read
// from the shop file through the SQLite C API and sent with COPY, an empty text as NULL as the store
// writes it to a server; the schema is the store's own (ShopDatabase::create).
//
// The database is kept on the server between runs under the name bench_shop_<articles>. A run
// reuses it when its shop name (info row 2) names the same shop file contents and months, and its
// row counts of 销售主表 and 销售明细表 equal those of the file; otherwise it is dropped and
// loaded again. The benchmarks that book write on a copy made from it for the run
// (CREATE DATABASE … TEMPLATE), dropped at the end.
struct ServerShop {
    QString address;     // the kept database: the reads run on it
    QString scratch;     // the run's copy: the bookings write on it
    qint64 articles = 0; // rows of 销售主表
    qint64 sales = 0;    // rows of 销售明细表
    bool loadedNow = false;
    double loadSeconds = 0; // how long loading or checking it took
    QString serverInfo;     // the server's version and how it flushes commits
};

// The address of the test server's maintenance database (TAVRIN_TEST_SERVER, which
// scripts/testserver writes into DIR/env); empty when unset.
QString testServer();

// The months of sales the server database holds.
Period serverSalesPeriod();

// The server database of the shop file shopFile, loaded when it is missing or not that shop's,
// and the run's copy made from it. Prints nothing.
std::optional<ServerShop> serverShop(const QString& server, const QString& shopFile, int articles, QString* error);

// Drops the run's copy.
void dropServerScratch(const QString& server, const ServerShop& shop);

} // namespace tavrin::bench
