/*
 * Turns handover records, cash counts, per-shift purchase or transfer sums and handover snapshots
 * from the shop database into the text rows and total strings of the history lists, and supplies
 * those lists' column layouts and the period helpers. The read functions wrap database reads so
 * that a failed read yields an empty optional instead of a table. The handover and snapshot tables
 * list the last record first, and each money figure is rounded to two decimals before it is
 * totalled, so the totals agree with the shown cells. The per-shift table is built from the
 * handover list's rows: shiftPeriods parses their 时段 texts, and the sums come back in the same
 * order.
 */
#include "handoverhistory.h"

#include "store/moneytext.h"
#include "store/numbertext.h"
#include "store/shopdatabase.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

// Column order must match the handovercol indices. The ID column has width 0, so it is hidden but
// still holds each row's handover ID for selection and detail lookups.
QList<ListColumn> handoverListColumns()
{
    return {{u"当班时间"_s, 250},
            {u"商品收入"_s, 65, Qt::AlignRight},
            {u"网费收入"_s, 65, Qt::AlignRight},
            {u"点卡收入"_s, 65, Qt::AlignRight},
            {u"合计收入"_s, 70, Qt::AlignRight},
            {u"应有现金"_s, 65, Qt::AlignRight},
            {u"实点现金"_s, 65, Qt::AlignRight},
            {u"差额"_s, 55, Qt::AlignRight},
            {u"当班员工"_s, 65},
            {u"ID"_s, 0},
            {u"备注"_s, 140}};
}

// Only the quantity and value titles differ between the two lists. The window compares the
// quantity title to decide whether its per-shift list must be rebuilt.
QList<ListColumn> shiftListColumns(HistoryList list)
{
    const bool purchases = list == HistoryList::Purchases;
    return {{u"当班时间"_s, 330},
            {purchases ? u"商品进货总数量"_s : u"商品加货总数量"_s, 120, Qt::AlignRight},
            {purchases ? u"商品进货总金额"_s : u"商品加货总金额"_s, 120, Qt::AlignRight},
            {u"当班员工"_s, 100},
            {u"ID"_s, 0}};
}

// Any month other than 4, 6, 9, 11 or 2 gives 31, and so does a value outside 1 to 12. For
// example, daysInMonth(1900, 2) is 28 because 1900 is divisible by 100 but not by 400, while
// daysInMonth(2000, 2) is 29.
int daysInMonth(int year, int month)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2: {
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    default:
        return 31;
    }
}

Period monthPeriod(QDate day)
{
    return daysPeriod(QDate(day.year(), day.month(), 1),
                      QDate(day.year(), day.month(), daysInMonth(day.year(), day.month())));
}

QString periodCaption(const Period& period)
{
    // The date parts are not zero-padded but the time is, so 5 March 2024 at 08:05 reads "2024-3-5
    // 08:05:00".
    auto bound = [](const QDateTime& at) -> QString {
        const QDate d = at.date();
        return u"%1-%2-%3 "_s.arg(d.year()).arg(d.month()).arg(d.day()) + at.time().toString(u"HH:mm:ss"_s);
    };
    return bound(period.from) + u"  >>  "_s + bound(period.to);
}

