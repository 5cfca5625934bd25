#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace Program {

// An index in decimal: ASCII digits, a '-' before a negative number, no sign or leading zeros
// otherwise. to_chars ignores the locale, so the text is the same on every machine, which
// both the wire message and the last-scenario file rely on.
[[nodiscard]] inline std::string DecimalText(std::int32_t value) {
    char digits[std::numeric_limits<std::int32_t>::digits10 + 3];
    const std::to_chars_result result = std::to_chars(std::begin(digits), std::end(digits), value);
    return std::string(digits, result.ptr);
}

}  // namespace Program
