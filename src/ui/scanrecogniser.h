#pragma once

// Tells a barcode scanner from a person at the keyboard. A USB scanner is a keyboard that types the
// characters of a code in quick succession and ends with Enter; a person types more slowly. Fed
// with the key presses and the times they came, in milliseconds of one steady clock.

#include <QString>

#include <optional>

namespace tavrin {

class ScanRecogniser {
public:
    // At least this many characters make a scan, each at most kGapMs after the one before, and the
    // Enter at most kGapMs after the last.
    static constexpr int kMinLength = 6;
    static constexpr qint64 kGapMs = 50;

    // A printable character typed at atMs. A pause before it starts a new run of characters.
    void character(QChar c, qint64 atMs);
    // Enter pressed at atMs: the code when the run before it was a scan, else nothing (the Enter is
    // the person's). Either way the run ends.
    std::optional<QString> enter(qint64 atMs);
    // Whether an Enter at atMs would end a scan, the run left as it is: a window's own Enter (a
    // shortcut, a default button) can step aside for a scanner's before the key is delivered.
    bool endsScan(qint64 atMs) const;
    // Any other key ends the run.
    void reset();
    // The characters of the run so far (they reach the window that has the focus as well).
    const QString& run() const { return m_run; }

private:
    QString m_run;
    qint64 m_last = 0;
};

} // namespace tavrin
