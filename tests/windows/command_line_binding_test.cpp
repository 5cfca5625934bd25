#include <winsock2.h>

#include <gtest/gtest.h>

#include <string>

#include "client/command_line.h"
#include "notifier/entry_points.h"
#include "tests/windows/private_registry.h"

namespace Program {
namespace {

// A loopback port that nothing listens on, so that a connect to it is refused at once.
DWORD UnusedLoopbackPort() {
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    const SOCKET probe = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    EXPECT_EQ(bind(probe, reinterpret_cast<const sockaddr*>(&address), length), 0);
    EXPECT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    closesocket(probe);
    WSACleanup();
    return ntohs(address.sin_port);
}

template <typename... EntryPoints>
std::string BoundOnes(const EntryPoints&... entry_points) {
    static_assert(sizeof...(EntryPoints) == 19, "the notification area's nineteen");
    std::string bound;
    ((bound += entry_points.IsBound() ? std::string(entry_points.Name()) + " " : ""), ...);
    return bound;
}

// Runs in a process of its own, in which nothing else has called any entry point.
TEST(CommandLineBindingTest, SendingAScenarioBindsNoneOfTheNotificationAreaEntryPoints) {
    // A registry key of this program's own, not the machine's that the service and other
    // tests use, and a port that refuses: the send fails quickly and reaches no one.
    const Testing::PrivateRegistryRoot registry;
    const DWORD port = UnusedLoopbackPort();
    ASSERT_GT(port, 10240u) << "a lower port would be replaced by the service's default";
    registry.SetServicePort(port);
    EXPECT_EQ(RunCommandLine(L"balanced"), kStatusSendFailed);

    using namespace Platform;
    EXPECT_EQ(
        BoundOnes(RegisterClassExW, CreateWindowExW, DefWindowProcW, GetMessageW, TranslateMessage,
                  DispatchMessageW, PostQuitMessage, DestroyWindow, PostMessageW, LoadIconW,
                  CreatePopupMenu, AppendMenuW, TrackPopupMenu, DestroyMenu, SetForegroundWindow,
                  GetCursorPos, DestroyIcon, CreateIconFromResourceEx, Shell_NotifyIconW),
        "");
    EXPECT_FALSE(User32.IsLoaded());
    EXPECT_FALSE(Shell32.IsLoaded());
}

}  // namespace
}  // namespace Program
