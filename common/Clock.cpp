/*
 * now() calls the installed source when one is set, otherwise the system clock; set() replaces
 * that source.
 */
#include "Clock.h"

namespace clock_source {
namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
}  // namespace

QDateTime now() { return source() ? source()() : QDateTime::currentDateTime(); }
void set(std::function<QDateTime()> s) { source() = std::move(s); }
}  // namespace clock_source
