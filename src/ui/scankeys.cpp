/*
 * Turns key presses into barcode scans. ScanKeyReader stamps each key with a time and feeds it to
 * a ScanRecogniser. WindowScanner reads a window's keys through an application-wide filter and
 * swallows the Enter that ends a scan. BoxScanner watches chosen line edits and puts back the text
 * a scan typed into them.
 */
#include "scankeys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tavrin {

qint64 ScanKeyReader::timeOf(const QKeyEvent& key)
{
    if (!m_clock.isValid())
        m_clock.start();
    // A zero timestamp means the window system gave none; the timer, started on first use,
    // supplies milliseconds instead.
    return key.timestamp() != 0 ? static_cast<qint64>(key.timestamp()) : m_clock.elapsed();
}

bool ScanKeyReader::endsScan(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && m_recogniser.endsScan(timeOf(key));
}

std::optional<QString> ScanKeyReader::key(const QKeyEvent& key)
{
    const qint64 now = timeOf(key);
    if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        return m_recogniser.enter(now);
    const QString text = key.text();
    // A lone Shift press has no text but carries its modifier, so it leaves the run alone; other
    // non-printable keys end the run.
    if (text.size() == 1 && text[0].isPrint())
        m_recogniser.character(text[0], now);
    else if (!text.isEmpty() || key.modifiers() == Qt::NoModifier)
        m_recogniser.reset();
    return std::nullopt;
}

WindowScanner::WindowScanner(QWidget* window, std::function<void(const QString&)> scanned)
    : QObject(window), m_window(window), m_scanned(std::move(scanned))
{
    qApp->installEventFilter(this);
}

bool WindowScanner::takesText(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
        qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && combo->isEditable();
}

bool WindowScanner::eventFilter(QObject* watched, QEvent* event)
{
    // An application filter sees a key again at each parent it propagates to; taking it only at
    // the focus widget counts it once.
    if (event->type() != QEvent::KeyPress || watched != QApplication::focusWidget())
        return false;
    const auto* focus = static_cast<const QWidget*>(watched);
    if (focus->window() != m_window || takesText(focus))
        return false;
    const auto code = m_keys.key(*static_cast<const QKeyEvent*>(event));
    if (!code)
        return false;
    m_scanned(*code);
    return true;
}

BoxScanner::BoxScanner(QObject* parent, const QList<QLineEdit*>& boxes, std::function<void(const QString&)> scanned)
    : QObject(parent), m_boxes(boxes), m_scanned(std::move(scanned))
{
    for (QLineEdit* box : m_boxes)
        box->installEventFilter(this);
}

bool BoxScanner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || !m_boxes.contains(box))
        return false;
    if (const auto code = m_keys.key(*static_cast<const QKeyEvent*>(event))) {
        // The box gets back its text from before the scan, which drops the scanner's characters,
        // before the code is handed on.
        if (m_box)
            m_box->setText(m_before);
        m_box = nullptr;
        m_scanned(*code);
        return true;
    }
    // The key has not reached the box yet.
    if (m_keys.run().size() == 1) {
        m_box = box;
        m_before = box->text();
    }
    return false;
}

} // namespace tavrin
