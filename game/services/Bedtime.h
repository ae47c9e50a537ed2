#pragma once

namespace engine {
class Node;
} // namespace engine

namespace snugglevale {

// A gentle end to the evening's play. With a bedtime set in the grown-ups' corner
// (10, 20, 30 or 45 minutes), the activities count their play; once the time is up
// the puppy goes to bed at the next level-up or the next visit to the selection
// screen, never in the middle of a chore, and the goodnight scene stays until the
// rest the grown-up chose is over or a new day has begun. The counts are stored, so
// closing the game changes nothing. Only frames and the time the runtime reports
// (the background, a script's "later") count; the day comes from the engine's
// calendar. Trace: {"kind":"bedtime","event":"due"|"asleep"|"awake",...}.
class Bedtime {
public:
    static Bedtime& instance();

    // An activity's play counts while `scene` is on the stage: a watch of its own,
    // so the scene stopping its layer's actions leaves the count alone.
    static void countPlayOn(engine::Node* scene);

    // An activity is on the stage (its play counts) or has left it.
    void setPlaying(bool playing) { playing_ = playing; }
    // The app went to the background or came back (the background is no play).
    void setInBackground(bool background) { inBackground_ = background; }

    // Seconds of play in an activity.
    void played(double seconds);
    // Seconds of the puppy's sleep.
    void rested(double seconds);
    // Time went by without frames: it counts as what the game was doing then.
    void timePassed(double seconds);

    // The play time is up and the puppy has not gone to bed yet.
    bool due();
    // The puppy is asleep and its rest is not over; once it is over (or bedtime was
    // switched off, or a new day has begun) the puppy wakes up here.
    bool asleep();
    // What the selection screen and the reward popup ask: the goodnight scene instead.
    bool bedtimeNow() { return due() || asleep(); }
    // The goodnight scene has begun.
    void fallAsleep();
    // Play opens again; the count starts from nothing.
    void wakeUp();

    // Seconds of play counted today, and of rest so far.
    double playedSeconds();
    double restedSeconds();

private:
    Bedtime() = default;
    void startNewDayIfItIs();
    void storePlayed();
    void storeRested();
    // Why the puppy may wake now ("rested", "next day", "off"), or null.
    const char* wakeReason();

    bool playing_ = false;
    bool inBackground_ = false;
    // What is counted since the last store, which happens every kStoreSeconds.
    double unstoredPlay_ = 0;
    double unstoredRest_ = 0;
};

} // namespace snugglevale
