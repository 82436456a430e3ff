/*
 * Books a checkout's cart, or the differences a bar stock count found, into the shop database as
 * one transaction. The articles' IDs are locked first, then each line's article is read, checked
 * against its stored bar stock and sold count, updated and given a sales detail row, and one
 * payment row closes the booking. Every early return comes before tx.commit(), so a failed booking
 * ends without a commit. The same string-list columns (line::) serve cart lines, count lines, the
 * payment sum and the operation log entries.
 */
#include "booking.h"

#include "store/clock.h"
#include "store/moneytext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
// Absorbs floating point noise in quantities read from text: a figure within a ten-millionth of a
// limit counts as on it.
constexpr double kTolerance = 0.0000001;
}

QStringList saleLine(const QString& id, const QString& name, const QString& quantity, const QString& price,
                     const QString& type)
{
    // The order must follow the line:: indexes (id, name, quantity, unit, price, type), because
    // every reader picks columns by those constants.
    return {id, name, quantity, u"件"_s, price, type};
}

QStringList saleLine(const CartLine& l)
{
    return saleLine(QString::number(l.id), l.name, l.quantity, l.price, l.type);
}

bool stockAllows(double quantity, double shownBar, double shownSold)
{
    // A sale (positive quantity) is refused when it would take the bar below zero, and a return
    // (negative) when it would take sold below zero. For example, bar 3 and quantity 5 give 3 - 5
    // = -2, refused. Sold 2 and quantity -2 give exactly 0, allowed.
    return !(shownBar - quantity < -kTolerance || shownSold + quantity < -kTolerance);
}

QString failureMessage(Booking result, const QString& article)
{
    // The article's name is set in brackets only when one is given, so messages without an article
    // start with the text itself.
    const QString named = article.isEmpty() ? QString() : u"【"_s + article + u"】"_s;
    switch (result) {
    case Booking::StockFailed:
        return u"销售入库失败！"_s;
    case Booking::DetailFailed:
        return u"销售明细入库失败！"_s;
    case Booking::StockShort:
        return named + u"该商品吧台存货不足！\n\n或退货数量大于销售量！"_s;
    case Booking::ArticleGone:
        return named + u"该商品已被删除，不能销售！请从列表中删去该商品。"_s;
    case Booking::PaymentFailed:
        return u"收款记录入库失败！"_s;
    case Booking::Booked:
        break;
    }
    // Booked, and any value not listed above, has no message.
    return {};
}

namespace {

// The journal's text of a count: each article counted off with its difference (the pieces booked
// as sold; negative where the bar held more).
QString countJournalText(const QList<QStringList>& lines)
{
    QStringList parts;
    for (const QStringList& l : lines)
        parts << l.value(1) + u" "_s + l.value(2);
    return parts.join(u"，"_s);
}

// One line booked against the article as stored inside the booking: the stock check, the new
// figures and the sales detail row, at the booking's time.
Booking bookLine(ShopDatabase& db, const Article& article, double quantity, const QString& price, const QString& type,
                 const QString& name, const QString& user, const QDateTime& at)
{
    // The stored figures are cut to whole numbers, while the amount uses the quantity as given.
    // For example, bar "10", sold "4", quantity 2 and price "3.50" store 8 and 6 and an amount of
    // 7.
    const double bar = readNumber(article.bar);
    const double sold = readNumber(article.sold);
    if (!stockAllows(quantity, bar, sold))
        return Booking::StockShort;
    if (!db.setBarAndSold(article.id, wholeNumber(bar - quantity), wholeNumber(sold + quantity)))
        return Booking::StockFailed;
    if (!db.insertSale(
            {at, {}, type, name, wholeNumber(quantity), price, numberText(quantity * readNumber(price)), user}))
        return Booking::DetailFailed;
    return Booking::Booked;
}

// The article of an ID inside a booking: ArticleGone when the read found no row, StockFailed
// when the read itself failed.
Booking readArticle(ShopDatabase& db, const QString& idText, std::optional<Article>& article)
{
    // An ID that is not a number is never looked up and ends as StockFailed. A number whose read
    // found no row ends as ArticleGone, unless the database reports the read itself as failed.
    bool isId = false;
    const qint64 id = idText.toLongLong(&isId);
    article = isId ? db.article(id) : std::nullopt;
    if (article)
        return Booking::Booked;
    return isId && !db.bookingFailed() ? Booking::ArticleGone : Booking::StockFailed;
}

Booking fail(Booking result, QString* failedArticle, const QString& article)
{
    // The article is named only when the caller passed somewhere to put it.
    if (failedArticle)
        *failedArticle = article;
    return result;
}

} // namespace

qint64 linesFen(const QList<QStringList>& lines)
{
    qint64 fen = 0;
    for (const QStringList& l : lines)
        fen += wholeNumber(readNumber(l.value(line::quantity))) * readFen(l.value(line::price)).value_or(0);
    return fen;
}

