/*
 * Turns a TextList into CSV text or a file and hooks that export into context menus. csvText
 * writes the header line and then each model row over the visible columns in header order, and
 * each cell passes through spreadsheetSafe and appendField's quoting. writeCsv saves the result
 * through QSaveFile. The file name comes from askForPath, which uses the function held by
 * pathQuestion() when one is set and a file dialog otherwise.
 */
#include "csvexport.h"

#include "messagebox.h"
#include "textlist.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMenu>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// A number as a list shows it: a sign, digits (with thousands separators) and a fraction.
bool isNumber(const QString& text)
{
    static const QRegularExpression number(u"^[+-]?(\\d{1,3}(,\\d{3})+|\\d+)?(\\.\\d+)?$"_s);
    // The separate digit check rejects texts the pattern alone accepts, such as "+" or "-", so
    // those still count as formula starts.
    return text.contains(QRegularExpression(u"\\d"_s)) && number.match(text).hasMatch();
}

CsvPathQuestion& pathQuestion()
{
    static CsvPathQuestion question;
    return question;
}

// A field as RFC 4180 wants it: quoted when it holds a comma, a quote or a line break, with
// every quote doubled. A text a spreadsheet would run as a formula is written as text.
void appendField(QString& out, const QString& input)
{
    // The "'" is added before quoting, so =a,b is written as the quoted field '=a,b.
    const QString field = spreadsheetSafe(input);
    static const QString special = u",\"\r\n"_s;
    bool quote = false;
    for (QChar c : field)
        if (special.contains(c)) {
            quote = true;
            break;
        }
    if (!quote) {
        out += field;
        return;
    }
    out += u'"';
    for (QChar c : field) {
        if (c == u'"')
            out += u'"';
        out += c;
    }
    out += u'"';
}

// The visible columns in the order the header shows them.
QList<int> shownColumns(const TextList& list)
{
    QList<int> columns;
    const QHeaderView* header = list.header();
    const int count = list.rows()->columnCount();
    for (int visual = 0; visual < count; ++visual) {
        // Walking visual positions and mapping them back gives the header's drag order; hidden
        // columns are skipped, and the returned indexes stay logical.
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !list.isColumnHidden(logical))
            columns.append(logical);
    }
    return columns;
}

void appendLine(QString& out, const QList<int>& columns, const std::function<QString(int)>& cell)
{
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (i > 0)
            out += u',';
        appendField(out, cell(columns[i]));
    }
    out += u"\r\n"_s;
}

// The file name the export proposes: the window's caption in the documents folder.
QString proposedPath(const TextList& list)
{
    QString name = list.window() ? list.window()->windowTitle() : QString();
    // Besides the characters Windows forbids in file names, the full-width colon, the ideographic
    // space and the ordinary space are dropped.
    static const QString forbidden = u"\\/:*?\"<>|：　 "_s;
    QString clean;
    for (QChar c : name)
        if (!forbidden.contains(c))
            clean += c;
    if (clean.isEmpty())
        clean = u"列表"_s;
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(clean + u".csv"_s);
}

QString askForPath(const TextList& list, QWidget* parent)
{
    const QString proposed = proposedPath(list);
    if (pathQuestion())
        return pathQuestion()(proposed);
    // An empty result means the user cancelled; the menu entry then writes nothing.
    return QFileDialog::getSaveFileName(parent, u"导出CSV"_s, proposed, u"CSV 文件 (*.csv);;所有文件 (*)"_s);
}

} // namespace

QString spreadsheetSafe(const QString& cell)
{
    static const QString formulaStarts = u"=+-@\t\r"_s;
    // "-3.5" and "+2" pass unchanged, "-x" becomes "'-x", and "@SUM(A1)" becomes "'@SUM(A1)".
    if (cell.isEmpty() || !formulaStarts.contains(cell.front()) || isNumber(cell))
        return cell;
    return u'\'' + cell;
}

QString csvText(const TextList& list)
{
    const TextListModel& model = *list.rows();
    const QList<int> columns = shownColumns(list);
    QString out;
    appendLine(out, columns, [&model](int c) { return model.columns()[c].header; });
    for (int r = 0; r < model.rowCount(); ++r)
        appendLine(out, columns, [&model, r](int c) { return model.cell(r, c); });
    return out;
}

bool writeCsv(const TextList& list, const QString& path, QString* error)
{
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded. Without commit(), QSaveFile discards its
    // temporary file, so a file already at path is left as it was. The three bytes are the UTF-8
    // byte order mark.
    const bool written = file.open(QIODevice::WriteOnly) && file.write("\xEF\xBB\xBF", 3) == 3 && [&] {
        const QByteArray bytes = csvText(list).toUtf8();
        return file.write(bytes) == bytes.size();
    }() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

QAction* addCsvExportEntry(QMenu* menu, TextList* list, QWidget* parent)
{
    QAction* entry = menu->addAction(u"导出CSV…"_s);
    entry->setObjectName(u"导出CSV…"_s);
    // The list is the connection's context, so the entry does nothing once the list is gone.
    QObject::connect(entry, &QAction::triggered, list, [list, parent] {
        const QString path = askForPath(*list, parent);
        if (path.isEmpty())
            return;
        QString error;
        if (!writeCsv(*list, path, &error))
            showMessage(u"导出CSV文件失败！\n"_s + QDir::toNativeSeparators(path) + u"\n"_s + error, MessageIcon::Error,
                        QMessageBox::Ok, kDefaultMessageTitle, parent);
    });
    return entry;
}

QAction* enableCsvExport(TextList* list)
{
    auto* menu = new QMenu(list);
    menu->setObjectName(u"导出菜单"_s);
    QAction* entry = addCsvExportEntry(menu, list, list->window());
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(list, &QWidget::customContextMenuRequested, menu,
                     [list, menu](const QPoint& at) { menu->popup(list->viewport()->mapToGlobal(at)); });
    return entry;
}

void setCsvPathQuestion(CsvPathQuestion question)
{
    pathQuestion() = std::move(question);
}

} // namespace tavrin
