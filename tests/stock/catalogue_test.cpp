/*
 * Tests the catalogue rules that turn the article form into stored articles. They cover adding
 * with its ordered checks and messages, editing the selling data of an existing article, reading
 * prices by their leading number, and deleting only articles without stock. Each fixture test
 * starts from a shop holding 可乐, added through addArticle, and fault hooks on the database fail a
 * named statement to reach the Failed result. The price-box and pack-size text helpers are tested
 * alone.
 */
#include "stock/catalogue.h"
#include "store/shopdatabase.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A complete form; spec 24 and remark 7 let the tests see both fields stored.
ArticleForm form(const QString& type, const QString& name, const QString& price = u"3.00"_s,
                 const QString& warning = u"5"_s)
{
    return {type, name, price, warning, u"24"_s, u"7"_s};
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(addArticle(*f.db, form(u"饮料"_s, u"可乐"_s)), CatalogueResult::Done); }
    ShopFixture f;
};

TEST_F(Catalogue, AddStoresTheFormAndLeavesStockAtItsDefaults)
{
    // The price 3.00 is stored as 3, and the stock fields start at 0.
    const auto a = f.db->articleByTypeAndName(u"饮料"_s, u"可乐"_s);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->price, u"3"_s);
    EXPECT_EQ(a->warning, u"5"_s);
    EXPECT_EQ(a->spec, u"24"_s);
    EXPECT_EQ(a->remark, u"7"_s);
    EXPECT_EQ(a->warehouse, u"0"_s);
    EXPECT_EQ(a->bar, u"0"_s);
    EXPECT_EQ(a->purchasePrice, u"0"_s);
}

TEST_F(Catalogue, AddChecksInOrder)
{
    struct Case {
        ArticleForm form;
        CatalogueResult expected;
        QString message;
    };
    // Each case fills one more field, so the result shows which check comes first. The order is
    // type, name, price and warning left empty, then a price or warning that is no number, then a
    // duplicate. A price that is no number reuses the empty-price message. Only the three Done
    // cases add articles, so with cola there are 4.
    const Case cases[] = {
        {form({}, {}, {}, {}), CatalogueResult::TypeEmpty, u"类型不能为空！"_s},
        {form(u"饮料"_s, {}, {}, {}), CatalogueResult::NameEmpty, u"商品名称不能为空！"_s},
        {form(u"饮料"_s, u"雪碧"_s, {}, {}), CatalogueResult::PriceEmpty, u"请预设出售商品的单价！"_s},
        {form(u"饮料"_s, u"雪碧"_s, u"3"_s, {}), CatalogueResult::WarningEmpty, u"请输入单件库存最低警告数量！"_s},
        {form(u"饮料"_s, u"雪碧"_s, u"三元"_s), CatalogueResult::PriceNotANumber, u"请预设出售商品的单价！"_s},
        {form(u"饮料"_s, u"雪碧"_s, u"3"_s, u"五"_s), CatalogueResult::WarningNotANumber,
         u"库存警告数量必须是数字，请重新输入！"_s},
        {form(u"饮料"_s, u"可乐"_s), CatalogueResult::Duplicate, u"此商品名已存在,请重新输入！"_s},
        // Another type, or a name that differs in its blanks, is another article.
        {form(u"零食"_s, u"可乐"_s), CatalogueResult::Done, {}},
        {form(u"饮料"_s, u" 可乐"_s), CatalogueResult::Done, {}},
        {form(u"饮料 "_s, u"可乐"_s), CatalogueResult::Done, {}},
    };
    for (const Case& c : cases) {
        const CatalogueResult result = addArticle(*f.db, c.form);
        EXPECT_EQ(result, c.expected) << c.form.type.toStdString() << "/" << c.form.name.toStdString();
        EXPECT_EQ(addMessage(result), c.message);
    }
    EXPECT_EQ(f.db->articles().size(), 4);
}

TEST_F(Catalogue, AFailedInsertIsReported)
{
    // With the insert failing, Failed is returned and the catalogue still holds only cola.
    f.db->setFaultHook([](QStringView op) { return op == u"insertArticle"; });
    EXPECT_EQ(addArticle(*f.db, form(u"饮料"_s, u"雪碧"_s)), CatalogueResult::Failed);
    EXPECT_EQ(addMessage(CatalogueResult::Failed), u"添加失败."_s);
    f.db->setFaultHook({});
    EXPECT_EQ(f.db->articles().size(), 1);
}

