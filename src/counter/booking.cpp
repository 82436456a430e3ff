#include "booking.h"

#include "store/clock.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {
constexpr double kTolerance = 0.0000001;
}

QStringList saleLine(const QString& id, const QString& name, const QString& quantity, const QString& price,
                     const QString& type)
{
    return {id, name, quantity, u"件"_s, price, type};
}

bool stockAllows(double quantity, double shownBar, double shownSold)
{
    return !(shownBar - quantity < -kTolerance || shownSold + quantity < -kTolerance);
}

QString failureMessage(Booking result)
{
    switch (result) {
    case Booking::StockFailed:
        return u"销售入库失败！"_s;
    case Booking::DetailFailed:
        return u"销售明细入库失败！"_s;
    case Booking::Booked:
        break;
    }
    return {};
}

Booking bookSales(ShopDatabase& db, const QList<QStringList>& lines, const QString& user)
{
    auto tx = db.transaction();
    QList<qint64> ids;
    for (const QStringList& l : lines)
        ids << l.value(line::id).toLongLong();
    if (!db.lockArticles(ids))
        return Booking::StockFailed;
    for (const QStringList& l : lines) {
        bool isId = false;
        const qint64 id = l.value(line::id).toLongLong(&isId);
        const auto article = isId ? db.article(id) : std::nullopt;
        // An article deleted since it was put into the cart cannot be sold.
        if (!article)
            return Booking::StockFailed;
        const double quantity = readNumber(l.value(line::quantity));
        const qint64 bar = wholeNumber(readNumber(article->bar) - quantity);
        const qint64 sold = wholeNumber(readNumber(article->sold) + quantity);
        if (!db.setBarAndSold(id, bar, sold))
            return Booking::StockFailed;
        const double price = readNumber(l.value(line::price));
        if (!db.insertSale({Clock::now(),
                            {},
                            l.value(line::type),
                            l.value(line::name),
                            wholeNumber(quantity),
                            l.value(line::price),
                            numberText(quantity * price),
                            user}))
            return Booking::DetailFailed;
    }
    return tx.commit() ? Booking::Booked : Booking::StockFailed;
}

QString lineAmount(const QStringList& l)
{
    return fixedText(readNumber(l.value(line::quantity)) * readNumber(l.value(line::price)), 2);
}

QList<LogEntry> saleLogEntries(const QList<QStringList>& lines)
{
    QList<LogEntry> entries;
    for (const QStringList& l : lines)
        entries.append(
            {QString(), u"销售"_s, l.value(line::name), l.value(line::price), l.value(line::quantity), lineAmount(l)});
    return entries;
}

CountCheck checkCount(double counted, double barAtShiftStart)
{
    if (counted < -kTolerance)
        return CountCheck::Negative;
    if (counted - barAtShiftStart > kTolerance)
        return CountCheck::AboveShiftStart;
    return CountCheck::Accepted;
}

} // namespace tavrin
