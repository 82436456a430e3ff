/*
 * Checks ReportGrid as a 1-based table of cells: how text, styles, merges and ruled lines behave
 * when rows are inserted or blocks run past the edges, how the grid makes the round trip through
 * its JSON template file, and how the shipped templates and the list fill functions lay out a
 * report. The line tests compare sets of edge names built by linedEdges, horizontal, vertical and
 * joined, so each expectation is a set of "H r c" and "V r c" strings rather than per-cell flags.
 * The template tests use everything(), a grid that touches each stored feature, as the baseline
 * that a refused load must leave unchanged.
 */
#include "history/salesquery.h"
#include "reports/reportgrid.h"
#include "stockview/stockhistory.h"
#include "ui/messagebox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

// Gives gtest a readable form of a CellBlock, such as (2,3 3x2), for the failure messages of the
// merge comparisons.
void PrintTo(const CellBlock& b, std::ostream* os)
{
    *os << "(" << b.row << "," << b.column << " " << b.rows << "x" << b.columns << ")";
}

namespace {

// Path of a template shipped with the program, under the data folder that the TAVRIN_DATA_DIR
// macro fixes at build time.
QString shipped(QStringView name)
{
    return QStringLiteral(TAVRIN_DATA_DIR) + u'/' + name;
}

// Every edge of the grid that has a line: "H r c" is the edge above cell (r, c) (r = rowCount() + 1
// is below the last row), "V r c" the edge left of it (c = columnCount() + 1 right of the last).
std::set<std::string> linedEdges(const ReportGrid& g)
{
    std::set<std::string> edges;
    for (int r = 1; r <= g.rowCount(); ++r) {
        for (int c = 1; c <= g.columnCount(); ++c) {
            // Builds the edge name, e.g. ('H', 3, 2) gives "H 3 2".
            const auto name = [](char kind, int row, int column) {
                return std::string(1, kind) + ' ' + std::to_string(row) + ' ' + std::to_string(column);
            };
            // A top line on (r, c) and a bottom line on (r-1, c) give the same name, so a line
            // stored on either side of an edge counts once in the set.
            if (g.hasLine(r, c, lines::top))
                edges.insert(name('H', r, c));
            if (g.hasLine(r, c, lines::bottom))
                edges.insert(name('H', r + 1, c));
            if (g.hasLine(r, c, lines::left))
                edges.insert(name('V', r, c));
            if (g.hasLine(r, c, lines::right))
                edges.insert(name('V', r, c + 1));
        }
    }
    return edges;
}

// Edges over a block: horizontal edges above rows firstRow..lastRow at columns c0..c1, vertical
// edges left of columns firstColumn..lastColumn at rows r0..r1.
std::set<std::string> horizontal(int firstRow, int lastRow, int c0, int c1)
{
    std::set<std::string> edges;
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = c0; c <= c1; ++c)
            edges.insert("H " + std::to_string(r) + ' ' + std::to_string(c));
    return edges;
}
std::set<std::string> vertical(int r0, int r1, int firstColumn, int lastColumn)
{
    std::set<std::string> edges;
    for (int r = r0; r <= r1; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c)
            edges.insert("V " + std::to_string(r) + ' ' + std::to_string(c));
    return edges;
}
// Union of edge sets; an edge named by two parts appears once.
std::set<std::string> joined(std::initializer_list<std::set<std::string>> parts)
{
    std::set<std::string> all;
    for (const auto& p : parts)
        all.insert(p.begin(), p.end());
    return all;
}

// A row below the last one grows the grid (3 rows become 5, with row 4 left empty), but a column
// past columnCount() or a row or column of 0 is dropped. Reads outside the grid give empty text
// and zero styles.
TEST(ReportGridCells, TextOutsideTheGrid)
{
    ReportGrid g(3, 4);
    g.setText(5, 2, u"grows"_s);
    EXPECT_EQ(g.rowCount(), 5) << "rows beyond the grid are added";
    EXPECT_EQ(g.text(5, 2), u"grows"_s);
    EXPECT_EQ(g.text(4, 2), QString());
    g.setText(1, 5, u"ignored"_s);
    g.setText(0, 1, u"ignored"_s);
    g.setText(1, 0, u"ignored"_s);
    EXPECT_EQ(g.columnCount(), 4);
    EXPECT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.text(1, 5), QString());
    EXPECT_EQ(g.fontAttribute(9, 9), 0);
    EXPECT_EQ(g.alignment(0, 1), 0);
}

