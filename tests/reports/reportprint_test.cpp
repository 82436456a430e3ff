/*
 * Checks the output side of reports: layoutReport's scaling and page split, PDF export through
 * QPrinter read back with the pdftotext tool, printing a page range, the print dialog, and the
 * reused preview window. The sheets come from the shipped sales template filled by
 * fillSalesReport. Checks on the text inside a PDF skip when pdftotext is not found, but only
 * after the PDF has been written and its pages counted.
 */
#include "dialogs.h"
#include "history/salesquery.h"
#include "reports/reportgrid.h"

#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {
namespace {

QString shipped(QStringView name)
{
    return QStringLiteral(TAVRIN_DATA_DIR) + u'/' + name;
}

// A failed load records a test failure but still returns the grid, so the caller carries on with
// an empty one.
ReportGrid loaded(QStringView name)
{
    ReportGrid g;
    EXPECT_TRUE(g.load(shipped(name)));
    return g;
}

// The shipped sales template with `rows` data rows, filled by the sales window's fill function.
ReportGrid salesReport(int rows)
{
    ReportGrid g = loaded(reportfile::sales);
    QList<QStringList> list; // the sheet shows the list bottom-up: 第1行商品 at its top
    for (int i = rows; i >= 1; --i)
        list << QStringList{
            u"2024-03-07 09:05:03"_s, u"饮料"_s, u"第%1行商品"_s.arg(i), u"1"_s, u"2.50"_s, u"2.50"_s, u"小王"_s};
    SalesReportFields fields;
    fields.oneShift = true;
    fields.shiftPeriod = u"2024-03-01 至 2024-03-07"_s;
    fields.quantity = u"%1件"_s.arg(rows);
    // Every row costs 2.50, so the total is 2.5 times the row count with two decimals; 70 rows
    // give 175.00.
    fields.total = u"%1元"_s.arg(2.5 * rows, 0, 'f', 2);
    fillSalesReport(g, list, fields);
    return g;
}

// The text of a PDF, pages separated by form feeds; empty when pdftotext is not installed.
std::optional<QString> pdfText(const QString& pdf, const QStringList& options = {})
{
    const QString tool = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, QStringList(options) << pdf << u"-"_s);
    // A run that fails or takes over 30 seconds gives an empty string rather than nullopt, so the
    // test does not skip but fails on the missing text.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

ReportGrid gridOf(QList<double> widths, QList<double> heights)
{
    // The row count comes from heights and the column count from widths; an empty heights list
    // gives columns with no rows.
    ReportGrid g(static_cast<int>(heights.size()), static_cast<int>(widths.size()));
    for (int c = 1; c <= g.columnCount(); ++c)
        g.setColumnWidth(c, widths[c - 1]);
    for (int r = 1; r <= g.rowCount(); ++r)
        g.setRowHeight(r, heights[r - 1]);
    return g;
}

TEST(ReportLayout, RowsSplitOverPagesAndWidthFitsTheArea)
{
    struct Case {
        const char* what;
        ReportGrid grid;
        QSizeF area;
        double scale;
        QList<std::pair<int, int>> pages;
    };
    // 30 rows of 7 fit 27 to a page 190 high (27 × 7 = 189, 28 × 7 = 196). The 400-wide grid in a
    // 200-wide area is scaled by 0.5, so each row takes 3.5 and 54 rows fit (189). Ten rows of 10
    // fill 100 exactly. A row taller than the page still gets a page of its own, and no rows give
    // no pages.
    const Case cases[] = {
        {"fits as it is", gridOf({100, 100}, QList<double>(30, 7)), {277, 190}, 1, {{1, 27}, {28, 30}}},
        {"twice too wide: half size, twice the rows",
         gridOf({200, 200}, QList<double>(60, 7)),
         {200, 190},
         0.5,
         {{1, 54}, {55, 60}}},
        {"rows filling the page exactly", gridOf({50}, QList<double>(20, 10)), {100, 100}, 1, {{1, 10}, {11, 20}}},
        {"a row taller than a page", gridOf({50}, {5, 150, 5}), {100, 100}, 1, {{1, 1}, {2, 2}, {3, 3}}},
        {"no rows", gridOf({50}, {}), {100, 100}, 1, {}},
    };
    for (const Case& c : cases) {
        const ReportLayout layout = layoutReport(c.grid, c.area);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale) << c.what;
        EXPECT_EQ(layout.pages, c.pages) << c.what;
    }
}

