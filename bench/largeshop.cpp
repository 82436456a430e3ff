/*
 * Builds, or reuses, a shop database filled with three years of generated trading for the
 * benchmarks. largeShop reuses a cached file whose stored shop name matches shopNameFor of the
 * requested size; otherwise it times generateLargeShop, which creates an empty shop and hands it
 * to a Filler. Filler draws everything from one fixed-seed generator inside one transaction: first
 * the articles, then sorted moments for every sale, purchase and transfer, then each shift in
 * order, which consumes its moments and ends in a handover, and finally the current stock and
 * shift. Calls must follow that order, since the shifts read the articles and the moment lists
 * that earlier steps fill.
 */
#include "largeshop.h"

#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numeric>
#include <random>
#include <unordered_map>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace tavrin::bench {

namespace {

// Raised whenever the generated content changes, so that shops cached by an older generator are
// made again.
constexpr int kGeneratorVersion = 1;

// Three shifts a day: shift n covers the seconds from n·28,800 up to (n+1)·28,800 after the first
// day's midnight.
constexpr qint64 kShiftSeconds = 8 * 3600;

// One kind of goods: its type, four base names and the price range insertArticles draws from.
struct ArticleKind {
    const char16_t* type;
    const char16_t* names[4];
    double lowestPrice;
    double highestPrice;
};

// Ten kinds of goods with their usual price range in yuan.
const ArticleKind kKinds[] = {
    {u"饮料", {u"可乐", u"冰红茶", u"矿泉水", u"红牛"}, 2, 8},
    {u"零食", {u"薯片", u"饼干", u"辣条", u"瓜子"}, 1, 10},
    {u"泡面", {u"牛肉面", u"酸菜面", u"杯面", u"拌面"}, 3, 10},
    {u"香烟", {u"红塔", u"白沙", u"云烟", u"利群"}, 8, 30},
    {u"游戏点卡", {u"通用点卡", u"一卡通", u"月卡", u"季卡"}, 10, 100},
    {u"冷饮", {u"雪糕", u"冰棍", u"冰淇淋", u"冰沙"}, 1, 8},
    {u"热食", {u"关东煮", u"烤肠", u"盒饭", u"包子"}, 2, 20},
    {u"日用品", {u"纸巾", u"湿巾", u"耳机套", u"口罩"}, 1, 10},
    {u"外设", {u"鼠标垫", u"耳机", u"鼠标", u"键帽"}, 10, 120},
    {u"其它", {u"打火机", u"充电线", u"雨伞", u"电池"}, 1, 30},
};

// Shift n is worked by entry n % 5; the first entry also creates the shop and holds the shift
// still running.
const char16_t* const kStaff[] = {u"小王", u"小李", u"小张", u"小刘", u"小陈"};

// Kept in memory so that every sale, purchase, transfer and snapshot repeats the exact name and
// price texts stored with the article; id is the one insertArticle returned.
struct GeneratedArticle {
    qint64 id = 0;
    QString type;
    QString name;
    double price = 0;
    QString priceText;
    double cost = 0;
    QString costText;
};

// Stored as the shop's name and compared by isCachedShop, so changing kGeneratorVersion or any
// size field makes a cached shop count as stale.
QString shopNameFor(const LargeShopSize& size)
{
    return u"大型测试网吧 g%1 %2/%3/%4/%5/%6"_s.arg(kGeneratorVersion)
        .arg(size.articles)
        .arg(size.sales)
        .arg(size.purchases)
        .arg(size.transfers)
        .arg(size.snapshotSample);
}

// count moments (seconds from the start of the history) spread evenly at random, in order.
std::vector<qint64> sortedMoments(std::mt19937& random, int count, qint64 span)
{
    // Moments lie in [0, span) and may repeat; a negative count gives an empty list.
    std::uniform_int_distribution<qint64> pick(0, span - 1);
    std::vector<qint64> moments(static_cast<std::size_t>(std::max(count, 0)));
    for (qint64& m : moments)
        m = pick(random);
    std::sort(moments.begin(), moments.end());
    return moments;
}

class Filler {
public:
    Filler(ShopDatabase& db, const LargeShopSize& size) : m_db(db), m_size(size) {}

