/*
 * Groups timed characters into runs and decides whether an Enter closes a scanner's run.
 */
#include "scanrecogniser.h"

namespace tavrin {

void ScanRecogniser::character(QChar c, qint64 atMs)
{
    if (!m_run.isEmpty() && atMs - m_last > kGapMs)
        m_run.clear();
    m_run += c;
    m_last = atMs;
}

bool ScanRecogniser::endsScan(qint64 atMs) const
{
    // With six characters and the last at 1000 ms, an Enter at 1050 ends a scan and one at 1051
    // does not.
    return m_run.size() >= kMinLength && atMs - m_last <= kGapMs;
}

std::optional<QString> ScanRecogniser::enter(qint64 atMs)
{
    const bool scan = endsScan(atMs);
    const QString code = m_run;
    reset();
    if (!scan)
        return std::nullopt;
    return code;
}

void ScanRecogniser::reset()
{
    m_run.clear();
    m_last = 0;
}

} // namespace tavrin