HandoverTable handoverTable(const QList<HandoverRecord>& records, const QList<CashCountRow>& counts)
{
    HandoverTable table;
    table.rows.reserve(records.size());
    // A later count with the same ID replaces an earlier one, so each handover shows at most one
    // count.
    QHash<QString, CashCountRow> countOf;
    for (const CashCountRow& c : counts)
        countOf.insert(c.id, c);
    // Cash sums stay as whole fen in integers and are divided by 100 only once at the end. For
    // example, 12345 and 55 fen give "124.00", with no floating-point drift across many rows.
    qint64 expected = 0, counted = 0, difference = 0;
    double goods = 0, fees = 0, cards = 0, total = 0;
    // Walking backwards puts the last record in the first row.
    for (auto r = records.crbegin(); r != records.crend(); ++r) {
        // Each figure is added up as the list shows it, with two decimals.
        const double g = readNumber(fixedText(readNumber(r->goods), 2));
        const double f = readNumber(fixedText(readNumber(r->fees), 2));
        const double c = readNumber(fixedText(readNumber(r->cards), 2));
        // The row total is built from the already rounded parts: goods 10.5, fees 3 and cards 0
        // give "13.50".
        const QString rowTotal = fixedText(g + f + c, 2);
        QStringList cash = {QString(), QString(), QString()};
        // A record without a count keeps three empty cash cells and adds nothing to the cash
        // totals.
        if (const auto count = countOf.constFind(r->id); count != countOf.constEnd()) {
            cash = {fenText(count->expected), fenText(count->counted), fenText(count->difference)};
            expected += count->expected;
            counted += count->counted;
            difference += count->difference;
        }
        table.rows.append({r->period, fixedText(g, 2), fixedText(f, 2), fixedText(c, 2), rowTotal, cash[0], cash[1],
                           cash[2], r->user, r->id, r->remark});
        goods += g;
        fees += f;
        cards += c;
        // Adding back the row total as text keeps the grand total equal to the sum of the
        // displayed 合计收入 cells.
        total += readNumber(rowTotal);
    }
    table.goods = thousandsText(goods, 2);
    table.fees = thousandsText(fees, 2);
    table.cards = thousandsText(cards, 2);
    table.total = thousandsText(total, 2);
    table.expected = thousandsText(static_cast<double>(expected) / 100, 2);
    table.counted = thousandsText(static_cast<double>(counted) / 100, 2);
    table.difference = thousandsText(static_cast<double>(difference) / 100, 2);
    return table;
}

// Returns the database's optional as it is, without the checkedRead wrapper that the other reads
// use.
std::optional<QList<CashCountRow>> readCashCounts(ShopDatabase& db, const Period& period, const QString& user)
{
    return db.cashCounts(period, user);
}

std::optional<QList<HandoverRecord>> readHandoverRecords(ShopDatabase& db, const Period& period, const QString& user)
{
    return db.checkedRead([&] { return db.handoverRecords(period, user); });
}

QList<Period> shiftPeriods(const QList<QStringList>& handoverRows)
{
    // One shift's end is the next one's start: each distinct piece is read once.
    QHash<QString, std::optional<QDateTime>> read;
    const auto readPiece = [&read](QStringView piece) {
        const QString key = piece.toString();
        auto it = read.constFind(key);
        // A piece that fails to parse is cached as empty too, so a repeated bad piece is not
        // parsed again.
        if (it == read.constEnd())
            it = read.insert(key, parseAnyDateTimeText(key));
        return *it;
    };
    QList<Period> periods;
    for (const QStringList& row : handoverRows) {
        const QString text = row.value(handovercol::period);
        const auto pieces = shiftPeriodPieces(text);
        // Stopping rather than skipping keeps period i tied to handover row i, which shiftTable
        // relies on when it indexes the rows by the position of the sums.
        if (!pieces)
            break;
        const auto from = readPiece(pieces->from);
        const auto to = readPiece(pieces->to);
        if (!from || !to)
            break;
        periods.append({*from, *to});
    }
    return periods;
}

ShiftTable shiftTable(ShopDatabase& db, const QList<QStringList>& handoverRows, HistoryList list)
{
    ShiftTable table;
    const QList<Period> periods = shiftPeriods(handoverRows);
    // One read for all the shifts.
    const QList<PeriodSums> shifts =
        list == HistoryList::Purchases ? db.purchaseSums(periods) : db.transferSums(periods);
    qint64 quantity = 0;
    double value = 0;
    // Sums entry i belongs to handoverRows[i], because the periods list is only ever cut short and
    // never has gaps.
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        const PeriodSums& sums = shifts[i];
        // Shifts with nothing booked, or with a negative quantity, get no row and add nothing to
        // the totals.
        if (sums.quantity <= 0)
            continue;
        // The ID cell of the new row is left empty, and the user column is copied from the
        // handover row.
        const QStringList& row = handoverRows[i];
        const QString valueText = fixedText(sums.value, 2);
        table.rows.append({row.value(handovercol::period), QString::number(sums.quantity), valueText,
                           row.value(handovercol::user), QString()});
        quantity += sums.quantity;
        // Adds the two-decimal value text back, so the total value matches the shown cells.
        value += readNumber(valueText);
    }
    table.quantity = QString::number(quantity);
    table.value = thousandsText(value, 2);
    return table;
}

