/*
 * Measures barcode scanning at the counter in two ways. The first compares a code lookup in the
 * store against a bare SQLite read. The second follows a whole scan, or a double click, through
 * the counter desk until the article is in the cart. addScanCodes gives every article two EAN-13
 * codes built by codeOf, and sellableCodes picks the codes of articles with a piece in the bar, in
 * a fixed shuffled order. ScanCounter lays out the goods list, sale panel and search box, and
 * feeds a CounterDesk timed key events. checkScan uses ScanCounter and RawLookup to confirm that
 * both lookups agree and that one scan carts one piece.
 */
#include "scanbench.h"

#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <random>

#include <sqlite3.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The client area's size; the goods list, panels and search box are placed at offsets from it.
constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 540;
// Kind 0 is a piece and kind 1 a tray. codeOf numbers the codes article times this count plus
// kind, so no two codes share digits.
constexpr int kCodesPerArticle = 2;
// A scanner's keys come this many milliseconds apart.
constexpr ulong kKeyGapMs = 5;

// The EAN-13 code of a piece (0) or a tray (1) of the article: the prefix 20 of codes a shop gives
// its own goods, ten digits of the article and the kind, the GS1 check digit.
QString codeOf(qint64 article, int kind)
{
    // For article 7, kind 1: 7*2+1 = 15, and the digits become "200000000015".
    const QString digits = u"20"_s + QString::number(article * kCodesPerArticle + kind).rightJustified(10, u'0');
    int sum = 0;
    // Weights run 1, 3, 1, 3 from the left over the twelve digits. For "200000000015": 2*1 + 1*1 +
    // 5*3 = 18.
    for (qsizetype i = 0; i < digits.size(); ++i)
        sum += digits[i].digitValue() * (i % 2 == 0 ? 1 : 3);
    // The outer % 10 gives a check digit of 0 instead of 10 when the sum ends in 0. A sum of 18
    // gives (10-8)%10 = 2, so the code is "2000000000152".
    return digits + QString::number((10 - sum % 10) % 10);
}

// The codes whose article has a piece in the bar, shuffled the same way every run.
QStringList sellableCodes(ShopDatabase& db)
{
    QStringList codes;
    // bar is text, and toLongLong gives 0 for any text that is not a number, so such an article
    // counts as having no piece.
    for (const Article& a : db.articles())
        if (a.bar.toLongLong() >= 1)
            for (int kind = 0; kind < kCodesPerArticle; ++kind)
                codes << codeOf(a.id, kind);
    // The fixed seed gives the same order on every run, so each benchmark cycles through the codes
    // in one order.
    std::shuffle(codes.begin(), codes.end(), std::mt19937(11));
    return codes;
}

