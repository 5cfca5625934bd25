#include "client/sender.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <vector>

#include "client/platform_error.h"
#include "client/port_rule.h"
#include "client/scenario_command.h"
#include "client/server_port.h"

namespace Program {
namespace {

constexpr DWORD kTimeoutMilliseconds = 3000;

[[noreturn]] void ThrowSocketError(const char* operation) {
    throw PlatformError(operation, static_cast<std::uint32_t>(WSAGetLastError()));
}

class WinsockSession {
public:
    WinsockSession() {
        WSADATA data;
        const int result = WSAStartup(MAKEWORD(2, 2), &data);
        if (result != 0) {
            throw PlatformError("WSAStartup", static_cast<std::uint32_t>(result));
        }
    }
    ~WinsockSession() { WSACleanup(); }
    WinsockSession(const WinsockSession&) = delete;
    WinsockSession& operator=(const WinsockSession&) = delete;
};

// One connection's socket: shut down both ways and closed however the send ends.
class ClientSocket {
public:
    ClientSocket() : socket_(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP)) {
        if (socket_ == INVALID_SOCKET) {
            ThrowSocketError("socket");
        }
    }
    ~ClientSocket() {
        shutdown(socket_, SD_BOTH);
        closesocket(socket_);
    }
    ClientSocket(const ClientSocket&) = delete;
    ClientSocket& operator=(const ClientSocket&) = delete;

    [[nodiscard]] SOCKET Get() const noexcept { return socket_; }

private:
    SOCKET socket_;
};

void SetTimeout(SOCKET socket, int option) {
    const DWORD milliseconds = kTimeoutMilliseconds;
    if (setsockopt(socket, SOL_SOCKET, option, reinterpret_cast<const char*>(&milliseconds),
                   sizeof milliseconds) == SOCKET_ERROR) {
        ThrowSocketError("setsockopt");
    }
}

sockaddr_in LoopbackAddress(std::int32_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<u_short>(port));
    // An address literal: no name lookup ever happens.
    if (InetPtonW(AF_INET, L"127.0.0.1", &address.sin_addr) != 1) {
        ThrowSocketError("InetPtonW");
    }
    return address;
}

}  // namespace

void SendScenario(std::int32_t index) {
    const std::vector<std::uint8_t> message = BuildScenarioCommand(index);

    const WinsockSession winsock;
    const ClientSocket client;
    // Both time-outs go on before the connect, send first.
    SetTimeout(client.Get(), SO_SNDTIMEO);
    SetTimeout(client.Get(), SO_RCVTIMEO);

    const std::int32_t port = ReadServerPort();
    if (!IsTcpPort(port)) {
        throw PlatformError("server port out of range", static_cast<std::uint32_t>(port));
    }
    const sockaddr_in address = LoopbackAddress(port);
    if (connect(client.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
        SOCKET_ERROR) {
        ThrowSocketError("connect");
    }

    // Header and body in one write: the service reads them as one message.
    const int length = static_cast<int>(message.size());
    const int sent = send(client.Get(), reinterpret_cast<const char*>(message.data()), length, 0);
    if (sent == SOCKET_ERROR) {
        ThrowSocketError("send");
    }
    if (sent != length) {
        throw PlatformError("send", WSAETIMEDOUT);
    }

    // The reply byte carries nothing we use; its absence, a time-out or a reset is no failure.
    char reply = 0;
    recv(client.Get(), &reply, 1, 0);
}

}  // namespace Program
