// The cash count of a handover: what the drawer should hold against what was counted, booked with
// the handover or not at all.
#include "handover/cashcount.h"
#include "handover/handover.h"
#include "store/moneytext.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

TEST(CashCountText, PiecesAndDenominationsReadBackAsTyped)
{
    // Text is trimmed before reading and empty reads as 0. Full-width digits are accepted, while a
    // sign, a fraction or a Chinese numeral gives no value.
    const std::pair<const char16_t*, std::optional<qint64>> pieces[] = {
        {u"", 0}, {u" 3 ", 3}, {u"１２", 12}, {u"-1", std::nullopt}, {u"2.5", std::nullopt}, {u"三", std::nullopt},
    };
    for (const auto& [text, expected] : pieces)
        EXPECT_EQ(readPieces(QString::fromUtf16(text)), expected) << QString::fromUtf16(text).toStdString();
    // The eight counts follow the denominations 100, 50, 20, 10, 5, 1, 0.5 and 0.1. Zero counts
    // are left out of the text, and the text reads back to the same eight counts.
    const QList<qint64> counted = {3, 0, 1, 0, 0, 4, 2, 7};
    EXPECT_EQ(denominationText(counted), u"100:3 20:1 1:4 0.5:2 0.1:7"_s);
    EXPECT_EQ(readDenominationText(denominationText(counted)), counted);
    // The sum is in cents: 3×10000 + 1×2000 + 4×100 + 2×50 + 7×10 = 32570.
    EXPECT_EQ(denominationSum(counted), 30000 + 2000 + 400 + 100 + 70);
}

TEST(CashCountSettings, NameTheIncomeTakenInCashAndTheTolerance)
{
    const CashNet all = readCashNet({});
    EXPECT_TRUE(all.fees && all.cards && all.other);
    // Listed names turn on only their own income and are separated by a full-width comma; 无 turns
    // all three off, while an empty setting turns all on.
    const CashNet some = readCashNet(u"上网收入，其它"_s);
    EXPECT_TRUE(some.fees && !some.cards && some.other);
    const CashNet none = readCashNet(u"无"_s);
    EXPECT_FALSE(none.fees || none.cards || none.other);
    // The tolerance setting is in yuan and is held in cents, so 2 gives 200; an empty or
    // unreadable setting falls back to 50.
    EXPECT_EQ(readCashTolerance({}), 50);
    EXPECT_EQ(readCashTolerance(u"2"_s), 200);
    EXPECT_EQ(readCashTolerance(u"abc"_s), 50);
}

struct CountCase {
    const char* label;
    qint64 floatBefore; // 留存备用金 of an earlier counted handover; negative: none was counted
    qint64 counted;
    // The float left in the drawer for the next shift; a value below 0 or above counted is
    // refused.
    qint64 floatOut;
    const char16_t* remark;
    // Whether handOver must accept the handover with its count; when false, neither may be booked.
    bool booked;
    qint64 expected; // 应有现金 when booked
    qint64 difference;
};

// The shift took 12.50 in cash and 8.00 by 微信, and 20.00 of other income in cash; the tolerance
// is 0.50.
const CountCase kCounts[] = {
    {"exact", -1, 3250, 1000, u"", true, 3250, 0},
    {"short with a remark", -1, 3050, 0, u"少两元", true, 3250, -200},
    {"short without a remark", -1, 3050, 0, u"", false, 0, 0},
    {"over within the tolerance", -1, 3300, 0, u"", true, 3250, 50},
    {"a float of 0 counted before", 0, 3250, 0, u"", true, 3250, 0},
    {"a float carried from the previous handover", 5000, 8250, 5000, u"", true, 8250, 0},
    {"float above the count", -1, 3250, 3251, u"", false, 0, 0},
    {"a negative float", -1, 3250, -1, u"", false, 0, 0},
};

