#include "counterbench.h"

#include "checkout.h"
#include "rawshop.h"

#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "store/clock.h"
#include "store/datetimetext.h"
#include "store/numbertext.h"
#include "store/operationlog.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "ui/columnsort.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QByteArrayList>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QSet>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The client area of the main window at its first size, 1024 wide.
constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 540;

const QString kSold = u"商品销售成功"_s;

// The operation log's columns in the main window.
QList<ListColumn> logColumns()
{
    return {{u"时间"_s, 200}, {u"事件"_s, 60}, {u"商品"_s, 145}, {u"售价"_s, 50}, {u"数量"_s, 50}, {u"合计"_s, 100}};
}

// The counter part of the main window: the goods list, the operation log list, the sale and
// count panels and the two shift figures, placed as the main window places them and shown on the
// offscreen platform, with a CounterDesk over them. The settings file (holding only the sort
// setting) and the operation log file live in a temporary folder.
class Counter {
public:
    Counter(const QString& shopPath, const QString& sortSetting)
        : m_db(ShopDatabase::open(shopPath)), m_settings(m_folder.filePath(u"sinfo.ini"_s)),
          m_log(m_folder.filePath(u"timer.edb"_s))
    {
        if (!m_folder.isValid() || !m_db)
            return;
        m_settings.write(keys::sortColumn, sortSetting);

        const int w = kClientWidth;
        const int h = kClientHeight;
        m_client.resize(w, h);
        m_goods = new TextList(goodsListColumns(), &m_client);
        m_goods->setGeometry(146, 77, w - 350, h - 182);
        m_goods->setWidth(goods::nameAgain, w - 879);
        m_goods->rows()->setBandColour(QColor(0xEC, 0xEC, 0xEC));
        m_logList = new TextList(logColumns(), &m_client);
        m_logList->setGeometry(146, h - 102, w - 350, 80);
        m_logList->setWidth(2, w - 879);
        auto* right = new QWidget(&m_client);
        right->setGeometry(w - 195, 76, 190, h - 200);
        m_sale = new SalePanel(right);
        m_sale->setGeometry(0, 0, 190, h - 200);
        m_sale->layoutFor(h);
        m_count = new CountPanel(right);
        m_count->setGeometry(0, 0, 190, h - 200);
        m_count->layoutFor(h);
        m_count->hide();
        auto* sold = new QLabel(u"0件"_s, &m_client);
        sold->setGeometry(w - 123, h - 101, 80, 20);
        auto* takings = new QLabel(u"0.00"_s, &m_client);
        takings->setGeometry(w - 123, h - 77, 80, 20);

        CounterHost host;
        host.user = [] { return u"小王"_s; };
        host.clockCheck = [] { return true; };
        // As the main window's appendLog(): the entry goes to the top of the log list and is handed
        // to the operation log file's own thread.
        host.appendLog = [this](QList<LogEntry> entries) {
            QList<QStringList> rows;
            const QString time = dateTimeText(Clock::now());
            for (LogEntry& e : entries) {
                e.time = time;
                rows.append(e.texts());
            }
            m_logList->rows()->insertRowsAtTop(std::move(rows));
            m_log.appendInBackground(std::move(entries));
        };
        host.setModeText = [](const QString&) {};
        host.restoreModeText = [] {};
        host.clientWidth = [this] { return m_client.width(); };
        host.setCountButtonPressed = [](bool) {};
        m_desk =
            std::make_unique<CounterDesk>(*m_db, m_settings, m_goods, m_sale, m_count, sold, takings, std::move(host));

        // As after the login: the list is full before the first measured refill.
        m_client.show();
        m_desk->refill();
        QCoreApplication::processEvents();
    }
    Counter(const Counter&) = delete;
    Counter& operator=(const Counter&) = delete;

    bool isReady() const { return m_desk != nullptr; }
    CounterDesk& desk() { return *m_desk; }
    const TextListModel& goodsRows() const { return *m_goods->rows(); }
    // Waits for the operation log's thread.
    int logFailures() { return m_log.backgroundFailures(); }
    qsizetype loggedEntries() { return m_log.load().size(); }

