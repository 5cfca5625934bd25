#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace Program::Testing {

// A registry key of this test program's own (under HKEY_CURRENT_USER, named with the process
// id) in place of HKEY_LOCAL_MACHINE as the root of the service's key, so that test programs
// running side by side never see each other's port, nor the machine's. Removed at the end.
class PrivateRegistryRoot {
public:
    PrivateRegistryRoot();
    ~PrivateRegistryRoot();
    PrivateRegistryRoot(const PrivateRegistryRoot&) = delete;
    PrivateRegistryRoot& operator=(const PrivateRegistryRoot&) = delete;

    // Makes the program's port lookup find `port`.
    void SetServicePort(std::uint32_t port) const;

private:
    std::wstring name_;
    HKEY key_ = nullptr;
};

}  // namespace Program::Testing
