#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "notifier/program_state.h"
#include "notifier/notify_icon.h"
#include "tests/windows/fake_platform.h"

namespace Program::Testing {

// The front end's module state set to a start of our own: the fake platform in place, the
// fake window, no icon, no scenario, and a last-scenario file in a folder of this test.
class FrontEndTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    [[nodiscard]] std::optional<std::string> SavedFile() const;
    void WriteSavedFile(const std::string& bytes) const;

    // The image bytes LoadIconResource hands to the platform for an embedded file.
    [[nodiscard]] static std::vector<std::uint8_t> ImageOf(const wchar_t* name);

    FakePlatformScope platform_;
    std::wstring folder_;
};

}  // namespace Program::Testing
