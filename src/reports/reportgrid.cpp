/*
 * Implements ReportGrid's editing and lookup. Cells are stored row by row in m_rows, and cell()
 * turns 1-based addresses into list indexes. Block operations clip through clip() and visit cells
 * through forBlock. A per-cell value of 0 falls back to the column's or the grid's default when
 * read. A line is stored on the cells it was drawn for; hasLine and showsLine combine a cell with
 * its neighbour and with the merge list.
 */
#include "reportgrid.h"

#include "ui/messagebox.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// Two blocks intersect when each starts no later than the other ends, in both directions:
// (1,1,2,2) and (2,2,1,1) overlap at (2,2).
bool overlaps(const CellBlock& a, const CellBlock& b)
{
    return a.row <= b.lastRow() && b.row <= a.lastRow() && a.column <= b.lastColumn() && b.column <= a.lastColumn();
}

// 0 and every code outside 1..9 become topLeft, so a cell given an alignment never keeps 0 and
// never falls back to its column.
int validAlignment(int code)
{
    return code >= 1 && code <= 9 ? code : align::topLeft;
}

} // namespace

// Negative counts give an empty grid, and every row gets exactly one cell per column, which cell()
// relies on.
ReportGrid::ReportGrid(int rows, int columns)
{
    const int c = std::max(columns, 0);
    m_columnWidths = QList<double>(c, 25.0);
    m_columnAlignments = QList<int>(c, align::left);
    for (int r = 0; r < rows; ++r)
        m_rows.append(Row{QList<Cell>(c), 0});
}

bool ReportGrid::contains(int row, int column) const
{
    return row >= 1 && row <= rowCount() && column >= 1 && column <= columnCount();
}

// On a 5x6 grid, clip(0,3,4,10) gives rows 1..min(3,5)=3 and columns 3..min(12,6)=6, so block
// (1,3,3,4). The 64-bit sums keep row+rows from overflowing. A block wholly outside the grid gives
// nullopt.
std::optional<CellBlock> ReportGrid::clip(int row, int column, int rows, int columns) const
{
    if (rows < 1 || columns < 1)
        return std::nullopt;
    const int firstRow = std::max(row, 1);
    const int firstColumn = std::max(column, 1);
    const auto lastRow = static_cast<int>(std::min<qint64>(qint64{row} + rows - 1, rowCount()));
    const auto lastColumn = static_cast<int>(std::min<qint64>(qint64{column} + columns - 1, columnCount()));
    if (firstRow > lastRow || firstColumn > lastColumn)
        return std::nullopt;
    return CellBlock{firstRow, firstColumn, lastRow - firstRow + 1, lastColumn - firstColumn + 1};
}

// f also gets the clipped block, so drawLines can tell edge cells from inner ones.
template <typename F> void ReportGrid::forBlock(int row, int column, int rows, int columns, F&& f)
{
    const std::optional<CellBlock> b = clip(row, column, rows, columns);
    if (!b)
        return;
    for (int r = b->row; r <= b->lastRow(); ++r)
        for (int c = b->column; c <= b->lastColumn(); ++c)
            f(*b, r, c, cell(r, c));
}

QString ReportGrid::text(int row, int column) const
{
    return contains(row, column) ? cell(row, column).text : QString();
}

void ReportGrid::setText(int row, int column, const QString& text)
{
    // On a 3-row grid, setText(10,1,...) appends seven empty rows first.
    if (row < 1 || column < 1 || column > columnCount())
        return;
    while (rowCount() < row)
        m_rows.append(Row{QList<Cell>(columnCount()), 0});
    cell(row, column).text = text;
}