// Inserting 2 rows at row 3 of a 5-row grid: rows 3..5 move to 5..7. A merge that starts above row
// 3 and reaches it grows by 2 (rows 1..3 become 1..5). A merge that starts below moves down.
// Styles, heights and lines travel with their cells.
TEST(ReportGridRows, InsertedRowsMoveEverythingBelowDown)
{
    ReportGrid g(5, 3);
    g.setText(2, 1, u"above"_s);
    g.setText(3, 1, u"moved"_s);
    g.setText(4, 2, u"block"_s);
    g.mergeCells(1, 1, 1, 2); // above the insertion: stays
    g.mergeCells(1, 3, 3, 1); // spans the insertion point: grows
    g.mergeCells(4, 1, 2, 2); // below: moves
    g.setFontAttribute(4, 1, 1, 1, fontattr::bold | fontattr::italic);
    g.setAlignment(4, 2, 1, 1, align::bottomRight);
    g.setPointSize(4, 3, 1, 1, 14);
    g.drawLines(4, 1, 1, 3, lines::all);
    g.setRowHeight(4, 12);

    g.insertRows(3, 2);

    EXPECT_EQ(g.rowCount(), 7);
    EXPECT_EQ(g.text(2, 1), u"above"_s);
    EXPECT_EQ(g.text(3, 1), QString());
    EXPECT_EQ(g.text(5, 1), u"moved"_s);
    EXPECT_EQ(g.text(6, 2), u"block"_s);
    EXPECT_EQ(g.merges(), (QList<CellBlock>{{1, 1, 1, 2}, {1, 3, 5, 1}, {6, 1, 2, 2}}));
    EXPECT_EQ(g.fontAttribute(6, 1), fontattr::bold | fontattr::italic);
    // The new rows 3 and 4 hold no style of their own, so they read the defaults of the grid or of
    // the column.
    EXPECT_EQ(g.fontAttribute(4, 1), 0);
    EXPECT_EQ(g.alignment(6, 2), align::bottomRight);
    EXPECT_EQ(g.alignment(4, 2), g.columnAlignment(2)) << "new rows take the column's alignment";
    EXPECT_EQ(g.pointSize(6, 3), 14);
    EXPECT_EQ(g.pointSize(4, 3), g.fontPointSize());
    EXPECT_EQ(g.rowHeight(6), 12);
    EXPECT_EQ(g.rowHeight(4), g.defaultRowHeight());
    // The frame drawn around the old row 4 now sits around row 6: horizontal edges above rows 6
    // and 7 at columns 1..3, and vertical edges left of columns 1..4.
    EXPECT_EQ(linedEdges(g), joined({horizontal(6, 7, 1, 3), vertical(6, 6, 1, 4)}));
}

TEST(ReportGridRows, InsertingAtOrBeyondTheEnd)
{
    struct Case {
        int at;
        int count;
        int rowsAfter;
        int movedTo; // where the text of row 2 ends up
    };
    // At row 5 with a count of 2 in a 2-row grid, rows 3 and 4 are added first so that 5 lies just
    // past the end, then 2 more give 6 rows. Rows from the insertion point down move by the count,
    // so row 2 goes to row 5 when 3 rows go in at row 2. A row of 0, a count of 0 and a negative
    // count leave the grid as it was.
    const Case cases[] = {
        {3, 1, 3, 2},  // rowCount() + 1 appends
        {5, 2, 6, 2},  // further below: the grid first grows up to it
        {2, 3, 5, 5},  // before the last row
        {0, 1, 2, 2},  // no row 0
        {1, 0, 2, 2},  // nothing to insert
        {1, -1, 2, 2}, // nor a negative count
    };
    // Each case gets a fresh 2x2 grid with its marker text in row 2.
    for (const Case& c : cases) {
        ReportGrid g(2, 2);
        g.setText(2, 1, u"x"_s);
        g.insertRows(c.at, c.count);
        EXPECT_EQ(g.rowCount(), c.rowsAfter) << "insertRows(" << c.at << ", " << c.count << ")";
        EXPECT_EQ(g.text(c.movedTo, 1), u"x"_s) << "insertRows(" << c.at << ", " << c.count << ")";
    }
}

