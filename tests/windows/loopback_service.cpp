#include "tests/windows/loopback_service.h"

#include <ws2tcpip.h>

#include <chrono>
#include <stdexcept>

namespace Program::Testing {
namespace {

class WinsockUser {
public:
    WinsockUser() {
        WSADATA data;
        if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
            throw std::runtime_error("WSAStartup");
        }
    }
};

SOCKET BoundLoopbackSocket(std::uint16_t& port) {
    // A function-local static, so WSAStartup runs once, on the first socket made and before any
    // socket call.
    static WinsockUser winsock;
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (s == INVALID_SOCKET ||
        bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("bind");
    }
    int length = sizeof address;
    // Binding to port 0 lets the platform choose a port, and getsockname reads back the one it
    // chose.
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return s;
}

bool Readable(SOCKET s, long milliseconds) {
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // Splits the wait into seconds and microseconds, so 1500 ms gives {1, 500000}. Winsock ignores
    // select's first argument.
    timeval wait{milliseconds / 1000, (milliseconds % 1000) * 1000};
    return select(0, &set, nullptr, nullptr, &wait) == 1;
}

}  // namespace

LoopbackService::LoopbackService() {
    listener_ = BoundLoopbackSocket(port_);
    listen(listener_, 4);
    thread_ = std::thread([this] { Serve(); });
}

LoopbackService::~LoopbackService() {
    stopping_ = true;
    thread_.join();
    closesocket(listener_);
}

std::vector<std::string> LoopbackService::Messages() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

void LoopbackService::Serve() {
    while (!stopping_) {
        if (!Readable(listener_, 50)) {
            continue;
        }
        const SOCKET client = accept(listener_, nullptr, nullptr);
        if (client == INVALID_SOCKET) {
            continue;
        }
        // The whole command comes in one write; its body ends with a brace.
        std::string received;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // More than the 6 bytes that ScenarioCommand puts before its JSON body, plus a last byte
        // of '}', mark a finished command. A closed or failed receive also stops reading, and
        // whatever arrived is recorded even if it is partial.
        while (std::chrono::steady_clock::now() < deadline &&
               (received.size() <= 6 || received.back() != '}')) {
            if (!Readable(client, 100)) {
                continue;
            }
            char buffer[256];
            const int count = recv(client, buffer, sizeof buffer, 0);
            if (count <= 0) {
                break;
            }
            received.append(buffer, static_cast<std::size_t>(count));
        }
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(received);
        }
        send(client, "\x01", 1, 0);
        closesocket(client);
    }
}

std::uint16_t UnusedPort() {
    std::uint16_t port = 0;
    // Closing the socket frees the port, so nothing listens there unless something else binds it
    // later.
    closesocket(BoundLoopbackSocket(port));
    return port;
}

std::string ScenarioCommand(int index) {
    return std::string("\x68\x00\x00\x00\x00\x12", 6) + "{\"Index\":" + std::to_string(index) +
           ",\"Performance\":2,\"Fan\":0,\"KB\":-1,\"PB\":-1,\"IsLoad\":true}";
}

}  // namespace Program::Testing
