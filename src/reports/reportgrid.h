#pragma once

// Report templates and printing.
//
// A report is a ReportGrid: text cells addressed from (1,1), with merged blocks, per-cell font
// attributes, alignment and point size, cell lines, column widths and row heights in millimetres
// and a page set-up. A window loads a template (*.grd beside the executable), writes its texts,
// inserts one row per list row, draws the lines and previews or prints the grid.
//
// Template file (*.grd): UTF-8 JSON, written by save() one row, merge, style or line per line.
// Only "format", "version" and "columns" are required:
//
//   {
//     "format": "tavrin-report", "version": 1,
//     "page": {"size": "A4", "orientation": "landscape", "margins_mm": [left, top, right, bottom],
//              "pageNumbers": true},
//     "font": {"family": "WenQuanYi Micro Hei", "pointSize": 10},
//     "columns": [24, 56, 22, ...],         widths in mm; their number is the column count
//     "columnAlignment": [4, 4, 6, ...],    for the cells without their own alignment (default 4)
//     "rowHeight": 7,                       mm, every row ...
//     "rowHeights": [[1, 10], [2, 8]],      ... but these: [row, mm]
//     "rows": [["title"], [], ...],         cell texts, one array per row; their number is the row count
//     "merges": [[row, column, rows, columns], ...],
//     "styles": [{"cells": [row, column, rows, columns], "font": 1, "align": 5, "pointSize": 18}, ...],
//     "lines": [[row, column, rows, columns, flags], ...]
//   }
//
// "size" is a paper name as QPageSize::key() gives it (A4, A3, A5, B5, Letter, ...); "orientation"
// is "portrait" or "landscape". "page" may also hold "repeatRows": [first, last], rows (the column
// heads) printed again at the top of every page after the one they are on; rows inserted above or
// inside them move or grow them as they move a merge.
// merges, styles and lines are applied in this order through mergeCells(), setFontAttribute(),
// setAlignment(), setPointSize() and drawLines(), so they mean what those functions do. A file
// that is not such an object (wrong format or version, a row longer than the columns, a value of
// the wrong type) is refused as a whole.

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <utility>

class QDialog;
class QJsonObject;
class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace tavrin {

namespace fontattr {
constexpr int bold = 1, italic = 2, underline = 4, strikeOut = 8;
}
namespace lines {
constexpr int left = 1, top = 2, right = 4, bottom = 8, innerRows = 16, innerColumns = 32, all = 63;
}
// Alignment codes: a 3x3 grid read like a telephone keypad.
namespace align {
constexpr int topLeft = 1, top = 2, topRight = 3, left = 4, centre = 5, right = 6, bottomLeft = 7, bottom = 8,
              bottomRight = 9;
}

// File names of the shipped templates, in the program folder (ShopFolder::file()).
namespace reportfile {
inline constexpr QStringView handover = u"pri.grd";
inline constexpr QStringView sales = u"prisale.grd";
inline constexpr QStringView purchases = u"pribuy.grd";
inline constexpr QStringView replenishment = u"addlist.grd";
} // namespace reportfile

inline const QString kDefaultReportFont = QStringLiteral("WenQuanYi Micro Hei");

// A merged block: top-left cell and size.
struct CellBlock {
    int row = 1;
    int column = 1;
    int rows = 1;
    int columns = 1;

    int lastRow() const { return row + rows - 1; }
    int lastColumn() const { return column + columns - 1; }
    bool contains(int r, int c) const { return r >= row && r <= lastRow() && c >= column && c <= lastColumn(); }
    bool operator==(const CellBlock&) const = default;
};

struct PageSetup {
    QPageSize::PageSizeId size = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{15, 15, 15, 15}; // left, top, right, bottom
    bool pageNumbers = false;            // "第 1 页 / 共 2 页" centred below the grid
    // Rows printed again at the top of every later page (the column heads), first and last; 0: none.
    int repeatFirst = 0;
    int repeatLast = 0;
    bool operator==(const PageSetup&) const = default;
};

// A grid of text cells addressed from (1,1), as a report template holds it. Block operations
// take the top-left cell and a number of rows and columns and act on the part inside the grid.
class ReportGrid {
public:
    // An empty grid: no rows, no columns.
    ReportGrid() = default;
    // rows x columns empty cells, columns 25 mm wide.
    ReportGrid(int rows, int columns);