// The bare lookup: the store's statement straight through the SQLite C API, prepared once.
class RawLookup {
public:
    explicit RawLookup(const QString& shop)
    {
        // On a failed open m_select stays null, so isReady reports false.
        if (sqlite3_open_v2(QFile::encodeName(shop).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        // A failed prepare also leaves m_select null.
        sqlite3_prepare_v2(m_db, "SELECT 商品ID FROM 商品条码 WHERE 条码=?", -1, &m_select, nullptr);
    }
    ~RawLookup()
    {
        sqlite3_finalize(m_select);
        sqlite3_close(m_db);
    }
    RawLookup(const RawLookup&) = delete;
    RawLookup& operator=(const RawLookup&) = delete;

    bool isReady() const { return m_select != nullptr; }
    // The article of the code: 0 when none carries it, -1 when the read failed.
    qint64 articleOf(const QString& code)
    {
        const QByteArray text = code.toUtf8();
        // The reset clears the previous lookup before the new code is bound. SQLITE_STATIC is
        // enough because text outlives the step below.
        sqlite3_reset(m_select);
        sqlite3_bind_text(m_select, 1, text.constData(), static_cast<int>(text.size()), SQLITE_STATIC);
        const int step = sqlite3_step(m_select);
        if (step == SQLITE_ROW)
            return sqlite3_column_int64(m_select, 0);
        return step == SQLITE_DONE ? 0 : -1;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_select = nullptr;
};

// The goods list with the panels and the search box, placed as in the main window and shown on
// the offscreen platform, with a CounterDesk over them, sorted by type.
class ScanCounter {
public:
    // Members are built in declaration order, so m_folder exists before m_settings takes a path
    // inside it.
    explicit ScanCounter(const QString& shopPath)
        : m_db(ShopDatabase::open(shopPath)), m_settings(m_folder.filePath(u"sinfo.ini"_s))
    {
        // If the temporary folder or the shop is missing, m_desk stays null and isReady reports
        // false.
        if (!m_folder.isValid() || !m_db)
            return;
        // Column 1 is written before the desk exists.
        m_settings.write(keys::sortColumn, u"1"_s);
        const int w = kClientWidth;
        const int h = kClientHeight;
        m_client.resize(w, h);
        m_goods = new TextList(goodsListColumns(), &m_client);
        m_goods->setGeometry(146, 77, w - 350, h - 182);
        m_goods->setWidth(goods::nameAgain, w - 879);
        auto* right = new QWidget(&m_client);
        right->setGeometry(w - 195, 76, 190, h - 200);
        m_sale = new SalePanel(right);
        m_sale->setGeometry(0, 0, 190, h - 200);
        m_sale->layoutFor(h);
        auto* count = new CountPanel(right);
        // The count panel is built and handed to the desk but never shown.
        count->hide();
        auto* sold = new QLabel(&m_client);
        auto* takings = new QLabel(&m_client);
        // The host's callbacks give fixed answers or do nothing: the clock check always passes and
        // log entries are dropped.
        CounterHost host;
        host.user = [] { return u"小王"_s; };
        host.clockCheck = [] { return true; };
        host.appendLog = [](const QList<LogEntry>&) {};
        host.setModeText = [](const QString&) {};
        host.restoreModeText = [] {};
        host.clientWidth = [this] { return m_client.width(); };
        host.setCountButtonPressed = [](bool) {};
        m_desk =
            std::make_unique<CounterDesk>(*m_db, m_settings, m_goods, m_sale, count, sold, takings, std::move(host));
        m_desk->searchBox()->setGeometry(149, 44, 240, 24);
        // The window is shown and filled, and one round of events settles it before any scan.
        m_client.show();
        m_desk->refill();
        QCoreApplication::processEvents();
    }

    bool isReady() const { return m_desk != nullptr; }
    ShopDatabase& db() { return *m_db; }
    TextList& goods() { return *m_goods; }
    CounterDesk& desk() { return *m_desk; }

    // The keys of the code as a scanner types them, a few milliseconds apart; a pause before it.
    void scan(const QString& code)
    {
        // The one-second jump before each code keeps this scan's keys well apart in time from the
        // last scan's keys.
        m_keyTime += 1000;
        for (const QChar c : code) {
            // Qt's digit keys are consecutive, so Key_0 plus the digit is that digit's key. Codes
            // hold only digits.
            QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + c.digitValue(), Qt::NoModifier, QString(c));
            key.setTimestamp(m_keyTime += kKeyGapMs);
            m_desk->scanKeyOfWindow(&key);
        }
        // Return ends the code the way a scanner ends it.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, u"\r"_s);
        enter.setTimestamp(m_keyTime += kKeyGapMs);
        m_desk->scanKeyOfWindow(&enter);
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ShopDatabase> m_db;
    Settings m_settings;
    QWidget m_client;
    TextList* m_goods = nullptr;
    SalePanel* m_sale = nullptr;
    std::unique_ptr<CounterDesk> m_desk;
    ulong m_keyTime = 0;
};

std::string codesLabel(qsizetype codes)
{
    return std::to_string(codes) + " codes";
}

void lookupStore(benchmark::State& state, const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db) {
        state.SkipWithError("cannot open the shop");
        return;
    }
    const QStringList codes = sellableCodes(*db);
    qsizetype next = 0;
    for (auto _ : state) {
        const std::optional<qint64> article = db->articleOfBarcode(codes[next++ % codes.size()]);
        // An empty optional means the read failed, and 0 means no article carries the code. Either
        // one stops the run with an error.
        if (!article || *article == 0) {
            state.SkipWithError("a code was not found");
            break;
        }
        benchmark::DoNotOptimize(article);
    }
    state.SetLabel(codesLabel(codes.size()));
}

// The codes come through the store, so both sides cycle through the same list. Only articleOf is
// timed.
void lookupRaw(benchmark::State& state, const QString& shop)
{
    QStringList codes;
    if (const auto db = ShopDatabase::open(shop))
        codes = sellableCodes(*db);
    RawLookup raw(shop);
    if (!raw.isReady() || codes.isEmpty()) {
        state.SkipWithError("cannot read the codes");
        return;
    }
    qsizetype next = 0;
    for (auto _ : state) {
        const qint64 article = raw.articleOf(codes[next++ % codes.size()]);
        if (article <= 0) {
            state.SkipWithError("a code was not found");
            break;
        }
        benchmark::DoNotOptimize(article);
    }
    state.SetLabel(codesLabel(codes.size()));
}

// Only the scan and one round of events are timed. The check and cancelSale run with the timer
// paused, so each iteration starts with an empty cart.
void scanToCart(benchmark::State& state, const QString& shop)
{
    ScanCounter counter(shop);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter");
        return;
    }
    MessageRecorder messages;
    const QStringList codes = sellableCodes(counter.db());
    qsizetype next = 0;
    int failures = 0;
    for (auto _ : state) {
        counter.scan(codes[next++ % codes.size()]);
        QCoreApplication::processEvents();
        state.PauseTiming();
        // A scan counts only when the cart holds exactly one line and no message text was
        // recorded.
        const bool carted = counter.desk().cart().size() == 1 && messages.texts().isEmpty();
        counter.desk().cancelSale();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        failures += carted ? 0 : 1;
    }
    // Said after the loop, so that every repetition runs the same number of iterations.
    if (failures > 0)
        state.SkipWithError("a scan did not put its article into the cart");
    state.SetLabel(codesLabel(codes.size()));
}

// The same article put into the cart by hand: its row selected and added, as a double click on the
// goods list does, then one round of events.
void clickToCart(benchmark::State& state, const QString& shop)
{
    ScanCounter counter(shop);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter");
        return;
    }
    MessageRecorder messages;
    const QStringList codes = sellableCodes(counter.db());
    // rowOf maps each article ID to its goods-list row as filled at setup. codeRows holds one row
    // per code in the shuffled order, and -1 where the found ID has no row.
    QHash<qint64, int> rowOf;
    const TextListModel& rows = *counter.goods().rows();
    for (int r = 0; r < rows.rowCount(); ++r)
        rowOf.insert(rows.cell(r, goods::id).toLongLong(), r);
    QList<int> codeRows;
    for (const QString& code : codes)
        codeRows << rowOf.value(counter.db().articleOfBarcode(code).value_or(0), -1);
    qsizetype next = 0;
    int failures = 0;
    for (auto _ : state) {
        // Rows are picked by index, so the list must keep the row order it had when rowOf was
        // built.
        counter.goods().selectRow(codeRows[next++ % codeRows.size()]);
        counter.desk().addToCart();
        QCoreApplication::processEvents();
        state.PauseTiming();
        const bool carted = counter.desk().cart().size() == 1 && messages.texts().isEmpty();
        counter.desk().cancelSale();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        failures += carted ? 0 : 1;
    }
    // Said after the loop, so that every repetition runs the same number of iterations.
    if (failures > 0)
        state.SkipWithError("a double click did not put its article into the cart");
    state.SetLabel(codesLabel(codes.size()));
}

} // namespace

