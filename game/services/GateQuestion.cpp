/*
 * Makes the gate's sum by drawing the answer first and splitting it into two terms, which inWords
 * spells out for the question text.
 */
#include "services/GateQuestion.h"

#include "engine/base/SeededRandom.h"

#include <algorithm>

namespace snugglevale {

namespace {

constexpr const char* kUnits[] = {"zero",    "one",     "two",       "three",    "four",
                                  "five",    "six",     "seven",     "eight",    "nine",
                                  "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                  "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// The first two places are blank because inWords takes numbers below 20 from kUnits.
constexpr const char* kTens[] = {"",      "",      "twenty",  "thirty", "forty",
                                 "fifty", "sixty", "seventy", "eighty", "ninety"};

int between(int lowest, int highest) {
    return engine::SeededRandom::instance().between(lowest, highest);
}

} // namespace

std::string GateQuestion::inWords(int number) {
    if (number < 20)
        return kUnits[number];
    // 47 gives "forty" and "seven" joined by a hyphen; 40 stops at "forty", so no "zero" is added.
    const std::string tens = kTens[number / 10];
    return number % 10 == 0 ? tens : tens + "-" + kUnits[number % 10];
}

GateQuestion GateQuestion::draw(int notAnswer) {
    int answer = 0;
    do {
        answer = between(kSmallestAnswer, kLargestAnswer);
    } while (answer == notAnswer);
    // Both terms two-digit numbers the words can say.
    const int first = between(std::max(kSmallestTerm, answer - kLargestTerm),
                              std::min(kLargestTerm, answer - kSmallestTerm));
    // The bounds on the first term keep the second within 10 to 99 too: an answer of 150 draws the
    // first from 51 to 99, leaving 99 to 51.
    return {.text = "What is " + inWords(first) + " plus " + inWords(answer - first) + "?",
            .answer = answer};
}

} // namespace snugglevale
