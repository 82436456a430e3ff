#include "clock.h"

namespace tavrin {

namespace {
Clock::Source& source()
{
    static Clock::Source s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    if (source())
        return source()();
    QDateTime t = QDateTime::currentDateTime();
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

void Clock::setSource(Source s)
{
    source() = std::move(s);
}

FixedClock::FixedClock(const QDateTime& at) : m_at(at)
{
    Clock::setSource([this] { return m_at; });
}

FixedClock::~FixedClock()
{
    Clock::setSource({});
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
