#pragma once

// The reorder list (补货单) made from the warned articles of the stock view: for each, the pieces
// that bring its stock up to a target level, the last purchase price and date, and what the order
// is estimated to cost.

#include "store/rows.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tavrin {

class ReportGrid;
class ShopDatabase;

// The report template of the reorder list, in the program folder.
inline constexpr QStringView kReorderTemplate = u"reorder.grd";

// Columns of the reorder list.
namespace reordercol {
constexpr int id = 0, type = 1, name = 2, stock = 3, warning = 4, target = 5, shortfall = 6, lastPrice = 7,
              lastDate = 8, estimate = 9;
}

struct ReorderLine {
    qint64 id = 0;
    QString type;
    QString name;
    qint64 stock = 0;   // 库存 + 吧台 as a whole number
    qint64 warning = 0; // 警告
    qint64 target = 0;  // by default twice the warning level
    qint64 lastPriceFen = 0;
    QString lastDate; // of the last priced purchase, 2024-03-07; empty when there is none
    // The pieces that bring the stock up to the target (none when it is there already).
    qint64 shortfall() const { return std::max<qint64>(0, target - stock); }
    qint64 estimateFen() const { return shortfall() * lastPriceFen; }
};

// The default target of an article: twice its warning level.
qint64 defaultTarget(qint64 warning);

// One line per warned article (as the stock view warns: total stock at or below 警告), in the
// order of the articles. The price and date are those of the article's last priced purchase; an
// article never bought at a price has its 入货单价 and no date.
QList<ReorderLine> reorderLines(const QList<Article>& articles, const QList<LastPurchase>& lastPurchases);
// The same read from the shop: every article and the last purchases. Nothing when a read failed.
std::optional<QList<ReorderLine>> readReorderLines(ShopDatabase& db);

QStringList reorderRow(const ReorderLine& line);
// "合计：n 种，补货 m 件，预计 x.xx 元".
QString reorderTotalsText(const QList<ReorderLine>& lines);
qint64 reorderTotalFen(const QList<ReorderLine>& lines);

// Fills the loaded template "reorder.grd": the date into row 2, one row per line with a shortfall
// inserted before the totals row 4, the totals into row 4.
void fillReorderReport(ReportGrid& grid, const QList<ReorderLine>& lines, const QString& date);

} // namespace tavrin
