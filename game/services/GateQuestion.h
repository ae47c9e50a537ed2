#pragma once

#include <string>

namespace snugglevale {

// The grown-up gate's question: a sum of two numbers written in words ("What is
// forty-seven plus thirty-eight?"), which a grown-up reads and a small child cannot.
// The answer is drawn first, evenly from kSmallestAnswer to kLargestAnswer, so its
// first digit, its length (two or three digits) and the answer itself tell a guesser
// nothing: always typing the same number passes one question in 179.
struct GateQuestion {
    static constexpr int kSmallestTerm = 10;
    static constexpr int kLargestTerm = 99;
    static constexpr int kSmallestAnswer = 2 * kSmallestTerm;
    static constexpr int kLargestAnswer = 2 * kLargestTerm;
    static constexpr int kLongestAnswerDigits = 3;

    std::string text;
    int answer = 0;

    // A new question from the seeded random source (engine::SeededRandom), never with the
    // answer `notAnswer`.
    static GateQuestion draw(int notAnswer);
    // "seven", "twelve", "forty-seven", for 0 to 99.
    static std::string inWords(int number);
};

} // namespace snugglevale