TEST_F(Catalogue, EditChangesTheSellingDataOnly)
{
    const qint64 id = f.db->articles().first().id;
    // editArticle ignores the form's type and name: 零食/别的 leaves cola as it was, while price,
    // warning, pack text and remark change, and 3.50 is stored as 3.5. The edit messages differ
    // from the add messages for the same result.
    EXPECT_EQ(editArticle(*f.db, id, {{}, {}, {}, u"5"_s, {}, {}}), CatalogueResult::PriceEmpty);
    EXPECT_EQ(editMessage(CatalogueResult::PriceEmpty), u"请输入预售商品的单价！"_s);
    EXPECT_EQ(editArticle(*f.db, id, {{}, {}, u"3"_s, {}, {}, {}}), CatalogueResult::WarningEmpty);
    EXPECT_EQ(editMessage(CatalogueResult::WarningEmpty), u"请输入商品最低警告数量！"_s);
    EXPECT_EQ(editArticle(*f.db, id, {{}, {}, u"3"_s, u"x"_s, {}, {}}), CatalogueResult::WarningNotANumber);
    ASSERT_EQ(editArticle(*f.db, id, {u"零食"_s, u"别的"_s, u"3.50"_s, u"8"_s, u"24\\6"_s, u"2"_s}),
              CatalogueResult::Done);
    EXPECT_EQ(editMessage(CatalogueResult::Done), u"修改成功！"_s);
    const Article a = f.db->article(id).value();
    EXPECT_EQ(a.type, u"饮料"_s);
    EXPECT_EQ(a.name, u"可乐"_s);
    EXPECT_EQ(a.price, u"3.5"_s);
    EXPECT_EQ(a.warning, u"8"_s);
    EXPECT_EQ(a.spec, u"24\\6"_s);
    EXPECT_EQ(a.remark, u"2"_s);
    // A hook that fails every statement makes the edit fail.
    f.db->setFaultHook([](QStringView) { return true; });
    EXPECT_EQ(editArticle(*f.db, id, {{}, {}, u"3"_s, u"8"_s, {}, {}}), CatalogueResult::Failed);
    EXPECT_EQ(editMessage(CatalogueResult::Failed), u"修改失败！"_s);
    f.db->setFaultHook({});
}

TEST(CatalogueTexts, PriceBoxAndPackSizes)
{
    // The leading number with two decimals; a text without one stays for the save to refuse.
    const std::pair<QString, QString> prices[] = {
        {u"3"_s, u"3.00"_s},        {u"2.5"_s, u"2.50"_s}, {u""_s, u""_s},         {u"abc"_s, u"abc"_s},
        {u"1.005"_s, u"1.01"_s},    {u"3元"_s, u"3.00"_s}, {u"3 元"_s, u"3.00"_s}, {u"3。5"_s, u"3.50"_s},
        {u"３．５元"_s, u"3.50"_s}, {u"元3"_s, u"元3"_s},  {u"。"_s, u"。"_s}};
    for (const auto& [typed, shown] : prices)
        EXPECT_EQ(priceBoxText(typed), shown) << typed.toStdString();
    // withPackSize joins spec and pack size with a backslash, even when spec is empty.
    EXPECT_EQ(withPackSize(u"24"_s, u"12"_s), u"24\\12"_s);
    EXPECT_EQ(withPackSize({}, u"6"_s), u"\\6"_s);
}

