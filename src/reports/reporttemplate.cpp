// Reading and writing report templates (the JSON format described in reportgrid.h).

#include "reportgrid.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QLoggingCategory>
#include <QSaveFile>

#include <cmath>
#include <functional>
#include <map>

// Category for the warnings that load() logs.
Q_LOGGING_CATEGORY(lcReports, "tavrin.reports")

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

// toJson writes this value and readJson accepts only this exact "format" string.
constexpr QStringView kFormat = u"tavrin-report";
// readJson rejects every other version number.
constexpr int kVersion = 1;
// readJson fails on templates with more columns or rows than these limits.
constexpr int kMaxColumns = 256;
constexpr int kMaxRows = 100000;

// True only for a finite JSON number with no fraction and a magnitude of at most 1e9, which fits
// in an int, so a later toInt() gives the same value: 2.0 passes, while 2.5, true and "2" fail.
bool isInteger(const QJsonValue& v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return std::isfinite(d) && std::floor(d) == d && std::abs(d) <= 1e9;
}

// A number in (0, max].
bool isSize(const QJsonValue& v, double max)
{
    // Zero, negative numbers, non-numbers and values above max all fail: isSize(0.5, 500) holds,
    // isSize(0, 500) does not.
    return v.isDouble() && v.toDouble() > 0 && v.toDouble() <= max;
}

// An array of `count` whole numbers.
std::optional<QList<int>> integers(const QJsonValue& v, qsizetype count)
{
    // A non-array or an array of the wrong length is rejected before any item is checked, and a
    // single non-integer item rejects the whole array.
    if (!v.isArray() || v.toArray().size() != count)
        return std::nullopt;
    QList<int> out;
    for (const QJsonValue& item : v.toArray()) {
        if (!isInteger(item))
            return std::nullopt;
        out.append(item.toInt());
    }
    return out;
}

// Looks through every standard size id and compares keys without regard to case, so "a4" and "A4"
// give the same id. Custom is skipped because it has no fixed size, and a key that matches nothing
// gives nullopt.
std::optional<QPageSize::PageSizeId> pageSizeFromKey(const QString& key)
{
    for (int i = 0; i <= int{QPageSize::LastPageSize}; ++i) {
        const auto id = static_cast<QPageSize::PageSizeId>(i);
        if (id != QPageSize::Custom && QPageSize::key(id).compare(key, Qt::CaseInsensitive) == 0)
            return id;
    }
    return std::nullopt;
}

// JSON text pieces for the writer.
QString str(const QString& s)
{
    // Escapes quotes, backslashes and control characters so that the result is a valid JSON string
    // literal. Every other character, non-ASCII included, is copied as it is, and toJson encodes
    // the whole text as UTF-8 at the end.
    QString out = u"\""_s;
    for (const QChar ch : s) {
        switch (ch.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (ch.unicode() < 0x20)
                out += u"\\u"_s + QString::number(ch.unicode(), 16).rightJustified(4, u'0');
            else
                out += ch;
        }
    }
    return out + u'"';
}

