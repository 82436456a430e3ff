// Which texts are barcodes, and attaching a code to an article.
#include "demo/demoshop.h"
#include "stock/articlewindows.h"
#include "stock/barcodes.h"
#include "stock/catalogue.h"
#include "store/shopdatabase.h"
#include "testsupport.h"
#include "ui/messagebox.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// One barcode text and whether barcodeProblem must accept it.
struct CodeCase {
    const char* code;
    bool accepted;
};

class BarcodeRules : public ::testing::TestWithParam<CodeCase> {};

// barcodeProblem gives no value for an accepted code and a reason otherwise; the reason is printed
// when a case fails.
TEST_P(BarcodeRules, CheckDigitsOfEanAndUpcAndFreeCodes)
{
    const QString code = QString::fromUtf8(GetParam().code);
    const auto problem = barcodeProblem(code);
    EXPECT_EQ(!problem.has_value(), GetParam().accepted) << problem.value_or(u"accepted"_s).toStdString();
}

// The EAN-13 check digit follows the standard. Weights 1 and 3 alternate over the first 12 digits
// of 4006381333931, giving a sum of 89, and 10 − 9 = 1 is its last digit. Ending it in 2, or
// swapping the last two digits of 6901234567892, breaks the check. Codes of 8 and 12 digits are
// checked the same way, while other lengths are free. A free code is refused when it is empty,
// longer than 32 characters, or holds a blank, a tab or Chinese characters.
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

// Two articles of one type with no codes; their ids are kept so codes can be attached to them.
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

// attachBarcode gives nothing on success and a refusal text otherwise. Attaching a code to its own
// article again is not refused, while giving it to tea names cola by type and name and stores
// nothing.
TEST_F(AttachingCodes, ACodeOfAnotherArticleIsRefusedNamingIt)
{
    EXPECT_FALSE(attachBarcode(*f.db, u"6901234567892"_s, cola));
    EXPECT_FALSE(attachBarcode(*f.db, u"6901234567892"_s, cola)) << "attaching it again changes nothing";
    const auto refused = attachBarcode(*f.db, u"6901234567892"_s, tea);
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->contains(u"饮料 可乐"_s)) << refused->toStdString();
    EXPECT_EQ(f.db->barcodesOf(tea), QStringList());
    // A wrong check digit is a refusal too; tea's codes still read as an empty list.
    EXPECT_TRUE(attachBarcode(*f.db, u"6901234567893"_s, tea)) << "a wrong check digit";
    EXPECT_EQ(f.db->barcodesOf(tea), QStringList());
}

TEST_F(AttachingCodes, TheArticleWindowAddsScannedCodesAndRefusesAnotherArticlesCode)
{
    ASSERT_TRUE(attachBarcode(*f.db, u"6901234567892"_s, cola) == std::nullopt);
    // The window is built from tea's catalogue row, found by its id column.
    const QList<QStringList> rows = catalogueRows(f.db->articles());
    QStringList teaRow;
    for (const QStringList& row : rows)
        if (row.value(catalogue::id) == QString::number(tea))
            teaRow = row;
    MessageRecorder messages;
    EditArticleWindow window(*f.db, teaRow);
    // A scanner types the code and Enter: the code is stored at once, the window stays open.
    QTest::keyClicks(window.codeBox(), u"96385074"_s);
    QTest::keyClick(window.codeBox(), Qt::Key_Return);
    // result stays 0, so the scanner's Enter stored the code without closing the dialog.
    EXPECT_EQ(window.result(), 0);
    ASSERT_EQ(window.codeList()->count(), 1);
    EXPECT_EQ(f.db->articleOfBarcode(u"96385074"_s), tea);
    // Cola's code is refused, naming cola.
    QTest::keyClicks(window.codeBox(), u"6901234567892"_s);
    window.findChild<QPushButton*>(u"添加条码"_s)->click();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(u"可乐"_s));
    EXPECT_EQ(window.codeList()->count(), 1);
    window.codeList()->setCurrentRow(0);
    window.findChild<QPushButton*>(u"删除条码"_s)->click();
    EXPECT_EQ(window.codeList()->count(), 0);
    // Deleting the list line also removes the stored code; articleOfBarcode gives 0 for a code
    // that no article holds.
    EXPECT_EQ(f.db->articleOfBarcode(u"96385074"_s), 0);
}

// A new article and its codes are stored together or not at all, on both stores.
class NewArticleCodes : public test::EitherStore {};

