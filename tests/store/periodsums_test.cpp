#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;
using tavrin::test::StoreKind;

namespace tavrin {
namespace {

// Purchases and transfers of one figure each (the purchase's 总价, the transfer's 单价), booked
// around the bounds of a few shifts; the per-shift sums of one read must be those of one read per
// shift.
struct Line {
    QDateTime time;
    qint64 quantity;
    QString figure;
};

void book(ShopDatabase& db, const QList<Line>& lines)
{
    for (const Line& l : lines) {
        ASSERT_TRUE(
            db.insertPurchase({l.time, {}, u"饮料"_s, u"可乐"_s, u"1"_s, l.quantity, l.figure, u"小王"_s, u"仓库"_s}));
        ASSERT_TRUE(db.insertTransfer({l.time, {}, u"饮料"_s, u"可乐"_s, l.quantity, l.figure, 0, 0, u"小王"_s}));
    }
}

// Each shift's sums from the one read equal those the shift's own read gives: quantities exactly,
// values exactly where the file adds them (a server adds decimals exactly, the list as doubles).
void expectSumsOfEachShift(ShopDatabase& db, const QList<Period>& shifts, bool exact)
{
    const QList<PeriodSums> purchases = db.purchaseSums(shifts);
    const QList<PeriodSums> transfers = db.transferSums(shifts);
    ASSERT_EQ(purchases.size(), shifts.size());
    ASSERT_EQ(transfers.size(), shifts.size());
    for (qsizetype i = 0; i < shifts.size(); ++i) {
        const std::pair<PeriodSums, PeriodSums> pairs[] = {{purchases[i], db.purchaseSums(shifts[i])},
                                                           {transfers[i], db.transferSums(shifts[i])}};
        for (const auto& [batch, single] : pairs) {
            EXPECT_EQ(batch.quantity, single.quantity) << "shift " << i;
            if (exact)
                EXPECT_EQ(batch.value, single.value) << "shift " << i;
            else
                EXPECT_DOUBLE_EQ(batch.value, single.value) << "shift " << i;
        }
    }
}

class ShiftSums : public test::EitherStore {};

TEST_P(ShiftSums, EachShiftGetsTheSumsOfItsOwnRead)
{
    book(db(), {
                   {at(2024, 3, 7, 7, 59, 59), 5, u"1"_s},        // before every shift
                   {at(2024, 3, 7, 8), 2, u"0.1"_s},              // the day shift's first second
                   {at(2024, 3, 7, 9, 30), 3, u"0.2"_s},          // three lines in one second
                   {at(2024, 3, 7, 9, 30), 1, u"2"_s},            // a whole figure among decimals
                   {at(2024, 3, 7, 9, 30), 1, u"0.7"_s},          //
                   {at(2024, 3, 7, 15, 59, 59), 4, u"2.35"_s},    // the day shift's last second
                   {at(2024, 3, 7, 16), 6, u"0.3"_s},             // the evening's first second
                   {at(2024, 3, 7, 20), 7, u"12"_s},              // whole figures only
                   {at(2024, 3, 7, 23, 59, 59), 1, u"3.333"_s},   //
                   {at(2024, 3, 8, 9), 9007199254740993, u"0"_s}, // more than a double holds exactly
                   {at(2024, 3, 8, 9), 1, u"0"_s},
               });
    const QList<Period> shifts = {
        {at(2024, 3, 7, 8), at(2024, 3, 7, 15, 59, 59)},  // day
        {at(2024, 3, 7, 16), at(2024, 3, 7, 23, 59, 59)}, // evening
        {at(2024, 3, 8, 0), at(2024, 3, 8, 7, 59, 59)},   // nothing booked
        {at(2024, 3, 7, 9, 30), at(2024, 3, 7, 16)},      // across two others
        {at(2024, 3, 8, 8), at(2024, 3, 8, 10)},          // the large quantities
        {at(2024, 3, 7, 16), at(2024, 3, 7, 8)},          // ends before it begins
        {at(2024, 3, 7, 20), at(2024, 3, 7, 20)},         // one second
    };
    expectSumsOfEachShift(db(), shifts, GetParam() == StoreKind::File);
    const QList<PeriodSums> purchases = db().purchaseSums(shifts);
    EXPECT_EQ(purchases[0].quantity, 11);
    EXPECT_NEAR(purchases[0].value, 5.35, 1e-9);
    EXPECT_EQ(purchases[2].quantity, 0);
    EXPECT_EQ(purchases[4].quantity, 9007199254740994);
    EXPECT_EQ(db().transferSums(shifts)[6].value, 84.0);
}

TEST_P(ShiftSums, NoShiftsReadNothingAndAFailedReadGivesEveryShiftNothing)
{
    book(db(), {{at(2024, 3, 7, 9), 2, u"1.5"_s}});
    db().setFaultHook([](QStringView operation) { return operation == u"purchaseFigures"; });
    EXPECT_TRUE(db().purchaseSums(QList<Period>()).isEmpty());
    const QList<Period> shifts = {dayPeriod(QDate(2024, 3, 7)), dayPeriod(QDate(2024, 3, 8))};
    const QList<PeriodSums> purchases = db().purchaseSums(shifts);
    ASSERT_EQ(purchases.size(), 2);
    EXPECT_EQ(purchases[0].quantity, 0);
    EXPECT_EQ(purchases[0].value, 0.0);
    EXPECT_EQ(db().transferSums(shifts).value(0).quantity, 2);
}

// A file also holds figures that are no number: nulls are left out, a text counts with its leading
// number, and either makes the sum a decimal one.
TEST(ShiftSumsFile, FiguresThatAreNoNumberAddUpAsTheFileAddsThem)
{
    ShopFixture f;
    book(*f.db, {
                    {at(2024, 3, 7, 9), 2, QString()},
                    {at(2024, 3, 7, 10), 3, u"12元"_s},
                    {at(2024, 3, 7, 11), 4, u"三"_s},
                    {at(2024, 3, 7, 12), 1, u"0.25"_s},
                    {at(2024, 3, 7, 13), 5, QString()},
                    {at(2024, 3, 7, 14), 6, u"7"_s},
                });
    expectSumsOfEachShift(*f.db,
                          {
                              {at(2024, 3, 7, 9), at(2024, 3, 7, 9)},   // a null figure alone
                              {at(2024, 3, 7, 9), at(2024, 3, 7, 11)},  // texts
                              {at(2024, 3, 7, 9), at(2024, 3, 7, 14)},  // everything
                              {at(2024, 3, 7, 13), at(2024, 3, 7, 14)}, // a null and a whole figure
                          },
                          true);
}

INSTANTIATE_TEST_SUITE_P(BothStores, ShiftSums, ::testing::Values(StoreKind::File, StoreKind::Server),
                         test::storeKindName);

} // namespace
} // namespace tavrin
