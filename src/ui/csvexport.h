#pragma once

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

namespace tavrin {

class TextList;

// Writes the list as shown (visible columns, view order) as CSV: UTF-8 with BOM, RFC 4180 quoting,
// CRLF line ends. The first line holds the headers. A cell a spreadsheet would take for a formula
// is written as text (spreadsheetSafe()). False, with the reason in error, when the file cannot be
// written; an existing file is replaced only by a complete one.
bool writeCsv(const TextList& list, const QString& path, QString* error = nullptr);
// The same text, for tests (without the BOM, which writeCsv puts in front of the bytes).
QString csvText(const TextList& list);
// A cell as the export writes it: a text that begins with =, +, -, @, a tab or a carriage return
// (a spreadsheet would run it as a formula, a name like "=HYPERLINK(…)" included) gets a leading
// "'"; a number keeps its sign and stays a number ("-3.5", "+2", "-1,234.00").
QString spreadsheetSafe(const QString& cell);

// Adds the context-menu entry "导出CSV…" to menu; it asks for a file (QFileDialog, through a seam
// tests can replace) and writes the list; failures through showMessage.
QAction* addCsvExportEntry(QMenu* menu, TextList* list, QWidget* parent);
// For lists without a context menu of their own: a context menu holding just that entry, which
// is returned (a window's "导出CSV…" button runs it too).
QAction* enableCsvExport(TextList* list);

// Test seam: while set, the file question is answered by this function instead of a file dialog
// (an empty answer means the user cancelled). It gets the proposed file name.
using CsvPathQuestion = std::function<QString(const QString& proposed)>;
void setCsvPathQuestion(CsvPathQuestion question);

} // namespace tavrin