    // Puts ten lines into the cart through addToCart(), as double clicks on the goods list with a
    // quantity chosen would: the next articles of the till whose shown bar stock covers the
    // quantity, each article once. False when the cart could not be filled.
    bool fillCart(Till& till)
    {
        QHash<QString, int> rowOf;
        const QList<QStringList>& rows = m_goods->rows()->rows();
        for (int r = 0; r < rows.size(); ++r)
            rowOf.insert(rows[r].value(goods::id), r);
        const auto wanted = static_cast<int>(kCheckoutLines);
        QSet<qint64> taken;
        for (int round = 0; round < 100 && m_sale->cart->rows()->rowCount() < wanted; ++round) {
            for (const CheckoutLine& line : till.next()) {
                if (m_sale->cart->rows()->rowCount() == wanted)
                    break;
                const int row = rowOf.value(QString::number(line.id), -1);
                if (row < 0 || taken.contains(line.id) ||
                    readNumber(m_goods->rows()->cell(row, goods::bar)) < static_cast<double>(line.quantity))
                    continue;
                m_goods->selectRow(row);
                m_sale->quantity->setEditText(QString::number(line.quantity));
                m_desk->addToCart();
                taken.insert(line.id);
            }
        }
        return m_sale->cart->rows()->rowCount() == wanted;
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ShopDatabase> m_db;
    Settings m_settings;
    OperationLog m_log;
    QWidget m_client;
    TextList* m_goods = nullptr;
    TextList* m_logList = nullptr;
    SalePanel* m_sale = nullptr;
    CountPanel* m_count = nullptr;
    std::unique_ptr<CounterDesk> m_desk;
};

// ---------------------------------------------------------------- the benchmarks

void refillOurs(benchmark::State& state, const QString& shop, const QString& sortSetting)
{
    Counter counter(shop, sortSetting);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter");
        return;
    }
    for (auto _ : state) {
        counter.desk().refill();
        QCoreApplication::processEvents();
    }
    rowsProcessed(state, counter.goodsRows().rowCount());
}

std::string checkoutLabel(int articles)
{
    return std::to_string(kCheckoutLines) + " lines, " + std::to_string(articles) + " articles";
}

void checkoutOurs(benchmark::State& state, const CounterShop& shop)
{
    Counter counter(shop.scratch, u"1"_s);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter on the copy of the shop");
        return;
    }
    MessageRecorder messages;
    Till till(shop.articles);
    for (auto _ : state) {
        state.PauseTiming();
        const bool filled = counter.fillCart(till);
        // The cart's own drawing is done before the checkout is timed.
        QCoreApplication::processEvents();
        messages.clear();
        state.ResumeTiming();
        if (!filled) {
            state.SkipWithError("cannot fill the cart");
            break;
        }
        counter.desk().checkout();
        QCoreApplication::processEvents();
        // The log's entries are on disk before the next checkout is filled: the time they take
        // beside the drawing counts.
        const int logFailures = counter.logFailures();
        if (messages.texts() != QStringList{kSold} || logFailures > 0) {
            state.SkipWithError("the checkout failed");
            break;
        }
    }
    if (counter.logFailures() > 0 ||
        counter.loggedEntries() != static_cast<qsizetype>(state.iterations()) * std::ssize(Checkout{}))
        state.SkipWithError("the operation log did not get every line");
    state.SetItemsProcessed(state.iterations() * std::ssize(Checkout{}));
    state.SetLabel(checkoutLabel(shop.articles));
}