// With 3 rows, insertRows(5,2) appends row 4, then inserts rows 5 and 6. Lines, styles and heights
// move because they live in the moved Row values. A merge starting at or below row moves down, and
// one that starts above and reaches it grows. Repeated rows 3..4 with an insert at 4 become 3..5.
void ReportGrid::insertRows(int row, int count)
{
    if (row < 1 || count < 1)
        return;
    while (rowCount() < row - 1)
        m_rows.append(Row{QList<Cell>(columnCount()), 0});
    m_rows.insert(row - 1, count, Row{QList<Cell>(columnCount()), 0});
    for (CellBlock& m : m_merges) {
        if (m.row >= row)
            m.row += count;
        else if (m.lastRow() >= row)
            m.rows += count;
    }
    if (m_page.repeatFirst > 0) {
        if (m_page.repeatFirst >= row)
            m_page.repeatFirst += count;
        if (m_page.repeatLast >= row)
            m_page.repeatLast += count;
    }
}

void ReportGrid::mergeCells(int row, int column, int rows, int columns)
{
    const std::optional<CellBlock> b = clip(row, column, rows, columns);
    if (!b)
        return;
    // Dropping every overlapped merge and sorting by top-left cell keeps m_merges ordered and free
    // of overlaps.
    m_merges.removeIf([&](const CellBlock& m) { return overlaps(m, *b); });
    if (b->rows == 1 && b->columns == 1)
        return;
    m_merges.append(*b);
    std::sort(m_merges.begin(), m_merges.end(), [](const CellBlock& x, const CellBlock& y) {
        return std::pair(x.row, x.column) < std::pair(y.row, y.column);
    });
}

// Linear search. Since merges never overlap, at most one can contain the cell.
std::optional<CellBlock> ReportGrid::mergeAt(int row, int column) const
{
    for (const CellBlock& m : m_merges)
        if (m.contains(row, column))
            return m;
    return std::nullopt;
}

void ReportGrid::setFontAttribute(int row, int column, int rows, int columns, int attribute)
{
    // The mask keeps the four fontattr bits: 17 is stored as 1, bold.
    forBlock(row, column, rows, columns, [&](const CellBlock&, int, int, Cell& c) { c.font = attribute & 15; });
}

int ReportGrid::fontAttribute(int row, int column) const
{
    return contains(row, column) ? cell(row, column).font : 0;
}

void ReportGrid::setAlignment(int row, int column, int rows, int columns, int code)
{
    const int a = validAlignment(code);
    forBlock(row, column, rows, columns, [&](const CellBlock&, int, int, Cell& c) { c.align = a; });
}

int ReportGrid::alignment(int row, int column) const
{
    if (!contains(row, column))
        return 0;
    const int own = cell(row, column).align;
    return own != 0 ? own : m_columnAlignments[column - 1];
}

void ReportGrid::setPointSize(int row, int column, int rows, int columns, double pointSize)
{
    // Non-positive sizes are stored as 0, which pointSize() reads as the grid's font size.
    const double size = pointSize > 0 ? pointSize : 0;
    forBlock(row, column, rows, columns, [&](const CellBlock&, int, int, Cell& c) { c.pointSize = size; });
}

double ReportGrid::pointSize(int row, int column) const
{
    if (!contains(row, column))
        return 0;
    const double own = cell(row, column).pointSize;
    return own > 0 ? own : m_fontPointSize;
}

// Outer flags mark only the block's edge cells. Inner flags mark both cells at each inner border.
// A 1x3 block with left|innerColumns gives column 1 left and right, column 2 left and right, and
// column 3 left. Bits are OR-ed in, never cleared.
void ReportGrid::drawLines(int row, int column, int rows, int columns, int flags)
{
    forBlock(row, column, rows, columns, [flags](const CellBlock& b, int r, int c, Cell& cl) {
        int bits = 0;
        if ((c == b.column && (flags & lines::left)) || (c > b.column && (flags & lines::innerColumns)))
            bits |= lines::left;
        if ((c == b.lastColumn() && (flags & lines::right)) || (c < b.lastColumn() && (flags & lines::innerColumns)))
            bits |= lines::right;
        if ((r == b.row && (flags & lines::top)) || (r > b.row && (flags & lines::innerRows)))
            bits |= lines::top;
        if ((r == b.lastRow() && (flags & lines::bottom)) || (r < b.lastRow() && (flags & lines::innerRows)))
            bits |= lines::bottom;
        cl.lines |= bits;
    });
}

