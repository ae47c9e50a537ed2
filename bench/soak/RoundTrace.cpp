/*
 * Checks that one round's trace records repeat those of a reference round. Each record is first
 * normalised: its time becomes a frame count from the round's start, and ids, random sounds'
 * numbers and photo names are masked. setReference keeps only the hashes of the results, and
 * matches normalises the new records the same way and compares them in order, then by count.
 * setReference has to come first, since an empty reference matches only an empty round.
 */
#include "RoundTrace.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace soak {

namespace {

constexpr const char* kTimeField = "{\"t\":";
constexpr const char* kIdField = "\"id\":";
constexpr const char* kPhotoLog = "photo kept as ";
// The reactions' and the dress-up's spoken lines are drawn from a seeded random
// source that goes on from round to round: which one plays differs, that one
// plays does not.
constexpr const char* kRandomSounds[] = {"expressions/", "speaking/"};

// "{"t":12.345," becomes "{"f":370,".
std::string frameTime(const std::string& record, double start, double frame) {
    const std::size_t at = std::char_traits<char>::length(kTimeField);
    if (record.compare(0, at, kTimeField) != 0)
        return record;
    char* end = nullptr;
    const double t = std::strtod(record.c_str() + at, &end);
    // Counting from the start lets rounds that begin at different times agree, and rounding
    // absorbs small clock differences. With start 0 and a frame of 1/30 s, 12.345 gives 370.35, so
    // 370.
    const long frames = std::lround((t - start) / frame);
    return "{\"f\":" + std::to_string(frames) + record.substr(end - record.c_str());
}

// What follows `field` up to the closing quote becomes one '#'.
void maskTextAfter(std::string& record, const char* field) {
    // Only the first occurrence is masked; a record without the field, or without a closing quote
    // after it, stays as it is.
    const std::size_t at = record.find(field);
    if (at == std::string::npos)
        return;
    const std::size_t from = at + std::char_traits<char>::length(field);
    const std::size_t to = record.find('"', from);
    if (to != std::string::npos)
        record.replace(from, to - from, "#");
}

// The number right after `field` becomes one '#'.
void maskNumberAfter(std::string& record, const char* field) {
    const std::size_t at = record.find(field);
    if (at == std::string::npos)
        return;
    const std::size_t from = at + std::char_traits<char>::length(field);
    std::size_t to = from;
    // isdigit is undefined for negative values, hence the cast.
    while (to < record.size() && std::isdigit(static_cast<unsigned char>(record[to])))
        ++to;
    if (to > from)
        record.replace(from, to - from, "#");
}

} // namespace

std::string RoundTrace::normalise(const std::string& record, double start, double frame) {
    std::string out = frameTime(record, start, frame);
    maskNumberAfter(out, kIdField);
    for (const char* folder : kRandomSounds)
        maskNumberAfter(out, folder);
    maskTextAfter(out, kPhotoLog);
    return out;
}

void RoundTrace::setReference(const std::vector<std::string>& records, double start, double frame) {
    reference_.clear();
    for (const std::string& record : records)
        reference_.push_back(std::hash<std::string>{}(normalise(record, start, frame)));
}

bool RoundTrace::matches(const std::vector<std::string>& records, double start, double frame,
                         std::string& where) const {
    const std::size_t common = std::min(records.size(), reference_.size());
    for (std::size_t i = 0; i < common; ++i) {
        const std::string line = normalise(records[i], start, frame);
        // std::hash is only sure to repeat within one run of the program, so the hashes must not
        // be stored for a later one. The reference text is gone, so the message can show only the
        // new line.
        if (std::hash<std::string>{}(line) != reference_[i]) {
            where = "record " + std::to_string(i + 1) + " differs: " + line;
            return false;
        }
    }
    // Reached only when the common part agrees: 120 records against 118 report the count, not a
    // record.
    if (records.size() != reference_.size()) {
        where = std::to_string(records.size()) + " records instead of " +
                std::to_string(reference_.size());
        return false;
    }
    return true;
}

} // namespace soak