TEST(ReportGridMerges, NewMergeReplacesTheOnesItOverlaps)
{
    struct Case {
        const char* what;
        QList<CellBlock> before;
        CellBlock merge;
        QList<CellBlock> after;
    };
    // In "covering two", the new 4x4 block at (1,1) overlaps (1,1,1,2) and (3,1,2,1), which are
    // dropped, while (5,5,1,2) lies outside it and stays. A 1x1 merge removes the block it
    // overlaps and adds nothing. (5,5,4,4) in a 6x6 grid is cut to rows and columns 5..6, which is
    // 2x2. A block that starts at row 7 is ignored and leaves the earlier merge in place.
    const Case cases[] = {
        {"partly overlapping", {{2, 2, 2, 2}}, {3, 3, 2, 2}, {{3, 3, 2, 2}}},
        {"adjacent, not overlapping", {{2, 2, 2, 2}}, {2, 4, 2, 2}, {{2, 2, 2, 2}, {2, 4, 2, 2}}},
        {"covering two", {{1, 1, 1, 2}, {3, 1, 2, 1}, {5, 5, 1, 2}}, {1, 1, 4, 4}, {{1, 1, 4, 4}, {5, 5, 1, 2}}},
        {"a grown run replacing the run below it", {{5, 1, 2, 1}}, {4, 1, 3, 1}, {{4, 1, 3, 1}}},
        {"one cell only unmerges", {{2, 2, 3, 3}}, {3, 3, 1, 1}, {}},
        {"clipped to the grid", {}, {5, 5, 4, 4}, {{5, 5, 2, 2}}},
        {"wholly outside", {{1, 1, 2, 2}}, {7, 1, 2, 2}, {{1, 1, 2, 2}}},
    };
    // Each case starts from a fresh 6x6 grid, so merges from earlier cases never carry over.
    for (const Case& c : cases) {
        ReportGrid g(6, 6);
        for (const CellBlock& b : c.before)
            g.mergeCells(b.row, b.column, b.rows, b.columns);
        g.mergeCells(c.merge.row, c.merge.column, c.merge.rows, c.merge.columns);
        EXPECT_EQ(g.merges(), c.after) << c.what;
    }
}

// Every cell of the 3x2 block at (2,3), not only its top-left one, maps back to the whole block;
// cells outside it give nullopt.
TEST(ReportGridMerges, MergeAtFindsTheBlockOfAnyCoveredCell)
{
    ReportGrid g(6, 6);
    g.mergeCells(2, 3, 3, 2);
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            const bool inside = r >= 2 && r <= 4 && c >= 3 && c <= 4;
            EXPECT_EQ(g.mergeAt(r, c), inside ? std::optional<CellBlock>(CellBlock{2, 3, 3, 2}) : std::nullopt)
                << r << "," << c;
        }
    }
}

TEST(ReportGridStyles, AlignmentCodes)
{
    struct Case {
        int code;
        int stored;
    };
    // Code 5 gives centre, 1 topLeft, 9 bottomRight and 6 right; the out-of-range codes 0, 10 and
    // -3 fall back to topLeft.
    const Case cases[] = {{5, align::centre},  {1, align::topLeft},  {9, align::bottomRight}, {6, align::right},
                          {0, align::topLeft}, {10, align::topLeft}, {-3, align::topLeft}};
    for (const Case& c : cases) {
        ReportGrid g(3, 3);
        // Column 2 gets an alignment first, so that row 3, outside the styled block, shows the
        // column's value and not a cell value.
        g.setColumnAlignment(2, align::right);
        g.setAlignment(1, 1, 2, 2, c.code);
        for (int r = 1; r <= 2; ++r)
            for (int col = 1; col <= 2; ++col)
                EXPECT_EQ(g.alignment(r, col), c.stored) << "code " << c.code;
        EXPECT_EQ(g.alignment(3, 2), align::right) << "a cell without its own takes its column's";
        EXPECT_EQ(g.alignment(1, 3), align::left) << "columns of a new grid are middle-left";
    }
}