QString num(double d)
{
    // Shortest text that reads back as the same double: 12.5 is written as 12.5 and 3.0 as 3.
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

// Each element is written through num, int lists included, so {1, 2} becomes [1, 2] and an empty
// list becomes [].
template <typename T> QString list(const QList<T>& values)
{
    QStringList parts;
    for (const T& v : values)
        parts << num(static_cast<double>(v));
    return u'[' + parts.join(u", "_s) + u']';
}

// A list written one item a line.
QString block(const QStringList& items)
{
    // Items are indented four spaces, and the closing bracket two spaces so that it lines up with
    // the top-level keys.
    if (items.isEmpty())
        return u"[]"_s;
    return u"[\n    "_s + items.join(u",\n    "_s) + u"\n  ]"_s;
}

// Covers a grid with rectangles of equal keys, row by row: runs along a row where spanColumns
// allows it, then runs of equal rows stacked where spanRows allows it. Cells with `none` are left
// out. The rectangles come out ordered by their top-left cell.
template <typename Key>
QList<std::pair<CellBlock, Key>> rectangles(int rows, int columns, const std::function<Key(int, int)>& key,
                                            const Key& none, const std::function<bool(const Key&)>& spanColumns,
                                            const std::function<bool(const Key&)>& spanRows)
{
    // Example with spanning allowed both ways: rows "A A B" and "A A B" give a 2×2 block of A and
    // a 2×1 block of B. On row 2 the run at column 1 finds the A rectangle from row 1 with the
    // same key and the same last column, so that rectangle grows.
    QList<std::pair<CellBlock, Key>> out;
    std::map<int, qsizetype> open; // first column of a rectangle that ended on the row before -> index in out
    for (int r = 1; r <= rows; ++r) {
        // Only rectangles that were started or extended on this row can grow on the next row; any
        // rectangle not continued here is finished.
        std::map<int, qsizetype> next;
        for (int c = 1; c <= columns;) {
            const Key k = key(r, c);
            int end = c;
            // Without spanColumns a run is a single cell, so such keys can only stack downward one
            // column wide.
            if (spanColumns(k))
                while (end < columns && key(r, end + 1) == k)
                    ++end;
            // A cell with the `none` key adds nothing and leaves no entry in next, which also ends
            // any rectangle above it.
            if (!(k == none)) {
                const auto above = open.find(c);
                // A rectangle grows only if it starts in the same column, ends in the same column
                // and has the same key, so every result stays an exact rectangle; a run of a
                // different width starts a new one.
                if (above != open.end() && spanRows(k) && out[above->second].second == k &&
                    out[above->second].first.lastColumn() == end) {
                    ++out[above->second].first.rows;
                    next[c] = above->second;
                } else {
                    // New rectangles are appended in row-major order of their top-left cell, which
                    // keeps the output sorted.
                    out.append({CellBlock{r, c, 1, end - c + 1}, k});
                    next[c] = out.size() - 1;
                }
            }
            // Skips past the run, so each cell starts at most one run per row.
            c = end + 1;
        }
        open = std::move(next);
    }
    return out;
}

// Style is the per-cell key that toJson groups into rectangles. Style{} is passed as `none`, so
// cells with no font, alignment or point size set produce no styles entry.
struct Style {
    int font = 0;
    int align = 0;
    // toJson writes pointSize only when it is above 0.
    double pointSize = 0;
    bool operator==(const Style&) const = default;
};

} // namespace

