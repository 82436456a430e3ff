// Selling and counting by scanning: a scanner types a code fast and ends with Enter.
#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "shellfixture.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// 可乐 (bar 10) with two codes, 薯片 (bar 2) with one, 红牛 with none.
class CounterScan : public ::testing::Test {
protected:
    // Each test starts with three articles of price 3, two codes for 可乐 and one for 薯片, a
    // logged-in user, and the widgets taken from the fixture's window; an ASSERT failing here
    // skips the test body.
    void SetUp() override
    {
        ShopDatabase& db = *f.context->db;
        cola = add(u"饮料"_s, u"可乐"_s, 10);
        chips = add(u"零食"_s, u"薯片"_s, 2);
        bull = add(u"饮料"_s, u"红牛"_s, 5);
        ASSERT_TRUE(db.addBarcode(u"6908523010107"_s, cola));
        ASSERT_TRUE(db.addBarcode(u"6908523010114"_s, cola));
        ASSERT_TRUE(db.addBarcode(u"6908523010244"_s, chips));
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        desk = f.window().counter();
        sale = f.window().salePanel();
        count = f.window().countPanel();
        goods = f.window().goodsList();
        // The quick search prepares its index at the first key it gets: not the scanner's concern.
        QTest::keyClicks(desk->searchBox(), u"k"_s);
        QTest::keyClick(desk->searchBox(), Qt::Key_Escape);
    }
    qint64 add(const QString& type, const QString& name, qint64 bar)
    {
        // The "3" field is the piece price: three 可乐 make the 9.0 due checked below.
        const qint64 id = f.context->db->insertArticle({type, name, u"3"_s, 0, {}, {}});
        // Sets the bar stock to the given count with nothing sold, so 薯片 holds 2 pieces and the
        // stock check has a limit.
        f.context->db->setBarAndSold(id, bar, 0);
        return id;
    }
    // Finds the article's row by comparing the list's id column with the id as text; returns -1
    // when no row matches.
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < goods->rows()->rowCount(); ++r)
            if (goods->rows()->cell(r, goods::id) == QString::number(id))
                return r;
        return -1;
    }
    // A scanner types into the widget: every character at once, then Enter; a person waits between keys.
    static void scan(QWidget* into, const QString& code, int delayMs = -1)
    {
        // A delay of -1 keeps QTest's default key delay; a positive one gives the gaps that make
        // the keys look hand typed.
        QTest::keyClicks(into, code, Qt::NoModifier, delayMs);
        QTest::keyClick(into, Qt::Key_Return, Qt::NoModifier, delayMs);
    }
    // Cart ids in cart order, so one article scanned twice must still give a single entry.
    QList<qint64> cartIds() const
    {
        QList<qint64> ids;
        for (const CartLine& l : desk->cart())
            ids << l.id;
        return ids;
    }

    // Owns the database, session and window; the pointers below point into that window and are not
    // owned.
    ShellFixture f;
    CounterDesk* desk = nullptr;
    SalePanel* sale = nullptr;
    CountPanel* count = nullptr;
    TextList* goods = nullptr;
    qint64 cola = 0, chips = 0, bull = 0;
};

