/*
 * Builds the reorder lines from the articles and their last purchases, turns each line into list
 * cells and totals text, and fills the reorder report template. Prices and estimates are held as
 * whole fen, a hundredth of a yuan, and become yuan text only when shown.
 */
#include "reorder.h"

#include "reports/reportgrid.h"
#include "stockdetail.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

QString yuan(qint64 fen)
{
    // For example, 12345 fen gives "123.45".
    return fixedText(static_cast<double>(fen) / 100, 2);
}

constexpr int kFirstLine = 4; // the totals row of the template; lines go in before it
// The report's drawn columns, from column 1 through column 9.
constexpr int kColumns = 9;

} // namespace

qint64 defaultTarget(qint64 warning)
{
    // A warning level of 5 gives a target of 10.
    return 2 * warning;
}

QList<ReorderLine> reorderLines(const QList<Article>& articles, const QList<LastPurchase>& lastPurchases)
{
    QHash<std::pair<QString, QString>, const LastPurchase*> last;
    // QHash::insert replaces the value on a duplicate (type, name), so the later purchase in the
    // list wins.
    for (const LastPurchase& p : lastPurchases)
        last.insert({p.type, p.name}, &p);
    QList<ReorderLine> lines;
    for (const Article& a : articles) {
        // The stock counts the warehouse and the bar together; isWarned decides whether the
        // article needs a line.
        const double stock = readNumber(a.warehouse) + readNumber(a.bar);
        if (!isWarned(a.warning, stock))
            continue;
        ReorderLine line;
        line.id = a.id;
        line.type = a.type;
        line.name = a.name;
        line.stock = wholeNumber(stock);
        line.warning = wholeNumber(readNumber(a.warning));
        line.target = defaultTarget(line.warning);
        const LastPurchase* p = last.value({a.type, a.name});
        // The last purchase's price is used when there is one, else the article's purchase price,
        // rounded to fen: "3.456" gives 346.
        line.lastPriceFen = std::llround(readNumber(p ? p->unitPrice : a.purchasePrice) * 100);
        if (p)
            line.lastDate = p->time.left(10);
        lines.append(line);
    }
    return lines;
}

std::optional<QList<ReorderLine>> readReorderLines(ShopDatabase& db)
{
    QList<Article> articles;
    std::optional<QList<LastPurchase>> purchases;
    // Both reads run in one checked read. ok is empty when that read fails and false when the last
    // purchases could not be read.
    const std::optional<bool> ok = db.checkedRead([&] {
        articles = db.articles();
        purchases = db.lastPurchases();
        return purchases.has_value();
    });
    if (!ok || !*ok)
        return std::nullopt;
    return reorderLines(articles, *purchases);
}

QStringList reorderRow(const ReorderLine& line)
{
    // Cells in reordercol order; the shortfall and the estimate are computed from the line.
    return {QString::number(line.id),
            line.type,
            line.name,
            QString::number(line.stock),
            QString::number(line.warning),
            QString::number(line.target),
            QString::number(line.shortfall()),
            yuan(line.lastPriceFen),
            line.lastDate,
            yuan(line.estimateFen())};
}

qint64 reorderTotalFen(const QList<ReorderLine>& lines)
{
    qint64 total = 0;
    for (const ReorderLine& l : lines)
        total += l.estimateFen();
    return total;
}

QString reorderTotalsText(const QList<ReorderLine>& lines)
{
    qint64 kinds = 0;
    qint64 pieces = 0;
    for (const ReorderLine& l : lines)
        if (l.shortfall() > 0) {
            ++kinds;
            pieces += l.shortfall();
        }
    return u"合计："_s + QString::number(kinds) + u" 种，补货 "_s + QString::number(pieces) + u" 件，预计 "_s +
           yuan(reorderTotalFen(lines)) + u" 元"_s;
}

void fillReorderReport(ReportGrid& grid, const QList<ReorderLine>& lines, const QString& date)
{
    grid.setText(2, 1, u"制单日期："_s + date);
    int row = kFirstLine;
    for (const ReorderLine& line : lines) {
        if (line.shortfall() <= 0)
            continue;
        // Each line is inserted where the totals row stands, pushing that row down, so after n
        // lines the totals sit at row 4 + n.
        grid.insertRows(row);
        const QStringList cells = reorderRow(line);
        // Column 0, the ID, is skipped, and list column c goes into report column c.
        for (int c = reordercol::type; c <= reordercol::estimate; ++c)
            grid.setText(row, c, cells.value(c));
        ++row;
    }
    grid.setText(row, 1, reorderTotalsText(lines));
    // Lines are drawn from the header row above the first line through the totals row: with 2
    // lines, 4 rows from row 3.
    grid.drawLines(kFirstLine - 1, 1, row - kFirstLine + 2, kColumns, lines::all);
}

} // namespace tavrin