TEST(ReportGridStyles, FontAttributesOverABlockClippedToTheGrid)
{
    ReportGrid g(3, 3);
    // Bit 64 is not one of the font bits and is masked off. The 5x5 block from (2,2) is cut to the
    // 3x3 grid, so it styles only cells (2..3, 2..3).
    g.setFontAttribute(2, 2, 5, 5, fontattr::bold | fontattr::underline | 64);
    EXPECT_EQ(g.fontAttribute(3, 3), fontattr::bold | fontattr::underline) << "only the four known bits are kept";
    EXPECT_EQ(g.fontAttribute(1, 3), 0);
    EXPECT_EQ(g.rowCount(), 3) << "styles do not grow the grid";
    // Setting 0 clears every attribute bit of the cell.
    g.setFontAttribute(2, 2, 1, 1, 0);
    EXPECT_EQ(g.fontAttribute(2, 2), 0);
}

TEST(ReportGridLines, FlagsOverABlock)
{
    struct Case {
        int flags;
        std::set<std::string> edges; // of the 3x3 block at (2,2) in a 5x5 grid
    };
    // Edges expected for the 3x3 block spanning (2,2) to (4,4). Its right frame lies left of
    // column 5 and its bottom frame above row 5. innerRows are the edges above rows 3 and 4, and
    // innerColumns those left of columns 3 and 4. lines::all gives every horizontal edge above
    // rows 2..5 and every vertical edge left of columns 2..5.
    const Case cases[] = {
        {lines::left, vertical(2, 4, 2, 2)},
        {lines::right, vertical(2, 4, 5, 5)},
        {lines::top, horizontal(2, 2, 2, 4)},
        {lines::bottom, horizontal(5, 5, 2, 4)},
        {lines::innerRows, horizontal(3, 4, 2, 4)},
        {lines::innerColumns, vertical(2, 4, 3, 4)},
        {lines::left | lines::top | lines::right | lines::bottom,
         joined({vertical(2, 4, 2, 2), vertical(2, 4, 5, 5), horizontal(2, 2, 2, 4), horizontal(5, 5, 2, 4)})},
        {lines::all, joined({horizontal(2, 5, 2, 4), vertical(2, 4, 2, 5)})},
        {0, {}},
    };
    for (const Case& c : cases) {
        ReportGrid g(5, 5);
        g.drawLines(2, 2, 3, 3, c.flags);
        EXPECT_EQ(linedEdges(g), c.edges) << "flags " << c.flags;
    }
}

TEST(ReportGridLines, ClippedToTheGrid)
{
    // A 5x5 block at (3,3) in a 4x4 grid keeps rows and columns 3..4, framed at the grid's edge:
    // the edges above row 5 and left of column 5.
    ReportGrid g(4, 4);
    g.drawLines(3, 3, 5, 5, lines::all);
    EXPECT_EQ(linedEdges(g), joined({horizontal(3, 5, 3, 4), vertical(3, 4, 3, 5)}))
        << "the part inside the grid gets a closed frame";
    ReportGrid h(4, 4);
    // A 3x3 block from (-1,-1) covers rows and columns -1..1, so only cell (1,1) remains, framed
    // on all four sides.
    h.drawLines(-1, -1, 3, 3, lines::all);
    EXPECT_EQ(linedEdges(h), joined({horizontal(1, 2, 1, 1), vertical(1, 1, 1, 2)}));
    ReportGrid outside(4, 4);
    // A block that starts at row 5 of a 4-row grid draws nothing.
    outside.drawLines(5, 1, 2, 2, lines::all);
    EXPECT_TRUE(linedEdges(outside).empty());
}

