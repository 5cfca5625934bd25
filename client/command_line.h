#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace Program {

// Exit status of the command-line way of use.
inline constexpr std::int32_t kStatusSent = 0;
inline constexpr std::int32_t kStatusSendFailed = 1;
inline constexpr std::int32_t kStatusNoScenario = 2;

// With an argument: send the scenario it names and return 0, 1 or 2. Without one: run the
// notification-area front end until it ends.
[[nodiscard]] std::int32_t Main(std::span<const std::wstring_view> args);

[[nodiscard]] std::int32_t RunCommandLine(std::wstring_view argument);

}  // namespace Program
