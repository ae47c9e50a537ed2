#include "engine/base/Calendar.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

Calendar& Calendar::instance() {
    static Calendar calendar;
    return calendar;
}

void Calendar::set(int day, double secondsIntoDay) {
    day_ = day;
    secondsIntoDay_ = secondsIntoDay;
}

void Calendar::moveOn(double seconds) {
    if (!(seconds > 0))
        return;
    const double total = secondsIntoDay_ + seconds;
    const double days = std::floor(total / kSecondsPerDay);
    day_ += static_cast<int>(days);
    secondsIntoDay_ = total - days * kSecondsPerDay;
}

void Calendar::readWallClock() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    // The local date as a day number: timegm on the local fields counts the days the
    // same way for every time zone.
    std::tm midnight = local;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_isdst = 0;
    const std::time_t days = timegm(&midnight) / static_cast<std::time_t>(kSecondsPerDay);
    set(static_cast<int>(days), local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec);
}

} // namespace engine
