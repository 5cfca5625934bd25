#pragma once

#include <cstdint>

namespace Program {

// The service's port from its registry key, or the default; never fails. Read anew on every
// call, so a changed value counts from the next send on.
[[nodiscard]] std::int32_t ReadServerPort() noexcept;

}  // namespace Program