    bool fill(QString* error);

private:
    qint64 between(qint64 lowest, qint64 highest)
    {
        return std::uniform_int_distribution<qint64>(lowest, highest)(m_random);
    }
    // A position in a list of count items.
    std::size_t index(std::size_t count)
    {
        // Uniform over 0 to count − 1.
        return static_cast<std::size_t>(between(0, static_cast<qint64>(count) - 1));
    }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_random); }

    bool insertArticles();
    // A few articles sell far more often than the rest: low IDs are the favourites.
    const GeneratedArticle& popularArticle()
    {
        // Squaring a uniform value skews the pick toward the front: u below 0.5 gives u² below
        // 0.25, so with 5,000 articles about half the sales land on the first 1,250.
        const double u = unit();
        const auto last = static_cast<double>(m_articles.size() - 1);
        return m_articles[static_cast<std::size_t>(std::floor(u * u * last))];
    }
    const GeneratedArticle& anyArticle() { return m_articles[index(m_articles.size())]; }
    bool tradeShift(qint64 shift);
    bool setFinalStock();

    ShopDatabase& m_db;
    LargeShopSize m_size;
    // A fixed seed, so each run draws the same sequence of values.
    std::mt19937 m_random{20230101};
    std::vector<GeneratedArticle> m_articles;
    QDateTime m_start;
    // The moment lists are sorted, and each cursor moves past the moments its shift booked;
    // calling tradeShift for shifts 0, 1, 2… in order books every moment exactly once.
    std::vector<qint64> m_sales;
    std::vector<qint64> m_purchases;
    std::vector<qint64> m_transfers;
    std::size_t m_nextSale = 0;
    std::size_t m_nextPurchase = 0;
    std::size_t m_nextTransfer = 0;
    // A permutation of article positions, partly reshuffled at each handover to choose its
    // snapshot rows.
    std::vector<std::size_t> m_sample;
    // Handover keys used so far, so that no key is given twice.
    QSet<QString> m_handoverIds;
    // The previous handover: the next record's period starts at it, and setCurrentShift uses it
    // after the last shift.
    QString m_lastHandoverId;
    QDateTime m_lastHandover;
    // Names the step that failed, for fill's error message.
    QString m_failed;
};

bool Filler::insertArticles()
{
    m_articles.reserve(static_cast<std::size_t>(m_size.articles));
    for (int i = 0; i < m_size.articles; ++i) {
        const ArticleKind& kind = kKinds[index(std::size(kKinds))];
        GeneratedArticle a;
        a.type = QString::fromUtf16(kind.type);
        // The running number makes every name unique even when kind and base name repeat.
        a.name = QString::fromUtf16(kind.names[index(std::size(kind.names))]) + u' ' + QString::number(i + 1);
        // Prices go in half yuan; what the shop pays is a little more than half of that.
        a.price = std::round((kind.lowestPrice + unit() * (kind.highestPrice - kind.lowestPrice)) * 2.0) / 2.0;
        // Example: a drink drawn at 0.5 of its 2–8 range costs 5.0; cost factor 0.65 gives
        // round(32.5)/10 = 3.3.
        a.priceText = fixedText(a.price, 2);
        a.cost = std::round(a.price * (0.55 + 0.25 * unit()) * 10.0) / 10.0;
        a.costText = numberText(a.cost);
        const QString spec = u"%1\\%2"_s.arg(between(1, 4) * 6).arg(between(1, 2) * 6);
        a.id = m_db.insertArticle({a.type, a.name, a.priceText, between(0, 20), spec, QString::number(i + 1)});
        if (a.id == 0) {
            m_failed = u"insertArticle"_s;
            return false;
        }
        m_articles.push_back(std::move(a));
    }
    return true;
}

