#include "base/DecimalNumber.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <string>

namespace engine {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t skipDigits(std::string_view s, std::size_t i, std::size_t& count) {
    while (i < s.size() && isDigit(s[i]))
        ++i, ++count;
    return i;
}

// -?digits[.digits][(e|E)[+-]digits], with at least one digit in the significand.
bool isDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-')
        ++i;
    std::size_t digits = 0;
    i = skipDigits(s, i, digits);
    if (i < s.size() && s[i] == '.')
        i = skipDigits(s, i + 1, digits);
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        std::size_t exponentDigits = 0;
        i = skipDigits(s, i, exponentDigits);
        if (exponentDigits == 0)
            return false;
    }
    return i == s.size();
}

} // namespace

std::optional<double> readDecimal(std::string_view text) {
    if (!isDecimal(text))
        return std::nullopt;
    // The classic locale's stream converts as strtod does in the "C" locale,
    // rounding correctly, whatever locale the process or a library has set.
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    double value = 0.0;
    in >> value;
    if (in.fail() || in.peek() != std::char_traits<char>::eof() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace engine