Booking bookSales(ShopDatabase& db, const QList<QStringList>& lines, const QString& user, QString* failedArticle,
                  const Tender& tender)
{
    // The transaction spans the whole checkout, and each early return below leaves it uncommitted.
    auto tx = db.transaction();
    // Every row of one checkout carries the same moment.
    const QDateTime at = Clock::now();
    QList<qint64> ids;
    for (const QStringList& l : lines)
        ids << l.value(line::id).toLongLong();
    // All the lines' articles are locked together before any line is read.
    if (!db.lockArticles(ids))
        return Booking::StockFailed;
    // Lines are booked in order, so a second line of the same article is checked against the
    // figures the first line already wrote.
    for (const QStringList& l : lines) {
        std::optional<Article> article;
        const Booking read = readArticle(db, l.value(line::id), article);
        if (read != Booking::Booked)
            return fail(read, failedArticle, l.value(line::name));
        const Booking booked = bookLine(db, *article, readNumber(l.value(line::quantity)), l.value(line::price),
                                        l.value(line::type), l.value(line::name), user, at);
        if (booked != Booking::Booked)
            return fail(booked, failedArticle, l.value(line::name));
    }
    // Only a cash payment records what was handed over and the change; every other method records
    // 0 for both.
    const bool cash = tender.method == kCashMethod;
    // An empty line list writes no payment row but still commits.
    if (!lines.isEmpty() &&
        !db.insertPayment(
            {at, {}, user, linesFen(lines), tender.method, cash ? tender.tendered : 0, cash ? tender.change : 0}))
        return Booking::PaymentFailed;
    // A failed commit is reported as StockFailed, the same as a failed stock update.
    return tx.commit() ? Booking::Booked : Booking::StockFailed;
}

double CountedArticle::difference() const
{
    // Stored minus counted: counted 7 against a basis of 10 gives 3, booked as 3 pieces sold.
    // Counted 12 gives -2, booked as a return of 2.
    return readNumber(basis) - readNumber(counted);
}

Booking bookCount(ShopDatabase& db, const QList<CountedArticle>& counts, const QString& user,
                  QList<QStringList>* booked, QString* failedArticle, const QString& method)
{
    auto tx = db.transaction();
    const QDateTime at = Clock::now();
    // The payment row is written once the lines are known, inside the same booking.
    QList<QStringList> lines;
    const auto recordPayment = [&] {
        // The lambda reads lines when it is called, so it runs after the loop has filled them.
        // With no differences it writes nothing and succeeds.
        return lines.isEmpty() || db.insertPayment({at, {}, user, linesFen(lines), method, 0, 0});
    };
    QList<qint64> ids;
    for (const CountedArticle& c : counts)
        ids << c.id;
    if (!db.lockArticles(ids))
        return Booking::StockFailed;
    for (const CountedArticle& c : counts) {
        const double difference = c.difference();
        // Counts that match the basis produce no line, no stock change and no journal text.
        if (std::abs(difference) < kTolerance)
            continue;
        std::optional<Article> article;
        const Booking read = readArticle(db, QString::number(c.id), article);
        if (read != Booking::Booked)
            return fail(read, failedArticle, c.name);
        // The price is the article's stored price at two decimals, not the one shown when it was
        // counted.
        const QString price = fixedText(readNumber(article->price), 2);
        const Booking result = bookLine(db, *article, difference, price, article->type, article->name, user, at);
        if (result != Booking::Booked)
            return fail(result, failedArticle, article->name);
        // The line is kept only after its booking succeeded, so lines, the journal and the payment
        // hold exactly what was written.
        lines.append(saleLine(QString::number(c.id), article->name, numberText(difference), price, article->type));
    }
    // A failed journal entry fails the whole count as StockFailed.
    if (!lines.isEmpty() && !db.journalAs(user, journalkind::count, QString::number(lines.size()) + u" 种商品"_s, {},
                                          countJournalText(lines)))
        return Booking::StockFailed;
    if (!recordPayment())
        return Booking::PaymentFailed;
    if (!tx.commit())
        return Booking::StockFailed;
    // The caller gets the lines only after a successful commit.
    if (booked)
        *booked = std::move(lines);
    return Booking::Booked;
}

QString lineAmount(const QStringList& l)
{
    // Unlike linesFen, this keeps the fractional quantity: 2.5 × "3.00" gives "7.50".
    return fixedText(readNumber(l.value(line::quantity)) * readNumber(l.value(line::price)), 2);
}

QList<LogEntry> saleLogEntries(const QList<QStringList>& lines)
{
    QList<LogEntry> entries;
    // The time column is left empty.
    for (const QStringList& l : lines)
        entries.append(
            {QString(), u"销售"_s, l.value(line::name), l.value(line::price), l.value(line::quantity), lineAmount(l)});
    return entries;
}

CountCheck checkCount(double counted, double barAtShiftStart)
{
    // With 10 on the bar at shift start, a count of -1 is Negative, 11 is AboveShiftStart, and 0
    // through 10 are Accepted.
    if (counted < -kTolerance)
        return CountCheck::Negative;
    if (counted - barAtShiftStart > kTolerance)
        return CountCheck::AboveShiftStart;
    return CountCheck::Accepted;
}

} // namespace tavrin
