/*
 * Maps the optional registry number to a port: absence, or a value of 10240 or below, yields the
 * default.
 */
#include "client/port_rule.h"

namespace Program {

std::int32_t ServerPortFromRegistryValue(std::optional<std::uint32_t> registry_value) noexcept {
    if (!registry_value) {
        return DefaultServerPort;
    }
    const auto port = static_cast<std::int32_t>(*registry_value);
    return port > 10240 ? port : DefaultServerPort;
}

}  // namespace Program
