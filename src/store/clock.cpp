#include "clock.h"

namespace tavrin {

namespace {
Clock::Source& current()
{
    static Clock::Source s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    if (current())
        return current()();
    // Whole seconds, turned into local time once: each turn reads the time zone again.
    return QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch());
}

void Clock::setSource(Source s)
{
    current() = std::move(s);
}

Clock::Source Clock::source()
{
    return current();
}

FixedClock::FixedClock(const QDateTime& at) : m_at(at), m_previous(Clock::source())
{
    Clock::setSource([this] { return m_at; });
}

FixedClock::~FixedClock()
{
    Clock::setSource(std::move(m_previous));
}

void FixedClock::set(const QDateTime& at)
{
    m_at = at;
}

void FixedClock::advance(qint64 seconds)
{
    m_at = m_at.addSecs(seconds);
}

} // namespace tavrin
