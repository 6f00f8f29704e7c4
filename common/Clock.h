#pragma once
#include <QDateTime>
#include <functional>

// The one source of "now" for code whose output depends on the time (log
// names, run dates, countdowns), so tests can fix it.
namespace clock_source {
QDateTime now();
void set(std::function<QDateTime()> source);  // empty restores the system clock
}  // namespace clock_source
