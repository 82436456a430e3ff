/*
 * Times the goods list's quick search against a full refill, and checks that the search hides
 * exactly the rows that do not match. SearchCounter lays out the main window's goods list, sale
 * panel and search box on the offscreen platform, with a CounterDesk over them and a settings file
 * in a temporary folder. Each benchmark function builds one, skips when it is not ready, and times
 * text set into the box followed by one round of events. searchPairs pairs both search benchmarks
 * with refillBaseline, and checkSearch uses the same set-up once.
 */
#include "searchbench.h"

#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "counter/quicksearch.h"
#include "store/settings.h"
#include "store/shopdatabase.h"
#include "ui/textlist.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// The geometry below is derived from these, so the goods list comes out 1024 − 350 = 674 pixels
// wide and 540 − 182 = 358 high.
constexpr int kClientWidth = 1024;
constexpr int kClientHeight = 540;
// The same letter is used in every run and in the check, so the check that it matches some but not
// all rows also covers what is timed.
const QString kLetter = u"k"_s;

// The goods list with the panels and the search box, placed as in the main window and shown on
// the offscreen platform, with a CounterDesk over them, sorted by type.
class SearchCounter {
public:
    // m_settings is built from m_folder's path, so m_folder must stay declared before it. An
    // invalid temporary folder or an unopened shop returns early and leaves m_desk null, which
    // isReady() reports.
    explicit SearchCounter(const QString& shopPath)
        : m_db(ShopDatabase::open(shopPath)), m_settings(m_folder.filePath(u"sinfo.ini"_s))
    {
        if (!m_folder.isValid() || !m_db)
            return;
        // Sort column "1" gives the by-type order that the refill baseline uses. It is written
        // before the desk is built and refilled.
        m_settings.write(keys::sortColumn, u"1"_s);
        const int w = kClientWidth;
        const int h = kClientHeight;
        m_client.resize(w, h);
        m_goods = new TextList(goodsListColumns(), &m_client);
        m_goods->setGeometry(146, 77, w - 350, h - 182);
        // With the 1024-pixel client this column is 1024 − 879 = 145 pixels wide.
        m_goods->setWidth(goods::nameAgain, w - 879);
        m_goods->rows()->setBandColour(QColor(0xEC, 0xEC, 0xEC));
        auto* right = new QWidget(&m_client);
        right->setGeometry(w - 195, 76, 190, h - 200);
        auto* sale = new SalePanel(right);
        sale->setGeometry(0, 0, 190, h - 200);
        sale->layoutFor(h);
        auto* count = new CountPanel(right);
        // The count panel is handed to the desk but stays hidden, as in the sale mode being
        // measured.
        count->hide();
        auto* sold = new QLabel(&m_client);
        auto* takings = new QLabel(&m_client);
        // The host callbacks return fixed answers or do nothing, so no log or mode text is
        // involved. clientWidth captures this, and m_desk is declared last so it is destroyed
        // before the m_client it reads.
        CounterHost host;
        host.user = [] { return u"小王"_s; };
        host.clockCheck = [] { return true; };
        host.appendLog = [](const QList<LogEntry>&) {};
        host.setModeText = [](const QString&) {};
        host.restoreModeText = [] {};
        host.clientWidth = [this] { return m_client.width(); };
        host.setCountButtonPressed = [](bool) {};
        m_desk = std::make_unique<CounterDesk>(*m_db, m_settings, m_goods, sale, count, sold, takings, std::move(host));
        m_desk->searchBox()->setGeometry(149, 44, 240, 24);
        // Showing the client, refilling and running one round of events here means the list is
        // already filled, laid out and painted before any timed iteration.
        m_client.show();
        m_desk->refill();
        QCoreApplication::processEvents();
    }

