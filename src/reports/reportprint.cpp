// Drawing a report grid onto printer pages, the PDF export and the print dialog.

#include "reportgrid.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

constexpr double kMmPerInch = 25.4;
constexpr double kPaddingMm = 1.0;      // between a cell's edge and its text, left and right
constexpr double kPaddingTopMm = 0.5;   // ... top and bottom
constexpr double kLineWidthMm = 0.2;    // cell lines, not scaled with the grid
constexpr double kFooterMm = 7;         // band below the grid for the page number
constexpr double kFooterPointSize = 8;  // not scaled with the grid
constexpr double kSmallestShrink = 0.6; // a text too large for its cell shrinks at most to this

Qt::Alignment qtAlignment(int code)
{
    const int index = (code >= 1 && code <= 9 ? code : align::topLeft) - 1;
    const Qt::Alignment horizontal = index % 3 == 0   ? Qt::AlignLeft
                                     : index % 3 == 1 ? Qt::AlignHCenter
                                                      : Qt::AlignRight;
    const Qt::Alignment vertical = index / 3 == 0 ? Qt::AlignTop : index / 3 == 1 ? Qt::AlignVCenter : Qt::AlignBottom;
    return horizontal | vertical;
}

// The font resolved for the device, so that point sizes mean points on paper at any resolution.
QFont reportFont(const QString& family, double pointSize, int attributes, const QPaintDevice* device)
{
    QFont font;
    font.setFamilies({family, kDefaultReportFont, u"Noto Sans CJK SC"_s, u"Source Han Sans SC"_s, u"Microsoft YaHei"_s,
                      u"SimSun"_s});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    font.setBold(attributes & fontattr::bold);
    font.setItalic(attributes & fontattr::italic);
    font.setUnderline(attributes & fontattr::underline);
    font.setStrikeOut(attributes & fontattr::strikeOut);
    return QFont(font, device);
}

double pixelsPerMm(const QPrinter& printer)
{
    return printer.resolution() / kMmPerInch;
}

// The printable area left to the grid, in millimetres.
QSizeF gridAreaMm(const ReportGrid& grid, const QPrinter& printer)
{
    const double px = pixelsPerMm(printer);
    const double footer = grid.pageSetup().pageNumbers ? kFooterMm : 0;
    return {printer.width() / px, std::max(printer.height() / px - footer, 1.0)};
}

// Writes a text into a cell's rectangle; a text too large for the cell is drawn smaller.
void drawCellText(QPainter& painter, const QPaintDevice* device, const QRectF& rect, const QString& text, QFont font,
                  int alignment, double pxPerMm)
{
    if (text.isEmpty())
        return;
    const QRectF inner =
        rect.adjusted(kPaddingMm * pxPerMm, kPaddingTopMm * pxPerMm, -kPaddingMm * pxPerMm, -kPaddingTopMm * pxPerMm);
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const int flags = static_cast<int>(qtAlignment(alignment));
    const QRectF needed = QFontMetricsF(font, device).boundingRect(inner, flags, text);
    double fit = 1;
    if (needed.width() > inner.width())
        fit = inner.width() / needed.width();
    if (needed.height() > inner.height())
        fit = std::min(fit, inner.height() / needed.height());
    if (fit < 1)
        font.setPointSizeF(font.pointSizeF() * std::max(fit * 0.98, kSmallestShrink));
    painter.setFont(font);
    if (fit < kSmallestShrink) {
        painter.save();
        painter.setClipRect(rect);
        painter.drawText(inner, flags, text);
        painter.restore();
    } else {
        painter.drawText(inner, flags, text);
    }
}

// Draws rows first..last of the grid with its top-left corner at `origin` (device pixels).
void drawPage(QPainter& painter, const QPrinter& printer, const ReportGrid& grid, std::pair<int, int> rows,
              QPointF origin, double scale)
{
    const int first = rows.first; // named, not a structured binding: lambdas below capture it
    const int last = rows.second;
    const double px = pixelsPerMm(printer) * scale; // device pixels per millimetre of the template
    QList<double> x{origin.x()};
    for (int c = 1; c <= grid.columnCount(); ++c)
        x.append(x.last() + grid.columnWidth(c) * px);
    QList<double> y{origin.y()};
    for (int r = first; r <= last; ++r)
        y.append(y.last() + grid.rowHeight(r) * px);
    const auto top = [&](int r) { return y[r - first]; };

    for (int r = first; r <= last; ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            // A merged block is drawn once per page, from the first of its cells on the page, with
            // the text and style of its top-left cell.
            int anchorRow = r, anchorColumn = c, lastRow = r, lastColumn = c;
            if (const std::optional<CellBlock> m = grid.mergeAt(r, c)) {
                if (r != std::max(m->row, first) || c != m->column)
                    continue;
                anchorRow = m->row;
                anchorColumn = m->column;
                lastRow = std::min(m->lastRow(), last);
                lastColumn = m->lastColumn();
            }
            const QRectF rect(QPointF(x[c - 1], top(r)), QPointF(x[lastColumn], top(lastRow + 1)));
            const QFont font = reportFont(grid.fontFamily(), grid.pointSize(anchorRow, anchorColumn) * scale,
                                          grid.fontAttribute(anchorRow, anchorColumn), &printer);
            drawCellText(painter, &printer, rect, grid.text(anchorRow, anchorColumn), font,
                         grid.alignment(anchorRow, anchorColumn), pixelsPerMm(printer) * scale);
        }
    }

    // At a page break the line of a cut merged block is kept, so that it stays closed on paper.
    QList<QLineF> segments;
    for (int r = first; r <= last; ++r) {
        for (int c = 1; c <= grid.columnCount(); ++c) {
            if (r == first ? grid.hasLine(r, c, lines::top) : grid.showsLine(r, c, lines::top))
                segments.append(QLineF(x[c - 1], top(r), x[c], top(r)));
            if (r == last && grid.hasLine(r, c, lines::bottom))
                segments.append(QLineF(x[c - 1], top(r + 1), x[c], top(r + 1)));
            if (grid.showsLine(r, c, lines::left))
                segments.append(QLineF(x[c - 1], top(r), x[c - 1], top(r + 1)));
            if (c == grid.columnCount() && grid.showsLine(r, c, lines::right))
                segments.append(QLineF(x[c], top(r), x[c], top(r + 1)));
        }
    }
    QPen pen(Qt::black, std::max(1.0, kLineWidthMm * pixelsPerMm(printer)));
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLines(segments);
}

} // namespace

