/*
 * Tests the handover history views: month bounds, reading the shift-period texts of handover rows,
 * and the tables built from handover records, cash counts, shift bookings and stock snapshots. The
 * period readers feed the tables: shiftPeriods turns handover-list rows into periods, and
 * shiftTable uses those periods to pick the purchases or transfers booked in each shift. The
 * record and snapshot tables list their input in reverse, last item first, and add up money totals
 * printed as text. Database cases insert through a ShopFixture's db and read back through the
 * history functions.
 */
#include "history/handoverhistory.h"
#include "store/datetimetext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// Each case checks both ends of the month. The February cases cover the leap-year rules: 2024 and
// 2000 have a 29th, while 2023 and 2100 do not. The last day ends at 23:59:59, so the upper bound
// is inclusive to the second.
TEST(MonthBounds, RunFromTheFirstToTheLastDayOfTheMonth)
{
    struct Case {
        QDate day;
        QDateTime from;
        QDateTime to;
    };
    const Case cases[] = {
        {QDate(2024, 1, 15), at(2024, 1, 1), at(2024, 1, 31, 23, 59, 59)},
        {QDate(2024, 4, 30), at(2024, 4, 1), at(2024, 4, 30, 23, 59, 59)},
        {QDate(2024, 9, 1), at(2024, 9, 1), at(2024, 9, 30, 23, 59, 59)},
        {QDate(2023, 2, 10), at(2023, 2, 1), at(2023, 2, 28, 23, 59, 59)},
        {QDate(2024, 2, 10), at(2024, 2, 1), at(2024, 2, 29, 23, 59, 59)},
        {QDate(2100, 2, 10), at(2100, 2, 1), at(2100, 2, 28, 23, 59, 59)},
        {QDate(2000, 2, 10), at(2000, 2, 1), at(2000, 2, 29, 23, 59, 59)},
        // December ends in its own year; January of the next year is another month.
        {QDate(2024, 12, 31), at(2024, 12, 1), at(2024, 12, 31, 23, 59, 59)},
        {QDate(2025, 1, 1), at(2025, 1, 1), at(2025, 1, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        const Period month = monthPeriod(c.day);
        EXPECT_EQ(month.from, c.from) << c.day.toString().toStdString();
        EXPECT_EQ(month.to, c.to) << c.day.toString().toStdString();
    }
    // The caption prints dates without leading zeros and joins the two bounds with two spaces, >>,
    // and two spaces.
    EXPECT_EQ(periodCaption(monthPeriod(QDate(2024, 3, 7))), u"2024-3-1 00:00:00  >>  2024-3-31 23:59:59"_s);
}

TEST(ShiftPeriodText, ReadsTheFormsTheOpenersWriteAndRefusesTheRest)
{
    struct Case {
        QString text;
        std::optional<Period> period;
    };
    const Case cases[] = {
        // The 时段 of a handover record: start " 至 " end, as date-time texts.
        {u"2024年3月7日9时5分3秒 至 2024年3月8日10时"_s, Period{at(2024, 3, 7, 9, 5, 3), at(2024, 3, 8, 10)}},
        // A start without seconds counts from :00, a date alone from midnight.
        {u"2024年3月7日9时5分 至 2024年3月7日18时0分7秒"_s, Period{at(2024, 3, 7, 9, 5), at(2024, 3, 7, 18, 0, 7)}},
        {u"2024年3月7日 至 2024年3月8日"_s, Period{at(2024, 3, 7), at(2024, 3, 8)}},
        // The one-shift period of the toolbar: the stored last handover time, "至 ", now.
        {u"2024-03-07 09:05:03至 2024年3月8日10时"_s, Period{at(2024, 3, 7, 9, 5, 3), at(2024, 3, 8, 10)}},
        {u"2024年3月7日9时5分3秒"_s, std::nullopt},
        {u"2024年3月7日 至 2024年3月8日 至 2024年3月9日"_s, std::nullopt},
        {u"2024年3月7日至2024年3月8日"_s, std::nullopt},
        {u"上周 至 2024年3月8日"_s, std::nullopt},
        {u"2024年2月30日 至 2024年3月8日"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    // The handover list reads its rows' periods the same way, from the top down to the first row
    // that has none; rows of neighbouring shifts share a bound.
    QList<QStringList> rows;
    QList<Period> readable;
    // Each case is checked twice: directly through readShiftPeriod, and as the only row of a
    // one-column list through shiftPeriods. The list must hold exactly one period when the text is
    // readable and none when it is not.
    for (const Case& c : cases) {
        const auto period = readShiftPeriod(c.text);
        ASSERT_EQ(period.has_value(), c.period.has_value()) << c.text.toStdString();
        if (period) {
            EXPECT_EQ(period->from, c.period->from) << c.text.toStdString();
            EXPECT_EQ(period->to, c.period->to) << c.text.toStdString();
            // Readable texts are collected in order so that the combined list below can be
            // compared against them.
            rows.append({c.text});
            readable.append(*period);
        }
        const QList<Period> listed = shiftPeriods({{c.text, u"小王"_s}});
        ASSERT_EQ(listed.size(), c.period ? 1 : 0) << c.text.toStdString();
        if (c.period) {
            EXPECT_EQ(listed[0].from, c.period->from) << c.text.toStdString();
            EXPECT_EQ(listed[0].to, c.period->to) << c.text.toStdString();
        }
    }
    rows.append({u"2024年3月8日10时 至 2024年3月8日18时"_s});
    readable.append({at(2024, 3, 8, 10), at(2024, 3, 8, 18)});
    // The second of these rows is readable on its own. It must still be left out, because filling
    // stops at the unreadable row before it.
    const QList<QStringList> unreadable = {{u"上周 至 2024年3月8日"_s}, {u"2024年3月7日 至 2024年3月8日"_s}};
    const QList<Period> listed = shiftPeriods(rows + unreadable);
    ASSERT_EQ(listed.size(), readable.size());
    for (qsizetype i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(listed[i].from, readable[i].from) << i;
        EXPECT_EQ(listed[i].to, readable[i].to) << i;
    }
    // A row with no columns has no period text, so it yields nothing.
    EXPECT_TRUE(shiftPeriods({{}}).isEmpty());
}

// Builds a record from its text fields only. The time and every other member keep the defaults of
// a default-constructed record.
HandoverRecord record(const QString& id, const QString& period, const QString& user, const QString& goods,
                      const QString& fees, const QString& cards, const QString& remark = {})
{
    HandoverRecord r;
    r.remark = remark;
    r.id = id;
    r.period = period;
    r.user = user;
    r.goods = goods;
    r.fees = fees;
    r.cards = cards;
    return r;
}

TEST(HandoverTable, ShowsTheLastRecordFirstAndAddsUpTheIncome)
{
    // The records are passed oldest first, and the table must list them newest first.
    const HandoverTable table = handoverTable({
        record(u"JB202403070905r03"_s, u"2024年3月6日18时 至 2024年3月7日9时5分3秒"_s, u"小王"_s, u"7.5"_s, u"1200"_s,
               u"20"_s),
        record(u"JB202403071800r00"_s, u"2024年3月7日9时5分3秒 至 2024年3月7日18时"_s, u"小李"_s, u"12.3"_s, u"abc"_s,
               u""_s, u"收银机少5元"_s),
    });
    ASSERT_EQ(table.rows.size(), 2);
    // The remark is the last column.
    EXPECT_EQ(table.rows[0],
              (QStringList{u"2024年3月7日9时5分3秒 至 2024年3月7日18时"_s, u"12.30"_s, u"0.00"_s, u"0.00"_s, u"12.30"_s,
                           QString(), QString(), QString(), u"小李"_s, u"JB202403071800r00"_s, u"收银机少5元"_s}));
    // Money texts are parsed and reprinted with two decimals: 12.3 becomes 12.30, while the
    // unparsable fee abc and the empty card text count as 0.00. Row totals add goods, fees and
    // cards: 7.5 + 1200 + 20 = 1227.50.
    EXPECT_EQ(table.rows[1].value(handovercol::remark), QString());
    EXPECT_EQ(table.rows[1].value(handovercol::total), u"1227.50"_s);
    // Column totals use thousands separators: goods 7.5 + 12.3 = 19.80, fees 1200 = 1,200.00, and
    // the total 19.80 + 1200 + 20 = 1,239.80.
    EXPECT_EQ(table.goods, u"19.80"_s);
    EXPECT_EQ(table.fees, u"1,200.00"_s);
    EXPECT_EQ(table.cards, u"20.00"_s);
    EXPECT_EQ(table.total, u"1,239.80"_s);

    // With no records, every sum still prints as 0.00.
    const HandoverTable empty = handoverTable({});
    EXPECT_TRUE(empty.rows.isEmpty());
    EXPECT_EQ(empty.goods, u"0.00"_s);
    EXPECT_EQ(empty.total, u"0.00"_s);
}

// Three handovers of two people, two of them counted: the list shows each count, the totals add
// up the counted ones, and the staff filter gives one person's shortages over the month.
TEST(HandoverTable, ShowsTheCashCountsAndAddsUpOnePersonsShortages)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    const HandoverRecord records[] = {
        record(u"JB1"_s, u"2024年3月1日8时 至 2024年3月1日20时"_s, u"小王"_s, u"10"_s, u"0"_s, u"0"_s),
        record(u"JB2"_s, u"2024年3月1日20时 至 2024年3月2日8时"_s, u"小李"_s, u"5"_s, u"0"_s, u"0"_s),
        record(u"JB3"_s, u"2024年3月2日8时 至 2024年3月2日20时"_s, u"小王"_s, u"7"_s, u"0"_s, u"0"_s),
    };
    // Each record is stamped with the end of its own shift before it is inserted.
    const QDateTime times[] = {at(2024, 3, 1, 20), at(2024, 3, 2, 8), at(2024, 3, 2, 20)};
    for (int i = 0; i < 3; ++i) {
        HandoverRecord r = records[i];
        r.time = times[i];
        ASSERT_TRUE(f.db->insertHandoverRecord(r));
    }
    // The cash figures are in cents. JB1 expects 6000 and counts 5800, a difference of -200. JB3
    // expects 5700 and counts 5650, a difference of -50. JB2 has no count at all.
    ASSERT_TRUE(f.db->insertCashCount({u"JB1"_s, 0, 6000, 5800, -200, 5000, 800, u"50:1 5:1 1:3"_s}));
    ASSERT_TRUE(f.db->insertCashCount({u"JB3"_s, 5000, 5700, 5650, -50, 5000, 650, {}}));
    const Period march = monthPeriod(QDate(2024, 3, 15));

    const auto all = readCashCounts(*f.db, march);
    ASSERT_TRUE(all);
    const HandoverTable table = handoverTable(*readHandoverRecords(*f.db, march), *all);
    ASSERT_EQ(table.rows.size(), 3);
    // Row 0 is JB3, the latest record. Its three count columns show expected, counted and
    // difference in currency units.
    EXPECT_EQ(table.rows[0].mid(handovercol::expected, 3), (QStringList{u"57.00"_s, u"56.50"_s, u"-0.50"_s}));
    EXPECT_EQ(table.rows[1].mid(handovercol::expected, 3), (QStringList{QString(), QString(), QString()}))
        << "a handover without a count";
    EXPECT_EQ(table.rows[1].value(handovercol::user), u"小李"_s);
    // The totals cover only the counted rows: 60 + 57 = 117.00 expected, 58 + 56.50 = 114.50
    // counted, and -2.00 - 0.50 = -2.50 difference.
    EXPECT_EQ(table.expected, u"117.00"_s);
    EXPECT_EQ(table.counted, u"114.50"_s);
    EXPECT_EQ(table.difference, u"-2.50"_s);

    // Both reads are filtered by the same person, so records and counts stay matched. 小李 has no
    // count, which gives a difference of 0.00, while 小王's two counts give -2.50.
    const auto ofLi = readCashCounts(*f.db, march, u"小李"_s);
    ASSERT_TRUE(ofLi);
    EXPECT_EQ(handoverTable(*readHandoverRecords(*f.db, march, u"小李"_s), *ofLi).difference, u"0.00"_s);
    const auto ofWang = readCashCounts(*f.db, march, u"小王"_s);
    EXPECT_EQ(handoverTable(*readHandoverRecords(*f.db, march, u"小王"_s), *ofWang).difference, u"-2.50"_s);
}

// Three shifts on 7 March; purchases and transfers booked in some of them.
class ShiftLists : public ::testing::Test {
protected:
    // The 9:04:59 purchase falls between the night shift's end at 9:00 and the day shift's start
    // at 9:05, so no shift holds it.
    void SetUp() override
    {
        purchase(at(2024, 3, 7, 9, 5, 0), 10, u"25"_s); // the first second of the shift starting 9时5分
        purchase(at(2024, 3, 7, 9, 4, 59), 99, u"1"_s); // before it
        purchase(at(2024, 3, 7, 17, 59, 59), 2, u"3.5"_s);
        transfer(at(2024, 3, 7, 19, 0, 0), 4, u"2.5"_s);
        transfer(at(2024, 3, 7, 10, 0, 0), 6, u"1.25"_s);
    }
    void purchase(const QDateTime& when, qint64 quantity, const QString& total)
    {
        PurchaseLine l;
        l.time = when;
        l.type = u"饮料"_s;
        l.name = u"可乐"_s;
        l.quantity = quantity;
        l.total = total;
        f.db->insertPurchase(l);
    }
    // Transfers carry a unit price rather than a total, and the table multiplies it by the
    // quantity: 4 × 2.5 = 10.00 and 6 × 1.25 = 7.50.
    void transfer(const QDateTime& when, qint64 quantity, const QString& price)
    {
        TransferLine l;
        l.time = when;
        l.type = u"饮料"_s;
        l.name = u"可乐"_s;
        l.quantity = quantity;
        l.price = price;
        f.db->insertTransfer(l);
    }
    // Handover-list rows: the latest shift at the top, as the list shows them.
    QList<QStringList> rows(const QStringList& periods)
    {
        // The columns follow the handover-list layout: the period first, four money columns, three
        // empty count columns, the user at index 8 and an id at index 9.
        QList<QStringList> list;
        for (const QString& p : periods)
            list.append({p, u"0.00"_s, u"0.00"_s, u"0.00"_s, u"0.00"_s, {}, {}, {}, u"小王"_s, u"ID"_s});
        return list;
    }

    ShopFixture f;
    const QString evening = u"2024年3月7日18时 至 2024年3月7日23时"_s;
    const QString day = u"2024年3月7日9时5分 至 2024年3月7日18时"_s;
    const QString night = u"2024年3月7日0时30分 至 2024年3月7日9时"_s;
};

TEST_F(ShiftLists, OneRowPerShiftWithSomethingBookedAndTheTotals)
{
    // The day shift's purchases add up to 25 + 3.5 = 28.50 for 10 + 2 = 12 items. The purchase at
    // 17:59:59 still falls inside the day shift.
    const ShiftTable purchases = shiftTable(*f.db, rows({evening, day, night}), HistoryList::Purchases);
    // The evening had no purchases; the day starts at 9:05:00 and leaves out 9:04:59.
    ASSERT_EQ(purchases.rows.size(), 1);
    // A shift row holds the period, quantity, value, the source row's user and an empty final
    // column.
    EXPECT_EQ(purchases.rows[0], (QStringList{day, u"12"_s, u"28.50"_s, u"小王"_s, QString()}));
    EXPECT_EQ(purchases.quantity, u"12"_s);
    EXPECT_EQ(purchases.value, u"28.50"_s);

    const ShiftTable transfers = shiftTable(*f.db, rows({evening, day, night}), HistoryList::Transfers);
    ASSERT_EQ(transfers.rows.size(), 2);
    // Shifts are listed in the order of the input rows, evening before day. The night shift has no
    // transfers, so it gets no row.
    EXPECT_EQ(transfers.rows[0].mid(0, 3), (QStringList{evening, u"4"_s, u"10.00"_s}));
    EXPECT_EQ(transfers.rows[1].mid(0, 3), (QStringList{day, u"6"_s, u"7.50"_s}));
    EXPECT_EQ(transfers.quantity, u"10"_s);
    EXPECT_EQ(transfers.value, u"17.50"_s);
}

TEST_F(ShiftLists, FillingStopsAtAnUnreadablePeriodAndTheTotalsCoverWhatIsListed)
{
    // The second row's text has no end bound, so filling stops there and the day and night rows
    // are never read.
    const ShiftTable table =
        shiftTable(*f.db, rows({evening, u"2024年3月7日18时"_s, day, night}), HistoryList::Transfers);
    ASSERT_EQ(table.rows.size(), 1);
    EXPECT_EQ(table.quantity, u"4"_s);
    EXPECT_EQ(table.value, u"10.00"_s);

    // With no rows, the quantity prints as 0 and the value as 0.00.
    const ShiftTable none = shiftTable(*f.db, {}, HistoryList::Purchases);
    EXPECT_TRUE(none.rows.isEmpty());
    EXPECT_EQ(none.quantity, u"0"_s);
    EXPECT_EQ(none.value, u"0.00"_s);
}

// Every snapshot shares one handover id and type; only the name, the counts and the money texts
// vary.
HandoverSnapshot snapshot(const QString& name, qint64 purchased, qint64 warehouse, qint64 added, qint64 bar,
                          qint64 sold, const QString& price, const QString& subtotal)
{
    return {u"JB202403070905r03"_s, u"饮料"_s, name, purchased, warehouse, added, bar, sold, price, subtotal};
}

TEST(SnapshotTable, ListsTheLastRowFirstAndAddsUpQuantitiesAndValues)
{
    const QList<HandoverSnapshot> rows = {
        snapshot(u"可乐"_s, 24, 20, 10, 7, 3, u"2.5"_s, u"7.5"_s),
        snapshot(u"红牛"_s, 0, 5, 2, 1, 2, u"6"_s, u"12"_s),
    };
    // The rows come out in reverse order, with prices reprinted to two decimals.
    const SnapshotTable two = snapshotTable(rows, false);
    ASSERT_EQ(two.rows.size(), 2);
    EXPECT_EQ(two.rows[0],
              (QStringList{u"饮料"_s, u"红牛"_s, u"0"_s, u"5"_s, u"2"_s, u"1"_s, u"2"_s, u"6.00"_s, u"12.00"_s}));
    // The summary lines print values without padded decimals. Sales: 3 + 2 = 5 items worth 7.5 +
    // 12 = 19.5. Stock values are count times price: purchased 24 × 2.5 = 60, warehouse 20 × 2.5 +
    // 5 × 6 = 80, added 10 × 2.5 + 2 × 6 = 37, bar 7 × 2.5 + 1 × 6 = 23.5.
    EXPECT_EQ(two.salesLine, u"销售数量(总额)：5件(19.5元)"_s);
    EXPECT_EQ(two.stockLine, u"进货：24(60元)|| 库存：25(80元)|| 加货：12(37元)|| 吧台：8(23.5元)"_s);

    // In bar-only mode the stock line starts with a space, shows the added figures under the 进货
    // label and drops the purchased and warehouse figures. The columns match this: purchased has
    // zero width, the warehouse header is blank, and added is headed 进货.
    const SnapshotTable barOnly = snapshotTable(rows, true);
    EXPECT_EQ(barOnly.stockLine, u" 进货：12(37元)|| 吧台：8(23.5元)"_s);
    const QList<ListColumn> columns = snapshotListColumns(true);
    EXPECT_EQ(columns[snapshotcol::purchased].width, 0);
    EXPECT_TRUE(columns[snapshotcol::warehouse].header.isEmpty());
    EXPECT_EQ(columns[snapshotcol::added].header, u"进货"_s);

    // With no rows, the sales line shows zero items and zero value without decimals.
    const SnapshotTable empty = snapshotTable({}, false);
    EXPECT_EQ(empty.salesLine, u"销售数量(总额)：0件(0元)"_s);
}

} // namespace
} // namespace tavrin
