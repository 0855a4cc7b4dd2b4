#pragma once
// "Today" for the whole program: fiscal months, serials, recording dates and
// time stamps all ask this clock, so tests can pin a date.

#include <QDateTime>
#include <functional>

namespace landuo {

QDateTime now();
QDate today();

// Replaces the clock (tests). An empty function restores the system clock.
void setClock(std::function<QDateTime()> clock);

}  // namespace landuo