TEST(ReportGridLines, LinesInsideAMergedBlockAreNotShown)
{
    ReportGrid g(4, 3);
    g.drawLines(1, 1, 4, 3, lines::all);
    // Rows 1..3 of column 1 are merged after the lines were drawn, so the stored lines inside the
    // block stay, while showsLine hides them from either side.
    g.mergeCells(1, 1, 3, 1);
    EXPECT_TRUE(g.hasLine(1, 1, lines::bottom));
    EXPECT_FALSE(g.showsLine(1, 1, lines::bottom));
    EXPECT_FALSE(g.showsLine(2, 1, lines::top));
    EXPECT_TRUE(g.showsLine(3, 1, lines::bottom)) << "the block's own frame";
    // The block's outer edges and the lines between neighbouring unmerged cells still show.
    EXPECT_TRUE(g.showsLine(2, 1, lines::right));
    EXPECT_TRUE(g.showsLine(1, 2, lines::bottom));
}

// A grid using every feature the template file holds.
ReportGrid everything()
{
    ReportGrid g(6, 4);
    // Paper size, orientation, fractional margins and page numbers are set so that each page field
    // has to survive the file.
    g.setPageSetup({QPageSize::A5, QPageLayout::Landscape, QMarginsF(7.5, 10, 12, 8.25), true});
    g.setFont(u"Noto Sans CJK SC"_s, 9.5);
    g.setColumnWidth(2, 33.3);
    g.setColumnAlignment(3, align::right);
    g.setDefaultRowHeight(6.5);
    g.setRowHeight(2, 11);
    // Quotes, a backslash, a newline, a tab and a character outside the Basic Multilingual Plane
    // exercise the escaping of the JSON text.
    g.setText(1, 1, u"标题 \"quoted\" \\ back\nnew line\ttab 😀"_s);
    g.setText(3, 4, u"右"_s);
    g.setText(6, 2, u"last"_s);
    g.mergeCells(1, 1, 2, 3);
    g.mergeCells(4, 2, 3, 1);
    g.setFontAttribute(1, 1, 1, 4, fontattr::bold);
    g.setFontAttribute(5, 3, 2, 2, fontattr::italic | fontattr::strikeOut);
    g.setAlignment(4, 2, 3, 1, align::centre);
    // 42 is an out-of-range alignment code, so the cell stores the fallback value and the round
    // trip has to keep that value.
    g.setAlignment(6, 4, 1, 1, 42);
    g.setPointSize(1, 1, 1, 1, 18);
    // Overlapping line calls with different flag sets leave a mix of shared edges that the round
    // trip must rebuild.
    g.drawLines(3, 1, 4, 4, lines::all);
    g.drawLines(1, 1, 2, 2, lines::left);
    g.drawLines(1, 4, 1, 1, lines::bottom | lines::right);
    g.drawLines(2, 2, 1, 3, lines::top | lines::innerColumns);
    return g;
}

TEST(ReportTemplateFile, SavedAndLoadedBackUnchanged)
{
    QTemporaryDir dir;
    const ReportGrid original = everything();
    const QString path = dir.filePath(u"t.grd"_s);
    ASSERT_TRUE(original.save(path));
    ReportGrid loaded;
    ASSERT_TRUE(loaded.load(path));
    // Besides equality of the grids, the edge sets and the serialised bytes are compared.
    EXPECT_EQ(loaded, original);
    EXPECT_EQ(linedEdges(loaded), linedEdges(original));
    EXPECT_EQ(loaded.toJson(), original.toJson()) << "the file of a loaded template is written the same";
}

TEST(ReportTemplateFile, WrittenAsReadableJsonOneRowALine)
{
    ReportGrid g(2, 3);
    g.setText(1, 1, u"交班"_s);
    g.setText(2, 2, u"x"_s);
    const QString json = QString::fromUtf8(g.toJson());
    EXPECT_TRUE(json.contains(u"\"format\": \"tavrin-report\""_s));
    // Each row is one line of the rows array, indented by four spaces. Trailing empty cells are
    // left out (row 1 keeps only its first cell), leading empty cells are written as "", and
    // non-ASCII text appears unescaped.
    EXPECT_TRUE(json.contains(u"\n    [\"交班\"],\n    [\"\", \"x\"]\n"_s)) << qPrintable(json);
}