std::optional<std::pair<int, int>> repeatedRowsAbove(const ReportGrid& grid, std::pair<int, int> page)
{
    const PageSetup& setup = grid.pageSetup();
    if (setup.repeatFirst < 1 || setup.repeatLast < setup.repeatFirst || setup.repeatLast > grid.rowCount() ||
        page.first <= setup.repeatLast)
        return std::nullopt;
    return std::pair{setup.repeatFirst, setup.repeatLast};
}

ReportLayout layoutReport(const ReportGrid& grid, QSizeF areaMm)
{
    ReportLayout layout;
    const double width = grid.totalWidth();
    if (width > areaMm.width() && areaMm.width() > 0)
        layout.scale = areaMm.width() / width;
    // The height the repeated rows take on a page that starts at row r.
    const auto repeatedHeight = [&grid, &layout](int r) {
        double height = 0;
        if (const auto repeated = repeatedRowsAbove(grid, {r, r}))
            for (int h = repeated->first; h <= repeated->second; ++h)
                height += grid.rowHeight(h) * layout.scale;
        return height;
    };
    int first = 1;
    double used = 0;
    for (int r = 1; r <= grid.rowCount(); ++r) {
        const double height = grid.rowHeight(r) * layout.scale;
        if (r > first && used + height > areaMm.height() + 1e-9) {
            layout.pages.append({first, r - 1});
            first = r;
            used = repeatedHeight(r);
        }
        used += height;
    }
    if (grid.rowCount() > 0)
        layout.pages.append({first, grid.rowCount()});
    return layout;
}

void applyPageSetup(const ReportGrid& grid, QPrinter& printer)
{
    const PageSetup& page = grid.pageSetup();
    const QPageLayout layout(QPageSize(page.size), page.orientation, page.marginsMm, QPageLayout::Millimeter);
    if (!printer.setPageLayout(layout)) {
        // A printer whose smallest margins are larger keeps the paper and orientation at least.
        printer.setPageSize(QPageSize(page.size));
        printer.setPageOrientation(page.orientation);
        printer.setPageMargins(page.marginsMm, QPageLayout::Millimeter);
    }
    printer.setDocName(grid.documentName());
}

int printReport(const ReportGrid& grid, QPrinter& printer)
{
    if (grid.rowCount() == 0 || grid.columnCount() == 0)
        return 0;
    const double px = pixelsPerMm(printer);
    const QSizeF area = gridAreaMm(grid, printer);
    const ReportLayout layout = layoutReport(grid, area);
    const auto pages = static_cast<int>(layout.pages.size());
    int from = 1, to = pages;
    if (printer.fromPage() > 0) {
        from = std::max(printer.fromPage(), 1);
        to = std::min(printer.toPage() > 0 ? printer.toPage() : pages, pages);
    }
    if (from > to)
        return 0;

    QPainter painter;
    if (!painter.begin(&printer))
        return 0;
    // The grid is centred across the page.
    const QPointF origin(std::max(0.0, (area.width() - grid.totalWidth() * layout.scale) / 2) * px, 0);
    int printed = 0;
    for (int p = from; p <= to; ++p) {
        if (printed > 0 && !printer.newPage())
            break;
        QPointF top = origin;
        if (const auto repeated = repeatedRowsAbove(grid, layout.pages[p - 1])) {
            drawPage(painter, printer, grid, *repeated, top, layout.scale);
            for (int r = repeated->first; r <= repeated->second; ++r)
                top.ry() += grid.rowHeight(r) * layout.scale * px;
        }
        drawPage(painter, printer, grid, layout.pages[p - 1], top, layout.scale);
        if (grid.pageSetup().pageNumbers) {
            painter.setFont(reportFont(grid.fontFamily(), kFooterPointSize, 0, &printer));
            const QRectF footer(0, area.height() * px, printer.width(), kFooterMm * px);
            painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom, u"第 %1 页 / 共 %2 页"_s.arg(p).arg(pages));
        }
        ++printed;
    }
    painter.end();
    return printed;
}

bool exportReportPdf(const ReportGrid& grid, const QString& pdfPath)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    applyPageSetup(grid, printer);
    return printReport(grid, printer) > 0;
}

bool printReportWithDialog(const ReportGrid& grid, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    return printReportWithDialog(grid, printer, parent);
}

bool printReportWithDialog(const ReportGrid& grid, QPrinter& printer, QWidget* parent)
{
    applyPageSetup(grid, printer);
    QPrintDialog dialog(&printer, parent);
    const auto pages = static_cast<int>(layoutReport(grid, gridAreaMm(grid, printer)).pages.size());
    dialog.setMinMax(1, std::max(pages, 1));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    return printReport(grid, printer) > 0;
}

} // namespace tavrin
