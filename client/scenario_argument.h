#pragma once

#include <cstdint>
#include <string_view>

namespace Program {

// The scenario index named by a command-line argument (1, 2 or 4), or -1 when it names none.
// Leading '-' and '/' are dropped and ASCII letters compared without case; nothing else is
// forgiven, so that the same text means the same thing on every machine.
[[nodiscard]] std::int32_t ParseScenarioArgument(std::wstring_view argument) noexcept;

}  // namespace Program
