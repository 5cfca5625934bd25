#pragma once

#include <cstdint>
#include <optional>

namespace Program {

inline constexpr std::int32_t DefaultServerPort = 32682;

// The service's own port when the registry holds a usable one: a number above 10240 taken as
// signed, so a value with the top bit set falls back too. Nothing caps it at 65535 here.
[[nodiscard]] std::int32_t ServerPortFromRegistryValue(
    std::optional<std::uint32_t> registry_value) noexcept;

// True for a number a TCP connect can take.
[[nodiscard]] constexpr bool IsTcpPort(std::int32_t port) noexcept {
    return port >= 0 && port <= 65535;
}

}  // namespace Program
