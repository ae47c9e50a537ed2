/*
 * Counts seconds of play toward a bedtime limit and seconds of rest while asleep, and decides when
 * to wake. Whole seconds live in the stored settings and the part not yet stored in memory; the
 * total is their sum. A watch node on the scene feeds play in one-second ticks, and timePassed
 * feeds whichever count applies. Waking clears both counts. Questions such as due() and asleep()
 * may themselves change the state when the day or the rest is over.
 */
#include "services/Bedtime.h"

#include "base/GrownUpSettings.h"
#include "base/StoredKeys.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Calendar.h"
#include "engine/base/Create.h"
#include "engine/base/Trace.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <cstdint>

namespace snugglevale {

namespace {

// Counts are stored this often (and whenever bedtime comes or goes), so a game closed
// in the middle loses at most this much.
constexpr double kStoreSeconds = 30;
constexpr double kSecondsPerMinute = 60;

// The small margin keeps a sum such as 29.9999999 from being cut to 29.
int wholeSeconds(double seconds) {
    return static_cast<int>(std::floor(seconds + 1e-6));
}

void traceBedtime(const char* event, double seconds, const char* field) {
    engine::Trace::instance().emit(
        "bedtime", {{"event", event}, {field, static_cast<std::int64_t>(wholeSeconds(seconds))}});
}

bool bedtimeSet() {
    return GrownUpSettings::bedtimeMinutes() > 0;
}

constexpr double kPlayTick = 1.0;

// Counts play second by second while it is on the stage.
class PlayWatch : public engine::Node {
public:
    void onEnter() override {
        Node::onEnter();
        Bedtime::instance().setPlaying(true);
    }
    void onExit() override {
        Bedtime::instance().setPlaying(false);
        Node::onExit();
    }
};

} // namespace

// The watch belongs to the scene, so the ticks and the playing flag follow the scene on and off
// the stage.
void Bedtime::countPlayOn(engine::Node* scene) {
    auto* watch = engine::createObject<PlayWatch>();
    if (!watch)
        return;
    scene->addChild(watch);
    watch->runAction(engine::RepeatForever::create(engine::Sequence::create({
        engine::DelayTime::create(kPlayTick),
        engine::CallFunc::create([] { Bedtime::instance().played(kPlayTick); }),
    })));
}

Bedtime& Bedtime::instance() {
    static Bedtime bedtime;
    return bedtime;
}

// Each day starts with nothing played: the evening's count belongs to its date.
void Bedtime::startNewDayIfItIs() {
    const int today = engine::Calendar::instance().today();
    if (read(keys::bedtimeDay) == today)
        return;
    // wakeUp works out its reason from the stored day, so it must run before today's date is
    // written.
    if (read(keys::bedtimeAsleep)) {
        wakeUp();
    } else if (read(keys::bedtimePlayed) != 0) {
        unstoredPlay_ = 0;
        write(keys::bedtimePlayed, 0);
    }
    write(keys::bedtimeDay, today);
}

void Bedtime::played(double seconds) {
    if (!bedtimeSet())
        return;
    startNewDayIfItIs();
    if (read(keys::bedtimeAsleep))
        return;
    // Comparing before and after the tick traces the crossing once: with a 20-minute limit, the
    // tick from 1199 to 1200 seconds stores and traces; later ticks only store every 30 seconds.
    const bool wasDue = due();
    unstoredPlay_ += seconds;
    if (!wasDue && due()) {
        storePlayed();
        traceBedtime("due", playedSeconds(), "played");
    } else if (unstoredPlay_ >= kStoreSeconds) {
        storePlayed();
    }
}

void Bedtime::rested(double seconds) {
    if (!read(keys::bedtimeAsleep))
        return;
    unstoredRest_ += seconds;
    if (unstoredRest_ >= kStoreSeconds)
        storeRested();
}

void Bedtime::timePassed(double seconds) {
    // Rest counts in the background too; play counts only with a scene playing in the foreground.
    if (read(keys::bedtimeAsleep))
        rested(seconds);
    else if (playing_ && !inBackground_)
        played(seconds);
}

double Bedtime::playedSeconds() {
    return read(keys::bedtimePlayed) + unstoredPlay_;
}

double Bedtime::restedSeconds() {
    return read(keys::bedtimeRested) + unstoredRest_;
}

void Bedtime::storePlayed() {
    write(keys::bedtimePlayed, wholeSeconds(playedSeconds()));
    // With 90 stored and 30.5 unstored, 120 is written and 0.5 stays here. Subtracting before the
    // write would lose the 30 seconds from the total.
    unstoredPlay_ -= std::floor(unstoredPlay_ + 1e-6);
}

void Bedtime::storeRested() {
    write(keys::bedtimeRested, wholeSeconds(restedSeconds()));
    unstoredRest_ -= std::floor(unstoredRest_ + 1e-6);
}

bool Bedtime::due() {
    if (!bedtimeSet())
        return false;
    startNewDayIfItIs();
    return !read(keys::bedtimeAsleep) &&
           playedSeconds() >= GrownUpSettings::bedtimeMinutes() * kSecondsPerMinute - 1e-6;
}

bool Bedtime::asleep() {
    if (!read(keys::bedtimeAsleep))
        return false;
    // The rest is over, bedtime was switched off or it is another day: play opens.
    if (wakeReason()) {
        // rested() only counts, so asking this question is what ends a finished rest.
        wakeUp();
        return false;
    }
    return true;
}

void Bedtime::fallAsleep() {
    if (read(keys::bedtimeAsleep))
        return;
    storePlayed();
    unstoredRest_ = 0;
    write(keys::bedtimeRested, 0);
    write(keys::bedtimeAsleep, true);
    // The rest belongs to this date; wakeReason compares today against it.
    write(keys::bedtimeDay, engine::Calendar::instance().today());
    traceBedtime("asleep", playedSeconds(), "played");
}

const char* Bedtime::wakeReason() {
    if (!bedtimeSet())
        return "off";
    if (read(keys::bedtimeDay) != engine::Calendar::instance().today())
        return "next day";
    if (restedSeconds() >= GrownUpSettings::bedtimeRestMinutes() * kSecondsPerMinute - 1e-6)
        return "rested";
    return nullptr;
}

void Bedtime::wakeUp() {
    if (!read(keys::bedtimeAsleep))
        return;
    // Both must be read before the writes below, which set the day to today and the rest to zero.
    // A null reason means that the caller ended the rest early, which is traced as grown-up.
    const char* reason = wakeReason();
    const double rest = restedSeconds();
    unstoredPlay_ = unstoredRest_ = 0;
    write(keys::bedtimeAsleep, false);
    write(keys::bedtimePlayed, 0);
    write(keys::bedtimeRested, 0);
    write(keys::bedtimeDay, engine::Calendar::instance().today());
    engine::Trace::instance().emit("bedtime",
                                   {{"event", "awake"},
                                    {"reason", reason ? reason : "grown-up"},
                                    {"rested", static_cast<std::int64_t>(wholeSeconds(rest))}});
}

} // namespace snugglevale