    // Replaces the whole content; false (content unchanged) when the file is missing, unreadable
    // or not a valid template. The reason is logged under "tavrin.reports".
    bool load(const QString& path);
    // Writes the template atomically (temporary file renamed over the old one).
    bool save(const QString& path) const;
    QByteArray toJson() const;
    static std::optional<ReportGrid> fromJson(const QByteArray& json, QString* error = nullptr);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return static_cast<int>(m_columnWidths.size()); }
    bool contains(int row, int column) const;

    // Outside the grid: empty. A cell covered by a merge keeps its own text, but only the text of
    // the block's top-left cell is printed.
    QString text(int row, int column) const;
    // Rows beyond rowCount() grow the grid with empty rows; columns beyond columnCount() and
    // rows or columns below 1 are ignored.
    void setText(int row, int column, const QString& text);

    // Inserts count empty rows before `row`: no texts, the columns' alignment, the grid's font,
    // no lines, the default height. Rows below move down with their texts, merges, styles, lines
    // and heights; a merge that spans `row` from above grows by count. row == rowCount() + 1
    // appends; a row further below first grows the grid with empty rows up to it.
    void insertRows(int row, int count = 1);

    // Merges the block (clipped to the grid) into one cell, replacing the merges it overlaps. A
    // block of one cell only removes the merges it overlaps.
    void mergeCells(int row, int column, int rows, int columns);
    // The merge covering the cell, if any.
    std::optional<CellBlock> mergeAt(int row, int column) const;
    const QList<CellBlock>& merges() const { return m_merges; }

    // A sum of fontattr flags; outside the grid 0.
    void setFontAttribute(int row, int column, int rows, int columns, int attribute);
    int fontAttribute(int row, int column) const;

    // Codes 1..9 as a 3x3 grid (1 top-left, 5 centre, 9 bottom-right); any other code is stored as
    // 1 (top-left). alignment() gives the cell's own code or, for a cell that was never given one,
    // its column's alignment; outside the grid 0.
    void setAlignment(int row, int column, int rows, int columns, int code);
    int alignment(int row, int column) const;

    // Point size of the block's cells; 0 or less returns them to the grid's font size.
    void setPointSize(int row, int column, int rows, int columns, double pointSize);
    double pointSize(int row, int column) const;

    // Draws the lines given by the lines:: flags on the block, clipped to the grid: the block's
    // outer edges and the lines between its rows or columns. A line belongs to the cells of the
    // block it was drawn for and moves with them when rows are inserted.
    void drawLines(int row, int column, int rows, int columns, int flags);
    // Whether a line is drawn on an edge of a cell: edge is lines::left/top/right/bottom. An edge
    // shared by two cells has a line when either cell has it.
    bool hasLine(int row, int column, int edge) const;
    // Whether the line appears on paper: hasLine() and the edge is not inside a merged block.
    bool showsLine(int row, int column, int edge) const;

    // Page set-up, font, column widths and row heights in millimetres.
    const PageSetup& pageSetup() const { return m_page; }
    void setPageSetup(const PageSetup& page) { m_page = page; }
    const QString& fontFamily() const { return m_fontFamily; }
    double fontPointSize() const { return m_fontPointSize; }
    void setFont(const QString& family, double pointSize);
    double columnWidth(int column) const;
    void setColumnWidth(int column, double mm);
    double totalWidth() const;
    // Alignment of the column's cells that have none of their own (codes as setAlignment()).
    int columnAlignment(int column) const;
    void setColumnAlignment(int column, int code);
    double defaultRowHeight() const { return m_rowHeight; }
    void setDefaultRowHeight(double mm);
    double rowHeight(int row) const;
    // 0 or less: the default row height.
    void setRowHeight(int row, double mm);

