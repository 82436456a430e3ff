/*
 * Times three stock views on the large shop against the reads beneath them. The stock detail
 * window is set against reading all articles, the purchase history window against the year's
 * purchase rows, and the transfer history window against the year's transfer rows. Each window
 * side runs in a temporary program folder whose settings turn on all three stock figures. A
 * MessageRecorder marks the run failed if any message was recorded. checkStockView confirms
 * beforehand that each window lists exactly as many rows as its bare read returns.
 */
#include "stockviewbench.h"

#include "counterbench.h"

#include "stockview/historywindows.h"
#include "stockview/stockdetailwindow.h"
#include "store/datetimetext.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "store/words.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The year the history benchmarks query: the middle one of the generated history.
constexpr int kYear = 2024;
const QString kYearText = u"2024年1月1日至 2024年12月31日23时59分59秒"_s;

Period year()
{
    return daysPeriod(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
}

// A program folder for the windows: the settings show all three stock figures.
struct Folder {
    // Members are built in declaration order, so dir exists before the initializers use its path.
    // The folder and the settings file last as long as dir.
    Folder() : folder(dir.path()), settings(dir.filePath(u"sinfo.ini"_s))
    {
        for (QStringView key : {keys::showTotalStock, keys::showWarehouse, keys::showBar})
            settings.write(key, kTrue);
    }
    QTemporaryDir dir;
    ShopFolder folder;
    Settings settings;
};

// One window is built and shown before the loop, so each iteration times only query() and one
// round of events.
void stockViewOurs(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    Folder folder;
    MessageRecorder messages;
    StockDetailWindow window(*db, folder.settings);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.query();
        QCoreApplication::processEvents();
    }
    if (!messages.messages().isEmpty())
        state.SkipWithError("the stock view said something");
    rowsProcessed(state, window.stockList()->rows()->rowCount());
}

void purchasesOurs(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    Folder folder;
    MessageRecorder messages;
    // Same frame as the stock view, with the year's dates set once before the window is shown.
    PurchaseHistoryWindow window(*db, folder.folder, {});
    window.setDates(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        window.query();
        QCoreApplication::processEvents();
    }
    if (!messages.messages().isEmpty())
        state.SkipWithError("the purchase history said something");
    rowsProcessed(state, window.list()->rows()->rowCount());
}

void purchasesBare(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<PurchaseLine> lines = db->purchases(year());
        rows = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    rowsProcessed(state, rows);
}

void transfersOurs(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    Folder folder;
    MessageRecorder messages;
    qsizetype rows = 0;
    for (auto _ : state) {
        // A new window is built in every iteration, because this window takes its period from the
        // text at construction. checkStockView expects the list to be filled without any query()
        // call.
        TransferHistoryWindow window(*db, folder.folder, kYearText);
        window.show();
        QCoreApplication::processEvents();
        rows = window.list()->rows()->rowCount();
    }
    if (!messages.messages().isEmpty())
        state.SkipWithError("the transfer history said something");
    rowsProcessed(state, rows);
}

void transfersBare(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<TransferLine> lines = db->transfers(year());
        rows = lines.size();
        benchmark::DoNotOptimize(lines);
    }
    rowsProcessed(state, rows);
}

} // namespace

std::vector<BenchPair> stockViewPairs(const QString& shop)
{
    return {
        {"stock_view", "stock detail window", "window", [shop](benchmark::State& s) { stockViewOurs(s, shop); },
         [shop](benchmark::State& s) { readArticlesRaw(s, shop); }},
        {"purchases_year", "one year of purchases", "window", [shop](benchmark::State& s) { purchasesOurs(s, shop); },
         [shop](benchmark::State& s) { purchasesBare(s, shop); }},
        {"transfers_year", "one year of transfers", "window", [shop](benchmark::State& s) { transfersOurs(s, shop); },
         [shop](benchmark::State& s) { transfersBare(s, shop); }},
    };
}

QString checkStockView(const QString& shop)
{
    // Rejects a shop with nothing in the year, so the count comparisons cannot pass on empty
    // lists. The stock and transfer windows are counted straight after construction, and only the
    // purchase window is queried. Any recorded message texts are joined into the result.
    const auto db = ShopDatabase::open(shop);
    if (!db)
        return u"cannot open the shop"_s;
    Folder folder;
    MessageRecorder messages;
    const qsizetype articles = db->articles().size();
    const qsizetype purchases = db->purchases(year()).size();
    const qsizetype transfers = db->transfers(year()).size();
    if (articles == 0 || purchases == 0 || transfers == 0)
        return u"the shop has no articles, purchases or transfers in the year"_s;
    StockDetailWindow stock(*db, folder.settings);
    if (stock.stockList()->rows()->rowCount() != articles)
        return u"the stock view does not list every article"_s;
    PurchaseHistoryWindow bought(*db, folder.folder, {});
    bought.setDates(QDate(kYear, 1, 1), QDate(kYear, 12, 31));
    bought.query();
    if (bought.list()->rows()->rowCount() != purchases)
        return u"the purchase history does not list the year's purchases"_s;
    TransferHistoryWindow moved(*db, folder.folder, kYearText);
    if (moved.list()->rows()->rowCount() != transfers)
        return u"the transfer history does not list the year's transfers"_s;
    if (!messages.messages().isEmpty())
        return u"the windows said: "_s + messages.texts().join(u" / "_s);
    return {};
}

} // namespace tavrin::bench