TEST(ReportTemplateFile, InvalidFilesAreRefusedAndLeaveTheGrid)
{
    struct Case {
        const char* what;
        const char* content; // null: no file
    };
    // Each case breaks one rule of the format: the format tag and version 1, a columns list of
    // nonzero widths, rows no longer than the columns, cells holding strings, merges with more
    // than three numbers, whole numbers in line entries, a known paper name, four margins, and
    // styles that name their cells.
    const Case cases[] = {
        {"missing file", nullptr},
        {"not JSON", "{\"format\": \"tavrin-report\", "},
        {"a JSON array", "[1, 2]"},
        {"another format", R"({"format": "report", "version": 1, "columns": [10]})"},
        {"no format", R"({"version": 1, "columns": [10]})"},
        {"a later version", R"({"format": "tavrin-report", "version": 2, "columns": [10]})"},
        {"no columns", R"({"format": "tavrin-report", "version": 1, "rows": [["a"]]})"},
        {"a zero width", R"({"format": "tavrin-report", "version": 1, "columns": [10, 0]})"},
        {"a row longer than the columns",
         R"({"format": "tavrin-report", "version": 1, "columns": [10], "rows": [["a", "b"]]})"},
        {"a number as text", R"({"format": "tavrin-report", "version": 1, "columns": [10], "rows": [[5]]})"},
        {"a merge of three numbers",
         R"({"format": "tavrin-report", "version": 1, "columns": [10], "merges": [[1, 1, 2]]})"},
        {"a line with a fraction",
         R"({"format": "tavrin-report", "version": 1, "columns": [10], "lines": [[1, 1, 1, 1.5, 63]]})"},
        {"an unknown paper",
         R"({"format": "tavrin-report", "version": 1, "columns": [10], "page": {"size": "Napkin"}})"},
        {"three margins",
         R"({"format": "tavrin-report", "version": 1, "columns": [10], "page": {"margins_mm": [1, 2, 3]}})"},
        {"a style without cells",
         R"({"format": "tavrin-report", "version": 1, "columns": [10], "styles": [{"font": 1}]})"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"t.grd"_s);
        if (c.content) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.content);
        }
        // Every load starts from the full everything() grid, so any field changed by a partly read
        // file would make the grids differ.
        const ReportGrid before = everything();
        ReportGrid g = before;
        EXPECT_FALSE(g.load(path)) << c.what;
        EXPECT_EQ(g, before) << c.what;

        // loadReportTemplate must fail the same way and report exactly one error box, read back
        // through recorder.messages(), while the grid again stays unchanged.
        MessageRecorder recorder;
        EXPECT_FALSE(loadReportTemplate(g, path)) << c.what;
        ASSERT_EQ(recorder.messages().size(), 1) << c.what;
        EXPECT_EQ(recorder.messages()[0].text, u"打开工资报表模板失败!"_s);
        EXPECT_EQ(recorder.messages()[0].title, u"错误"_s);
        EXPECT_EQ(recorder.messages()[0].icon, MessageIcon::Error);
        EXPECT_EQ(g, before) << c.what;
    }
}

TEST(ReportTemplateFile, SmallestTemplateTakesTheDefaults)
{
    // A template holding only the format, the version and the columns loads with no rows and with
    // the default font, page setup and left column alignment; the unknown key "extra" is passed
    // over.
    const std::optional<ReportGrid> g =
        ReportGrid::fromJson(R"({"format": "tavrin-report", "version": 1, "columns": [10, 20], "extra": "ignored"})");
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->columnCount(), 2);
    EXPECT_EQ(g->rowCount(), 0);
    EXPECT_EQ(g->fontFamily(), kDefaultReportFont);
    EXPECT_EQ(g->pageSetup(), PageSetup{});
    EXPECT_EQ(g->columnAlignment(1), align::left);
}

