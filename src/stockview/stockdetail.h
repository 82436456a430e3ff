#pragma once

// The stock detail: one row per article with its stock figures and their value at the preset
// selling price, the articles at or below their warning level, and the totals line.

#include "store/rows.h"
#include "ui/textlist.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace tavrin {

class ShopDatabase;

// Columns of the stock list "超级列表框1".
namespace stockcol {
constexpr int id = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int total = 3;     // warehouse + bar as a whole number
constexpr int warehouse = 4; // 库存 as stored
constexpr int bar = 5;       // 吧台 as stored
constexpr int price = 6;
constexpr int spec = 7;
constexpr int remark = 8; // the custom sort key
constexpr int warning = 9;
constexpr int totalValue = 10;
constexpr int warehouseValue = 11;
constexpr int barValue = 12;
} // namespace stockcol

// Columns of the warning list "超级列表框2".
namespace warncol {
constexpr int type = 0;
constexpr int name = 1;
constexpr int total = 2;
} // namespace warncol

// Widths of the three stock columns when shown.
constexpr int kTotalStockWidth = 60;
constexpr int kPlaceStockWidth = 50;

QList<ListColumn> stockColumns();
QList<ListColumn> warningColumns();

struct StockList;

// The stock list kept as its articles, each cell written when it is shown or read: articles in
// reverse order of the query, as each row is put at the top.
class StockRows : public RowSource {
public:
    explicit StockRows(QList<Article> articles);
    int rowCount() const override;
    QString cell(int row, int column) const override;

private:
    // The figures of an article, read from its texts once.
    struct Figures {
        double price = 0;
        double warehouse = 0;
        double bar = 0;
        qint64 total = 0; // warehouse + bar as a whole number
    };
    friend StockList stockList(QList<Article> articles);

    QList<Article> m_articles; // in the order of the query
    QList<Figures> m_figures;
};

// The row of one article.
QStringList stockRow(const Article& article);
// The list as the window shows it before sorting, written out.
QList<QStringList> stockRows(const QList<Article>& articles);

// Whether an article with this warning level (empty counts as 0) and total stock is warned: the
// stock is at or below the level.
bool isWarned(const QString& warning, double totalStock);
// The warning list built from the stock list: every warned row, taken from the top down and put at
// the top, so in reverse list order.
QList<QStringList> warningRows(const QList<QStringList>& stockRows);

// Which stock figures the window shows.
struct StockColumnsShown {
    bool total = true;
    bool warehouse = true;
    bool bar = true;
};

// Sums of the stock list: quantities and their values at selling price.
struct StockTotals {
    double total = 0;
    double warehouse = 0;
    double bar = 0;
    double totalValue = 0;
    double warehouseValue = 0;
    double barValue = 0;
};
StockTotals stockTotals(const QList<QStringList>& stockRows);

// The stock list, its warning list and its totals built in one pass over the articles: the same
// as stockRows(), warningRows() and stockTotals() one after the other, without a text for every
// cell and without reading the numbers back from the texts.
struct StockList {
    std::unique_ptr<StockRows> rows;
    QList<QStringList> warnings;
    StockTotals totals;
};
StockList stockList(QList<Article> articles);
// "总库存：…件(… 元 )‖ 仓库：…件(… 元)/ 吧台：…件(… 元)", each part only when its column is shown.
QString stockTotalsLine(const StockTotals& totals, const StockColumnsShown& shown);
// "[n]种产品库存被警告".
QString warningCountText(qsizetype warned);

// The distinct types of the articles in their order, after "全部".
QStringList typeChoices(const QList<Article>& articles);
// "全部" and the names of the articles of one type, in their order.
QStringList nameChoices(const QList<Article>& articlesOfType);

inline const QString kAllChoice = QStringLiteral("全部");

// The articles the filters choose: every article for the type "全部", every article of the type
// for the name "全部", else the articles of that type and name; nothing when the read failed.
std::optional<QList<Article>> readStockArticles(ShopDatabase& db, const QString& type, const QString& name);

} // namespace tavrin
