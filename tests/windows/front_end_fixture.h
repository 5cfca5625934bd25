#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "notifier/program_state.h"
#include "notifier/notify_icon.h"
#include "tests/windows/fake_platform.h"
#include "tests/windows/private_registry.h"

namespace Program::Testing {

// The front end's module state set to a start of our own: the fake platform in place, the
// fake window, no icon, no scenario, a last-scenario file in a folder of this test, and the
// service's port looked up in a registry key of this test program's own.
class FrontEndTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void UseServicePort(std::uint16_t port) const { registry_.SetServicePort(port); }

    [[nodiscard]] std::optional<std::string> SavedFile() const;
    void WriteSavedFile(const std::string& bytes) const;

    // The image bytes LoadIconResource hands to the platform for an embedded file.
    [[nodiscard]] static std::vector<std::uint8_t> ImageOf(const wchar_t* name);

    FakePlatformScope platform_;
    PrivateRegistryRoot registry_;
    std::wstring folder_;
};

}  // namespace Program::Testing
