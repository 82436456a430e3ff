/*
 * Holds the plain logic of stock-in: the goods list rows built from articles in reverse order, the
 * reading of typed numbers and pack sizes, and the arithmetic and checks of a purchase entry. It
 * also builds the pending lines an entry produces and books all of them in one transaction.
 * bookPurchases locks the articles of the lines, then checks and books each line into the
 * warehouse or the bar with a purchase detail row. It writes one journal entry and commits;
 * failureMessage and purchaseLogEntries turn the result into the message and the log entries.
 */
#include "stockin.h"

#include "pieces.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr double kTolerance = 0.0000001;
}

// The last article comes first. The total stock is warehouse plus bar rounded to a whole number,
// and the purchase price is re-formatted through readNumber and numberText: the same texts
// StockGoodsSource::cell gives.
QList<QStringList> stockGoodsRows(const QList<Article>& articles)
{
    QList<QStringList> rows;
    rows.reserve(articles.size());
    for (auto it = articles.crbegin(); it != articles.crend(); ++it) {
        const Article& a = *it;
        rows.append({QString::number(a.id), a.type, a.name, numberText(readNumber(a.purchasePrice)),
                     QString::number(wholeNumber(readNumber(a.warehouse) + readNumber(a.bar))), a.spec, a.remark});
    }
    return rows;
}

QString StockGoodsSource::cell(int row, int column) const
{
    if (row < 0 || row >= m_articles.size())
        return {};
    // Rows count from the end of the articles, as in stockGoodsRows: with three articles, row 0 is
    // the third and row 2 the first. A row outside the list or an unknown column gives an empty
    // text.
    const Article& a = m_articles[m_articles.size() - 1 - row];
    switch (column) {
    case stockgoods::id:
        return QString::number(a.id);
    case stockgoods::type:
        return a.type;
    case stockgoods::name:
        return a.name;
    case stockgoods::purchasePrice:
        return numberText(readNumber(a.purchasePrice));
    case stockgoods::totalStock:
        return QString::number(wholeNumber(readNumber(a.warehouse) + readNumber(a.bar)));
    case stockgoods::spec:
        return a.spec;
    case stockgoods::remark:
        return a.remark;
    default:
        return {};
    }
}

// Collects the texts of all columns of one row through the model's cell(), in column order.
QStringList rowTexts(const TextListModel& list, int row)
{
    QStringList texts;
    for (int c = 0; c < list.columnCount(); ++c)
        texts.append(list.cell(row, c));
    return texts;
}

QStringList packSizes(const QString& spec)
{
    QStringList sizes;
    if (!spec.isEmpty()) {
        sizes = spec.split(u'\\');
        if (sizes.last().isEmpty())
            sizes.removeLast();
    }
    sizes.append(u"1"_s);
    return sizes;
}