namespace {

// The neighbouring cell across an edge and the edge as that cell sees it.
struct Across {
    int row;
    int column;
    int edge;
};

// Anything but a single edge flag, lines::all for instance, gives nullopt, and hasLine then
// answers false.
std::optional<Across> across(int row, int column, int edge)
{
    switch (edge) {
    case lines::left:
        return Across{row, column - 1, lines::right};
    case lines::right:
        return Across{row, column + 1, lines::left};
    case lines::top:
        return Across{row - 1, column, lines::bottom};
    case lines::bottom:
        return Across{row + 1, column, lines::top};
    default:
        return std::nullopt;
    }
}

} // namespace

// The neighbour's opposite edge counts too: a bottom line on row 2 is also the top line of row 3.
// A neighbour outside the grid is ignored.
bool ReportGrid::hasLine(int row, int column, int edge) const
{
    const std::optional<Across> other = across(row, column, edge);
    if (!other || !contains(row, column))
        return false;
    if (cell(row, column).lines & edge)
        return true;
    return contains(other->row, other->column) && (cell(other->row, other->column).lines & other->edge);
}

bool ReportGrid::showsLine(int row, int column, int edge) const
{
    if (!hasLine(row, column, edge))
        return false;
    // other is set here because hasLine already answered false for an invalid edge. With a merge
    // (1,1,1,2), the right edge of (1,1) lies inside it and is hidden, while the merge's outer
    // edges still show.
    const std::optional<Across> other = across(row, column, edge);
    const std::optional<CellBlock> m = mergeAt(row, column);
    return !(m && m->contains(other->row, other->column));
}

void ReportGrid::setFont(const QString& family, double pointSize)
{
    // A blank family or a non-positive size keeps the current value, and the family is stored
    // trimmed.
    if (!family.trimmed().isEmpty())
        m_fontFamily = family.trimmed();
    if (pointSize > 0)
        m_fontPointSize = pointSize;
}

double ReportGrid::columnWidth(int column) const
{
    return column >= 1 && column <= columnCount() ? m_columnWidths[column - 1] : 0;
}

void ReportGrid::setColumnWidth(int column, double mm)
{
    // Unlike setRowHeight, a non-positive width is ignored rather than reset.
    if (column >= 1 && column <= columnCount() && mm > 0)
        m_columnWidths[column - 1] = mm;
}

double ReportGrid::totalWidth() const
{
    double sum = 0;
    for (double w : m_columnWidths)
        sum += w;
    return sum;
}

int ReportGrid::columnAlignment(int column) const
{
    return column >= 1 && column <= columnCount() ? m_columnAlignments[column - 1] : 0;
}

void ReportGrid::setColumnAlignment(int column, int code)
{
    if (column >= 1 && column <= columnCount())
        m_columnAlignments[column - 1] = validAlignment(code);
}

void ReportGrid::setDefaultRowHeight(double mm)
{
    if (mm > 0)
        m_rowHeight = mm;
}

double ReportGrid::rowHeight(int row) const
{
    if (row < 1 || row > rowCount())
        return 0;
    const double own = m_rows[row - 1].height;
    return own > 0 ? own : m_rowHeight;
}

void ReportGrid::setRowHeight(int row, double mm)
{
    if (row >= 1 && row <= rowCount())
        m_rows[row - 1].height = mm > 0 ? mm : 0;
}

QString ReportGrid::documentName() const
{
    // simplified() collapses whitespace such as line breaks in the title. An empty grid gives an
    // empty name.
    return text(1, 1).simplified();
}

bool loadReportTemplate(ReportGrid& grid, const QString& path)
{
    if (grid.load(path))
        return true;
    // The same fixed message is shown whichever template path failed, and the grid keeps its
    // content.
    showMessage(u"打开工资报表模板失败!"_s, MessageIcon::Error, QMessageBox::Ok, u"错误"_s);
    return false;
}

} // namespace tavrin
