#pragma once

// The grown-up's side of the gate for tests that pass it on the way somewhere:
// the sum its card asks ("What is seven plus five?" -> 12), typed on its keys.

#include "engine/runtime/Harness.h"
#include "engine/scene/Label.h"

#include <map>
#include <sstream>
#include <string>

inline int gateAnswerOf(const std::string& question) {
    static const std::map<std::string, int> words = {
        {"zero", 0}, {"one", 1}, {"two", 2},   {"three", 3}, {"four", 4},
        {"five", 5}, {"six", 6}, {"seven", 7}, {"eight", 8}, {"nine", 9}};
    std::istringstream in(question);
    std::string what, is, first, plus, second;
    in >> what >> is >> first >> plus >> second;
    if (!second.empty() && second.back() == '?')
        second.pop_back();
    return words.count(first) && words.count(second) ? words.at(first) + words.at(second) : -1;
}

// Types the right answer (or a wrong one) on the card up in the running scene;
// false when there is no card or its question cannot be read.
inline bool answerGate(engine::Harness& harness, bool right = true) {
    auto* label = dynamic_cast<engine::Label*>(harness.find("gateQuestion"));
    if (!label)
        return false;
    const int sum = gateAnswerOf(label->text());
    if (sum < 10)
        return false;
    const int typed = right ? sum : (sum == 18 ? 17 : sum + 1);
    for (char digit : std::to_string(typed))
        if (!harness.tap(std::string("gateKey") + digit))
            return false;
    return true;
}
