/*
 * Fills the shipped handover template with a goods list and checks the grid that results. Article
 * lines are grouped by type and printed in reverse order of the sorted list, each type run has a
 * merged type cell, and the income and total lines sit at the bottom. On paper, the column heads
 * must repeat on every page. The fixture adds articles with fixed figures, and fill() turns the
 * shop's articles into list rows, loads the template and fills it with fixed shift figures for the
 * tests to read back. The PDF check needs pdftotext and is skipped without it.
 */
#include "counter/goodslist.h"
#include "handover/goodsreport.h"
#include "reports/reportgrid.h"
#include "testsupport.h"
#include "ui/textlist.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::Literals::StringLiterals;
using tavrin::test::ShopFixture;

namespace tavrin {
namespace {

// A goods list built from the shop's articles, and the shipped handover template.
class GoodsReport : public ::testing::Test {
protected:
    // Each article sells at 2.50 with 24 purchased, 20 in the warehouse, 7 at the bar and 3 sold.
    // Its line therefore shows a total stock of 20 + 7 = 27 and a subtotal of 3 × 2.50 = 7.50.
    qint64 add(const QString& type, const QString& name)
    {
        const qint64 id = f.db->insertArticle({type, name, u"2.50"_s, 0, {}, {}});
        f.db->setWarehousePurchase(id, 24, 20, u"1.5"_s);
        f.db->setBarAndSold(id, 7, 3);
        return id;
    }
    void fill()
    {
        list.setRows(goodsRows(f.db->articles()));
        ASSERT_TRUE(grid.load(QStringLiteral(TAVRIN_DATA_DIR "/pri.grd")));
        // In the five-article test the figures add up: 100 + 20 + 5 + 37.50 = 162.50, where 37.50
        // is five articles at 7.50.
        fillGoodsReport(grid, list, *f.db,
                        {u"小王"_s, u"2024年3月7日9时5分3秒"_s, u"2024年3月8日10时"_s, u"100"_s, u"20"_s, u"5"_s,
                         u"37.50"_s, u"162.50"_s});
    }
    // Rows 1 to 3 hold the heading, so only the merges over the filled rows are collected.
    QList<CellBlock> mergesFromRow4() const
    {
        QList<CellBlock> found;
        for (const CellBlock& m : grid.merges())
            if (m.row >= 4)
                found << m;
        return found;
    }