// Fills *this from the object and stops at the first invalid value, putting a message in *error
// when error is not null. Column widths and rows are appended rather than replaced, and a failure
// leaves the grid partly filled. fromJson therefore reads into a fresh grid.
bool ReportGrid::readJson(const QJsonObject& o, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // A missing or non-string "format" fails here as well.
    if (o.value(u"format"_s).toString() != kFormat)
        return fail(u"not a report template: \"format\" is not \"tavrin-report\""_s);
    // JSON numbers are doubles, so 1.0 is accepted here, while 1.5 and "1" are not.
    if (!isInteger(o.value(u"version"_s)) || o.value(u"version"_s).toInt() != kVersion)
        return fail(u"unsupported \"version\""_s);

    // "page" and every key inside it are optional, and a missing key keeps the value that m_page
    // already holds.
    if (o.contains(u"page"_s)) {
        const QJsonValue page = o.value(u"page"_s);
        if (!page.isObject())
            return fail(u"\"page\" is not an object"_s);
        const QJsonObject p = page.toObject();
        if (p.contains(u"size"_s)) {
            const std::optional<QPageSize::PageSizeId> id = pageSizeFromKey(p.value(u"size"_s).toString());
            if (!id)
                return fail(u"unknown page size"_s);
            m_page.size = *id;
        }
        if (p.contains(u"orientation"_s)) {
            const QString orientation = p.value(u"orientation"_s).toString();
            if (orientation == u"portrait"_s)
                m_page.orientation = QPageLayout::Portrait;
            else if (orientation == u"landscape"_s)
                m_page.orientation = QPageLayout::Landscape;
            else
                return fail(u"\"orientation\" is neither \"portrait\" nor \"landscape\""_s);
        }
        if (p.contains(u"margins_mm"_s)) {
            const QJsonValue m = p.value(u"margins_mm"_s);
            // The order is left, top, right, bottom, matching the QMarginsF constructor below, and
            // each margin must lie within 0 to 100 mm.
            if (!m.isArray() || m.toArray().size() != 4)
                return fail(u"\"margins_mm\" is not [left, top, right, bottom]"_s);
            QList<double> mm;
            for (const QJsonValue& v : m.toArray()) {
                if (!v.isDouble() || v.toDouble() < 0 || v.toDouble() > 100)
                    return fail(u"a margin is not a number of millimetres"_s);
                mm.append(v.toDouble());
            }
            m_page.marginsMm = QMarginsF(mm[0], mm[1], mm[2], mm[3]);
        }
        if (p.contains(u"pageNumbers"_s)) {
            if (!p.value(u"pageNumbers"_s).isBool())
                return fail(u"\"pageNumbers\" is not true or false"_s);
            m_page.pageNumbers = p.value(u"pageNumbers"_s).toBool();
        }
        if (p.contains(u"repeatRows"_s)) {
            // r is built before the isArray check. For a non-array it is empty, and the check that
            // follows rejects it. The last row is not checked against the row count here.
            const QJsonArray r = p.value(u"repeatRows"_s).toArray();
            if (!p.value(u"repeatRows"_s).isArray() || r.size() != 2 || !isInteger(r[0]) || !isInteger(r[1]) ||
                r[0].toInt() < 1 || r[1].toInt() < r[0].toInt())
                return fail(u"\"repeatRows\" is not [first, last]"_s);
            m_page.repeatFirst = r[0].toInt();
            m_page.repeatLast = r[1].toInt();
        }
    }

    if (o.contains(u"font"_s)) {
        const QJsonValue font = o.value(u"font"_s);
        if (!font.isObject())
            return fail(u"\"font\" is not an object"_s);
        const QJsonObject f = font.toObject();
        if (f.contains(u"family"_s)) {
            // The name is stored trimmed, and a blank or whitespace-only name is rejected.
            if (!f.value(u"family"_s).isString() || f.value(u"family"_s).toString().trimmed().isEmpty())
                return fail(u"\"family\" is not a font name"_s);
            m_fontFamily = f.value(u"family"_s).toString().trimmed();
        }
        if (f.contains(u"pointSize"_s)) {
            if (!isSize(f.value(u"pointSize"_s), 500))
                return fail(u"\"pointSize\" is not a size"_s);
            m_fontPointSize = f.value(u"pointSize"_s).toDouble();
        }
    }

    const QJsonValue columns = o.value(u"columns"_s);
    // Unlike the keys above, "columns" is required: 1 to kMaxColumns widths, each in (0, 2000] mm.
    if (!columns.isArray() || columns.toArray().isEmpty() || columns.toArray().size() > kMaxColumns)
        return fail(u"\"columns\" is not a list of 1 to 256 widths"_s);
    for (const QJsonValue& w : columns.toArray()) {
        if (!isSize(w, 2000))
            return fail(u"a column width is not a number of millimetres"_s);
        m_columnWidths.append(w.toDouble());
    }
    // Every column starts left-aligned, so a template without "columnAlignment" still has one code
    // per column.
    m_columnAlignments = QList<int>(m_columnWidths.size(), align::left);
    if (o.contains(u"columnAlignment"_s)) {
        const std::optional<QList<int>> codes = integers(o.value(u"columnAlignment"_s), m_columnWidths.size());
        if (!codes)
            return fail(u"\"columnAlignment\" is not one code per column"_s);
        // The codes are applied one column at a time with 1-based columns, in the same order as
        // "columns".
        for (int c = 1; c <= columnCount(); ++c)
            setColumnAlignment(c, (*codes)[c - 1]);
    }
    if (o.contains(u"rowHeight"_s)) {
        if (!isSize(o.value(u"rowHeight"_s), 1000))
            return fail(u"\"rowHeight\" is not a number of millimetres"_s);
        m_rowHeight = o.value(u"rowHeight"_s).toDouble();
    }

    const QJsonValue rows = o.value(u"rows"_s);
    // A template may leave out "rows" and have none. A row shorter than the column count leaves
    // its trailing cells empty: with 3 columns, ["a"] gives "a", "", "".
    if (!rows.isUndefined()) {
        if (!rows.isArray() || rows.toArray().size() > kMaxRows)
            return fail(u"\"rows\" is not a list of rows"_s);
        for (const QJsonValue& row : rows.toArray()) {
            // This limit keeps c within the column count in the loop below.
            if (!row.isArray() || row.toArray().size() > columnCount())
                return fail(u"a row is not a list of at most one text per column"_s);
            // Height 0 marks a row without a height of its own; toJson lists only rows whose
            // height is above 0.
            Row r{QList<Cell>(columnCount()), 0};
            qsizetype c = 0;
            for (const QJsonValue& t : row.toArray()) {
                if (!t.isString())
                    return fail(u"a cell text is not a string"_s);
                r.cells[c++].text = t.toString();
            }
            m_rows.append(std::move(r));
        }
    }

    // The lists below share one rule: a missing key counts as empty, and a key that is present but
    // not an array is an error.
    const auto entries = [&o](const QString& key) -> std::optional<QJsonArray> {
        const QJsonValue v = o.value(key);
        if (v.isUndefined())
            return QJsonArray();
        if (!v.isArray())
            return std::nullopt;
        return v.toArray();
    };
    // These lists are read after the rows exist, because they address cells by 1-based row and
    // column.
    const std::optional<QJsonArray> heights = entries(u"rowHeights"_s);
    if (!heights)
        return fail(u"\"rowHeights\" is not a list"_s);
    for (const QJsonValue& h : *heights) {
        if (!h.isArray() || h.toArray().size() != 2 || !isInteger(h.toArray()[0]) || !isSize(h.toArray()[1], 1000))
            return fail(u"a row height is not [row, mm]"_s);
        setRowHeight(h.toArray()[0].toInt(), h.toArray()[1].toDouble());
    }
    const std::optional<QJsonArray> merges = entries(u"merges"_s);
    if (!merges)
        return fail(u"\"merges\" is not a list"_s);
    // Merges are applied in file order, before styles and lines.
    for (const QJsonValue& m : *merges) {
        const std::optional<QList<int>> b = integers(m, 4);
        if (!b)
            return fail(u"a merge is not [row, column, rows, columns]"_s);
        mergeCells((*b)[0], (*b)[1], (*b)[2], (*b)[3]);
    }
    const std::optional<QJsonArray> styles = entries(u"styles"_s);
    if (!styles)
        return fail(u"\"styles\" is not a list"_s);
    for (const QJsonValue& s : *styles) {
        // toObject() on a non-object gives an empty object, which has no "cells", so b is nullopt
        // and the check below fails either way.
        const QJsonObject style = s.toObject();
        const std::optional<QList<int>> b = integers(style.value(u"cells"_s), 4);
        if (!s.isObject() || !b)
            return fail(u"a style has no \"cells\": [row, column, rows, columns]"_s);
        // font, align and pointSize are each optional and apply to the whole [row, column, rows,
        // columns] block.
        if (style.contains(u"font"_s)) {
            if (!isInteger(style.value(u"font"_s)))
                return fail(u"a style's \"font\" is not a whole number"_s);
            setFontAttribute((*b)[0], (*b)[1], (*b)[2], (*b)[3], style.value(u"font"_s).toInt());
        }
        if (style.contains(u"align"_s)) {
            if (!isInteger(style.value(u"align"_s)))
                return fail(u"a style's \"align\" is not a whole number"_s);
            setAlignment((*b)[0], (*b)[1], (*b)[2], (*b)[3], style.value(u"align"_s).toInt());
        }
        if (style.contains(u"pointSize"_s)) {
            if (!isSize(style.value(u"pointSize"_s), 500))
                return fail(u"a style's \"pointSize\" is not a size"_s);
            setPointSize((*b)[0], (*b)[1], (*b)[2], (*b)[3], style.value(u"pointSize"_s).toDouble());
        }
    }
    const std::optional<QJsonArray> lineList = entries(u"lines"_s);
    if (!lineList)
        return fail(u"\"lines\" is not a list"_s);
    // The fifth number holds the line flags, including lines::innerColumns and lines::innerRows as
    // toJson writes them.
    for (const QJsonValue& l : *lineList) {
        const std::optional<QList<int>> b = integers(l, 5);
        if (!b)
            return fail(u"a line entry is not [row, column, rows, columns, flags]"_s);
        drawLines((*b)[0], (*b)[1], (*b)[2], (*b)[3], (*b)[4]);
    }
    return true;
}

