// Which texts are barcodes, and attaching a code to an article.
#include "demo/demoshop.h"
#include "stock/barcodes.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

struct CodeCase {
    const char* code;
    bool accepted;
};

class BarcodeRules : public ::testing::TestWithParam<CodeCase> {};

TEST_P(BarcodeRules, CheckDigitsOfEanAndUpcAndFreeCodes)
{
    const QString code = QString::fromUtf8(GetParam().code);
    const auto problem = barcodeProblem(code);
    EXPECT_EQ(!problem.has_value(), GetParam().accepted) << problem.value_or(u"accepted"_s).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Codes, BarcodeRules,
                         ::testing::Values(
                             // EAN-13
                             CodeCase{"4006381333931", true}, CodeCase{"6901234567892", true},
                             CodeCase{"4006381333932", false}, CodeCase{"6901234567829", false},
                             // EAN-8
                             CodeCase{"96385074", true}, CodeCase{"73513537", true}, CodeCase{"96385075", false},
                             // UPC-A
                             CodeCase{"036000291452", true}, CodeCase{"036000291453", false},
                             // free codes: any other length of digits, letters, symbols, 1 to 32 characters
                             CodeCase{"1", true}, CodeCase{"12345", true}, CodeCase{"12345678901", true},
                             CodeCase{"ABC-123/x", true}, CodeCase{"12345678901234567890123456789012", true},
                             CodeCase{"123456789012345678901234567890123", false}, CodeCase{"", false},
                             CodeCase{"AB C", false}, CodeCase{"可乐123", false}, CodeCase{"AB\tC", false}));

class AttachingCodes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.db);
        cola = f.db->insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
        tea = f.db->insertArticle({u"饮料"_s, u"冰红茶"_s, u"3"_s, 0, {}, {}});
    }
    ShopFixture f;
    qint64 cola = 0;
    qint64 tea = 0;
};

TEST_F(AttachingCodes, ACodeOfAnotherArticleIsRefusedNamingIt)
{
    EXPECT_FALSE(attachBarcode(*f.db, u"6901234567892"_s, cola));
    EXPECT_FALSE(attachBarcode(*f.db, u"6901234567892"_s, cola)) << "attaching it again changes nothing";
    const auto refused = attachBarcode(*f.db, u"6901234567892"_s, tea);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(u"饮料 可乐"_s)) << refused->toStdString();
    EXPECT_EQ(f.db->barcodesOf(tea), QStringList());
    EXPECT_TRUE(attachBarcode(*f.db, u"6901234567893"_s, tea)) << "a wrong check digit";
    EXPECT_EQ(f.db->barcodesOf(tea), QStringList());
}

TEST(DemoShopCodes, DrinksAndSnacksCarryValidEan13Codes)
{
    ShopFixture f;
    ASSERT_TRUE(f.db);
    ASSERT_TRUE(fillDemoShop(*f.db, nullptr));
    int coded = 0;
    for (const Article& a : f.db->articles()) {
        const QStringList codes = f.db->barcodesOf(a.id).value_or(QStringList{u"unread"_s});
        if (a.type != u"饮料"_s && a.type != u"零食"_s)
            continue;
        ASSERT_EQ(codes.size(), 1) << a.name.toStdString();
        EXPECT_EQ(codes.first().size(), 13);
        EXPECT_FALSE(barcodeProblem(codes.first())) << codes.first().toStdString();
        ++coded;
    }
    EXPECT_EQ(coded, 20);
}

} // namespace
} // namespace tavrin
