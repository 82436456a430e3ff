#pragma once

#include "store/operationlog.h"
#include "store/rows.h"
#include "ui/textlist.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tavrin {

class ShopDatabase;
struct Article;

// Columns of the stock-in window's goods list "超级列表框1".
namespace stockgoods {
constexpr int id = 0;
constexpr int type = 1;
constexpr int name = 2;
constexpr int purchasePrice = 3; // 参考进价
constexpr int totalStock = 4;    // 库存 + 吧台, whole
constexpr int spec = 5;
constexpr int remark = 6;
} // namespace stockgoods

// Columns of the pending-purchase list "超级列表框3".
namespace pending {
constexpr int id = 0;
constexpr int name = 1;
constexpr int unitPrice = 2; // price of one piece
constexpr int quantity = 3;  // pieces
constexpr int total = 4;     // three decimals
constexpr int type = 5;
} // namespace pending

// The rows of the stock-in goods list, in the reverse of the order of the articles (each goes to
// the top as it is read).
QList<QStringList> stockGoodsRows(const QList<Article>& articles);

// The same rows kept as their articles, each cell written only when it is shown, sorted or read.
class StockGoodsSource : public RowSource {
public:
    explicit StockGoodsSource(QList<Article> articles) : m_articles(std::move(articles)) {}
    int rowCount() const override { return static_cast<int>(m_articles.size()); }
    QString cell(int row, int column) const override;

private:
    QList<Article> m_articles; // in the order read; the list shows the last first
};

// One row of a list as texts, read cell by cell (a list filled from a source stays so).
QStringList rowTexts(const TextListModel& list, int row);

// articleTypes() (the distinct types of articles) is in store/rows.h.

// The pack sizes an article's 规格 offers: the pieces between backslashes (an empty piece before
// a backslash counts, a trailing empty piece does not), then "1" for single pieces.
QStringList packSizes(const QString& spec);

// A number typed into a box: the whole text (blanks around it aside) must be a decimal number
// such as 12, -3 or 1.5. Empty otherwise.
std::optional<double> typedNumber(const QString& text);

// The purchase-entry arithmetic. Pieces are packs × pack size; the price of one piece is the
// total over the pieces (empty while there are no pieces), and its change against the reference
// price follows from it.
double purchasePieces(double packs, double packSize);
QString purchaseTotal(double referencePrice, double packs, double packSize);
QString pieceCost(double total, double pieces);
QString pieceCostChange(const QString& pieceCost, double referencePrice);

// What the purchase-entry window says to "确 定".
enum class PurchaseEntryCheck {
    Accepted,
    QuantityEmpty,      // "请输入入库数量"
    TotalEmpty,         // "请输入总价"
    QuantityNotANumber, // the packs are not a number
    PackSizeNotANumber, // the chosen pack size is not a number
    TotalNotANumber,    // the total is not a number
    NoPieces,           // packs × pack size is 0: the price of a piece cannot be worked out
    NotWholePieces,     // packs × pack size leaves a fraction of a piece
    TooManyPieces,      // beyond the most pieces a booking takes (pieces.h)
};
PurchaseEntryCheck checkPurchaseEntry(const QString& packs, const QString& packSize, const QString& total);
QString checkMessage(PurchaseEntryCheck check);

// The pending line of an accepted entry; its pieces are the whole number packs × pack size
// stands for.
QStringList pendingLine(const QString& id, const QString& name, const QString& type, const QString& packs,
                        const QString& packSize, const QString& total);

// The pending total: the sum of the lines' totals, three decimals with thousands separators.
double pendingSum(const QList<QStringList>& lines);
QString pendingTotalText(const QList<QStringList>& lines);

// The result of booking pending purchases.
enum class PurchaseBooking {
    Booked,
    StockFailed,  // an article could not be read or updated: "入库失败！"
    DetailFailed, // a purchase detail row could not be written: "明细入库失败！"
    ArticleGone,  // a line's article was deleted since the line was entered
    StockTooLow,  // a line sends back more pieces than its stock (warehouse, bar-only: bar) holds
    BadQuantity,  // a line's pieces are not whole or beyond the most a booking takes
};
// What the stock-in window says; a failure of one line names its article.
QString failureMessage(PurchaseBooking result, const QString& name = {}, bool barOnly = false);

// Books the pending lines from the first (the top of the list) to the last, all or nothing: each
// raises the article's warehouse stock and purchase counter (in bar-only mode its bar stock and
// transfer counter) by the pieces, makes the line's price its reference purchase price and writes
// a purchase detail row with the current time and the user. A line that sends goods back (fewer
// than 0 pieces) may take no more than the stock holds, as stored when the line is booked. When
// any line fails nothing is kept; failedLine, when given, gets the index of the line that failed
// (-1 when the failure was not one line's).
PurchaseBooking bookPurchases(ShopDatabase& db, const QList<QStringList>& lines, const QString& user, bool barOnly,
                              int* failedLine = nullptr);

// One "仓库进货" (bar-only: "吧台进货") entry of the operation log per line, in the lines' order.
QList<LogEntry> purchaseLogEntries(const QList<QStringList>& lines, bool barOnly);

} // namespace tavrin
