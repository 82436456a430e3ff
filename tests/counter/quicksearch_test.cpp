#include "counter/counterdesk.h"
#include "counter/goodslist.h"
#include "counter/panels.h"
#include "counter/quicksearch.h"
#include "shellfixture.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// ---------------------------------------------------------------- pinyin initials and matching

TEST(PinyinInitials, OfCommonArticleNames)
{
    const std::pair<QString, QString> cases[] = {
        {u"可乐"_s, u"kl"_s},
        {u"红牛"_s, u"hn"_s},
        {u"桶面"_s, u"tm"_s},
        {u"雪碧"_s, u"xb"_s},
        {u"康师傅红烧牛肉面"_s, u"ksfhsnrm"_s},
        {u"农夫山泉"_s, u"nfsq"_s},
        {u"乐事薯片"_s, u"lssp"_s},
        {u"槟榔"_s, u"bl"_s},
        // Mixed Latin and Chinese: letters and digits as they are, spaces and marks left out.
        {u"O2 矿泉水"_s, u"o2kqs"_s},
        {u"QQ币10元"_s, u"qqb10y"_s},
        {u"红牛（罐装）250ml"_s, u"hngz250ml"_s},
        {u"ＡＤ钙奶"_s, u"adgn"_s}, // full-width letters
        // Polyphonic characters get their most common reading: 乐 le (not yue), 长 zhang, 行 xing,
        // 重 zhong. A cashier who thinks of another reading still finds the article by its name.
        {u"长"_s, u"z"_s},
        {u"银行卡"_s, u"yxk"_s},
        {u"重"_s, u"z"_s},
        {u""_s, u""_s},
        {u"★☆"_s, u""_s},
    };
    for (const auto& [name, initials] : cases)
        EXPECT_EQ(pinyinInitials(name), initials) << name.toStdString();
}

TEST(SearchQuery, IsFoldedAndKnowsWhetherItCanBeInitials)
{
    EXPECT_EQ(SearchQuery(u"  KL "_s).text, u"kl"_s);
    EXPECT_EQ(SearchQuery(u"k l"_s).initials, u"kl"_s);
    EXPECT_EQ(SearchQuery(u"ＫＬ"_s).initials, u"kl"_s);
    EXPECT_TRUE(SearchQuery(u"可乐"_s).initials.isEmpty());
    EXPECT_TRUE(SearchQuery(u"   "_s).isEmpty());
}

TEST(SearchIndex, MatchesTypeNameAndInitials)
{
    struct Case {
        QString query;
        QString type;
        QString name;
        bool match;
    };
    const Case cases[] = {
        {u"kl"_s, u"饮料"_s, u"可乐"_s, true},
        {u"KL"_s, u"饮料"_s, u"可乐"_s, true},
        {u"kkkl"_s, u"饮料"_s, u"可口可乐"_s, true},
        {u"kl"_s, u"饮料"_s, u"可口可乐"_s, true},
        {u"乐"_s, u"饮料"_s, u"可乐"_s, true},
        {u"饮料"_s, u"饮料"_s, u"红牛"_s, true},
        {u"o2"_s, u"饮料"_s, u"O2 矿泉水"_s, true},
        {u"kqs"_s, u"饮料"_s, u"O2 矿泉水"_s, true},
        {u"o2 k"_s, u"饮料"_s, u"O2 矿泉水"_s, true},
        {u"tm"_s, u"泡面"_s, u"康师傅桶面"_s, true},
        {u""_s, u"零食"_s, u"薯片"_s, true},
        {u"kl"_s, u"零食"_s, u"巧克力棒"_s, true},
        {u"hn"_s, u"饮料"_s, u"可乐"_s, false},
        {u"可 乐"_s, u"饮料"_s, u"可乐"_s, false},
        {u"xyz"_s, u"零食"_s, u"薯片"_s, false},
        {u"yl"_s, u"饮料"_s, u"红牛"_s, false}, // the type is found by its text, not its initials
    };
    SearchIndex index;
    for (const Case& c : cases)
        EXPECT_EQ(index.matches(SearchQuery(c.query), c.type, c.name), c.match)
            << c.query.toStdString() << " / " << c.name.toStdString();
}

TEST(SearchIndex, NamesThatBeginWithTheSearchComeFirst)
{
    SearchIndex index;
    const SearchQuery kl(u"kl"_s);
    EXPECT_EQ(index.match(kl, u"饮料"_s, u"可乐(罐)"_s), SearchIndex::Match::Start);
    EXPECT_EQ(index.match(kl, u"零食"_s, u"巧克力棒"_s), SearchIndex::Match::Inside);
    EXPECT_EQ(index.match(SearchQuery(u"可"_s), u"饮料"_s, u"可乐"_s), SearchIndex::Match::Start);
    EXPECT_EQ(index.match(SearchQuery(u"饮"_s), u"饮料"_s, u"可乐"_s), SearchIndex::Match::Inside);
}