// The operation log file written straight through the SQLite C API, as OperationLog writes it:
// WAL with full sync, the entries of one booking in one transaction.
class RawLog {
public:
    explicit RawLog(const QString& path)
    {
        if (sqlite3_open(QFile::encodeName(path).constData(), &m_db) != SQLITE_OK)
            return;
        const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; "
                            "CREATE TABLE IF NOT EXISTS log (f1 TEXT, f2 TEXT, f3 TEXT, f4 TEXT, f5 TEXT, f6 TEXT)";
        m_ready = sqlite3_exec(m_db, setup, nullptr, nullptr, nullptr) == SQLITE_OK &&
                  sqlite3_prepare_v2(m_db, "INSERT INTO log (f1,f2,f3,f4,f5,f6) VALUES (?,?,?,?,?,?)", -1, &m_insert,
                                     nullptr) == SQLITE_OK;
    }
    ~RawLog()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    RawLog(const RawLog&) = delete;
    RawLog& operator=(const RawLog&) = delete;
    bool ready() const { return m_ready; }
    bool append(const QList<QByteArrayList>& entries)
    {
        bool ok = sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const QByteArrayList& e : entries) {
            for (int i = 0; ok && i < 6; ++i)
                ok = sqlite3_bind_text(m_insert, i + 1, e.value(i).constData(), static_cast<int>(e.value(i).size()),
                                       SQLITE_TRANSIENT) == SQLITE_OK;
            ok = ok && sqlite3_step(m_insert) == SQLITE_DONE;
            sqlite3_reset(m_insert);
        }
        return sqlite3_exec(m_db, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    bool m_ready = false;
};

void checkoutRaw(benchmark::State& state, const CounterShop& shop)
{
    RawShop db(shop.scratch);
    QTemporaryDir logFolder;
    RawLog log(logFolder.filePath(u"timer.edb"_s));
    if (!db.isOpen() || !log.ready()) {
        state.SkipWithError("cannot open the copy of the shop or the log");
        return;
    }
    // The same counter as ours fills and empties its cart between the timed checkouts, so that
    // both sides book at the same pace: how long a disk takes to sync depends on how long ago it
    // last synced.
    Counter counter(shop.scratch, u"1"_s);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter on the copy of the shop");
        return;
    }
    Till till(shop.articles);
    Till pace(shop.articles);
    for (auto _ : state) {
        state.PauseTiming();
        const bool filled = counter.fillCart(pace);
        QCoreApplication::processEvents();
        counter.desk().cancelSale();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        if (!filled) {
            state.SkipWithError("cannot fill the cart");
            break;
        }
        const Checkout lines = till.next();
        if (!rawCheckout(db, lines, till.at())) {
            state.SkipWithError("the checkout failed");
            break;
        }
        // The log entries of the lines, in one transaction.
        QList<QByteArrayList> entries;
        for (const CheckoutLine& line : lines)
            entries.append({dateTimeText(till.at()).toUtf8(), "销售", QByteArray::number(line.id), "1.00",
                            QByteArray::number(line.quantity), "1.00"});
        if (!log.append(entries)) {
            state.SkipWithError("the log entries could not be written");
            break;
        }
        // The rows the booking changed, read again for the list.
        for (const CheckoutLine& line : lines) {
            const std::optional<Article> row = db.article(line.id);
            benchmark::DoNotOptimize(row);
        }
    }
    state.SetItemsProcessed(state.iterations() * std::ssize(Checkout{}));
    state.SetLabel(checkoutLabel(shop.articles));
}

} // namespace

std::vector<BenchPair> counterPairs(const std::vector<CounterShop>& shops)
{
    std::vector<BenchPair> pairs;
    for (const CounterShop& shop : shops) {
        const std::string size = std::to_string(shop.articles);
        const QString path = shop.path;
        pairs.push_back({"goods_refill/" + size + "/by_type", "goods refill, sort 1: type as text", "desk",
                         [path](benchmark::State& s) { refillOurs(s, path, u"1"_s); },
                         [path](benchmark::State& s) { readArticlesRaw(s, path); }});
        pairs.push_back({"goods_refill/" + size + "/by_price", "goods refill, sort 6: price as number", "desk",
                         [path](benchmark::State& s) { refillOurs(s, path, u"6"_s); },
                         [path](benchmark::State& s) { readArticlesRaw(s, path); }});
    }
    for (const CounterShop& shop : shops) {
        if (shop.scratch.isEmpty())
            continue;
        pairs.push_back({"checkout_end_to_end/" + std::to_string(shop.articles), "checkout, log and its rows updated",
                         "desk", [shop](benchmark::State& s) { checkoutOurs(s, shop); },
                         [shop](benchmark::State& s) { checkoutRaw(s, shop); }});
    }
    return pairs;
}

QString checkCounter(const CounterShop& shop)
{
    Counter counter(shop.path, u"1"_s);
    RawShop raw(shop.path);
    if (!counter.isReady() || !raw.isOpen())
        return u"cannot set up the counter on "_s + shop.path;
    const QList<Article> articles = raw.articles();
    const QList<QStringList>& rows = counter.goodsRows().rows();
    QSet<QString> shown;
    for (const QStringList& row : rows)
        shown.insert(row.value(goods::id));
    QSet<QString> stored;
    for (const Article& a : articles)
        stored.insert(QString::number(a.id));
    if (articles.isEmpty() || rows.size() != articles.size() || shown != stored)
        return u"the goods list does not show every article of "_s + shop.path;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (compareTexts(rows[i - 1].value(goods::type), rows[i].value(goods::type)) > 0)
            return u"the goods list is not sorted by type"_s;
    return {};
}

void refillDesk(benchmark::State& state, const QString& location, const QString& sortSetting)
{
    refillOurs(state, location, sortSetting);
}

void readArticlesRaw(benchmark::State& state, const QString& shop)
{
    RawShop db(shop);
    if (!db.isOpen()) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    qsizetype rows = 0;
    for (auto _ : state) {
        const QList<Article> all = db.articles();
        rows = all.size();
        benchmark::DoNotOptimize(all);
    }
    rowsProcessed(state, rows);
}

} // namespace tavrin::bench