// One eight-hour shift: its sales, purchases and transfers in time order, then its handover.
bool Filler::tradeShift(qint64 shift)
{
    const qint64 shiftEnd = (shift + 1) * kShiftSeconds;
    const QString user = QString::fromUtf16(kStaff[shift % static_cast<qint64>(std::size(kStaff))]);
    // Net quantity per article id in this shift, returns included, written into the snapshot rows.
    std::unordered_map<qint64, qint64> sold;
    double takings = 0;

    // Books every sale whose moment falls before this shift's end; earlier shifts have already
    // consumed the earlier ones.
    for (; m_nextSale < m_sales.size() && m_sales[m_nextSale] < shiftEnd; ++m_nextSale) {
        const GeneratedArticle& a = popularArticle();
        // One line in a hundred is a return.
        const qint64 quantity = chance(0.01) ? -1 : between(1, 3);
        // A return has quantity −1, so its negative total lowers the takings.
        const double total = a.price * static_cast<double>(quantity);
        if (!m_db.insertSale({m_start.addSecs(m_sales[m_nextSale]),
                              {},
                              a.type,
                              a.name,
                              quantity,
                              a.priceText,
                              numberText(total),
                              user})) {
            m_failed = u"insertSale"_s;
            return false;
        }
        sold[a.id] += quantity;
        takings += total;
    }

    for (; m_nextPurchase < m_purchases.size() && m_purchases[m_nextPurchase] < shiftEnd; ++m_nextPurchase) {
        const GeneratedArticle& a = anyArticle();
        // Purchases come in sixes, 6 to 48; eight in ten go to 仓库, the rest to 吧台.
        const qint64 quantity = between(1, 8) * 6;
        if (!m_db.insertPurchase({m_start.addSecs(m_purchases[m_nextPurchase]),
                                  {},
                                  a.type,
                                  a.name,
                                  a.costText,
                                  quantity,
                                  numberText(a.cost * static_cast<double>(quantity)),
                                  user,
                                  chance(0.8) ? u"仓库"_s : u"吧台"_s})) {
            m_failed = u"insertPurchase"_s;
            return false;
        }
    }

    for (; m_nextTransfer < m_transfers.size() && m_transfers[m_nextTransfer] < shiftEnd; ++m_nextTransfer) {
        const GeneratedArticle& a = anyArticle();
        if (!m_db.insertTransfer({m_start.addSecs(m_transfers[m_nextTransfer]),
                                  {},
                                  a.type,
                                  a.name,
                                  between(1, 24),
                                  a.priceText,
                                  between(0, 200),
                                  between(1, 60),
                                  user})) {
            m_failed = u"insertTransfer"_s;
            return false;
        }
    }

    // The handover happens during the last ten minutes of the shift. Its key leaves out leading
    // zeros, so two moments can share one; such a handover is moved on by seconds until its key
    // is new.
    QDateTime handedOver = m_start.addSecs(shiftEnd - between(1, 600));
    QString id = handoverId(handedOver);
    while (m_handoverIds.contains(id)) {
        handedOver = handedOver.addSecs(1);
        id = handoverId(handedOver);
    }
    m_handoverIds.insert(id);
    // The first shift starts at the history's start; every later one at the previous handover.
    const QDateTime shiftStart = m_lastHandover.isValid() ? m_lastHandover : m_start;
    if (!m_db.insertHandoverRecord({id,
                                    handedOver,
                                    {},
                                    dateTimeText(shiftStart) + u" 至 "_s + dateTimeText(handedOver),
                                    user,
                                    numberText(static_cast<double>(between(300, 1500))),
                                    numberText(static_cast<double>(between(0, 10) * 10)),
                                    fixedText(takings, 2),
                                    QString()})) {
        m_failed = u"insertHandoverRecord"_s;
        return false;
    }

    // At a real handover every article gets a snapshot row. 3,288 handovers of 5,000 articles
    // would be over 16 million rows, far too many to generate before a benchmark, so each
    // handover here keeps rows for a random sample of snapshotSample articles only.
    const std::size_t sampleSize =
        std::min(static_cast<std::size_t>(std::max(m_size.snapshotSample, 0)), m_sample.size());
    // A partial Fisher–Yates shuffle: each step swaps a random later entry into place k, so the
    // first sampleSize entries are distinct articles. sampleSize is clamped to zero and to the
    // article count.
    for (std::size_t k = 0; k < sampleSize; ++k) {
        const auto j =
            static_cast<std::size_t>(between(static_cast<qint64>(k), static_cast<qint64>(m_sample.size()) - 1));
        std::swap(m_sample[k], m_sample[j]);
        const GeneratedArticle& a = m_articles[m_sample[k]];
        const auto found = sold.find(a.id);
        // An article not sold in this shift gets 0.
        const qint64 n = found == sold.end() ? 0 : found->second;
        if (!m_db.insertSnapshot({id, a.type, a.name, chance(0.1) ? between(6, 48) : 0, between(0, 200),
                                  chance(0.2) ? between(1, 24) : 0, between(0, 60), n, a.priceText,
                                  numberText(a.price * static_cast<double>(n))})) {
            m_failed = u"insertSnapshot"_s;
            return false;
        }
    }
    // Recorded only after the handover and all its snapshot rows were written.
    m_lastHandoverId = id;
    m_lastHandover = handedOver;
    return true;
}