// Cola holds a valid code first, so a case can clash with it. Every case must leave neither 雪碧 nor
// its two good codes stored, whether the refusal comes from the clash, the check digit or a
// failing addBarcode statement.
TEST_P(NewArticleCodes, AreStoredWithTheArticleOrNotAtAll)
{
    const qint64 cola = db().insertArticle({u"饮料"_s, u"可乐"_s, u"3"_s, 0, {}, {}});
    ASSERT_TRUE(attachBarcode(db(), u"6901234567892"_s, cola) == std::nullopt);
    const ArticleForm sprite{u"饮料"_s, u"雪碧"_s, u"3"_s, u"5"_s, u"24"_s, {}};
    const QStringList mine{u"96385074"_s, u"SP-1"_s};
    struct Case {
        const char* label;
        QStringList codes;
        QString faultAt; // a statement that fails
        CatalogueResult expected;
        QString refusalNames;
    };
    const Case cases[] = {
        {"another article's code",
         mine + QStringList{u"6901234567892"_s},
         {},
         CatalogueResult::CodeRefused,
         u"饮料 可乐"_s},
        {"a wrong check digit",
         mine + QStringList{u"6901234567893"_s},
         {},
         CatalogueResult::CodeRefused,
         u"6901234567893"_s},
        {"a code that cannot be stored", mine, u"addBarcode"_s, CatalogueResult::Failed, {}},
    };
    for (const Case& c : cases) {
        QString refusal;
        // An empty faultAt fails nothing; the hook is cleared right after the call so the checks
        // read normally.
        db().setFaultHook([&c](QStringView op) { return !c.faultAt.isEmpty() && op == c.faultAt; });
        EXPECT_EQ(addArticle(db(), sprite, c.codes, &refusal), c.expected) << c.label;
        db().setFaultHook({});
        EXPECT_TRUE(refusal.contains(c.refusalNames)) << c.label << ": " << refusal.toStdString();
        EXPECT_FALSE(db().articleByTypeAndName(u"饮料"_s, u"雪碧"_s)) << c.label;
        EXPECT_EQ(db().articleOfBarcode(u"96385074"_s), 0) << c.label;
        EXPECT_EQ(db().articleOfBarcode(u"SP-1"_s), 0) << c.label;
    }
    // The same code twice is one code.
    ASSERT_EQ(addArticle(db(), sprite, mine + QStringList{u"SP-1"_s}), CatalogueResult::Done);
    const auto added = db().articleByTypeAndName(u"饮料"_s, u"雪碧"_s);
    ASSERT_TRUE(added);
    EXPECT_EQ(db().barcodesOf(added->id), (QStringList{u"96385074"_s, u"SP-1"_s}));
    // Deleting it deletes its codes.
    ASSERT_EQ(deleteArticle(db(), added->id), Deletion::Deleted);
    EXPECT_EQ(db().articleOfBarcode(u"SP-1"_s), 0);
}

