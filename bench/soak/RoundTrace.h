#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace soak {

// A round's trace, made comparable with another round's: each record's time
// becomes its frame counted from the round's start, and what is meant to
// differ between rounds (the sound ids that keep counting, the reaction sound
// picked at random, the photo's file name, which is the wall clock's date) is
// masked. Rounds after the second
// must repeat the second one record for record: the first starts at the
// splash, on a first launch.
class RoundTrace {
public:
    // The normalised form of one record of a round that started at `start`
    // (the clock's reading then), with frames of `frame` seconds.
    static std::string normalise(const std::string& record, double start, double frame);

    // Keeps the round's records (their hashes) as the reference.
    void setReference(const std::vector<std::string>& records, double start, double frame);
    bool hasReference() const { return !reference_.empty(); }
    // Compares a round with the reference; on a difference, `where` says the
    // first one.
    bool matches(const std::vector<std::string>& records, double start, double frame,
                 std::string& where) const;

private:
    std::vector<std::size_t> reference_;
};

} // namespace soak