// The stock and the counters of the shift now running.
bool Filler::setFinalStock()
{
    // The same warehouse and bar numbers go to both setters that take them, so the stored counters
    // agree with each other.
    for (const GeneratedArticle& a : m_articles) {
        const qint64 warehouse = between(0, 200);
        const qint64 bar = between(0, 60);
        if (!m_db.setTransfer(a.id, warehouse, chance(0.1) ? between(1, 24) : 0, bar) ||
            !m_db.setBarAndSold(a.id, bar, chance(0.3) ? between(1, 10) : 0) ||
            !m_db.setWarehousePurchase(a.id, chance(0.05) ? between(6, 48) : 0, warehouse, a.costText)) {
            m_failed = u"setting the stock"_s;
            return false;
        }
    }
    return true;
}

bool Filler::fill(QString* error)
{
    // commit is reached only when every earlier step succeeded.
    ShopDatabase::Transaction tx(m_db);
    bool ok = insertArticles();
    // popularArticle and anyArticle index into m_articles, so an empty list must stop here.
    if (ok && m_articles.empty()) {
        m_failed = u"a shop without articles"_s;
        ok = false;
    }
    if (ok) {
        m_start = QDateTime(historyFirstDay(), QTime(0, 0), Qt::UTC);
        // From 2023-01-01 to 2026-01-01 is 1,096 days, 94,694,400 seconds; that is exactly 3,288
        // shifts of 28,800 seconds, so every moment falls inside some shift.
        const qint64 span = m_start.secsTo(QDateTime(historyLastDay().addDays(1), QTime(0, 0), Qt::UTC));
        m_sales = sortedMoments(m_random, m_size.sales, span);
        m_purchases = sortedMoments(m_random, m_size.purchases, span);
        m_transfers = sortedMoments(m_random, m_size.transfers, span);
        m_sample.resize(m_articles.size());
        std::iota(m_sample.begin(), m_sample.end(), std::size_t{0});
        const qint64 shifts = historyShifts();
        for (qint64 shift = 0; ok && shift < shifts; ++shift)
            ok = tradeShift(shift);
    }
    ok = ok && setFinalStock();
    // The running shift begins at the last handover and is worked by the first staff member.
    if (ok && !m_db.setCurrentShift(dateTimeText(m_lastHandover), m_lastHandoverId, QString::fromUtf16(kStaff[0]))) {
        m_failed = u"setCurrentShift"_s;
        ok = false;
    }
    if (ok && !tx.commit()) {
        m_failed = u"commit"_s;
        ok = false;
    }
    // The message names the first step that failed.
    if (!ok && error)
        *error = u"generating the large shop: "_s + m_failed + u" failed"_s;
    return ok;
}