// A price is read by its leading number, as the price box shows it; a text without one is refused
// with the message of an empty price, never stored as 0.
TEST_F(Catalogue, APriceIsReadByItsLeadingNumber)
{
    const std::pair<QString, QString> stored[] = {
        {u"3元"_s, u"3"_s}, {u"3 元"_s, u"3"_s}, {u"3。5"_s, u"3.5"_s}, {u"12.5元/瓶"_s, u"12.5"_s}, {u" 4"_s, u"4"_s}};
    int n = 0;
    for (const auto& [typed, price] : stored) {
        const QString name = u"雪碧"_s + QString::number(++n);
        ASSERT_EQ(addArticle(*f.db, form(u"饮料"_s, name, typed)), CatalogueResult::Done) << typed.toStdString();
        EXPECT_EQ(f.db->articleByTypeAndName(u"饮料"_s, name)->price, price) << typed.toStdString();
    }
    const qint64 id = f.db->articles().first().id;
    // Texts with no leading number are refused by both add and edit, and the earlier price 3 is
    // kept.
    for (const QString& typed : {u"三元"_s, u"元3"_s, u"。"_s, u"-"_s, u"免费"_s}) {
        EXPECT_EQ(addArticle(*f.db, form(u"饮料"_s, u"芬达"_s, typed)), CatalogueResult::PriceNotANumber)
            << typed.toStdString();
        EXPECT_EQ(editArticle(*f.db, id, {{}, {}, typed, u"5"_s, {}, {}}), CatalogueResult::PriceNotANumber)
            << typed.toStdString();
    }
    EXPECT_EQ(editMessage(CatalogueResult::PriceNotANumber), u"请输入预售商品的单价！"_s);
    EXPECT_FALSE(f.db->articleByTypeAndName(u"饮料"_s, u"芬达"_s));
    EXPECT_EQ(f.db->article(id)->price, u"3"_s);
    // Edit reads 4。5元 as 4.5.
    ASSERT_EQ(editArticle(*f.db, id, {{}, {}, u"4。5元"_s, u"5"_s, {}, {}}), CatalogueResult::Done);
    EXPECT_EQ(f.db->article(id)->price, u"4.5"_s);
}

TEST_F(Catalogue, EditingAnArticleDeletedMeanwhileFails)
{
    const qint64 id = f.db->articles().first().id;
    ASSERT_EQ(deleteArticle(*f.db, id), Deletion::Deleted);
    // Editing an id that no longer exists returns Failed, and the catalogue stays empty.
    const CatalogueResult result = editArticle(*f.db, id, {{}, {}, u"3"_s, u"8"_s, {}, {}});
    EXPECT_EQ(result, CatalogueResult::Failed);
    EXPECT_EQ(editMessage(result), u"修改失败！"_s);
    EXPECT_TRUE(f.db->articles().isEmpty());
}

TEST_F(Catalogue, OnlyStockKeepsAnArticle)
{
    struct Case {
        qint64 warehouse, bar, sold;
        Deletion expected;
    };
    // Deletion depends only on the pieces in warehouse plus bar. Sold pieces do not count, and a
    // total of 0 or below deletes, as 2 + (−2) shows.
    const Case cases[] = {
        {0, 0, 0, Deletion::Deleted},  {0, 0, 5, Deletion::Deleted}, // sold in this shift
        {-3, 0, 0, Deletion::Deleted},                               // a negative total
        {2, -2, 0, Deletion::Deleted}, {0, 1, 0, Deletion::HasStock}, {1, 0, 0, Deletion::HasStock},
    };
    // Each case adds 测试/删 again; an article refused for stock is emptied and deleted, so the next
    // add is not a duplicate.
    for (const Case& c : cases) {
        ASSERT_EQ(addArticle(*f.db, form(u"测试"_s, u"删"_s)), CatalogueResult::Done);
        const qint64 id = f.db->articleByTypeAndName(u"测试"_s, u"删"_s)->id;
        ASSERT_TRUE(f.db->setTransfer(id, c.warehouse, 0, c.bar));
        ASSERT_TRUE(f.db->setBarAndSold(id, c.bar, c.sold));
        EXPECT_EQ(deleteArticle(*f.db, id), c.expected) << c.warehouse << "+" << c.bar;
        EXPECT_EQ(f.db->article(id).has_value(), c.expected == Deletion::HasStock);
        if (c.expected == Deletion::HasStock) {
            ASSERT_TRUE(f.db->setTransfer(id, 0, 0, 0));
            ASSERT_EQ(deleteArticle(*f.db, id), Deletion::Deleted);
        }
    }
    EXPECT_TRUE(deletionAllowed(u"0.5"_s, u"0.4"_s)); // whole: 0
    // One piece in the warehouse blocks deletion even with an empty bar text.
    EXPECT_FALSE(deletionAllowed(u"1"_s, u""_s));
}

} // namespace
} // namespace tavrin
