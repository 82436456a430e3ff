// The demo shop at the counter, sold, attached and counted by a scanner typing into the main
// window: each key 5 ms after the one before, then Enter, as a USB scanner types.
#include "app/appcontext.h"
#include "app/mainwindow.h"
#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "demo/demoshop.h"
#include "store/clock.h"
#include "store/shopdatabase.h"
#include "testsupport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;

namespace tavrin {
namespace {

const QString kCan = u"6908523010107"_s;  // 可乐(罐)
const QString kBull = u"6908523010244"_s; // 红牛

class DemoShopScans : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString home = dir.path();
        for (const QString& folder : {u"skine"_s, u"bak"_s, u"autobak"_s})
            QDir(home).mkpath(folder);
        ASSERT_TRUE(
            ShopDatabase::create(home + u"/bat.mdb"_s, {u"演示网吧"_s, u"小王"_s, at(2026, 12, 6, 8), u"168"_s}));
        {
            const auto db = ShopDatabase::open(home + u"/bat.mdb"_s);
            ASSERT_TRUE(db && fillDemoShop(*db, nullptr));
        }
        context = std::make_unique<AppContext>(home);
        context->settings.write(keys::initialOwnerPassword, u"168"_s);
        context->db = ShopDatabase::open(context->folder.database());
        ASSERT_EQ(context->session.login(*context->db, u"BOSS"_s, u"168"_s), LoginResult::LoggedIn);
        window = std::make_unique<MainWindow>(*context);
        ASSERT_TRUE(window->restore());
        window->applyLoginState();
        window->show();
        QApplication::setActiveWindow(window.get());
        desk = window->counter();
        goods = window->goodsList();
        // The quick search prepares its index at the first key it gets: not the scanner's concern.
        QTest::keyClicks(desk->searchBox(), u"k"_s);
        QTest::keyClick(desk->searchBox(), Qt::Key_Escape);
        goods->setFocus();
    }
    Article article(const QString& code) const
    {
        return context->db->article(context->db->articleOfBarcode(code).value_or(0)).value_or(Article{});
    }
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < goods->rows()->rowCount(); ++r)
            if (goods->rows()->cell(r, goods::id) == QString::number(id))
                return r;
        return -1;
    }
    // A scanner types into whatever has the focus.
    static void scan(const QString& code)
    {
        QWidget* into = QApplication::focusWidget();
        ASSERT_TRUE(into);
        QTest::keyClicks(into, code, Qt::NoModifier, 5);
        QTest::keyClick(into, Qt::Key_Return, Qt::NoModifier, 5);
    }

    // In boss mode an unknown code is offered for the article selected before the scan, and
    // attached when the answer is yes.
    void offersUnknownCodeForTheSelectedArticle(QWidget* focus)
    {
        const qint64 bull = article(kBull).id;
        context->session.enterBossMode();
        goods->selectRow(rowOf(bull));
        focus->setFocus();
        MessageRecorder messages;
        messages.answerWith(QMessageBox::Yes);
        scan(u"4006381333931"_s);
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts().first().startsWith(u"未知条码：4006381333931"_s))
            << messages.texts().first().toStdString();
        EXPECT_TRUE(messages.texts().first().contains(u"红牛"_s)) << messages.texts().first().toStdString();
        EXPECT_EQ(context->db->articleOfBarcode(u"4006381333931"_s), bull);
        EXPECT_TRUE(desk->cart().isEmpty());
    }

    FixedClock clock{at(2026, 12, 13, 15, 30, 0)};
    QTemporaryDir dir;
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
    CounterDesk* desk = nullptr;
    TextList* goods = nullptr;
};

TEST_F(DemoShopScans, AScanSellsACan)
{
    const Article before = article(kCan);
    ASSERT_EQ(before.name, u"可乐(罐)"_s);
    ASSERT_GE(before.bar.toLongLong(), 2);
    MessageRecorder messages;
    scan(kCan);
    ASSERT_EQ(desk->cart().size(), 1) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(desk->cart().first().id, before.id);
    EXPECT_EQ(desk->cart().first().quantity, u"1"_s);
    // The same can scanned again adds to its line; another article gets a line of its own.
    scan(kCan);
    scan(kBull);
    ASSERT_EQ(desk->cart().size(), 2) << messages.texts().join(u'\n').toStdString();
    EXPECT_EQ(desk->cart().last().id, before.id);
    EXPECT_EQ(desk->cart().last().quantity, u"2"_s);
    window->salePanel()->checkout->click();
    EXPECT_TRUE(desk->cart().isEmpty());
    const Article after = article(kCan);
    EXPECT_EQ(after.bar.toLongLong(), before.bar.toLongLong() - 2);
    EXPECT_EQ(after.sold.toLongLong(), before.sold.toLongLong() + 2);
}

TEST_F(DemoShopScans, AnUnknownCodeScannedIntoTheSearchBoxIsOfferedInBossMode)
{
    offersUnknownCodeForTheSelectedArticle(desk->searchBox());
}

// The goods list's own type-ahead moves the selection with the scanner's digits: the code is still
// offered for the article selected before them.
TEST_F(DemoShopScans, AnUnknownCodeScannedIntoTheGoodsListIsOfferedInBossMode)
{
    offersUnknownCodeForTheSelectedArticle(goods);
}

// Once the walk is started the count panel's Enter key (下一个) lets the scanner's Enter pass, so
// that the scan is recognised and its digits do not stay in the count box.
TEST_F(DemoShopScans, CountingByScanningBooksTheDifference)
{
    const Article before = article(kBull);
    const qint64 onBar = before.bar.toLongLong();
    ASSERT_GE(onBar, 3);
    MessageRecorder messages;
    window->toolbarAction(3)->trigger(); // 交班清点
    ASSERT_TRUE(desk->counting());
    CountPanel* count = window->countPanel();
    count->start->click();
    // Wherever 开始 left the focus (keys sent without the time the window system gives them would
    // be slowed into typing by the goods list's own type-ahead, which selects a row per digit).
    // Two cans are missing: every can still on the bar is scanned once.
    for (qint64 piece = 0; piece < onBar - 2; ++piece)
        scan(kBull);
    EXPECT_EQ(count->counted->text(), QString::number(onBar - 2));
    EXPECT_EQ(goods->currentRow(), rowOf(before.id));
    count->next->click();
    EXPECT_EQ(count->differences->rows()->rowCount(), 1);
    EXPECT_EQ(count->save->text(), u"保 存"_s);
    count->save->click();
    EXPECT_FALSE(desk->counting());
    const Article after = article(kBull);
    EXPECT_EQ(after.bar.toLongLong(), onBar - 2);
    EXPECT_EQ(after.sold.toLongLong(), before.sold.toLongLong() + 2);
    EXPECT_TRUE(messages.texts().contains(u"商品清点保存完毕！！！"_s)) << messages.texts().join(u'\n').toStdString();
}

} // namespace
} // namespace tavrin