std::vector<BenchPair> scanPairs(const QString& shop)
{
    // Each pair's second function is the comparison. scan_to_cart sets the desk's whole scan
    // against the bare lookup of a code.
    return {
        {"scan_lookup", "a code looked up", "store", [shop](benchmark::State& s) { lookupStore(s, shop); },
         [shop](benchmark::State& s) { lookupRaw(s, shop); }},
        {"scan_to_cart", "a scan through to the cart line", "desk",
         [shop](benchmark::State& s) { scanToCart(s, shop); }, [shop](benchmark::State& s) { lookupRaw(s, shop); }},
    };
}

std::vector<BenchPair> scanClickPairs(const QString& shop)
{
    return {{"scan_or_click", "a scan through to the cart line", "scan",
             [shop](benchmark::State& s) { scanToCart(s, shop); },
             [shop](benchmark::State& s) { clickToCart(s, shop); }}};
}

QString addScanCodes(const QString& shop)
{
    const auto db = ShopDatabase::open(shop);
    if (!db)
        return u"cannot open the shop to give its articles codes"_s;
    // All codes go in within one transaction. A failed add returns before the commit, and an empty
    // returned text means success.
    auto tx = db->transaction();
    // Every article gets both codes, whatever its bar count.
    for (const Article& a : db->articles())
        for (int kind = 0; kind < kCodesPerArticle; ++kind)
            if (!db->addBarcode(codeOf(a.id, kind), a.id))
                return u"cannot give article "_s + QString::number(a.id) + u" its codes"_s;
    return tx.commit() ? QString() : u"cannot store the articles' codes"_s;
}

QString checkScan(const QString& shop)
{
    ScanCounter counter(shop);
    RawLookup raw(shop);
    if (!counter.isReady() || !raw.isReady())
        return u"cannot set up the counter for the scans"_s;
    const QStringList codes = sellableCodes(counter.db());
    if (codes.isEmpty())
        return u"no article with codes has a piece in the bar"_s;
    // At most the first 200 sellable codes are compared; mid gives fewer when the list is shorter.
    for (const QString& code : codes.mid(0, 200)) {
        const std::optional<qint64> article = counter.db().articleOfBarcode(code);
        if (!article || *article == 0 || raw.articleOf(code) != *article)
            return u"the store and the bare lookup find different articles for code "_s + code;
    }
    MessageRecorder messages;
    const QString code = codes.first();
    counter.scan(code);
    const QList<CartLine>& cart = counter.desk().cart();
    // The scan must give one line for the article the store finds for the code, with quantity "1"
    // and no message. An empty result means every check passed.
    if (cart.size() != 1 || cart.first().id != counter.db().articleOfBarcode(code).value_or(0) ||
        cart.first().quantity != u"1"_s || !messages.texts().isEmpty())
        return u"a scan did not put one piece of its article into the cart (lines: "_s + QString::number(cart.size()) +
               u", messages: "_s + messages.texts().join(u" / "_s) + u")"_s;
    return {};
}

} // namespace tavrin::bench
