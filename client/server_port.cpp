#include "client/server_port.h"

#include <windows.h>

#include <optional>

#include "client/port_rule.h"
#include "notifier/program_state.h"

namespace Program {
namespace {

// The service is a 32-bit program; this 64-bit process sees its key under Wow6432Node.
constexpr wchar_t kServiceKey[] = L"SOFTWARE\\Wow6432Node\\MSI\\MSI Center\\Component\\SDK";
constexpr wchar_t kPortValue[] = L"Server Port";

}  // namespace

std::int32_t ReadServerPort() noexcept {
    try {
        const HKEY root = State().RegistryRoot;
        DWORD type = 0;
        DWORD data = 0;
        DWORD size = sizeof data;
        const LSTATUS status =
            RegGetValueW(root, kServiceKey, kPortValue, RRF_RT_REG_DWORD, &type, &data, &size);
        return ServerPortFromRegistryValue(
            status == ERROR_SUCCESS ? std::optional<std::uint32_t>(data) : std::nullopt);
    } catch (...) {
        return DefaultServerPort;
    }
}

}  // namespace Program