std::optional<ShiftTable> readShiftTable(ShopDatabase& db, const QList<QStringList>& handoverRows, HistoryList list)
{
    return db.checkedRead([&] { return shiftTable(db, handoverRows, list); });
}

QList<ListColumn> snapshotListColumns(bool barOnly)
{
    return {{u"类型"_s, 60},
            {u"商品名称"_s, 110},
            {barOnly ? QString() : u"进货"_s, barOnly ? 0 : 45, Qt::AlignRight},
            {barOnly ? QString() : u"库存"_s, barOnly ? 0 : 45, Qt::AlignRight},
            {barOnly ? u"进货"_s : u"加货"_s, 45, Qt::AlignRight},
            {u"吧台"_s, 45, Qt::AlignRight},
            {u"销售量"_s, 50, Qt::AlignRight},
            {u"销售单价"_s, 65, Qt::AlignRight},
            {u"销售总额"_s, 70, Qt::AlignRight}};
}

SnapshotTable snapshotTable(const QList<HandoverSnapshot>& snapshots, bool barOnly)
{
    SnapshotTable table;
    table.rows.reserve(snapshots.size());
    // Quantities and values of the purchase, warehouse, added and bar columns.
    qint64 quantities[4] = {0, 0, 0, 0};
    double values[4] = {0, 0, 0, 0};
    qint64 sold = 0;
    double takings = 0;
    // Walking backwards puts the last snapshot in the first row.
    for (auto s = snapshots.crbegin(); s != snapshots.crend(); ++s) {
        const QString price = fixedText(readNumber(s->price), 2);
        const QString subtotal = fixedText(readNumber(s->subtotal), 2);
        table.rows.append({s->type, s->name, QString::number(s->purchased), QString::number(s->warehouse),
                           QString::number(s->added), QString::number(s->bar), QString::number(s->sold), price,
                           subtotal});
        const qint64 figures[4] = {s->purchased, s->warehouse, s->added, s->bar};
        for (int i = 0; i < 4; ++i) {
            quantities[i] += figures[i];
            // Each stock figure is valued at the rounded sale price: 10 purchased at "2.50" adds
            // 25 to the purchase value.
            values[i] += static_cast<double>(figures[i]) * readNumber(price);
        }
        sold += s->sold;
        takings += readNumber(subtotal);
    }
    table.salesLine = u"销售数量(总额)："_s + QString::number(sold) + u"件("_s + numberText(takings) + u"元)"_s;
    auto part = [&](const QString& caption, int i) -> QString {
        return caption + QString::number(quantities[i]) + u"("_s + numberText(values[i]) + u"元)"_s;
    };
    // Bar-only mode reports just the added column, captioned 进货, and the bar; two-location mode
    // reports all four columns.
    if (barOnly)
        table.stockLine = part(u" 进货："_s, 2) + part(u"|| 吧台："_s, 3);
    else
        table.stockLine =
            part(u"进货："_s, 0) + part(u"|| 库存："_s, 1) + part(u"|| 加货："_s, 2) + part(u"|| 吧台："_s, 3);
    return table;
}

std::optional<QList<HandoverSnapshot>> readSnapshots(ShopDatabase& db, const QString& handoverId)
{
    return db.checkedRead([&] { return db.snapshots(handoverId); });
}

} // namespace tavrin
