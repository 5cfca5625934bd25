#pragma once

#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Program::Testing {

// A stand-in for the service inside a test program: listens on 127.0.0.1 at a port of the
// platform's choosing, records each connection's bytes and answers with one byte.
class LoopbackService {
public:
    LoopbackService();
    ~LoopbackService();
    LoopbackService(const LoopbackService&) = delete;
    LoopbackService& operator=(const LoopbackService&) = delete;

    [[nodiscard]] std::uint16_t Port() const noexcept { return port_; }
    [[nodiscard]] std::vector<std::string> Messages();

private:
    void Serve();

    SOCKET listener_ = INVALID_SOCKET;
    std::uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<std::string> messages_;
    std::thread thread_;
};

// A loopback port that nothing listens on.
[[nodiscard]] std::uint16_t UnusedPort();

// The message the program sends for a scenario index, as text.
[[nodiscard]] std::string ScenarioCommand(int index);

}  // namespace Program::Testing