// Two staff, plus three payments by 小王 inside the shift. The cash ones of 15.00 and −2.50 make the
// 12.50 cash takings, and 8.00 comes by 微信.
class CashCountBooking : public ::testing::TestWithParam<CountCase> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.db);
        ASSERT_TRUE(f.db->insertStaff(u"小王"_s, u"1111"_s, {}, {}, {}));
        ASSERT_TRUE(f.db->insertStaff(u"小李"_s, u"2222"_s, {}, {}, {}));
        ASSERT_TRUE(f.db->insertPayment({at(2024, 3, 7, 10), {}, u"小王"_s, 1500, u"现金"_s, 2000, 500}));
        ASSERT_TRUE(f.db->insertPayment({at(2024, 3, 7, 11), {}, u"小王"_s, -250, u"现金"_s, 0, 0}));
        ASSERT_TRUE(f.db->insertPayment({at(2024, 3, 7, 12), {}, u"小王"_s, 800, u"微信"_s, 0, 0}));
        // Before the shift: not its takings.
        ASSERT_TRUE(f.db->insertPayment({at(2024, 2, 29, 12), {}, u"小李"_s, 9900, u"现金"_s, 0, 0}));
    }
    // Hands over from 小王 to 小李 with 小李's password. The count entry passes 20.00 of other income in
    // cash and a tolerance of 0.50, so with no earlier float 应有现金 is 1250 + 2000 = 3250.
    HandoverInput input(const CountCase& c) const
    {
        HandoverInput in{u"小王"_s, u"小李"_s, u"2222"_s, u"2024年3月1日8时"_s,
                         u"10"_s,   u"5"_s,    u"12.5"_s, QString::fromUtf16(c.remark)};
        in.cash = CashCountEntry{c.counted, {}, c.floatOut, 2000, 50};
        return in;
    }
    ShopFixture f;
};

TEST_P(CashCountBooking, BooksTheFiguresOrRefusesTheWholeHandover)
{
    const CountCase& c = GetParam();
    // A negative floatBefore books no earlier count, so the new count starts from a float of 0.
    // Otherwise an earlier handover is booked first, with a count that leaves exactly that float.
    if (c.floatBefore >= 0) {
        ASSERT_TRUE(f.db->insertHandoverRecord({u"JB0"_s, at(2024, 2, 28, 9), {}, {}, u"小李"_s, {}, {}, {}, {}}));
        ASSERT_TRUE(f.db->insertCashCount({u"JB0"_s, 0, 0, c.floatBefore, c.floatBefore, c.floatBefore, 0, {}}));
    }
    const HandoverResult result = handOver(*f.db, input(c), at(2024, 3, 7, 21));
    // The result has two levels: the outer one is the read itself, the inner one whether a count
    // was booked under that ID.
    const auto count = f.db->cashCount(result.id);
    ASSERT_TRUE(count);
    // A refused count takes the whole handover with it, so neither a count nor a handover record
    // remains.
    if (!c.booked) {
        EXPECT_EQ(result.outcome, HandoverOutcome::Failed);
        EXPECT_FALSE(*count);
        EXPECT_FALSE(f.db->handoverRecord(result.id)) << "the handover is refused with its count";
        return;
    }
    ASSERT_EQ(result.outcome, HandoverOutcome::HandedOver);
    ASSERT_TRUE(*count);
    // With a float of 5000 carried over, expected becomes 5000 + 3250 = 8250.
    EXPECT_EQ((*count)->floatIn, c.floatBefore < 0 ? 0 : c.floatBefore);
    EXPECT_EQ((*count)->expected, c.expected);
    EXPECT_EQ((*count)->counted, c.counted);
    EXPECT_EQ((*count)->difference, c.difference);
    EXPECT_EQ((*count)->floatOut, c.floatOut);
    // What is handed in is the count less the float left, for example 3250 − 1000 = 2250 in the
    // exact case.
    EXPECT_EQ((*count)->handedIn, c.counted - c.floatOut);
    ASSERT_TRUE(result.cash);
    EXPECT_EQ(result.cash->difference, c.difference);
}

