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
    QDateTime t = QDateTime::currentDateTime();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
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