    // desk() and search() dereference m_desk without a check, so callers test isReady() first.
    bool isReady() const { return m_desk != nullptr; }
    CounterDesk& desk() { return *m_desk; }
    QLineEdit& search() { return *m_desk->searchBox(); }
    int rowCount() const { return m_goods->rows()->rowCount(); }
    int shownRows() const
    {
        int shown = 0;
        for (int r = 0; r < rowCount(); ++r)
            shown += m_goods->isRowHidden(r, {}) ? 0 : 1;
        return shown;
    }
    // Builds the query from the box's current text with a fresh SearchIndex, looking only at the
    // type and name cells. A matching row must be shown and a non-matching row hidden, so match
    // equal to hidden is a disagreement and fails the whole check.
    bool shownRowsMatch()
    {
        SearchIndex index;
        const SearchQuery query(search().text());
        for (int r = 0; r < rowCount(); ++r) {
            const bool match =
                index.matches(query, m_goods->rows()->cell(r, goods::type), m_goods->rows()->cell(r, goods::name));
            if (match == m_goods->isRowHidden(r, {}))
                return false;
        }
        return true;
    }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<ShopDatabase> m_db;
    Settings m_settings;
    QWidget m_client;
    TextList* m_goods = nullptr;
    std::unique_ptr<CounterDesk> m_desk;
};

void letterOurs(benchmark::State& state, const QString& shop)
{
    SearchCounter counter(shop);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter");
        return;
    }
    // Timed: the letter and one round of events, in which rows are hidden and the list lays out
    // and paints. Clearing the box and its events run with timing paused, so every iteration
    // starts from the full list.
    for (auto _ : state) {
        counter.search().setText(kLetter);
        QCoreApplication::processEvents();
        state.PauseTiming();
        counter.search().clear();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    rowsProcessed(state, counter.rowCount());
}

// The first letter after a refill (a login, a handover, a new article): the rows are new and the
// search finds their initials again before it can hide any.
void letterAfterRefillOurs(benchmark::State& state, const QString& shop)
{
    SearchCounter counter(shop);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter");
        return;
    }
    // The refill and its events are untimed, so only the first letter on freshly filled rows is
    // measured.
    for (auto _ : state) {
        state.PauseTiming();
        counter.search().clear();
        counter.desk().refill();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        counter.search().setText(kLetter);
        QCoreApplication::processEvents();
    }
    rowsProcessed(state, counter.rowCount());
}

// The box is never touched here, so every refill runs with an empty search, as the baseline
// requires.
void refillBaseline(benchmark::State& state, const QString& shop)
{
    SearchCounter counter(shop);
    if (!counter.isReady()) {
        state.SkipWithError("cannot set up the counter");
        return;
    }
    for (auto _ : state) {
        counter.desk().refill();
        QCoreApplication::processEvents();
    }
    rowsProcessed(state, counter.rowCount());
}

} // namespace

// Both search benchmarks share the same refill baseline. The article count only goes into the
// names, and each lambda captures shop by value so that it outlives this call.
std::vector<BenchPair> searchPairs(const QString& shop, int articles)
{
    return {{"search_letter/" + std::to_string(articles), "one letter typed into the search box", "search",
             [shop](benchmark::State& s) { letterOurs(s, shop); },
             [shop](benchmark::State& s) { refillBaseline(s, shop); }},
            {"search_letter_after_refill/" + std::to_string(articles), "the first letter typed after a refill",
             "search", [shop](benchmark::State& s) { letterAfterRefillOurs(s, shop); },
             [shop](benchmark::State& s) { refillBaseline(s, shop); }}};
}

QString checkSearch(const QString& shop)
{
    SearchCounter counter(shop);
    if (!counter.isReady())
        return u"cannot set up the counter for the search"_s;
    // The rows are counted right after setText, with no round of events in between.
    counter.search().setText(kLetter);
    const int shown = counter.shownRows();
    // No shown rows, or all of them, means the letter did not filter at all. Only otherwise is
    // each row's visibility compared with the index.
    if (shown == 0 || shown == counter.rowCount() || !counter.shownRowsMatch())
        return u"typing a letter into the search box did not show just the matching articles"_s;
    counter.search().clear();
    if (counter.shownRows() != counter.rowCount())
        return u"emptying the search box did not show every article again"_s;
    return {};
}

} // namespace tavrin::bench
