#pragma once

namespace engine {

// The local date and time of day, for what goes by the day rather than by the
// frame (a rest that ends with the next day). The runtime's loop sets it from the
// wall clock in a real run; a headless run starts on a fixed evening and moves it
// on with the frames and a script's "later" lines, so it repeats itself exactly.
class Calendar {
public:
    static constexpr double kSecondsPerDay = 24 * 3600.0;
    // Where a headless run starts: 1 January 2026 (day 20454), 7 pm.
    static constexpr int kHeadlessDay = 20454;
    static constexpr double kHeadlessSecondsIntoDay = 19 * 3600.0;

    static Calendar& instance();

    // Days since 1 January 1970, in local time.
    int today() const { return day_; }
    double secondsIntoDay() const { return secondsIntoDay_; }

    void set(int day, double secondsIntoDay);
    // Time goes by: the time of day moves on, and past midnight the day with it.
    void moveOn(double seconds);
    // The local date and time from the wall clock; only the runtime's loop calls it.
    void readWallClock();

private:
    int day_ = kHeadlessDay;
    double secondsIntoDay_ = kHeadlessSecondsIntoDay;
};

} // namespace engine
