#pragma once

// The grown-up's side of the gate, read and answered the way a grown-up does: the
// sum its card asks in words ("What is forty-seven plus thirty-eight?"), typed on
// its keys and then OK. The gate's own tests and those that pass it on the way
// somewhere share it.

#include "engine/runtime/Harness.h"
#include "engine/scene/Label.h"
#include "services/GateQuestion.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// A number the card writes in words ("seven", "forty-seven"), or -1.
inline int gateNumberOf(const std::string& words) {
    static const std::vector<std::string> units = {
        "zero",     "one",     "two",     "three",     "four",     "five",    "six",
        "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
        "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const std::vector<std::string> tens = {"",      "",      "twenty",  "thirty", "forty",
                                                  "fifty", "sixty", "seventy", "eighty", "ninety"};
    const auto find = [](const std::vector<std::string>& list, const std::string& word) {
        const auto it = std::find(list.begin(), list.end(), word);
        return it == list.end() || word.empty() ? -1 : static_cast<int>(it - list.begin());
    };
    const auto dash = words.find('-');
    if (dash == std::string::npos) {
        const int unit = find(units, words);
        const int ten = find(tens, words);
        return unit >= 0 ? unit : (ten >= 0 ? 10 * ten : -1);
    }
    const int ten = find(tens, words.substr(0, dash));
    const int unit = find(units, words.substr(dash + 1));
    return ten >= 0 && unit > 0 && unit < 10 ? 10 * ten + unit : -1;
}

// The number the card's question asks for, or -1 (and a failure) for one that is no sum.
inline int gateAnswerOf(const std::string& question) {
    std::istringstream in(question);
    std::string what, is, first, plus, second;
    in >> what >> is >> first >> plus >> second;
    EXPECT_EQ(what + " " + is + " " + plus, "What is plus") << question;
    if (!second.empty() && second.back() == '?')
        second.pop_back();
    const int a = gateNumberOf(first), b = gateNumberOf(second);
    EXPECT_TRUE(a >= 0 && b >= 0) << question;
    return a >= 0 && b >= 0 ? a + b : -1;
}

// Types the right answer (or a wrong one) on the card up in the running scene, then OK;
// false when there is no card or its question cannot be read. After a wrong answer the
// card pauses before it asks: the grown-up waits for the question, as at the screen.
inline bool answerGate(engine::Harness& harness, bool right = true) {
    auto* label = dynamic_cast<engine::Label*>(harness.find("gateQuestion"));
    if (!label)
        return false;
    constexpr double kLongestPause = 60;
    constexpr double kStep = 0.5;
    for (double waited = 0; label->text() == "Please wait a moment." && waited <= kLongestPause;
         waited += kStep)
        harness.advance(kStep);
    using snugglevale::GateQuestion;
    const int sum = gateAnswerOf(label->text());
    if (sum < GateQuestion::kSmallestAnswer)
        return false;
    const int typed = right ? sum : (sum == GateQuestion::kLargestAnswer ? sum - 1 : sum + 1);
    for (char digit : std::to_string(typed))
        if (!harness.tap(std::string("gateKey") + digit))
            return false;
    return harness.tap("gateDone");
}