    ShopFixture f;
    TextListModel list{goodsListColumns()};
    ReportGrid grid;
};

TEST_F(GoodsReport, TypeRunsAreMergedAndTheListComesOutBottomUp)
{
    for (const auto& [type, name] :
         {std::pair{u"A"_s, u"a1"_s}, {u"B"_s, u"b1"_s}, {u"A"_s, u"a2"_s}, {u"B"_s, u"b2"_s}, {u"A"_s, u"a3"_s}})
        add(type, name);
    fill();
    // The goods list is now sorted by type and keeps that order.
    EXPECT_EQ(list.cell(0, goods::type), u"A"_s);
    EXPECT_EQ(list.cell(4, goods::type), u"B"_s);

    // Ten rows: three heading rows, five articles, the income line and the total line.
    ASSERT_EQ(grid.rowCount(), 10);
    QStringList types;
    for (int r = 4; r <= 8; ++r)
        types << grid.text(r, 2).left(1);
    // Column 2 holds the names, and their first letters show the B run above the A run, the
    // reverse of the list order.
    EXPECT_EQ(types, (QStringList{u"b"_s, u"b"_s, u"a"_s, u"a"_s, u"a"_s}));
    // Each block is row, column, then spans: the B run over rows 4 and 5, the A run over rows 6 to
    // 8, and the income label across columns 1 and 2 of row 9.
    EXPECT_EQ(mergesFromRow4(), (QList<CellBlock>{{4, 1, 2, 1}, {6, 1, 3, 1}, {9, 1, 1, 2}}));
    for (int row : {4, 6}) {
        EXPECT_EQ(grid.alignment(row, 1), align::centre);
        EXPECT_EQ(grid.fontAttribute(row, 1), fontattr::bold);
    }
    EXPECT_EQ(grid.text(4, 1), u"B"_s);
    EXPECT_EQ(grid.text(6, 1), u"A"_s);

    // An article line: price, purchased, warehouse, added, bar, sold, total stock, subtotal.
    QStringList line;
    for (int c = 3; c <= 10; ++c)
        line << grid.text(8, c);
    EXPECT_EQ(line, (QStringList{u"2.50"_s, u"24"_s, u"20"_s, u"0"_s, u"7"_s, u"3"_s, u"27"_s, u"7.50"_s}));

    // Row 9 pairs each label with its figure; column 2 is empty because the first label's merged
    // cell covers it.
    const QStringList income = {u"各项收入："_s, QString(),       u"网费收入："_s, u"100"_s,        u"点卡收入："_s,
                                u"20"_s,         u"其它收入："_s, u"5"_s,          u"商品收入："_s, u"37.50"_s};
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(grid.text(9, c), income[c - 1]) << c;
        EXPECT_EQ(grid.fontAttribute(9, c), fontattr::bold) << c;
        // The income line is ruled below, and the total line is not.
        EXPECT_TRUE(grid.hasLine(9, c, lines::bottom)) << c;
        EXPECT_FALSE(grid.hasLine(10, c, lines::bottom)) << c;
    }
    EXPECT_EQ(grid.text(10, 9), u"合计总收入："_s);
    EXPECT_EQ(grid.text(10, 10), u"162.50元"_s);
    EXPECT_EQ(grid.text(1, 4), u"当班员工： 小王"_s);
    EXPECT_EQ(grid.fontAttribute(1, 4), fontattr::bold);
    EXPECT_EQ(grid.text(2, 4), u"值班时段： 2024年3月7日9时5分3秒 至 2024年3月8日10时"_s);
    // showsLine looks at what is drawn: the rule under row 4 lies inside the merged B cell, while
    // the one under row 5 ends the run.
    EXPECT_FALSE(grid.showsLine(4, 1, lines::bottom)) << "inside the B run";
    EXPECT_TRUE(grid.showsLine(5, 1, lines::bottom)) << "between the runs";
}

TEST_F(GoodsReport, AnEmptyGoodsListHoldsTheIncomeAndTotalLinesOnly)
{
    fill();
    // With no articles only the heading, income and total rows remain, and the income line moves
    // up to row 4, ruled above and below.
    ASSERT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(grid.text(4, 1), u"各项收入："_s);
    EXPECT_EQ(grid.text(5, 9), u"合计总收入："_s);
    for (int c = 1; c <= 10; ++c) {
        EXPECT_TRUE(grid.hasLine(4, c, lines::top) && grid.hasLine(4, c, lines::bottom)) << c;
        EXPECT_FALSE(grid.hasLine(5, c, lines::bottom)) << c;
    }
}

// The text of each page of a PDF; nothing when pdftotext is not installed.
std::optional<QStringList> pdfPages(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {u"-layout"_s, pdf, u"-"_s});
    // A run that exceeds 30 seconds or exits non-zero gives an empty list, which then fails the
    // page-count check instead of skipping.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringList();
    // pdftotext ends each page with a form feed, so the split leaves a blank piece after the last
    // page for the loop to drop.
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

TEST_F(GoodsReport, EveryPageStartsWithTheColumnHeads)
{
    // Sixty articles in two types run past one page. The names are zero-padded to two digits, so
    // 商品\d\d matches article names and never the 商品名称 head.
    for (int i = 0; i < 60; ++i)
        add(i < 30 ? u"饮料"_s : u"零食"_s, u"商品%1"_s.arg(i, 2, 10, QLatin1Char('0')));
    fill();
    // The first three rows, which end with the column heads, repeat at the top of each page.
    EXPECT_EQ(grid.pageSetup().repeatFirst, 3);
    EXPECT_EQ(grid.pageSetup().repeatLast, 3);
    // The same with a template that names no rows to repeat: the column heads still head every page.
    ReportGrid bare;
    ASSERT_TRUE(bare.load(QStringLiteral(TAVRIN_DATA_DIR "/pri.grd")));
    PageSetup page = bare.pageSetup();
    page.repeatFirst = page.repeatLast = 0;
    bare.setPageSetup(page);
    // fillGoodsReport sets the repeat itself when the template names none; the empty figures do
    // not matter for this check.
    fillGoodsReport(bare, list, *f.db, {});
    EXPECT_EQ(bare.pageSetup().repeatFirst, 3);

    const QString pdf = f.dir.filePath(u"report.pdf"_s);
    ASSERT_TRUE(exportReportPdf(grid, pdf));
    const auto pages = pdfPages(pdf);
    if (!pages)
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_GE(pages->size(), 2);
    for (qsizetype p = 0; p < pages->size(); ++p) {
        const QString text = pages->at(p);
        // Each page must hold the column head exactly once and above its first article.
        EXPECT_EQ(text.count(u"商品名称"_s), 1) << "page " << p + 1;
        const qsizetype firstArticle = text.indexOf(QRegularExpression(u"商品\\d\\d"_s));
        ASSERT_GE(firstArticle, 0) << "page " << p + 1;
        EXPECT_LT(text.indexOf(u"商品名称"_s), firstArticle) << "page " << p + 1;
    }
    // Every article is printed once, and the income line on the last page.
    const QString all = pages->join(u'\n');
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(all.count(u"商品%1"_s.arg(i, 2, 10, QLatin1Char('0'))), 1) << i;
    EXPECT_TRUE(pages->last().contains(u"各项收入："_s));
}

} // namespace
} // namespace tavrin
