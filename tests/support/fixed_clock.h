#pragma once
// Pins the program's clock for a test: while a FixedClock lives, now() and
// today() answer its time; the system clock is back when it goes.

#include "core/clock.h"

#include <QDateTime>

namespace landuo::test {

class FixedClock {
public:
    explicit FixedClock(const QDateTime& at) { set(at); }
    FixedClock(const QDate& day, const QTime& time = QTime(10, 0)) { set(QDateTime(day, time)); }
    ~FixedClock() { landuo::setClock({}); }
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    // Moves the pinned time.
    void set(const QDateTime& at)
    {
        landuo::setClock([at] { return at; });
    }
};

}  // namespace landuo::test
