#pragma once

#include <cstdint>

namespace Program {

// Runs the notification-area front end until its message loop ends; returns the exit status.
[[nodiscard]] std::int32_t RunNotifier();

}  // namespace Program
