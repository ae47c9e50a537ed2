#pragma once

#include <optional>
#include <string_view>

namespace engine {

// Reads a decimal number as files and command lines write it: an optional '-',
// digits with an optional point and fraction (".5" and "3." too), an optional
// exponent ("1e-3", "2E+4"). The whole text must be the number: no spaces, no
// '+' in front, no "inf", "nan" or hexadecimal. The process's locale never
// changes what the point means. A value too large for a double is no number.
//
// std::from_chars would do this, but libc++ has no floating-point from_chars
// before LLVM 20, and the Android NDK's libc++ is older than that.
std::optional<double> readDecimal(std::string_view text);

} // namespace engine
