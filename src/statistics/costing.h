#pragma once

#include "store/datetimetext.h"
#include "store/rows.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace tavrin {

class ShopDatabase;

// Money in whole fen: an amount in yuan rounded to the fen, and its text with two decimals.
qint64 fenOf(double yuan);
QString yuanText(qint64 fen);

// An article as the detail tables name it: its type and name.
using ArticleKey = std::pair<QString, QString>;

// The purchase cost of each article at the moving average, fed with its purchases and sales in
// the order of time. A purchase of q pieces for a total t makes the average
// (stock × average + t) / (stock + q); a sale (or a return, of negative pieces) takes its pieces
// out (or back) at the average and leaves it as it is. So a free sample (total 0) lowers the
// average instead of setting it to 0. An article starts with no stock at the purchase price of the
// goods table (入货单价), which is therefore the cost of what it sells before its first purchase;
// a purchase while it has sold more than it has bought starts the average afresh from that
// purchase, the pieces sold short having been costed already. Moves to the bar keep the stock of
// the article as a whole and change nothing here.
class MovingAverageCost {
public:
    // The starting costs: 入货单价 of every article of the goods table (others start at 0).
    explicit MovingAverageCost(const QList<Article>& articles = {});

    void purchase(const ArticleKey& article, double pieces, double total);
    // The cost of the pieces sold, in whole fen (negative for a return).
    qint64 sale(const ArticleKey& article, double pieces);
    // A purchase or sale of the store's ordered read, its article found by its number in that read
    // (one read per costing): the cost of a sale, 0 for a purchase.
    qint64 apply(const StockMovement& movement);
    // The cost of one piece now, in fen (not rounded).
    double averageFen(const ArticleKey& article) const;
    // The pieces bought less the pieces sold so far.
    double stock(const ArticleKey& article) const;

private:
    struct State {
        double averageFen = 0;
        double stock = 0;
    };
    static void buy(State& s, double pieces, double total);
    static qint64 sell(State& s, double pieces);
    qsizetype stateIndex(const ArticleKey& article);

    QHash<ArticleKey, double> m_startFen;
    QList<State> m_states;
    QHash<ArticleKey, qsizetype> m_index;
    QList<qsizetype> m_byNumber; // article number of the read → state, -1 until met
};

// The sales of one article by one member of staff in a period, at the moving-average cost.
struct CostedSales {
    QString type;
    QString name;
    QString user; // 经手
    double pieces = 0;
    qint64 takings = 0; // Σ 总价, fen
    qint64 cost = 0;    // fen
    qint64 profit() const { return takings - cost; }
};

// What the costing found: the period's sales per type, name and 经手 in the order each was first
// sold, and every article's cost at the end of the period.
struct SalesAtCost {
    QList<CostedSales> sales;
    QHash<ArticleKey, double> averageFen;
};

// Runs the costing over every purchase and sale up to the period's end (one read of the goods table
// for the starting costs, one ordered read of both detail tables); the sales inside the period are
// summed. Nothing when a read failed.
std::optional<SalesAtCost> salesAtCost(ShopDatabase& db, const Period& period);

// The costing's sales summed by a part of their key.
enum class CostGrouping { Article, Type, Staff };
struct CostedTotal {
    QString type; // empty for staff
    QString name; // article name, empty for types and staff
    QString user; // 经手, for staff only
    double pieces = 0;
    qint64 takings = 0;
    qint64 cost = 0;
    qint64 profit() const { return takings - cost; }
};
QList<CostedTotal> groupCostedSales(const QList<CostedSales>& sales, CostGrouping grouping);
// The margin: profit / takings in per cent with one decimal and "%"; empty without takings.
QString marginText(qint64 profit, qint64 takings);

// The stock held now valued at the moving-average cost and at the selling price, per type of the
// goods table (in the order the types come) and in total.
struct TypeStockValue {
    QString type;
    qint64 cost = 0; // fen
    qint64 sale = 0; // fen
};
struct StockAtCost {
    QList<TypeStockValue> types;
    qint64 cost = 0;
    qint64 sale = 0;
};
// From the articles as they are now and their average costs; an article without a cost is valued
// at its 入货单价.
StockAtCost stockAtCost(const QList<Article>& articles, const QHash<ArticleKey, double>& averageFen);
// The same read from the shop: every article and the costing up to now. Nothing when a read failed.
std::optional<StockAtCost> stockAtCost(ShopDatabase& db);
// The cost of one piece of every article of the goods table now, in fen, from one read of the goods
// table and one ordered pass over the purchases and sales. Nothing when a read failed.
std::optional<QHash<ArticleKey, double>> averageCosts(ShopDatabase& db);
// "按进价成本：… 元(按售价 … 元)‖ 类型 … 元 / …", the types in their order.
QString stockAtCostLine(const StockAtCost& stock);

} // namespace tavrin
