#pragma once

#include <cstdint>
#include <stdexcept>

namespace Program {

// What the platform layer throws when a call fails. Callers catch every error alike, so the
// operation name and the platform's code are there only for someone reading a debugger.
class PlatformError : public std::runtime_error {
public:
    PlatformError(const char* operation, std::uint32_t code)
        : std::runtime_error(operation), code_(code) {}

    [[nodiscard]] std::uint32_t Code() const noexcept { return code_; }

private:
    std::uint32_t code_;
};

}  // namespace Program