TEST(ShippedTemplates, HoldTheHeadingTheProgramFills)
{
    struct Case {
        QStringView file;
        QString title;
        QStringList heads;
        bool totalsRow;
        QPageLayout::Orientation orientation;
    };
    // Per shipped template: the title text, the heads of row 3, whether a fourth totals row
    // follows, and the orientation.
    const Case cases[] = {
        {reportfile::handover,
         u"交班商品明细表"_s,
         {u"类型"_s, u"商品名称"_s, u"单价"_s, u"进货"_s, u"库存"_s, u"加货"_s, u"吧台"_s, u"销量"_s, u"总存货"_s,
          u"小计"_s},
         false,
         QPageLayout::Landscape},
        {reportfile::sales,
         u"商品销售明细清单"_s,
         {u"销售日期"_s, u"类型"_s, u"商品名称"_s, u"销售数量"_s, u"销售单价"_s, u"销售总额"_s, u"经手人"_s},
         true,
         QPageLayout::Portrait},
        {reportfile::purchases,
         u"商品进货明细清单"_s,
         {u"进货时间"_s, u"类型"_s, u"商品名称"_s, u"进货数量"_s, u"进货单价"_s, u"总额"_s, u"储存位置"_s, u"经手人"_s},
         true,
         QPageLayout::Portrait},
        {reportfile::replenishment,
         u"吧台加货明细清单"_s,
         {u"加货时间"_s, u"类型"_s, u"商品名称"_s, u"加货数量"_s, u"仓库余存"_s, u"吧台实存"_s, u"预售金额"_s,
          u"经手人"_s},
         true,
         QPageLayout::Portrait},
    };
    for (const Case& c : cases) {
        const QString name = c.file.toString();
        ReportGrid g;
        ASSERT_TRUE(g.load(shipped(c.file))) << qPrintable(name);
        EXPECT_EQ(g.text(1, 1), c.title) << qPrintable(name);
        EXPECT_EQ(g.documentName(), c.title);
        // The number of heads equals columnCount(), so the loop below checks every column's head
        // and bold style.
        EXPECT_EQ(g.columnCount(), c.heads.size()) << qPrintable(name);
        for (int col = 1; col <= g.columnCount(); ++col) {
            EXPECT_EQ(g.text(3, col), c.heads.value(col - 1)) << qPrintable(name) << " column " << col;
            EXPECT_TRUE(g.fontAttribute(3, col) & fontattr::bold) << qPrintable(name);
        }
        EXPECT_TRUE(g.fontAttribute(1, 1) & fontattr::bold) << qPrintable(name);
        EXPECT_GT(g.pointSize(1, 1), g.fontPointSize()) << qPrintable(name);
        // The period and filter lines go into (1,4) and (2,4): empty, each the top-left of its own block.
        for (int row : {1, 2}) {
            EXPECT_EQ(g.text(row, 4), QString()) << qPrintable(name);
            const std::optional<CellBlock> m = g.mergeAt(row, 4);
            // A cell may be unmerged or begin its own block, but must not lie inside a block that
            // starts at another cell.
            EXPECT_TRUE(!m || (m->row == row && m->column == 4)) << qPrintable(name);
        }
        EXPECT_EQ(g.rowCount(), c.totalsRow ? 4 : 3) << qPrintable(name);
        if (c.totalsRow) {
            EXPECT_EQ(g.text(4, 1), u"合计："_s) << qPrintable(name);
            EXPECT_TRUE(g.hasLine(4, 1, lines::bottom)) << qPrintable(name);
        }
        EXPECT_EQ(g.pageSetup().orientation, c.orientation) << qPrintable(name);
        EXPECT_TRUE(g.pageSetup().pageNumbers);
        EXPECT_EQ(g.fontFamily(), kDefaultReportFont);
    }
}

