#pragma once

// The keys of a barcode scanner as a window gets them: key presses fed to a scan recogniser, with
// the time each key was pressed.

#include "scanrecogniser.h"

#include <QElapsedTimer>
#include <QObject>

#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace tavrin {

class ScanKeyReader {
public:
    // The code when this key (an Enter) ended a scan. A key's time is the one the window system
    // gives it, so that the time the program took for the keys before does not count; a steady
    // clock where no time comes with it. A scanner's Shift for capital letters keeps the run going.
    std::optional<QString> key(const QKeyEvent& key);
    // Whether this key is an Enter that would end a scan (asked with the ShortcutOverride event
    // that comes before the key press, so that an Enter shortcut can let a scanner's Enter pass).
    bool endsScan(const QKeyEvent& key);
    void reset() { m_recogniser.reset(); }
    // The characters of the run so far.
    const QString& run() const { return m_recogniser.run(); }

private:
    qint64 timeOf(const QKeyEvent& key);

    ScanRecogniser m_recogniser;
    QElapsedTimer m_clock;
};

// Hands the scans typed into one window to `scanned` while none of its text boxes has the focus.
// Installed on the application, it sees every key once, at the widget with the focus; the
// scanner's characters go on to that widget, the Enter that ends a scan goes no further.
class WindowScanner : public QObject {
public:
    WindowScanner(QWidget* window, std::function<void(const QString&)> scanned);
    // Whether a widget takes typed text, so that a scanner's keys are its own.
    static bool takesText(const QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    std::function<void(const QString&)> m_scanned;
    ScanKeyReader m_keys;
};

// Text boxes where a scan is not what they take (a name, a price): a scan typed into one of them is
// taken back, the box gets the text it had before the scan, the code goes to `scanned`, and its
// Enter goes no further (no default button runs). A person's typing stays as it is.
class BoxScanner : public QObject {
public:
    BoxScanner(QObject* parent, const QList<QLineEdit*>& boxes, std::function<void(const QString&)> scanned);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QLineEdit*> m_boxes;
    std::function<void(const QString&)> m_scanned;
    ScanKeyReader m_keys;
    QLineEdit* m_box = nullptr; // the box the scan's characters went into
    QString m_before;           // its text before them
};

} // namespace tavrin