// ---------------------------------------------------------------- the search box of the counter

// The main window of a logged-in person on duty, shown and active, with six articles sorted by
// name: 黑巧克力, 红牛, 康师傅桶面, 可乐, O2 矿泉水 (饮料) and 薯片.
class QuickSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        cola = add(u"饮料"_s, u"可乐"_s, u"2.50"_s, 10, 2);
        bull = add(u"饮料"_s, u"红牛"_s, u"6"_s, 5, 0);
        water = add(u"饮料"_s, u"O2 矿泉水"_s, u"2"_s, 8, 0);
        noodles = add(u"泡面"_s, u"康师傅桶面"_s, u"5"_s, 3, 0);
        chips = add(u"零食"_s, u"薯片"_s, u"6"_s, 2, 0);
        add(u"零食"_s, u"黑巧克力"_s, u"8"_s, 4, 0);
        f.context->settings.write(keys::sortColumn, u"2"_s);
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        MainWindow& window = f.window();
        desk = window.counter();
        sale = window.salePanel();
        goods = window.goodsList();
        search = desk->searchBox();
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    qint64 add(const QString& type, const QString& name, const QString& price, qint64 bar, qint64 sold)
    {
        const qint64 id = f.context->db->insertArticle({type, name, price, 0, {}, {}});
        f.context->db->setBarAndSold(id, bar, sold);
        return id;
    }
    int rowOf(qint64 id) const
    {
        for (int r = 0; r < goods->rows()->rowCount(); ++r)
            if (goods->rows()->cell(r, goods::id) == QString::number(id))
                return r;
        return -1;
    }
    // The names of the rows shown, top down.
    QStringList shown() const
    {
        QStringList names;
        for (int r = 0; r < goods->rows()->rowCount(); ++r)
            if (!goods->isRowHidden(r, {}))
                names << goods->rows()->cell(r, goods::name);
        return names;
    }
    QString selectedName() const { return goods->rows()->cell(goods->currentRow(), goods::name); }
    // Keys as the cashier presses them, to whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // Chinese comes through the input method, which puts whole characters into the box.
    static void type(const QString& text)
    {
        QWidget* focus = QApplication::focusWidget();
        auto* box = qobject_cast<QLineEdit*>(focus);
        if (box && text.front().unicode() >= 0x80)
            box->insert(text);
        else
            QTest::keyClicks(focus, text);
    }

    ShellFixture f;
    CounterDesk* desk = nullptr;
    SalePanel* sale = nullptr;
    TextList* goods = nullptr;
    QLineEdit* search = nullptr;
    qint64 cola = 0, bull = 0, water = 0, noodles = 0, chips = 0;
};

TEST_F(QuickSearch, TypingFiltersAndSelectsTheFirstMatch)
{
    const QStringList all = shown();
    ASSERT_EQ(all.size(), 6);
    EXPECT_EQ(search->placeholderText(), u"搜索：名称或拼音首字母"_s);
    press(Qt::Key_F2);
    ASSERT_TRUE(search->hasFocus());
    type(u"kl"_s);
    EXPECT_EQ(shown(), (QStringList{u"黑巧克力"_s, u"可乐"_s}));
    EXPECT_EQ(selectedName(), u"可乐"_s); // its initials begin with the search
    EXPECT_EQ(sale->name->text(), u"可乐"_s);
    EXPECT_TRUE(search->hasFocus()); // the selection does not take the typing away

    search->clear();
    EXPECT_EQ(shown(), all);
    type(u"饮料"_s); // by type
    EXPECT_EQ(shown().size(), 3);
    type(u"x"_s); // nothing matches: nothing is selected that Enter could add
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_EQ(goods->currentRow(), -1);
    press(Qt::Key_Return);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    press(Qt::Key_Escape);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shown(), all);
}