TEST_F(CounterScan, AScanPutsTheArticleIntoTheCartWithTheQuantityBoxsPieces)
{
    MessageRecorder messages;
    // The quantity box gives the pieces for the first scan: 2 here.
    sale->quantity->setEditText(u"2"_s);
    scan(desk->searchBox(), u"6908523010107"_s);
    // On failure, prints the messages, the quantity box and the search text to show where the scan
    // went.
    ASSERT_EQ(cartIds(), QList<qint64>({cola}))
        << messages.texts().join(u"|"_s).toStdString() << " q=" << sale->quantity->currentText().toStdString()
        << " s=" << desk->searchBox()->text().toStdString();
    EXPECT_EQ(desk->cart().first().quantity, u"2"_s);
    // A sold scan clears the search box so the next code starts fresh.
    EXPECT_TRUE(desk->searchBox()->text().isEmpty());
    // The other code of the same article, again: its line gets one piece more.
    scan(desk->searchBox(), u"6908523010114"_s);
    EXPECT_EQ(cartIds(), QList<qint64>({cola}));
    EXPECT_EQ(desk->cart().first().quantity, u"3"_s);
    // Three pieces at 3 each make 9.0.
    EXPECT_EQ(sale->due->text().toDouble(), 9.0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST_F(CounterScan, TheStockCheckHoldsForAScan)
{
    MessageRecorder messages;
    // Asking for 3 while the bar holds 2 must be refused before anything enters the cart.
    sale->quantity->setEditText(u"3"_s);
    scan(desk->searchBox(), u"6908523010244"_s);
    EXPECT_TRUE(desk->cart().isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(u"该商品吧台存货不足"_s)) << messages.texts().first().toStdString();
}

TEST_F(CounterScan, TypingSlowlyKeepsTheSearch)
{
    MessageRecorder messages;
    // With 70 ms between keys the input stays a search: Enter neither sells nor complains.
    scan(desk->searchBox(), u"6908523010107"_s, 70);
    EXPECT_TRUE(desk->cart().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(CounterScan, AnUnknownCodeIsNamedAndInBossModeOfferedForTheSelectedArticle)
{
    MessageRecorder messages;
    scan(desk->searchBox(), u"4006381333931"_s);
    // Outside boss mode the unknown code is only reported.
    EXPECT_EQ(messages.texts(), QStringList({u"未知条码：4006381333931"_s}));
    EXPECT_TRUE(desk->cart().isEmpty());

    messages.clear();
    f.context->session.bossMode = true;
    goods->selectRow(rowOf(bull));
    // Answers Yes to the question in advance, which assigns the code to the selected 红牛.
    messages.answerWith(QMessageBox::Yes);
    scan(desk->searchBox(), u"4006381333931"_s);
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(u"未知条码：4006381333931"_s));
    EXPECT_TRUE(messages.texts().first().contains(u"红牛"_s));
    // The database lookup shows that the Yes answer stored the code.
    EXPECT_EQ(f.context->db->articleOfBarcode(u"4006381333931"_s), bull);
}

TEST_F(CounterScan, CountingByScanningEachPiece)
{
    MessageRecorder messages;
    desk->startCounting();
    ASSERT_TRUE(desk->counting());
    // While counting, the first scan selects the article's row and counts one piece instead of
    // selling.
    scan(desk->searchBox(), u"6908523010107"_s);
    EXPECT_EQ(goods->currentRow(), rowOf(cola));
    EXPECT_EQ(count->counted->text(), u"1"_s);
    // The further pieces are scanned while the count box has the focus.
    for (int piece = 2; piece <= 4; ++piece)
        scan(count->counted, u"6908523010107"_s);
    EXPECT_EQ(count->counted->text(), u"4"_s);
    EXPECT_TRUE(desk->cart().isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST_F(CounterScan, AScanWhileNoTextBoxHasTheFocusSells)
{
    MessageRecorder messages;
    // The window must be shown and active, or setFocus would not give the list real focus.
    f.window().show();
    QApplication::setActiveWindow(&f.window());
    goods->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), goods);
    scan(goods, u"6908523010107"_s);
    EXPECT_EQ(cartIds(), QList<qint64>{cola});
    // Typed slowly, the same keys are no scan.
    goods->setFocus();
    // At 80 ms per key the 薯片 code is not taken as a scan, so the cart keeps only 可乐 and no
    // message appears.
    scan(goods, u"6908523010244"_s, 80);
    EXPECT_EQ(cartIds(), QList<qint64>{cola});
    EXPECT_TRUE(messages.texts().isEmpty());
}

} // namespace
} // namespace tavrin
