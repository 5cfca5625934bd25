#pragma once

#include <cstdint>

namespace Program {

// Sends one scenario command to the service over a new loopback connection and waits at
// most 3 s for its one reply byte, which means nothing to us. Throws when the command could
// not be delivered; a missing or late reply is no failure.
void SendScenario(std::int32_t index);

}  // namespace Program