    // The name of a print job: the text of (1,1).
    QString documentName() const;

    bool operator==(const ReportGrid&) const = default;

private:
    struct Cell {
        QString text;
        int font = 0;
        int align = 0; // 0: the column's alignment
        double pointSize = 0;
        int lines = 0; // the cell's own left/top/right/bottom lines
        bool operator==(const Cell&) const = default;
    };
    struct Row {
        QList<Cell> cells;
        double height = 0; // 0: the default height
        bool operator==(const Row&) const = default;
    };

    std::optional<CellBlock> clip(int row, int column, int rows, int columns) const;
    const Cell& cell(int row, int column) const { return m_rows[row - 1].cells[column - 1]; }
    Cell& cell(int row, int column) { return m_rows[row - 1].cells[column - 1]; }
    template <typename F> void forBlock(int row, int column, int rows, int columns, F&& f);
    bool readJson(const QJsonObject& json, QString* error);

    QList<Row> m_rows;
    QList<double> m_columnWidths;
    QList<int> m_columnAlignments;
    QList<CellBlock> m_merges; // kept sorted by top-left cell, never overlapping
    PageSetup m_page;
    QString m_fontFamily = kDefaultReportFont;
    double m_fontPointSize = 10;
    double m_rowHeight = 7;
};

// Loads a template (normally ShopFolder::file(reportfile::...)); on failure shows
// "打开工资报表模板失败!" with the title "错误" and the error icon and returns false, the grid as
// it was.
bool loadReportTemplate(ReportGrid& grid, const QString& path);

// How a grid falls onto pages of a printable area: the factor that fits its width (never above 1;
// it applies to widths, heights and font sizes alike) and the first and last row of each page.
// A row taller than a page gets a page of its own.
struct ReportLayout {
    double scale = 1;
    QList<std::pair<int, int>> pages;
};
// The rows a page repeats above its own (the page set-up's repeatRows), or nothing: on the pages
// after the one those rows are on.
ReportLayout layoutReport(const ReportGrid& grid, QSizeF areaMm);
std::optional<std::pair<int, int>> repeatedRowsAbove(const ReportGrid& grid, std::pair<int, int> page);

// Sets the printer's paper, orientation, margins and document name from the grid's page set-up.
void applyPageSetup(const ReportGrid& grid, QPrinter& printer);
// Draws the grid onto pages of the printer in its current page layout (see applyPageSetup()),
// splitting rows over pages and keeping to the printer's page range; returns the pages printed
// (0 for a grid without cells or a printer that cannot start).
int printReport(const ReportGrid& grid, QPrinter& printer);
// Writes the grid with its page set-up as a PDF file; false when nothing could be written.
bool exportReportPdf(const ReportGrid& grid, const QString& pdfPath);
// Shows the print dialog (its texts come from Qt's translation) on a printer set up from the grid;
// prints only when confirmed; returns whether it printed.
bool printReportWithDialog(const ReportGrid& grid, QWidget* parent);
// The same on a given printer, which keeps what the user chose for the next time.
bool printReportWithDialog(const ReportGrid& grid, QPrinter& printer, QWidget* parent);

// A print preview window per owner: a second call while it is open brings it to the front instead
// of opening another; the preview shows the grid as it is at that moment (re-rendered). The
// preview's own print button prints that grid.
class ReportPreview : public QObject {
    Q_OBJECT
public:
    explicit ReportPreview(QWidget* owner);
    ~ReportPreview() override;

    void show(const ReportGrid& grid);
    // The preview window once shown (also while hidden after being closed), otherwise null.
    QDialog* window() const;
    // Pages shown in the preview (0 before the first show).
    int pageCount() const;

private:
    QWidget* m_owner;
    ReportGrid m_grid;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintPreviewDialog> m_dialog;
};

} // namespace tavrin
