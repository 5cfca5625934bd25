#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Program {

// The text of the last-scenario file as code points, in the encoding its byte-order mark
// names (UTF-8 when it has none), the mark dropped. Nothing when a byte is not valid there.
[[nodiscard]] std::optional<std::u32string> DecodeLastScenarioBytes(
    std::span<const std::uint8_t> bytes);

// The text without the Unicode White_Space characters at either end. NUL, U+200B and U+FEFF
// are no white space and stay.
[[nodiscard]] std::u32string_view TrimWhiteSpace(std::u32string_view text);

// A signed 32-bit decimal number: at most one sign, ASCII digits (leading zeros allowed),
// then optionally blanks, then optionally NULs up to the end; nothing else. No locale plays a
// part.
[[nodiscard]] std::optional<std::int32_t> ParseScenarioIndex(std::u32string_view text);

// The number that the file's bytes hold once decoded and trimmed, or -1 when they hold none.
[[nodiscard]] std::int32_t ScenarioIndexFromFileBytes(std::span<const std::uint8_t> bytes);

// What the file holds for this index: ASCII digits without leading zeros, '-' before a
// negative number, no byte-order mark and no line end.
[[nodiscard]] std::string LastScenarioText(std::int32_t index);

}  // namespace Program