std::optional<ReportGrid> ReportGrid::fromJson(const QByteArray& json, QString* error)
{
    // A syntax error fails with Qt's message and its byte offset, and a well-formed document whose
    // top level is not an object fails next.
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = u"not JSON: "_s + parseError.errorString() + u" at "_s + QString::number(parseError.offset);
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (error)
            *error = u"not a JSON object"_s;
        return std::nullopt;
    }
    // Reading into a local grid means that a partly read template never reaches the caller.
    ReportGrid grid;
    if (!grid.readJson(document.object(), error))
        return std::nullopt;
    return grid;
}

// On any failure a warning is logged and *this is left unchanged; only a fully valid template
// replaces it.
bool ReportGrid::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcReports, "cannot read the report template %s: %s", qPrintable(path),
                  qPrintable(file.errorString()));
        return false;
    }
    QString error;
    std::optional<ReportGrid> grid = fromJson(file.readAll(), &error);
    if (!grid) {
        qCWarning(lcReports, "the report template %s is not valid: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    *this = std::move(*grid);
    return true;
}

// Builds the text piece by piece, so the keys come in a fixed order and every entry of rows,
// merges, styles and lines gets its own line.
QByteArray ReportGrid::toJson() const
{
    QString out = u"{\n"_s;
    out += u"  \"format\": "_s + str(kFormat.toString()) + u",\n"_s;
    out += u"  \"version\": "_s + QString::number(kVersion) + u",\n"_s;
    const QMarginsF& m = m_page.marginsMm;
    // "repeatRows" is written only when repeatFirst is positive, since readJson rejects a first
    // row below 1.
    out += u"  \"page\": {\"size\": "_s + str(QPageSize::key(m_page.size)) + u", \"orientation\": "_s +
           str(m_page.orientation == QPageLayout::Landscape ? u"landscape"_s : u"portrait"_s) +
           u", \"margins_mm\": "_s + list(QList<double>{m.left(), m.top(), m.right(), m.bottom()}) +
           u", \"pageNumbers\": "_s + (m_page.pageNumbers ? u"true"_s : u"false"_s) +
           (m_page.repeatFirst > 0 ? u", \"repeatRows\": "_s + list(QList<int>{m_page.repeatFirst, m_page.repeatLast})
                                   : QString()) +
           u"},\n"_s;
    out +=
        u"  \"font\": {\"family\": "_s + str(m_fontFamily) + u", \"pointSize\": "_s + num(m_fontPointSize) + u"},\n"_s;
    out += u"  \"columns\": "_s + list(m_columnWidths) + u",\n"_s;
    out += u"  \"columnAlignment\": "_s + list(m_columnAlignments) + u",\n"_s;
    out += u"  \"rowHeight\": "_s + num(m_rowHeight) + u",\n"_s;

    // Lists only the rows with their own height, as [row, mm] with 1-based rows.
    QStringList heights;
    for (int r = 1; r <= rowCount(); ++r)
        if (m_rows[r - 1].height > 0)
            heights << u'[' + QString::number(r) + u", "_s + num(m_rows[r - 1].height) + u']';
    out += u"  \"rowHeights\": ["_s + heights.join(u", "_s) + u"],\n"_s;

    QStringList rows;
    for (const Row& row : m_rows) {
        // Trailing empty cells are dropped, so the texts "a", "", "b", "", "" are written as ["a",
        // "", "b"]; readJson pads the row back out with empty cells.
        qsizetype used = row.cells.size();
        while (used > 0 && row.cells[used - 1].text.isEmpty())
            --used;
        QStringList texts;
        for (qsizetype c = 0; c < used; ++c)
            texts << str(row.cells[c].text);
        rows << u'[' + texts.join(u", "_s) + u']';
    }
    out += u"  \"rows\": "_s + block(rows) + u",\n"_s;

    QStringList merges;
    for (const CellBlock& b : m_merges)
        merges << list(QList<int>{b.row, b.column, b.rows, b.columns});
    out += u"  \"merges\": "_s + block(merges) + u",\n"_s;

    // Styles may span in both directions, so equal styles group into rectangles, and each entry
    // holds only the fields that are not zero.
    const auto always = [](const Style&) { return true; };
    QStringList styles;
    for (const auto& [b, s] : rectangles<Style>(
             rowCount(), columnCount(),
             [this](int r, int c) {
                 const Cell& cl = cell(r, c);
                 return Style{cl.font, cl.align, cl.pointSize};
             },
             Style{}, always, always)) {
        QString entry = u"{\"cells\": "_s + list(QList<int>{b.row, b.column, b.rows, b.columns});
        // Fields left at zero are omitted, so readJson makes no setter call for them.
        if (s.font != 0)
            entry += u", \"font\": "_s + QString::number(s.font);
        if (s.align != 0)
            entry += u", \"align\": "_s + QString::number(s.align);
        if (s.pointSize > 0)
            entry += u", \"pointSize\": "_s + num(s.pointSize);
        styles << entry + u'}';
    }
    out += u"  \"styles\": "_s + block(styles) + u",\n"_s;

    // A run of cells can be written as one block when every cell has both or neither of the
    // edges that the block's inner lines would give it.
    QStringList lineList;
    // A run can span columns only where each cell's left and right bits agree, and can stack rows
    // only where top and bottom agree, because one block entry gives all of its inner edges the
    // same state. For example, three cells in a row that each have left and right lines become one
    // block.
    for (const auto& [b, bits] : rectangles<int>(
             rowCount(), columnCount(), [this](int r, int c) { return cell(r, c).lines; }, 0,
             [](const int&k) { return bool(k & lines::left) == bool(k & lines::right); },
             [](const int&k) { return bool(k & lines::top) == bool(k & lines::bottom); })) {
        int flags = bits;
        // The cells of a block that spans several columns and has left lines also carry the lines
        // between those columns, so innerColumns is added to the written flags; innerRows is added
        // the same way for top lines across rows.
        if (b.columns > 1 && (bits & lines::left))
            flags |= lines::innerColumns;
        if (b.rows > 1 && (bits & lines::top))
            flags |= lines::innerRows;
        lineList << list(QList<int>{b.row, b.column, b.rows, b.columns, flags});
    }
    // "lines" is the last key, so it has no trailing comma and the object stays valid JSON.
    out += u"  \"lines\": "_s + block(lineList) + u"\n"_s;
    out += u"}\n"_s;
    return out.toUtf8();
}

bool ReportGrid::save(const QString& path) const
{
    // QSaveFile replaces the file at path only on commit(). If the open fails or the write is
    // short, the function returns without committing and any existing file is left as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray json = toJson();
    // A partial write counts as a failure, as does a failed write.
    if (file.write(json) != json.size())
        return false;
    return file.commit();
}

} // namespace tavrin
