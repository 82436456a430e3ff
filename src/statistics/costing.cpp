/*
 * Costs sales at a moving-average purchase price and values stock, all in whole fen.
 * MovingAverageCost keeps one State (average and stock) per article, created on first use at the
 * article's goods-table purchase price. salesAtCost and averageCosts build it from the articles
 * and then feed it every stock movement of one ordered read, so the order of that read decides
 * each sale's cost. Sales are summed per article and member of staff, and groupCostedSales folds
 * those rows by article, type or staff. stockAtCost values the present stock with the averages
 * that averageCosts returns.
 */
#include "costing.h"

#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

qint64 fenOf(double yuan)
{
    // Rounds half away from zero, as llround does: 12.5 yuan gives 1250 fen.
    return static_cast<qint64>(std::llround(yuan * 100));
}

QString yuanText(qint64 fen)
{
    // Integer division truncates toward zero, so -5 fen gives whole 0 and its sign would be lost.
    // The sign is added only in that case: -5 gives "-0.05", while -105 gives "-1.05" because the
    // whole part already carries the sign.
    const qint64 whole = fen / 100;
    const qint64 part = std::abs(fen % 100);
    const QString sign = fen < 0 && whole == 0 ? u"-"_s : QString();
    return sign + QString::number(whole) + u'.' + QString::number(part).rightJustified(2, u'0');
}

// ---------------------------------------------------------------- MovingAverageCost

MovingAverageCost::MovingAverageCost(const QList<Article>& articles)
{
    // An article key met twice keeps the later article's price, since insert replaces the value.
    for (const Article& a : articles)
        m_startFen.insert({a.type, a.name}, readNumber(a.purchasePrice) * 100);
}

qsizetype MovingAverageCost::stateIndex(const ArticleKey& article)
{
    // Creates a state on first use, at the start price (0 for a key outside the goods table) with
    // no stock. Indices stay valid because states are only ever appended.
    auto it = m_index.constFind(article);
    if (it == m_index.cend()) {
        it = m_index.insert(article, m_states.size());
        m_states.append(State{m_startFen.value(article), 0});
    }
    return *it;
}

void MovingAverageCost::buy(State& s, double pieces, double total)
{
    // Only a real purchase moves the average, and with pieces > 0 and held ≥ 0 the divisor is
    // never zero. Example: 10 held at 200 fen, then 5 bought for 15 yuan, gives (2000 + 1500) / 15
    // = 233.33 fen. With stock at -3, 5 bought for 10 yuan give 200 fen and a stock of 2.
    if (pieces > 0) {
        // Pieces sold short were costed when they were sold; the held stock cannot be below none.
        const double held = std::max(s.stock, 0.0);
        s.averageFen = (held * s.averageFen + total * 100) / (held + pieces);
    }
    s.stock += pieces;
}

qint64 MovingAverageCost::sell(State& s, double pieces)
{
    // Example: 3 pieces at 233.33 fen cost 700 fen. Negative pieces give a negative cost and raise
    // the stock without touching the average.
    s.stock -= pieces;
    return static_cast<qint64>(std::llround(pieces * s.averageFen));
}

void MovingAverageCost::purchase(const ArticleKey& article, double pieces, double total)
{
    buy(m_states[stateIndex(article)], pieces, total);
}

qint64 MovingAverageCost::sale(const ArticleKey& article, double pieces)
{
    return sell(m_states[stateIndex(article)], pieces);
}

qint64 MovingAverageCost::apply(const StockMovement& m)
{
    // The number cache grows to cover this number, new slots at -1, so later movements of the same
    // article skip the lookup by type and name.
    const auto number = static_cast<qsizetype>(m.articleNumber);
    if (number >= m_byNumber.size())
        m_byNumber.resize(number + 1, -1);
    qsizetype& index = m_byNumber[number];
    if (index < 0)
        index = stateIndex({m.type, m.name});
    State& s = m_states[index];
    // A purchase adds no cost to the result; only sales are costed.
    if (m.purchase) {
        buy(s, m.quantity, m.total);
        return 0;
    }
    return sell(s, m.quantity);
}

double MovingAverageCost::averageFen(const ArticleKey& article) const
{
    const auto it = m_index.constFind(article);
    // Reads without creating a state, so an article never moved reports its start price, or 0
    // outside the goods table.
    return it != m_index.cend() ? m_states[*it].averageFen : m_startFen.value(article);
}

double MovingAverageCost::stock(const ArticleKey& article) const
{
    const auto it = m_index.constFind(article);
    return it != m_index.cend() ? m_states[*it].stock : 0;
}

// ---------------------------------------------------------------- the period's sales at cost

std::optional<SalesAtCost> salesAtCost(ShopDatabase& db, const Period& period)
{
    SalesAtCost result;
    // The period's sales of one article by one member of staff, by the numbers of the read.
    QHash<qint64, qsizetype> index;
    MovingAverageCost costs;
    // Both reads run inside one checkedRead. A failed read, or a false result from stockMovements,
    // gives nullopt below.
    const std::optional<bool> ok = db.checkedRead([&] {
        const QList<Article> articles = db.articles();
        costs = MovingAverageCost(articles);
        for (const Article& a : articles)
            result.averageFen.insert({a.type, a.name}, 0);
        return db.stockMovements(period, [&](const StockMovement& m) {
            // Every movement is applied, including those before the period, so the average
            // entering the period reflects all earlier purchases. Only sales inside the period are
            // then summed.
            const qint64 cost = costs.apply(m);
            if (m.purchase || !m.inPeriod)
                return;
            // The article number goes in the high 32 bits and the user number in the low 32 bits,
            // giving one key per article and member of staff.
            const qint64 group = (static_cast<qint64>(m.articleNumber) << 32) | static_cast<quint32>(m.userNumber);
            auto it = index.constFind(group);
            if (it == index.cend()) {
                it = index.insert(group, result.sales.size());
                result.sales.append({m.type, m.name, m.user});
            }
            CostedSales& row = result.sales[*it];
            row.pieces += m.quantity;
            // Takings are rounded to fen per movement, before summing.
            row.takings += fenOf(m.total);
            row.cost += cost;
        });
    });
    if (!ok || !*ok)
        return std::nullopt;
    for (auto it = result.averageFen.begin(); it != result.averageFen.end(); ++it)
        it.value() = costs.averageFen(it.key());
    return result;
}