// The trimmed text must be an optional minus followed either by digits with an optional point and
// decimals, or by a point and decimals. -3, 3., 3.5 and .5 pass; +3, 3元, 1e3, a lone - and an
// empty text give nullopt.
std::optional<double> typedNumber(const QString& text)
{
    static const QRegularExpression number(u"^-?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    return readNumber(trimmed);
}

double purchasePieces(double packs, double packSize)
{
    return packs * packSize;
}

QString purchaseTotal(double referencePrice, double packs, double packSize)
{
    return numberText(referencePrice * packs * packSize);
}

QString pieceCost(double total, double pieces)
{
    // Pieces within 1e-12 of 0 give an empty text instead of a division by zero; pieceCostChange
    // passes the empty text on, and the window shows --.
    if (std::abs(pieces) < 1e-12)
        return {};
    return numberText(total / pieces);
}

QString pieceCostChange(const QString& cost, double referencePrice)
{
    if (cost.isEmpty())
        return {};
    // The cost text is read back, so the change is worked from the same figure the cost label
    // shows.
    return numberText(readNumber(cost) - referencePrice);
}

PurchaseEntryCheck checkPurchaseEntry(const QString& packs, const QString& packSize, const QString& total)
{
    // The order decides which refusal shows: empty packs, then empty total, then the number checks
    // of packs, pack size and total, then the pieces. Emptiness is tested on the untrimmed text,
    // so a box of spaces gets QuantityNotANumber. Example: 0.5 × 3 = 1.5 is NotWholePieces, 0.5 ×
    // 4 = 2 is Accepted, 0 × 12 is NoPieces; negative pieces pass.
    if (packs.isEmpty())
        return PurchaseEntryCheck::QuantityEmpty;
    if (total.isEmpty())
        return PurchaseEntryCheck::TotalEmpty;
    const auto p = typedNumber(packs);
    if (!p)
        return PurchaseEntryCheck::QuantityNotANumber;
    const auto size = typedNumber(packSize);
    if (!size)
        return PurchaseEntryCheck::PackSizeNotANumber;
    if (!typedNumber(total))
        return PurchaseEntryCheck::TotalNotANumber;
    const double pieces = purchasePieces(*p, *size);
    if (std::abs(pieces) < 1e-12)
        return PurchaseEntryCheck::NoPieces;
    switch (checkPieces(pieces)) {
    case PiecesCheck::NotWhole:
        return PurchaseEntryCheck::NotWholePieces;
    case PiecesCheck::TooMany:
        return PurchaseEntryCheck::TooManyPieces;
    case PiecesCheck::Whole:
        break;
    }
    return PurchaseEntryCheck::Accepted;
}

QString checkMessage(PurchaseEntryCheck check)
{
    switch (check) {
    case PurchaseEntryCheck::QuantityEmpty:
        return u"请输入入库数量"_s;
    case PurchaseEntryCheck::TotalEmpty:
        return u"请输入总价"_s;
    case PurchaseEntryCheck::QuantityNotANumber:
        return u"进货数量必须是数字，请重新输入！"_s;
    case PurchaseEntryCheck::PackSizeNotANumber:
        return u"此规格不是数字，请选择其它规格或在商品管理中修改规格！"_s;
    case PurchaseEntryCheck::TotalNotANumber:
        return u"总价必须是数字，请重新输入！"_s;
    case PurchaseEntryCheck::NoPieces:
        return u"入库数量不能为0，请重新输入数量或选择规格！"_s;
    case PurchaseEntryCheck::NotWholePieces:
        // The piece refusals reuse piecesMessage, so the purchase entry and the replenishment
        // window word them alike.
        return piecesMessage(PiecesCheck::NotWhole);
    case PurchaseEntryCheck::TooManyPieces:
        return piecesMessage(PiecesCheck::TooMany);
    case PurchaseEntryCheck::Accepted:
        break;
    }
    return {};
}

QStringList pendingLine(const QString& id, const QString& name, const QString& type, const QString& packs,
                        const QString& packSize, const QString& total)
{
    // The pieces are rounded before the piece cost is derived. Example: a total of 60 for 2 packs
    // of 12 gives 24 pieces at 2.5 each.
    const double pieces = wholePieces(purchasePieces(readNumber(packs), readNumber(packSize)));
    return {id, name, pieceCost(readNumber(total), pieces), numberText(pieces), fixedText(readNumber(total), 3), type};
}

// Sums the total column of all pending lines; an empty list sums to 0.
double pendingSum(const QList<QStringList>& lines)
{
    double sum = 0;
    for (const QStringList& l : lines)
        sum += readNumber(l.value(pending::total));
    return sum;
}

QString pendingTotalText(const QList<QStringList>& lines)
{
    return thousandsText(pendingSum(lines), 3);
}

QString failureMessage(PurchaseBooking result, const QString& name, bool barOnly)
{
    // Line-specific failures name the article of the failing line, and StockTooLow names the bar
    // or the warehouse according to where the booking went.
    const QString line = u"\n进货商品列表中的[ "_s + name + u" ]"_s;
    switch (result) {
    case PurchaseBooking::StockFailed:
        return u"入库失败！"_s;
    case PurchaseBooking::DetailFailed:
        return u"明细入库失败！"_s;
    case PurchaseBooking::ArticleGone:
        return u"入库失败！"_s + line + u"已被删除，请删除这一行后再保存。"_s;
    case PurchaseBooking::StockTooLow:
        return u"入库失败！"_s + line + u"退回的数量超过"_s + (barOnly ? u"吧台"_s : u"仓库"_s) +
               u"现有的库存，请删除这一行后重新录入。"_s;
    case PurchaseBooking::BadQuantity:
        return u"入库失败！"_s + line + u"的数量不是整件数或超出范围，请删除这一行后重新录入。"_s;
    case PurchaseBooking::Booked:
        break;
    }
    return {};
}

PurchaseBooking bookPurchases(ShopDatabase& db, const QList<QStringList>& lines, const QString& user, bool barOnly,
                              int* failedLine)
{
    // failedLine stays -1 unless a failure belongs to one line; fails() then sets it to the index
    // in current. StockFailed and DetailFailed are always reported with -1.
    if (failedLine)
        *failedLine = -1;
    int current = -1;
    auto fails = [&current, failedLine](PurchaseBooking result) {
        if (failedLine)
            *failedLine =
                result == PurchaseBooking::StockFailed || result == PurchaseBooking::DetailFailed ? -1 : current;
        return result;
    };
    auto tx = db.transaction();
    // All ids are locked in one call before any line is read, and a failed lock fails the booking
    // with no line named. An id text that is not a number becomes 0 here and is refused as
    // ArticleGone in the loop.
    QList<qint64> ids;
    for (const QStringList& l : lines)
        ids << l.value(pending::id).toLongLong();
    if (!db.lockArticles(ids))
        return fails(PurchaseBooking::StockFailed);
    for (const QStringList& l : lines) {
        ++current;
        bool isId = false;
        const qint64 id = l.value(pending::id).toLongLong(&isId);
        if (!isId)
            return fails(PurchaseBooking::ArticleGone);
        // The quantity must be whole and within range. It is rounded, as pendingLine already did,
        // before it reaches the stock and detail rows.
        double pieces = readNumber(l.value(pending::quantity));
        if (checkPieces(pieces) != PiecesCheck::Whole)
            return fails(PurchaseBooking::BadQuantity);
        pieces = wholePieces(pieces);
        // The article as stored now, inside the booking (after the lines booked before this one). A
        // scope of its own tells a failed read (the booking fails) from an article that is gone.
        std::optional<Article> article;
        bool read = false;
        {
            ShopDatabase::Transaction reading(db);
            article = db.article(id);
            read = reading.commit();
        }
        if (!read)
            return fails(PurchaseBooking::StockFailed);
        if (!article)
            return fails(PurchaseBooking::ArticleGone);
        // A negative quantity takes pieces back and may not drive the receiving place below 0:
        // with 5 in the warehouse, -5 passes and -6 gives StockTooLow.
        if (pieces < 0 && readNumber(barOnly ? article->bar : article->warehouse) + pieces < -kTolerance)
            return fails(PurchaseBooking::StockTooLow);
        const QString& price = l.value(pending::unitPrice);
        if (!(barOnly ? db.addBarPurchase(id, pieces, price) : db.addWarehousePurchase(id, pieces, price)))
            return fails(PurchaseBooking::StockFailed);
        if (!db.insertPurchase({Clock::now(),
                                {},
                                l.value(pending::type),
                                l.value(pending::name),
                                price,
                                wholeNumber(pieces),
                                l.value(pending::total),
                                user,
                                barOnly ? u"吧台"_s : u"仓库"_s}))
            return fails(PurchaseBooking::DetailFailed);
    }
    // Reset so that a failed journal entry or commit names no line.
    current = -1;
    // One journal entry covers the whole booking: the place, the count of lines and their summed
    // total.
    if (!db.journalAs(user, journalkind::stockIn, barOnly ? u"吧台"_s : u"仓库"_s, {},
                      QString::number(lines.size()) + u" 种商品 共 "_s + pendingTotalText(lines) + u" 元"_s))
        return fails(PurchaseBooking::DetailFailed);
    return tx.commit() ? PurchaseBooking::Booked : fails(PurchaseBooking::StockFailed);
}

QList<LogEntry> purchaseLogEntries(const QList<QStringList>& lines, bool barOnly)
{
    QList<LogEntry> entries;
    const QString event = barOnly ? u"吧台进货"_s : u"仓库进货"_s;
    // One log entry per pending line, carrying its name and pieces under the event of the place
    // booked into.
    for (const QStringList& l : lines)
        entries.append({QString(), event, l.value(pending::name), QString(), l.value(pending::quantity), QString()});
    return entries;
}

} // namespace tavrin