// Every NewArticleCodes test runs once on the file store and once on the server store.
INSTANTIATE_TEST_SUITE_P(BothStores, NewArticleCodes, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

// Unlike the edit window, this window only lists scanned codes and stores them together with the
// article on 保存.
TEST_F(AttachingCodes, TheNewArticleWindowKeepsScannedCodesUntilTheArticleIsSaved)
{
    ASSERT_TRUE(attachBarcode(*f.db, u"6901234567892"_s, cola) == std::nullopt);
    MessageRecorder messages;
    AddArticleWindow window(*f.db, {u"饮料"_s});
    window.nameBox()->setText(u"雪碧"_s);
    window.priceBox()->setText(u"3"_s);
    // A scanner's Enter adds the code to the list; the article is not saved by it.
    for (const QString& code : {u"96385074"_s, u"SP-1"_s, u"96385074"_s}) {
        QTest::keyClicks(window.codeBox(), code);
        QTest::keyClick(window.codeBox(), Qt::Key_Return);
    }
    EXPECT_EQ(window.result(), 0);
    EXPECT_FALSE(f.db->articleByTypeAndName(u"饮料"_s, u"雪碧"_s));
    ASSERT_EQ(window.codeList()->count(), 2) << "the same code twice is one line";
    EXPECT_EQ(f.db->articleOfBarcode(u"96385074"_s), 0) << "stored only with the article";
    // Cola's code and a wrong check digit are refused, the first naming cola.
    for (const QString& code : {u"6901234567892"_s, u"6901234567893"_s}) {
        QTest::keyClicks(window.codeBox(), code);
        window.findChild<QPushButton*>(u"添加条码"_s)->click();
        window.codeBox()->clear();
    }
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().at(0).contains(u"饮料 可乐"_s)) << messages.texts().at(0).toStdString();
    EXPECT_TRUE(messages.texts().at(1).contains(u"校验位"_s)) << messages.texts().at(1).toStdString();
    EXPECT_EQ(window.codeList()->count(), 2);
    // 删除条码 without a selection says so; with one it takes the code off the list.
    window.codeList()->setCurrentRow(-1);
    window.findChild<QPushButton*>(u"删除条码"_s)->click();
    EXPECT_EQ(messages.texts().size(), 3);
    window.codeList()->setCurrentRow(1);
    window.findChild<QPushButton*>(u"删除条码"_s)->click();
    ASSERT_EQ(window.codeList()->count(), 1);

    // Meanwhile another program gives the remaining code to tea: the save is refused, nothing stored.
    ASSERT_TRUE(f.db->addBarcode(u"96385074"_s, tea));
    messages.clear();
    window.findChild<QPushButton*>(u"保存"_s)->click();
    EXPECT_NE(window.result(), QDialog::Accepted);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().contains(u"冰红茶"_s)) << messages.texts().first().toStdString();
    EXPECT_FALSE(f.db->articleByTypeAndName(u"饮料"_s, u"雪碧"_s));
    EXPECT_EQ(window.codeList()->currentRow(), 0) << "the refused code is selected for 删除条码";

    // After the selected clashing code is removed and SP-2 is scanned, the list saves, storing
    // only SP-2.
    window.findChild<QPushButton*>(u"删除条码"_s)->click();
    QTest::keyClicks(window.codeBox(), u"SP-2"_s);
    QTest::keyClick(window.codeBox(), Qt::Key_Return);
    window.findChild<QPushButton*>(u"保存"_s)->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    const auto sprite = f.db->articleByTypeAndName(u"饮料"_s, u"雪碧"_s);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(f.db->barcodesOf(sprite->id), QStringList{u"SP-2"_s});
}

// A code scanned into the name or the price box is taken back there and added to the codes; its
// Enter does not save the article.
TEST_F(AttachingCodes, ACodeScannedIntoAnotherBoxGoesToTheCodes)
{
    MessageRecorder messages;
    auto scan = [](QWidget* into, const QString& code) {
        QTest::keyClicks(into, code);
        QTest::keyClick(into, Qt::Key_Return);
    };
    {
        AddArticleWindow add(*f.db, {u"饮料"_s});
        add.show(); // its default button 保存 would take an Enter
        add.nameBox()->setText(u"雪碧"_s);
        add.priceBox()->setText(u"3"_s);
        // Each scan leaves the box with the text it had before, and neither Enter saves the
        // article.
        scan(add.nameBox(), u"96385074"_s);
        scan(add.priceBox(), u"SP-000001"_s);
        EXPECT_EQ(add.nameBox()->text(), u"雪碧"_s);
        EXPECT_EQ(add.priceBox()->text(), u"3"_s);
        EXPECT_NE(add.result(), QDialog::Accepted);
        EXPECT_FALSE(f.db->articleByTypeAndName(u"饮料"_s, u"雪碧"_s));
        ASSERT_EQ(add.codeList()->count(), 2);
        EXPECT_EQ(add.codeList()->item(0)->text(), u"96385074"_s);
    }
    QStringList teaRow;
    for (const QStringList& row : catalogueRows(f.db->articles()))
        if (row.value(catalogue::id) == QString::number(tea))
            teaRow = row;
    EditArticleWindow edit(*f.db, teaRow);
    edit.show();
    // The edit window stores the code at once, and the price box returns to 3.00, the stored price
    // 3 as the box shows it.
    scan(edit.priceBox(), u"96385074"_s);
    EXPECT_EQ(edit.priceBox()->text(), u"3.00"_s);
    EXPECT_NE(edit.result(), QDialog::Accepted);
    EXPECT_EQ(f.db->articleOfBarcode(u"96385074"_s), tea);
    EXPECT_EQ(edit.codeList()->count(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

// fillDemoShop must give each article of type 饮料 or 零食 exactly one 13-character code that
// barcodeProblem accepts. There must be 20 such articles; other types are skipped.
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
