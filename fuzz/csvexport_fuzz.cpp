// The CSV export round trip: any cell texts exported from a list read back, by the rules of
// RFC 4180, as the same cells, except that a cell a spreadsheet would run as a formula reads back
// with a leading "'"; what reads back beginning with a formula sign is a number.

#include "fuzzsupport.h"
#include "ui/csvexport.h"
#include "ui/textlist.h"

#include <QApplication>

using namespace tavrin;
using namespace Qt::Literals::StringLiterals;

namespace {

// A plain RFC 4180 reader: fields split at commas, records at CRLF, quoted fields with doubled
// quotes.
QList<QStringList> readCsv(const QString& text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            record << field;
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            record << field;
            field.clear();
            records << record;
            record.clear();
            ++i;
        } else {
            field += c;
        }
    }
    return records;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Rows are cut at byte 0x1E, cells at 0x1F; three columns, the last one hidden.
    QList<QStringList> rows;
    for (const QString& row : fuzz::utf8(data, size).split(QChar(0x1E))) {
        QStringList cells = row.split(QChar(0x1F));
        cells.resize(3);
        rows << cells;
    }
    TextList list({{u"名称"_s, 80}, {u"数量, \"件\""_s, 60}, {u"隐藏"_s, 40}});
    list.setColumnHidden(2, true);
    list.rows()->setRows(rows);
    const QList<QStringList> read = readCsv(csvText(list));
    fuzz::require(read.size() == rows.size() + 1, "the export does not read back as its rows");
    fuzz::require(read[0] == QStringList{u"名称"_s, u"数量, \"件\""_s}, "the header does not read back");
    static const QString formulaStarts = u"=+-@\t\r"_s;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        fuzz::require(read[r + 1].size() == 2, "a row does not read back", rows[r].join(u'|'));
        for (qsizetype c = 0; c < 2; ++c) {
            const QString& cell = rows[r][c];
            const QString& field = read[r + 1][c];
            const bool formulaSign = !cell.isEmpty() && formulaStarts.contains(cell.front());
            fuzz::require(field == cell || (formulaSign && field == u'\'' + cell), "a cell does not read back", cell);
            if (!field.isEmpty() && formulaStarts.contains(field.front())) {
                bool number = false;
                QString(field).remove(u',').toDouble(&number);
                fuzz::require(number, "a formula is exported as it is", field);
            }
        }
    }
    return 0;
}