// A cached shop counts only when the file exists, opens and carries the name made from this size.
bool isCachedShop(const QString& path, const LargeShopSize& size)
{
    if (!QFileInfo(path).isFile())
        return false;
    const auto db = ShopDatabase::open(path);
    return db && db->shopName() == shopNameFor(size);
}

// Gives 0 when the file is missing or unreadable, since an unparsable text also converts to 0.
double readSeconds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return QString::fromUtf8(file.readAll()).trimmed().toDouble();
}

// Seconds are written with one decimal.
bool writeSeconds(const QString& path, double seconds)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(QString::number(seconds, 'f', 1).toUtf8()) > 0;
}

} // namespace

QDate historyFirstDay()
{
    return QDate(2023, 1, 1);
}

QDate historyLastDay()
{
    return QDate(2025, 12, 31);
}

// 1,096 days × 3 = 3,288 shifts.
int historyShifts()
{
    return static_cast<int>(historyFirstDay().daysTo(historyLastDay()) + 1) * 3;
}

// June 2024 lies inside the generated history, so the month holds sales.
Period benchmarkMonth()
{
    return daysPeriod(QDate(2024, 6, 1), QDate(2024, 6, 30));
}

// The shop's creation time is the history's first midnight, so all generated moments come after
// it.
bool generateLargeShop(const QString& path, const LargeShopSize& size, QString* error)
{
    const NewShop shop{shopNameFor(size), QString::fromUtf16(kStaff[0]),
                       QDateTime(historyFirstDay(), QTime(0, 0), Qt::UTC), u"168"_s};
    if (!ShopDatabase::create(path, shop, error))
        return false;
    const auto db = ShopDatabase::open(path);
    if (!db) {
        if (error)
            *error = u"cannot open the new shop "_s + path;
        return false;
    }
    return Filler(*db, size).fill(error);
}

std::optional<LargeShop> largeShop(const QString& dataFolder, const LargeShopSize& size, bool regenerate,
                                   QString* error)
{
    // The folder depends only on the article count; a shop with the same count but other sizes
    // fails the name check and is made again.
    const QString folder = QDir(dataFolder).filePath(u"large-shop-%1"_s.arg(size.articles));
    const QString path = QDir(folder).filePath(u"bat.mdb"_s);
    const QString timing = u"generation-seconds.txt"_s;
    if (!regenerate && isCachedShop(path, size))
        return LargeShop{path, false, readSeconds(QDir(folder).filePath(timing))};

    // The shop is made in a side folder and moved into place when complete, so an interrupted
    // generation never leaves a half-filled shop to be reused.
    const QString part = folder + u".part"_s;
    // Both the old shop and any leftover .part folder from an interrupted run are removed first.
    QDir(folder).removeRecursively();
    QDir(part).removeRecursively();
    if (!QDir().mkpath(part)) {
        if (error)
            *error = u"cannot create "_s + part;
        return std::nullopt;
    }
    QElapsedTimer timer;
    timer.start();
    if (!generateLargeShop(QDir(part).filePath(u"bat.mdb"_s), size, error))
        return std::nullopt;
    const double seconds = static_cast<double>(timer.elapsed()) / 1000.0;
    // The timing is written into the .part folder so that it moves together with the shop.
    if (!writeSeconds(QDir(part).filePath(timing), seconds) || !QDir().rename(part, folder)) {
        if (error)
            *error = u"cannot move the generated shop to "_s + folder;
        return std::nullopt;
    }
    return LargeShop{path, true, seconds};
}

} // namespace tavrin::bench
