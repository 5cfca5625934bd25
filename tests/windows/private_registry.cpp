/*
 * Gives each test process its own registry key under HKEY_CURRENT_USER and points
 * State().RegistryRoot at it for the object's lifetime, so the port lookup reads a value the test
 * writes. The constructor clears any leftover tree, creates the key and swaps the root in. The
 * destructor restores HKEY_LOCAL_MACHINE, closes and deletes the tree, then tries the shared
 * parent.
 */
#include "tests/windows/private_registry.h"

#include <stdexcept>

#include "notifier/program_state.h"

namespace Program::Testing {
namespace {

// Shared parent of every process's key; only the per-process child is deleted without condition.
constexpr wchar_t kParent[] = L"Software\\Tovalen tests";

}  // namespace

PrivateRegistryRoot::PrivateRegistryRoot()
    : name_(std::wstring(kParent) + L"\\" + std::to_wstring(GetCurrentProcessId())) {
    // Whatever an earlier process of the same id left behind goes first.
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    // Throws before the root is swapped, so a failure leaves the program reading
    // HKEY_LOCAL_MACHINE.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, name_.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key_, nullptr) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot create the test's own registry key");
    }
    State().RegistryRoot = key_;
}

PrivateRegistryRoot::~PrivateRegistryRoot() {
    State().RegistryRoot = HKEY_LOCAL_MACHINE;
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, name_.c_str());
    // Only once no other test program has a key there.
    RegDeleteKeyW(HKEY_CURRENT_USER, kParent);
}

void PrivateRegistryRoot::SetServicePort(std::uint32_t port) const {
    const DWORD value = port;
    // Writes under the private key at the same subkey path the program looks up below its root.
    if (RegSetKeyValueW(key_, L"SOFTWARE\\Wow6432Node\\MSI\\MSI Center\\Component\\SDK",
                        L"Server Port", REG_DWORD, &value, sizeof value) != ERROR_SUCCESS) {
        throw std::runtime_error("cannot set the port in the test's own registry key");
    }
}

}  // namespace Program::Testing
