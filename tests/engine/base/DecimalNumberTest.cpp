#include "base/DecimalNumber.h"

#include <cmath>
#include <gtest/gtest.h>
#include <locale>
#include <optional>

namespace {

struct Case {
    const char* text;
    std::optional<double> value;
};

// What property lists, script lines and command-line times write, and what they must not.
constexpr Case kCases[] = {
    {"0", 0.0},
    {"-0", -0.0},
    {"12", 12.0},
    {"-3.25", -3.25},
    {"0.033333335", 0.033333335},
    {".5", 0.5},
    {"3.", 3.0},
    {"1e3", 1000.0},
    {"2.5E-2", 0.025},
    {"7e+1", 70.0},
    {"0.1", 0.1}, // the double nearest 0.1, as the compiler rounds it
    {"15.1", 15.1},
    {"00012.50", 12.5},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"", std::nullopt},
    {"-", std::nullopt},
    {".", std::nullopt},
    {"+1", std::nullopt},
    {"--1", std::nullopt},
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"1,5", std::nullopt},
    {"1.5.2", std::nullopt},
    {"1e", std::nullopt},
    {"1e+", std::nullopt},
    {"e5", std::nullopt},
    {"0x10", std::nullopt},
    {"inf", std::nullopt},
    {"nan", std::nullopt},
    {"1e999", std::nullopt},
    {"-1e999", std::nullopt},
    {"12abc", std::nullopt},
};

void expectTable() {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        const std::optional<double> read = engine::readDecimal(c.text);
        ASSERT_EQ(read.has_value(), c.value.has_value());
        if (read) {
            EXPECT_EQ(*read, *c.value);
            EXPECT_EQ(std::signbit(*read), std::signbit(*c.value));
        }
    }
}

TEST(DecimalNumber, ReadsWhatTheFilesWriteAndRefusesTheRest) {
    expectTable();
}

// A library that sets a locale with a decimal comma must not change what "0.5" is.
struct DecimalComma : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(DecimalNumber, IgnoresTheProcessLocale) {
    const std::locale before = std::locale::global(std::locale(std::locale(), new DecimalComma));
    expectTable();
    std::locale::global(before);
}

} // namespace
