/*
 * Asks for the time go through one replaceable function; while none is set, as after reset(), the
 * system clock answers.
 */
#include "core/utils/clock.h"

namespace {
std::function<QDateTime()> &source()
{
    static std::function<QDateTime()> s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    const auto &s = source();
    return s ? s() : QDateTime::currentDateTime();
}

void Clock::set(std::function<QDateTime()> s) { source() = std::move(s); }

void Clock::setFixed(const QDateTime &at)
{
    source() = [at] { return at; };
}

void Clock::reset() { source() = nullptr; }
