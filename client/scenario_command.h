#pragma once

#include <cstdint>
#include <vector>

namespace Program {

// The one message the service understands: a fixed 6-byte header, then the JSON body in
// UTF-8. The header's first word is always 104; no field gives the body's length.
[[nodiscard]] std::vector<std::uint8_t> BuildScenarioCommand(std::int32_t index);

}  // namespace Program