// Test names may hold only letters, digits and underscores, so each label's spaces become
// underscores.
INSTANTIATE_TEST_SUITE_P(Counts, CashCountBooking, ::testing::ValuesIn(kCounts), [](const auto& param) {
    std::string name = param.param.label;
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
});

class CashCountShifts : public CashCountBooking {};

TEST_F(CashCountShifts, TheNextShiftStartsFromTheFloatLeftAndAFailedInsertFailsTheHandover)
{
    // The first handover is 2.00 short with a remark and leaves 10.00 in the drawer; its expected
    // and difference fields are not used here.
    const CountCase first{"", -1, 3050, 1000, u"少两元", true, 0, 0};
    ASSERT_EQ(handOver(*f.db, input(first), at(2024, 3, 7, 21)).outcome, HandoverOutcome::HandedOver);
    // The new shift starts from the 1000 left behind and has taken no cash yet, since all three
    // payments fall before that handover.
    const auto shift = readShiftCash(*f.db, f.db->currentShift()->start, at(2024, 3, 8, 9));
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->floatIn, 1000);
    EXPECT_EQ(shift->cashTakings(), 0);

    // The second handover, back to 小王, fails at its count: nothing of it stays.
    ASSERT_TRUE(f.db->insertPayment({at(2024, 3, 8, 8), {}, u"小李"_s, 600, u"现金"_s, 600, 0}));
    HandoverInput second{u"小李"_s, u"小王"_s, u"1111"_s, f.db->currentShift()->start, u"0"_s, u"0"_s, u"6"_s, {}};
    second.cash = CashCountEntry{1600, u"10:1 5:1 1:1"_s, 1600, 0, 50};
    // Only insertCashCount is made to fail, yet the record, the change of duty and the snapshots
    // must all be left unwritten.
    f.db->setFaultHook([](QStringView op) { return op == u"insertCashCount"_s; });
    const HandoverResult failed = handOver(*f.db, second, at(2024, 3, 8, 9));
    f.db->setFaultHook({});
    EXPECT_EQ(failed.outcome, HandoverOutcome::Failed);
    EXPECT_FALSE(f.db->handoverRecord(failed.id));
    EXPECT_EQ(f.db->currentShift()->onDuty, u"小李"_s);
    EXPECT_TRUE(f.db->snapshots(failed.id).isEmpty());

    // The same input then books: expected is the float of 1000 plus the 600 taken in cash, so the
    // count of 1600 matches it.
    const HandoverResult booked = handOver(*f.db, second, at(2024, 3, 8, 9));
    ASSERT_EQ(booked.outcome, HandoverOutcome::HandedOver);
    const auto count = f.db->cashCount(booked.id);
    ASSERT_TRUE(count && *count);
    EXPECT_EQ((*count)->floatIn, 1000);
    EXPECT_EQ((*count)->expected, 1600);
    EXPECT_EQ((*count)->difference, 0);
    EXPECT_EQ((*count)->denominations, u"10:1 5:1 1:1"_s);

    // A handover without a count writes none and keeps the float for the next count.
    HandoverInput third{u"小王"_s, u"小李"_s, u"2222"_s, f.db->currentShift()->start, u"0"_s, u"0"_s, u"0"_s, {}};
    const HandoverResult uncounted = handOver(*f.db, third, at(2024, 3, 8, 21));
    ASSERT_EQ(uncounted.outcome, HandoverOutcome::HandedOver);
    // value() opens the outer level; the inner one is empty because no count was written.
    EXPECT_FALSE(f.db->cashCount(uncounted.id).value());
    // The float is still 1600 from the second handover, since the uncounted one left none of its
    // own.
    EXPECT_EQ(readShiftCash(*f.db, f.db->currentShift()->start, at(2024, 3, 9))->floatIn, 1600);
}

} // namespace
} // namespace tavrin
