/*
 * Sends the receipt to wherever the receiptPrinter setting points. A value starting with '/' is
 * written straight to that device file. Any other non-empty value is piped to that queue through
 * lp as raw bytes. An empty setting draws the text on the system default printer. The first two
 * paths send the local 8-bit encoding, and every failure is dropped without a report.
 */
#include "receiptprinter.h"

#include "store/settings.h"
#include "store/words.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

namespace tavrin {

namespace {

void printToDevice(const QString& device, const QByteArray& bytes)
{
    QFile file(device);
    // Opening with Append leaves existing content alone. If the open fails, nothing is written.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

void printToQueue(const QString& queue, const QByteArray& bytes)
{
    const QString lp = QStandardPaths::findExecutable(u"lp"_s);
    // Without lp on the PATH, nothing is printed.
    if (lp.isEmpty())
        return;
    QProcess process;
    // The queue name is one argument of its own; no shell is involved.
    process.start(lp, {u"-d"_s, queue, u"-o"_s, u"raw"_s});
    // The wait is at most 3 s for lp to start and 10 s for it to finish.
    if (!process.waitForStarted(3000))
        return;
    process.write(bytes);
    process.closeWriteChannel();
    process.waitForFinished(10000);
}

void printToDefaultPrinter(const QString& text)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return;
    QPrinter printer(info);
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    painter.setFont(font);
    const int lineHeight = painter.fontMetrics().lineSpacing();
    // The y value is the text baseline, so the first line starts one line height down to keep its
    // ascent on the page.
    int y = lineHeight;
    // The trailing CRLF yields a final empty string, which only advances y.
    for (const QString& line : text.split(u"\r\n"_s)) {
        painter.drawText(0, y, line);
        y += lineHeight;
    }
    painter.end();
}

} // namespace

void printReceipt(const QString& text, const Settings& settings)
{
    const QString target = settings.read(keys::receiptPrinter);
    if (target.startsWith(u'/'))
        printToDevice(target, toLocal8(text));
    else if (!target.isEmpty())
        printToQueue(target, toLocal8(text));
    else
        printToDefaultPrinter(text);
}

} // namespace tavrin
