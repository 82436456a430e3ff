/*
 * Tests the reorder list. reorderLines picks the warned articles and costs each one's shortfall to
 * twice its warning level. The database supplies each article's last priced purchase, checked on
 * both store kinds. A fixture opens the reorder window from the stock view, and the window's
 * table, totals, CSV export and printed report are checked against that one shop. The window tests
 * rely on SetUp storing the template and data before logging in and opening the views.
 */
#include "dialogs.h"
#include "reports/reportgrid.h"
#include "shellfixture.h"
#include "stockview/reorder.h"
#include "stockview/reorderwindow.h"
#include "stockview/stockdetailwindow.h"
#include "store/numbertext.h"
#include "store/words.h"
#include "testsupport.h"
#include "ui/csvexport.h"
#include "ui/messagebox.h"
#include "ui/textlist.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::at;
using tavrin::test::ShellFixture;

namespace tavrin {
namespace {

// The id comes from the name's length and first character, so the name must not be empty.
Article article(const QString& name, const QString& warning, const QString& warehouse, const QString& bar,
                const QString& purchasePrice = u"0"_s)
{
    Article a;
    a.id = name.size() + name.front().unicode();
    a.type = u"饮料"_s;
    a.name = name;
    a.warning = warning;
    a.warehouse = warehouse;
    a.bar = bar;
    a.purchasePrice = purchasePrice;
    return a;
}

// Which articles come, their shortfall to twice the warning level, and the price they are costed at.
TEST(ReorderLines, ShortfallAndPriceOfEachWarnedArticle)
{
    struct Case {
        const char* what;
        Article article;
        bool listed;
        qint64 shortfall;
        qint64 priceFen;
        QString date;
    };
    // Both 红茶 rows share one moment; the one later in this list must win, giving 220 fen.
    const QList<LastPurchase> last = {
        {u"饮料"_s, u"可乐"_s, u"1.5"_s, u"2024-03-07 12:00:00"_s},
        {u"饮料"_s, u"红茶"_s, u"2"_s, u"2024-03-08 09:00:00"_s},
        {u"饮料"_s, u"红茶"_s, u"2.2"_s, u"2024-03-08 09:00:00"_s}, // booked later at the same moment
    };
    // Stock is warehouse plus bar: 可乐 holds 3+2=5 against a target of 10, so 5 are short; 红茶 holds
    // 1 against 6; 薯片 holds -2 against 0; 酸奶 holds 1.5, cut to 1, against 4, so 3 are short. An
    // article with no last purchase is costed at its own purchase price and carries no date.
    const Case cases[] = {
        {"at the warning level", article(u"可乐"_s, u"5"_s, u"3"_s, u"2"_s), true, 5, 150, u"2024-03-07"_s},
        {"above it", article(u"红牛"_s, u"5"_s, u"4"_s, u"2"_s), false, 0, 0, {}},
        {"the later of one moment", article(u"红茶"_s, u"3"_s, u"0"_s, u"1"_s), true, 5, 220, u"2024-03-08"_s},
        {"below none, no warning level", article(u"薯片"_s, {}, u"0"_s, u"-2"_s, u"3"_s), true, 2, 300, {}},
        {"fractions cut off", article(u"酸奶"_s, u"2"_s, u"1.5"_s, u"0"_s, u"1.25"_s), true, 3, 125, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<ReorderLine> lines = reorderLines({c.article}, last);
        ASSERT_EQ(lines.size(), c.listed ? 1 : 0);
        if (!c.listed)
            continue;
        // The target is twice the whole-number warning; 薯片 shows that an empty warning gives a
        // target of 0.
        EXPECT_EQ(lines[0].target, 2 * wholeNumber(readNumber(c.article.warning)));
        EXPECT_EQ(lines[0].shortfall(), c.shortfall);
        EXPECT_EQ(lines[0].lastPriceFen, c.priceFen);
        EXPECT_EQ(lines[0].lastDate, c.date);
        EXPECT_EQ(lines[0].estimateFen(), c.shortfall * c.priceFen);
    }
}

TEST(ReorderLines, TotalsCountOnlyLinesWithAShortfall)
{
    QList<ReorderLine> lines(3);
    lines[0].stock = 1;
    lines[0].target = 4;
    lines[0].lastPriceFen = 250;
    lines[1].stock = 9;
    lines[1].target = 4; // above the target: nothing to order
    lines[1].lastPriceFen = 100;
    lines[2].stock = -1;
    lines[2].target = 0;
    lines[2].lastPriceFen = 199;
    EXPECT_EQ(reorderTotalFen(lines), 750 + 199);
    EXPECT_EQ(reorderTotalsText(lines), u"合计：2 种，补货 4 件，预计 9.49 元"_s);
}

class LastPurchases : public test::EitherStore {};

TEST_P(LastPurchases, TheLastPricedPurchaseOfEachArticle)
{
    auto buy = [this](const QDateTime& when, const QString& name, const QString& price, qint64 pieces,
                      const QString& total) {
        db().insertPurchase({when, {}, u"饮料"_s, name, price, pieces, total, u"小王"_s, u"仓库"_s});
    };
    buy(at(2024, 3, 6, 12), u"可乐"_s, u"1.5"_s, 10, u"15"_s);
    buy(at(2024, 3, 7, 12), u"可乐"_s, u"1.6"_s, 2, u"3.2"_s);
    buy(at(2024, 3, 8, 12), u"可乐"_s, u"0"_s, 2, u"0"_s); // a free sample sets no price
    buy(at(2024, 3, 8, 9), u"红茶"_s, u"2"_s, 1, u"2"_s);
    buy(at(2024, 3, 8, 9), u"红茶"_s, u"2.2"_s, 1, u"2.2"_s);
    const std::optional<QList<LastPurchase>> last = db().lastPurchases();
    ASSERT_TRUE(last);
    // Three rows come back: 可乐 once, at 1.6 from 7 March, and both 红茶 rows of their shared moment,
    // with the later booking last.
    ASSERT_EQ(last->size(), 3);
    EXPECT_EQ((*last)[0].name, u"可乐"_s);
    EXPECT_EQ(readNumber((*last)[0].unitPrice), 1.6);
    EXPECT_EQ((*last)[0].time, u"2024-03-07 12:00:00"_s);
    EXPECT_EQ(readNumber((*last)[2].unitPrice), 2.2);
    // When the lastPurchases query fails, both lastPurchases and readReorderLines return no value.
    db().setFaultHook([](QStringView op) { return op == u"lastPurchases"; });
    EXPECT_FALSE(db().lastPurchases());
    EXPECT_FALSE(readReorderLines(db()));
}

INSTANTIATE_TEST_SUITE_P(BothStores, LastPurchases, ::testing::Values(test::StoreKind::File, test::StoreKind::Server),
                         test::storeKindName);

// The stock view of a shop with 可乐 (warning 5, 5 held, last bought at 1.50 on 7 March), 红牛 (6
// held, not warned) and 薯片 (no warning level, 1 short, never bought, 入货单价 2.00), and the
// shipped template of the reorder list.
class ReorderList : public ::testing::Test {
protected:
    // The data is stored before logging in, so the stock view and the reorder window opened from
    // it find the data.
    void SetUp() override
    {
        QFile::copy(QStringLiteral(TAVRIN_DATA_DIR "/reorder.grd"), f.context->folder.file(kReorderTemplate));
        ShopDatabase& db = *f.context->db;
        const qint64 cola = db.insertArticle({u"饮料"_s, u"可乐"_s, u"2.5"_s, 5, {}, {}});
        db.setWarehousePurchase(cola, 0, 3, u"1.5"_s);
        db.setBarAndSold(cola, 2, 0);
        const qint64 bull = db.insertArticle({u"饮料"_s, u"红牛"_s, u"6"_s, 5, {}, {}});
        db.setWarehousePurchase(bull, 0, 6, u"4"_s);
        const qint64 chips = db.insertArticle({u"零食"_s, u"薯片"_s, u"3"_s, 0, {}, {}});
        db.setWarehousePurchase(chips, 0, 0, u"2"_s);
        db.setBarAndSold(chips, -1, 0);
        db.insertPurchase({at(2024, 3, 7, 12), {}, u"饮料"_s, u"可乐"_s, u"1.5"_s, 2, u"3"_s, u"小王"_s, u"仓库"_s});
        ASSERT_TRUE(f.logIn(u"小王"_s, u"1111"_s));
        f.window().menuEntry(u"库存状态"_s)->trigger();
        auto* stock = f.window().findChild<StockDetailWindow*>();
        ASSERT_NE(stock, nullptr);
        stock->findChild<QPushButton*>(u"补货单按钮"_s)->click();
        stockWindow = stock;
        window = stock->findChild<ReorderWindow*>();
        ASSERT_NE(window, nullptr);
    }

    ShellFixture f;
    // Records message boxes, so a test can check that none was shown.
    MessageRecorder messages;
    StockDetailWindow* stockWindow = nullptr;
    ReorderWindow* window = nullptr;
};

// At cost, 5 × 1.50 + 6 × 4.00 − 1 × 2.00 = 29.50; at sale prices, 5 × 2.5 + 6 × 6 − 1 × 3 =
// 45.50.
TEST_F(ReorderList, TheStockViewValuesTheStockAtCostToo)
{
    // 可乐 at its purchase of 1.50, 红牛 never bought at its 入货单价 4.00, 薯片 one short at 2.00.
    EXPECT_EQ(stockWindow->costLine(), u"按进价成本：29.50 元(按售价 45.50 元)‖ 饮料 31.50 元 / 零食 -2.00 元"_s);
}

TEST_F(ReorderList, ListsTheWarnedArticlesAndFollowsAChangedTarget)
{
    // Only 可乐 and 薯片 are warned: 5 at 1.50 plus 1 at 2.00 make 6 pieces and 9.50 元.
    EXPECT_EQ(window->list()->rows()->rowCount(), 2);
    EXPECT_EQ(window->totals()->text(), u"合计：2 种，补货 6 件，预计 9.50 元"_s);
    // The row order is not fixed, so the 可乐 row is found by its name.
    int colaRow = window->list()->rows()->cell(0, reordercol::name) == u"可乐"_s ? 0 : 1;
    EXPECT_EQ(window->list()->rows()->rows()[colaRow],
              (QStringList{window->list()->rows()->cell(colaRow, reordercol::id), u"饮料"_s, u"可乐"_s, u"5"_s, u"5"_s,
                           u"10"_s, u"5"_s, u"1.50"_s, u"2024-03-07"_s, u"7.50"_s}));
    // The target box stays disabled until a row is selected, and then shows that row's target.
    EXPECT_FALSE(window->target()->isEnabled());
    window->list()->selectRow(colaRow);
    ASSERT_TRUE(window->target()->isEnabled());
    EXPECT_EQ(window->target()->value(), 10);
    // A target of 12 leaves 7 short at 1.50, which is 10.50, and the totals become 8 pieces and
    // 12.50 元.
    window->target()->setValue(12);
    EXPECT_EQ(window->list()->rows()->cell(colaRow, reordercol::shortfall), u"7"_s);
    EXPECT_EQ(window->list()->rows()->cell(colaRow, reordercol::estimate), u"10.50"_s);
    EXPECT_EQ(window->totals()->text(), u"合计：2 种，补货 8 件，预计 12.50 元"_s);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(ReorderList, ExportsAndPrintsWhatItShows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"补货单.csv"_s);
    // The path question is reset after the click so that it answers no later dialog.
    setCsvPathQuestion([&path](const QString&) { return path; });
    window->findChild<QPushButton*>(u"导出CSV…"_s)->click();
    setCsvPathQuestion({});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, its lines end in CR LF, and the id column is
    // left out.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList csv = QString::fromUtf8(bytes.mid(3)).split(u"\r\n"_s);
    EXPECT_EQ(csv.value(0), u"类型,商品名称,库存,警告,目标,补货数量,最近进价,最近进货日期,预计金额"_s);
    EXPECT_TRUE(csv.contains(u"饮料,可乐,5,5,10,5,1.50,2024-03-07,7.50"_s));
    EXPECT_TRUE(csv.contains(u"零食,薯片,-1,0,0,1,2.00,,2.00"_s));

    ReportGrid grid;
    ASSERT_TRUE(window->fillReport(grid));
    // Title and date fill rows 1 and 2, the headings row 3, the two lines rows 4 and 5, and the
    // totals row 6, ruled below.
    EXPECT_EQ(grid.text(1, 1), u"补货单"_s);
    EXPECT_TRUE(grid.text(2, 1).startsWith(u"制单日期："_s));
    EXPECT_EQ(grid.text(3, 6), u"补货数量"_s);
    EXPECT_EQ(grid.text(6, 1), u"合计：2 种，补货 6 件，预计 9.50 元"_s);
    // The names are sorted because the line order is not fixed.
    QStringList names{grid.text(4, 2), grid.text(5, 2)};
    names.sort();
    EXPECT_EQ(names, (QStringList{u"可乐"_s, u"薯片"_s}));
    EXPECT_TRUE(grid.showsLine(6, 9, lines::bottom));
    QTemporaryDir out;
    EXPECT_TRUE(exportReportPdf(grid, out.filePath(u"补货单.pdf"_s)));
}

} // namespace
} // namespace tavrin
