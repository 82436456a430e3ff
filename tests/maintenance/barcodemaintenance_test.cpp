// The barcodes in the shop's maintenance: the check of the books and the data initialisation.
#include "maintenance/bookcheck.h"
#include "maintenance/initialisation.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "store/shopfolder.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

class BarcodeMaintenance : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.db);
        // Keeps the article id so one code points at a real article.
        cola = db().insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 5, {}, {}});
        ASSERT_TRUE(db().addBarcode(u"6901234567892"_s, cola));
    }
    ShopDatabase& db() { return *f.db; }
    ShopFixture f;
    FixedClock clock{at(2024, 3, 8, 9)};
    qint64 cola = 0;
};

TEST_F(BarcodeMaintenance, TheCheckOfTheBooksNamesCodesOfNoArticle)
{
    // With only the valid code the check adds up.
    EXPECT_TRUE(checkBooks(db(), at(2024, 3, 8)).addsUp());
    // Points seven past the one article inserted here; the test expects no article there.
    ASSERT_TRUE(db().addBarcode(u"ABC-1"_s, cola + 7));
    const BookCheck check = checkBooks(db(), at(2024, 3, 8));
    EXPECT_FALSE(check.addsUp());
    const QString report = bookCheckReport(check).join(u'\n');
    EXPECT_TRUE(report.contains(u"条码 ABC-1（商品ID "_s + QString::number(cola + 7) + u"） 指向不存在的商品"_s))
        << report.toStdString();
    // Only the dangling code is reported, not the valid one.
    EXPECT_FALSE(report.contains(u"6901234567892"_s));
}

TEST_F(BarcodeMaintenance, TheArticlesBoxEmptiesTheCodesAndTheOthersKeepThem)
{
    InitialisationChoice sales;
    sales.sales = true;
    // Initialising sales alone keeps the codes.
    ASSERT_TRUE(initialiseData(db(), ShopFolder(f.dir.path()), sales).done);
    EXPECT_EQ(db().articleOfBarcode(u"6901234567892"_s), cola);

    InitialisationChoice articles;
    articles.articles = true;
    ASSERT_TRUE(initialiseData(db(), ShopFolder(f.dir.path()), articles).done);
    // Initialising articles removes the code, which then maps to 0; the books still add up,
    // leaving no dangling code.
    EXPECT_EQ(db().articleOfBarcode(u"6901234567892"_s), 0);
    EXPECT_TRUE(checkBooks(db(), at(2024, 3, 8)).addsUp());
}

} // namespace
} // namespace tavrin
