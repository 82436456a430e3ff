// The check of the books over the cash counts of handovers: each difference and handover adds up,
// and the float one count leaves is the float the next one starts from.
#include "maintenance/bookcheck.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// One table row per case. Amounts are in hundredths, so 4000 reads as 40.00. The first case adds
// up: 9800 − 10000 = −200, 9800 − 5000 float = 4800 handed in, and JB2 starts from JB1's 5000.
struct CountCase {
    const char* label;
    QList<CashCountRow> counts;
    // Empty means every count adds up; otherwise each expected line is matched as a prefix, in
    // order.
    QStringList found; // the start of each line, in order
};

// id, 上班留存, 应有现金, 实点现金, 差额, 留存备用金, 上交
const CountCase kCountCases[] = {
    {"a chain that adds up",
     {{u"JB1"_s, 0, 10000, 9800, -200, 5000, 4800, {}}, {u"JB2"_s, 5000, 8000, 8050, 50, 0, 8050, {}}},
     {}},
    {"a difference that is not counted less expected",
     {{u"JB1"_s, 0, 10000, 9800, -100, 5000, 4800, {}}},
     {u"JB1 (2024-03-07 09:00:00)：差额 -1.00，实点现金 − 应有现金 = -2.00"_s}},
    {"a handed-in sum that is not counted less the float",
     {{u"JB1"_s, 0, 10000, 9800, -200, 5000, 4000, {}}},
     {u"JB1 (2024-03-07 09:00:00)：上交 40.00"_s}},
    {"a first count that starts from a float",
     {{u"JB1"_s, 100, 10000, 9800, -200, 5000, 4800, {}}},
     {u"JB1 (2024-03-07 09:00:00)：上班留存 1.00，上次留存备用金 0.00"_s}},
    {"a broken chain",
     {{u"JB1"_s, 0, 10000, 9800, -200, 5000, 4800, {}}, {u"JB2"_s, 4000, 8000, 8000, 0, 0, 8000, {}}},
     {u"JB2 (2024-03-07 21:00:00)：上班留存 40.00，上次留存备用金 50.00"_s}},
};

class CashCheck : public ::testing::TestWithParam<CountCase> {};

TEST_P(CashCheck, NamesEachCountThatDoesNotAddUp)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    // One time per count, so a case holds at most two counts.
    const QDateTime times[] = {at(2024, 3, 7, 9), at(2024, 3, 7, 21)};
    int i = 0;
    for (const CashCountRow& c : GetParam().counts) {
        // The handover record carrying the count's id goes in before its count.
        ASSERT_TRUE(f.db->insertHandoverRecord({c.id, times[i++], {}, {}, u"小王"_s, {}, {}, {}, {}}));
        ASSERT_TRUE(f.db->insertCashCount(c));
    }
    const BookCheck check = checkBooks(*f.db, at(2024, 3, 8));
    // On a wrong count every mismatch line is printed.
    ASSERT_EQ(check.cashMismatches.size(), GetParam().found.size()) << check.cashMismatches.join(u'\n').toStdString();
    for (qsizetype n = 0; n < check.cashMismatches.size(); ++n)
        EXPECT_TRUE(check.cashMismatches[n].startsWith(GetParam().found[n])) << check.cashMismatches[n].toStdString();
    const QString report = bookCheckReport(check).join(u'\n');
    EXPECT_TRUE(report.contains(GetParam().found.isEmpty() ? u"5 交班现金清点前后相接、差额相符：正确"_s
                                                           : u"5 交班现金清点前后相接、差额相符：不符"_s))
        << report.toStdString();
}

// Test names may hold only letters, digits and underscores, so spaces become underscores and
// hyphens are dropped, e.g. "a handed-in sum" becomes a_handedin_sum.
INSTANTIATE_TEST_SUITE_P(Counts, CashCheck, ::testing::ValuesIn(kCountCases), [](const auto& param) {
    std::string name = param.param.label;
    std::replace(name.begin(), name.end(), ' ', '_');
    std::erase(name, '-');
    return name;
});

} // namespace
} // namespace tavrin