// The fill functions of the sales query and of the two history windows on their shipped templates:
// the list's first row ends at the bottom, just above the totals row, each list column in its place.
TEST(ReportFill, ListRowsEndUpReversedAboveTheTotalsRow)
{
    const QString quantity = u"6件"_s;
    const QString money = u"1,234.50元"_s;
    using Fill = std::function<void(ReportGrid&, const QList<QStringList>&)>;
    struct Case {
        QStringView file;
        int quantityColumn;
        int moneyColumn;
        QList<int> listColumns; // the list column that each report column shows
        Fill fill;
    };
    SalesReportFields sales;
    sales.oneShift = true;
    sales.shiftPeriod = u"2024年3月7日9时 至 2024年3月7日21时"_s;
    sales.quantity = quantity;
    sales.total = money;
    // For each template: the report columns that hold the totals' quantity and money, and the list
    // column shown by each report column. The purchase fill gets its heading through
    // shiftPurchaseHeading, while the transfer fill takes the shift period as it is.
    const Case cases[] = {
        {reportfile::sales,
         4,
         6,
         {salecol::time, salecol::type, salecol::name, salecol::quantity, salecol::price, salecol::total,
          salecol::user},
         [&](ReportGrid& g, const QList<QStringList>& rows) { fillSalesReport(g, rows, sales); }},
        {reportfile::purchases,
         4,
         6,
         {purchasecol::time, purchasecol::type, purchasecol::name, purchasecol::quantity, purchasecol::unitPrice,
          purchasecol::total, purchasecol::location, purchasecol::user},
         [&](ReportGrid& g, const QList<QStringList>& rows) {
             fillPurchaseReport(g, rows, {quantity, money}, shiftPurchaseHeading(sales.shiftPeriod));
         }},
        {reportfile::replenishment,
         4,
         7,
         {transfercol::time, transfercol::type, transfercol::name, transfercol::quantity, transfercol::warehouseAfter,
          transfercol::barAfter, transfercol::value, transfercol::user},
         [&](ReportGrid& g, const QList<QStringList>& rows) {
             fillTransferReport(g, rows, {quantity, money}, sales.shiftPeriod);
         }},
    };
    for (const Case& c : cases) {
        const QString name = c.file.toString();
        ReportGrid g;
        ASSERT_TRUE(g.load(shipped(c.file))) << qPrintable(name);
        const ReportGrid empty = g;
        const int n = 3;
        QList<QStringList> rows;
        // Cell text rNcM names list row N and list column M, so a column taken from the wrong list
        // column shows in the expected text.
        for (int i = 1; i <= n; ++i) {
            QStringList row;
            for (int col = 0; col < c.listColumns.size(); ++col)
                row << u"r%1c%2"_s.arg(i).arg(col);
            rows << row;
        }
        c.fill(g, rows);

        // The template has 4 rows, with the totals in row 4. The 3 list rows go in above it, so
        // the totals move to row 7 and list row i lands at row 4 + 3 - i: row 1 at 6, row 3 at 4.
        EXPECT_EQ(g.rowCount(), 4 + n) << qPrintable(name);
        for (int i = 1; i <= n; ++i)
            for (int col = 1; col <= c.listColumns.size(); ++col)
                EXPECT_EQ(g.text(4 + n - i, col), u"r%1c%2"_s.arg(i).arg(c.listColumns[col - 1]))
                    << qPrintable(name) << " list row " << i << " column " << col;
        EXPECT_EQ(g.text(7, 1), u"合计："_s) << qPrintable(name);
        EXPECT_EQ(g.text(7, c.quantityColumn), quantity) << qPrintable(name);
        EXPECT_EQ(g.text(7, c.moneyColumn), money) << qPrintable(name);
        // The totals label spans columns 1..3 of row 7, so looking up column 2 returns that block.
        EXPECT_EQ(g.mergeAt(7, 2), std::optional<CellBlock>(CellBlock{7, 1, 1, 3})) << qPrintable(name);
        // The money cell of the moved totals row keeps the style the template gave it in row 4.
        EXPECT_EQ(g.fontAttribute(7, c.moneyColumn), empty.fontAttribute(4, c.moneyColumn)) << qPrintable(name);
        // For all three fills, the heading in (1,4) ends with the shift period.
        EXPECT_TRUE(g.text(1, 4).endsWith(sales.shiftPeriod)) << qPrintable(name);
        // Ruled from row 4 down to the totals, closed on the right at the grid's last column.
        for (int row = 4; row <= 7; ++row) {
            EXPECT_TRUE(g.hasLine(row, g.columnCount(), lines::right)) << qPrintable(name) << " row " << row;
            EXPECT_TRUE(g.showsLine(row, 1, lines::top)) << qPrintable(name) << " row " << row;
        }
        EXPECT_TRUE(g.hasLine(7, 1, lines::bottom)) << qPrintable(name);
    }
}

} // namespace
} // namespace tavrin