TEST(ReportPdf, HoldsTheChineseTextsAtTheirPointSizes)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"pri.pdf"_s);
    ReportGrid g = loaded(reportfile::handover);
    g.setText(1, 4, u"当班员工： 小王"_s);
    ASSERT_TRUE(exportReportPdf(g, pdf));
    ASSERT_TRUE(QFile::exists(pdf));

    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString& expected : {u"交班商品明细表"_s, u"当班员工"_s, u"小王"_s, u"商品名称"_s, u"总存货"_s})
        EXPECT_TRUE(text->contains(expected)) << qPrintable(expected) << " in:\n" << qPrintable(*text);

    // The height of a word's box follows its font size (in PDF points): 18 for the title, 10 for
    // the heads, whatever the printer's resolution.
    const QString boxes = pdfText(pdf, {u"-bbox"_s}).value_or(QString());
    const auto heightOf = [&boxes](const QString& word) {
        // The -bbox output holds each word with its box, so the regex captures the yMin and yMax
        // written just before the word and their difference is the word's height.
        const QRegularExpression re(uR"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">)re"_s +
                                    QRegularExpression::escape(word));
        const QRegularExpressionMatch m = re.match(boxes);
        return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0.0;
    };
    const double title = heightOf(u"交班商品明细表"_s);
    const double head = heightOf(u"商品名称"_s);
    // Bounds of 0.8 to 1.6 times the point size leave room for the ascent and descent inside the
    // box.
    EXPECT_GT(title, 18 * 0.8) << qPrintable(boxes);
    EXPECT_LT(title, 18 * 1.6);
    EXPECT_GT(head, 10 * 0.8);
    EXPECT_LT(head, 10 * 1.6);
}

TEST(ReportPdf, EveryRowOnExactlyOnePage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sales.pdf"_s);
    const ReportGrid g = salesReport(70);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    applyPageSetup(g, printer);
    const int pages = printReport(g, printer);
    EXPECT_GE(pages, 2);

    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    // pdftotext ends each page with a form feed, so their count must equal the page count
    // printReport returns.
    EXPECT_EQ(text->count(u'\f'), pages);
    for (int i = 1; i <= 70; ++i)
        EXPECT_EQ(text->count(u"第%1行商品"_s.arg(i)), 1) << i;
    // Spaces are stripped before matching the page footer, so that the match does not depend on
    // the spacing of the extracted text.
    EXPECT_TRUE(QString(*text).remove(u' ').contains(u"第%1页/共%1页"_s.arg(pages)));
    EXPECT_TRUE(text->contains(u"合计："_s));
}

TEST(ReportPdf, KeepsToThePrintersPageRange)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"page2.pdf"_s);
    const ReportGrid g = salesReport(70);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    applyPageSetup(g, printer);
    // Only page 2 of the two is printed; its footer still gives the full page count, and the
    // list's first row, at the top of page 1, must be absent.
    printer.setFromTo(2, 2);
    EXPECT_EQ(printReport(g, printer), 1);
    const std::optional<QString> text = pdfText(pdf);
    if (!text)
        GTEST_SKIP() << "pdftotext is not installed";
    EXPECT_TRUE(QString(*text).remove(u' ').contains(u"第2页/共2页"_s));
    EXPECT_FALSE(text->contains(u"第1行商品"_s));
}

TEST(ReportPdf, NothingWrittenForAGridWithoutCells)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"empty.pdf"_s);
    // A default grid and a grid with columns but no rows are both refused, and neither leaves a
    // file behind.
    EXPECT_FALSE(exportReportPdf(ReportGrid(), pdf));
    EXPECT_FALSE(exportReportPdf(ReportGrid(0, 3), pdf));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(ReportPrintDialog, PrintsOnlyWhenConfirmed)
{
    struct Case {
        bool confirm;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"printed.pdf"_s);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // The handler answers the print dialog as it opens; a reject must print nothing and leave
        // no PDF, an accept must write it.
        test::onNextDialog([&](QDialog* d) { c.confirm ? d->accept() : d->reject(); });
        EXPECT_EQ(printReportWithDialog(salesReport(3), printer, nullptr), c.confirm);
        EXPECT_EQ(QFile::exists(pdf), c.confirm);
    }
}

TEST(ReportPreviewWindow, SecondShowBringsTheSameWindowToTheFront)
{
    QWidget owner;
    owner.show();
    auto* preview = new ReportPreview(&owner);
    preview->show(salesReport(3));
    QDialog* window = preview->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(preview->pageCount(), 1);

    // With the owner made active first, the second show() has to raise the preview window rather
    // than find it already in front.
    owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    preview->show(salesReport(70));
    EXPECT_EQ(preview->window(), window);
    EXPECT_EQ(owner.findChildren<QPrintPreviewDialog*>().size(), 1);
    EXPECT_GT(preview->pageCount(), 1) << "the preview shows the grid as it is now";
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));

    // After the window is closed, show() must reopen that same window object with the new grid.
    window->close();
    preview->show(salesReport(3));
    EXPECT_EQ(preview->window(), window) << "a closed preview opens again";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(preview->pageCount(), 1);
}

} // namespace
} // namespace tavrin