QList<CostedTotal> groupCostedSales(const QList<CostedSales>& sales, CostGrouping grouping)
{
    QList<CostedTotal> totals;
    QHash<std::pair<QString, QString>, qsizetype> index;
    for (const CostedSales& s : sales) {
        CostedTotal key;
        switch (grouping) {
        case CostGrouping::Article:
            key.type = s.type;
            key.name = s.name;
            break;
        case CostGrouping::Type:
            key.type = s.type;
            break;
        case CostGrouping::Staff:
            key.user = s.user;
            break;
        }
        // The key pair is (type, name) for articles, (type, empty) for types and (user, empty) for
        // staff. Totals keep the order in which each key first appears.
        const std::pair<QString, QString> k{grouping == CostGrouping::Staff ? key.user : key.type, key.name};
        auto it = index.constFind(k);
        if (it == index.cend()) {
            it = index.insert(k, totals.size());
            totals.append(key);
        }
        CostedTotal& t = totals[*it];
        t.pieces += s.pieces;
        t.takings += s.takings;
        t.cost += s.cost;
    }
    return totals;
}

QString marginText(qint64 profit, qint64 takings)
{
    // No takings gives empty text rather than a division by zero. Example: profit 250 on takings
    // 1000 fen gives 25.0%.
    if (takings == 0)
        return {};
    return fixedText(100.0 * static_cast<double>(profit) / static_cast<double>(takings), 1) + u'%';
}

// ---------------------------------------------------------------- stock at cost

StockAtCost stockAtCost(const QList<Article>& articles, const QHash<ArticleKey, double>& averageFen)
{
    StockAtCost value;
    QHash<QString, qsizetype> index;
    for (const Article& a : articles) {
        // The pieces held are the warehouse stock plus the bar stock.
        const double pieces = readNumber(a.warehouse) + readNumber(a.bar);
        const auto avg = averageFen.constFind({a.type, a.name});
        // Falls back to the purchase price in fen when the averages lack the article.
        const double unitFen = avg != averageFen.cend() ? *avg : readNumber(a.purchasePrice) * 100;
        const qint64 cost = static_cast<qint64>(std::llround(pieces * unitFen));
        // The sale value is rounded once for the whole quantity: 3 pieces at 2.5 yuan give 750
        // fen.
        const qint64 sale = fenOf(pieces * readNumber(a.price));
        auto it = index.constFind(a.type);
        if (it == index.cend()) {
            it = index.insert(a.type, value.types.size());
            value.types.append({a.type});
        }
        value.types[*it].cost += cost;
        value.types[*it].sale += sale;
        value.cost += cost;
        value.sale += sale;
    }
    return value;
}

std::optional<QHash<ArticleKey, double>> averageCosts(ShopDatabase& db)
{
    QList<Article> articles;
    MovingAverageCost costs;
    const std::optional<bool> ok = db.checkedRead([&] {
        articles = db.articles();
        costs = MovingAverageCost(articles);
        // Everything booked up to now; none of it counts as a period here.
        const Period history{Clock::now().addYears(1000), Clock::now()};
        // Only the averages are wanted here; each sale's cost and its inPeriod flag are ignored.
        return db.stockMovements(history, [&costs](const StockMovement& m) { costs.apply(m); });
    });
    if (!ok || !*ok)
        return std::nullopt;
    QHash<ArticleKey, double> averages;
    for (const Article& a : std::as_const(articles))
        averages.insert({a.type, a.name}, costs.averageFen({a.type, a.name}));
    return averages;
}

std::optional<StockAtCost> stockAtCost(ShopDatabase& db)
{
    std::optional<QList<Article>> articles;
    std::optional<QHash<ArticleKey, double>> averages;
    const std::optional<bool> ok = db.checkedRead([&] {
        // averageCosts runs its own checkedRead inside this one. Articles are read only when it
        // succeeded, and returning whether it did makes ok false otherwise.
        averages = averageCosts(db);
        if (averages)
            articles = db.articles();
        return averages.has_value();
    });
    if (!ok || !*ok || !articles)
        return std::nullopt;
    return stockAtCost(*articles, *averages);
}

QString stockAtCostLine(const StockAtCost& stock)
{
    // Every amount goes through yuanText, so each reads with two decimals; the per-type part is
    // added only when there are types.
    QString line = u"按进价成本："_s + yuanText(stock.cost) + u" 元(按售价 "_s + yuanText(stock.sale) + u" 元)"_s;
    QStringList types;
    for (const TypeStockValue& t : stock.types)
        types << t.type + u' ' + yuanText(t.cost) + u" 元"_s;
    if (!types.isEmpty())
        line += u"‖ "_s + types.join(u" / "_s);
    return line;
}

} // namespace tavrin
