/*
 * Fills a fresh shop database with the demo data and checks that it looks like a cafe after a week
 * of trading. That means enough articles of several types, two staff with a shift on duty,
 * fourteen handover records with a full snapshot behind the last one, a week of sales, end-of-week
 * stock levels and books that add up. Each test starts from its own freshly filled database from
 * SetUp, which keeps the report lines the fill printed.
 */
#include "demo/demoshop.h"
#include "maintenance/bookcheck.h"
#include "store/clock.h"
#include "store/numbertext.h"
#include "testsupport.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

class DemoShop : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fillDemoShop(*f.db, &report));
        articles = f.db->articles();
    }
    ShopFixture f;
    FixedClock clock{at(2026, 12, 13, 15, 30, 0)};
    QStringList report;
    QList<Article> articles;
};

TEST_F(DemoShop, IsAWorkingCafe)
{
    EXPECT_GE(articles.size(), 35);
    QSet<QString> types;
    for (const Article& a : articles)
        types.insert(a.type);
    EXPECT_GE(types.size(), 5);
    EXPECT_EQ(f.db->staff().size(), 2);
    // The person on duty can log in with the password the command printed, and the current shift
    // points at the last handover record, whose snapshot covers every article.
    const auto shift = f.db->currentShift();
    ASSERT_TRUE(shift);
    EXPECT_TRUE(report.join(u'\n').contains(shift->onDuty));
    // The two demo staff have fixed passwords; the one on duty is read from the shift, so either
    // case is covered.
    const QString password = shift->onDuty == u"小王"_s ? u"1111"_s : u"2222"_s;
    EXPECT_TRUE(f.db->verifyStaffPassword(shift->onDuty, password));
    const auto last = f.db->handoverRecord(shift->handoverId);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->time, at(2026, 12, 13, 8, 0, 0));
    // The wide range takes in every record; fourteen matches the handover count that checkBooks
    // reports below.
    EXPECT_EQ(f.db->handoverRecords({at(2000, 1, 1), at(2100, 1, 1)}).size(), 14);
    EXPECT_EQ(f.db->snapshots(shift->handoverId).size(), articles.size());
    EXPECT_FALSE(f.db->sales({last->time.addDays(-8), last->time}).isEmpty());
}

TEST_F(DemoShop, EndsTheWeekAsARealShopWould)
{
    int belowWarning = 0;
    int soldOutAtTheBar = 0;
    int boughtAboveItsPrice = 0;
    for (const Article& a : articles) {
        const double cost = readNumber(a.purchasePrice);
        EXPECT_GT(cost, 0) << a.name.toStdString();
        if (cost > readNumber(a.price))
            ++boughtAboveItsPrice;
        // Warehouse plus bar at or below the warning level counts as low, so an article exactly at
        // the level counts too.
        if (readNumber(a.warehouse) + readNumber(a.bar) <= readNumber(a.warning))
            ++belowWarning;
        if (readNumber(a.bar) == 0)
            ++soldOutAtTheBar;
    }
    EXPECT_GE(belowWarning, 2);
    EXPECT_GE(soldOutAtTheBar, 1);
    // The demo must hold exactly one article bought above its selling price; none or two fails.
    EXPECT_EQ(boughtAboveItsPrice, 1);
}

TEST_F(DemoShop, ItsBooksAddUp)
{
    const BookCheck check = checkBooks(*f.db, Clock::now());
    // On failure the check's report lines are printed to show which figures disagree.
    EXPECT_TRUE(check.addsUp()) << bookCheckReport(check).join(u'\n').toStdString();
    EXPECT_EQ(check.handovers, 14);
}

} // namespace
} // namespace tavrin