TEST_F(QuickSearch, EnterAddsTheMatchWithTheQuantityOfTheBox)
{
    press(Qt::Key_F3);
    ASSERT_TRUE(sale->quantity->hasFocus());
    sale->quantity->setEditText(u"3"_s);
    press(Qt::Key_F2);
    type(u"o2"_s);
    EXPECT_EQ(selectedName(), u"O2 矿泉水"_s);
    EXPECT_EQ(sale->quantity->currentText(), u"3"_s);
    press(Qt::Key_Return);
    ASSERT_EQ(sale->cart->rows()->rowCount(), 1);
    EXPECT_EQ(sale->cart->rows()->cell(0, 1), u"O2 矿泉水"_s);
    EXPECT_EQ(sale->cart->rows()->cell(0, 2), u"3"_s);
    EXPECT_EQ(goods->rows()->cell(rowOf(water), goods::bar), u"5"_s);
    // Ready for the next article: the search is empty, every row shows, the focus is back.
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_EQ(shown().size(), 6);
    EXPECT_TRUE(search->hasFocus());

    // Down and Up move through the matches; Enter takes the selected one.
    type(u"饮料"_s);
    EXPECT_EQ(selectedName(), u"红牛"_s);
    press(Qt::Key_Down);
    EXPECT_EQ(selectedName(), u"可乐"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(sale->cart->rows()->cell(0, 1), u"可乐"_s);
    EXPECT_EQ(sale->cart->rows()->cell(0, 2), u"1"_s);
}

TEST_F(QuickSearch, ARefusedAdditionKeepsTheSearch)
{
    MessageRecorder messages;
    sale->quantity->setEditText(u"5"_s);
    search->setFocus();
    type(u"sp"_s); // 薯片: bar 2
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(search->text(), u"sp"_s);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
}

TEST_F(QuickSearch, SelectionAndFilterSurviveSortAndRefill)
{
    search->setFocus();
    type(u"饮料"_s);
    goods->selectRow(rowOf(cola));
    const int before = rowOf(cola);
    goods->header()->sectionClicked(goods::bar); // 可乐 has the most at the bar: first or last
    ASSERT_NE(rowOf(cola), before);
    EXPECT_EQ(selectedName(), u"可乐"_s);
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(goods->isRowHidden(rowOf(chips), {}));
    EXPECT_TRUE(goods->isRowHidden(rowOf(noodles), {}));
    desk->refill();
    EXPECT_EQ(selectedName(), u"可乐"_s);
    EXPECT_EQ(shown().size(), 3);
    EXPECT_TRUE(goods->isRowHidden(rowOf(chips), {}));
}

TEST_F(QuickSearch, KeyboardOnlySale)
{
    MessageRecorder messages;
    press(Qt::Key_F2);
    type(u"kl"_s);
    press(Qt::Key_Return); // into the cart
    press(Qt::Key_Return); // the search is empty: on to the cash box
    ASSERT_TRUE(sale->cash->hasFocus());
    type(u"10"_s);
    EXPECT_EQ(sale->change->text(), u"7.5"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{u"商品销售成功"_s});
    const auto rows = f.context->db->sales({at(2024, 3, 8), at(2024, 3, 9)});
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, u"可乐"_s);
    EXPECT_EQ(f.context->db->article(cola)->bar, u"9"_s);
    EXPECT_TRUE(search->hasFocus()); // ready for the next customer
}

TEST_F(QuickSearch, KeysForQuantityAddCashAndCancel)
{
    goods->selectRow(rowOf(bull));
    press(Qt::Key_F3);
    type(u"2"_s);
    press(Qt::Key_Return); // Enter in the quantity box adds
    EXPECT_EQ(sale->cart->rows()->cell(0, 2), u"2"_s);
    EXPECT_TRUE(search->hasFocus());
    goods->selectRow(rowOf(cola));
    press(Qt::Key_F4);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 2);
    press(Qt::Key_F5);
    EXPECT_TRUE(sale->cash->hasFocus());
    press(Qt::Key_F8);
    EXPECT_EQ(sale->cart->rows()->rowCount(), 0);
    EXPECT_EQ(goods->rows()->cell(rowOf(bull), goods::bar), u"5"_s);
    EXPECT_TRUE(search->hasFocus());
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->hasFocus());
}

TEST_F(QuickSearch, CountingJumpsWithoutHiding)
{
    search->setFocus();
    type(u"sp"_s);
    desk->startCounting(); // the search starts empty
    EXPECT_TRUE(search->text().isEmpty());
    sale->parentWidget()->findChild<QPushButton*>(u"超级按钮3"_s)->click();
    press(Qt::Key_F2);
    type(u"hn"_s);
    EXPECT_EQ(shown().size(), 6);
    EXPECT_EQ(selectedName(), u"红牛"_s);
    EXPECT_TRUE(search->hasFocus());
    type(u"x"_s); // no match: nothing stays selected to count, and the box says so
    EXPECT_TRUE(selectedName().isEmpty());
    EXPECT_TRUE(search->property("noMatch").toBool());
    EXPECT_TRUE(f.window().countPanel()->name->text().isEmpty());
    press(Qt::Key_Return); // nothing to count: the focus stays in the search
    EXPECT_TRUE(search->hasFocus());
    search->clear();
    EXPECT_FALSE(search->property("noMatch").toBool());
    type(u"kl"_s);
    press(Qt::Key_Return);
    EXPECT_EQ(selectedName(), u"可乐"_s);
    QLineEdit* counted = f.window().countPanel()->counted;
    EXPECT_TRUE(counted->hasFocus());
    EXPECT_EQ(counted->text(), u"10"_s);
    EXPECT_EQ(f.window().countPanel()->next->text(), u"【清点】"_s);
}

} // namespace
} // namespace tavrin
