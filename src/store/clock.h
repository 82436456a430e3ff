#pragma once

#include <QDateTime>

#include <functional>

namespace tavrin {

// The one source of the current time. Every booking, log entry, handover and backup name asks it;
// tests replace it with a fixed or stepping clock.
class Clock {
public:
    using Source = std::function<QDateTime()>;

    // The current local date-time, whole seconds.
    static QDateTime now();

    // Replaces the source; an empty source restores the system clock.
    static void setSource(Source source);
    // The source in use (empty: the system clock).
    static Source source();
};

// Sets a fixed time for the lifetime of the object and restores the source before it afterwards.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& at);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(const QDateTime& at);
    void advance(qint64 seconds);
    QDateTime current() const { return m_at; }

private:
    QDateTime m_at;
    Clock::Source m_previous;
};

} // namespace tavrin
