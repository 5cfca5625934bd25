/*
 * Sets the program's module state to a known start before each front-end test and removes the
 * test's files after it. The fake platform and the private registry, being members, are already in
 * place when SetUp runs. The helpers read and write the last-scenario file as raw bytes and
 * extract an embedded icon's image bytes.
 */
#include "tests/windows/front_end_fixture.h"

#include <fstream>
#include <iterator>

#include "notifier/embedded_icons.h"
#include "notifier/icon_file.h"

namespace Program::Testing {

void FrontEndTest::SetUp() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    folder_ = std::wstring(temp) + L"tovalen-front-end-" + std::to_wstring(GetCurrentProcessId());
    ProgramState& state = State();
    state.WindowHandle = FakePlatform::kWindow;
    state.CurrentIcon = nullptr;
    state.CurrentScenario = -1;
    state.LastScenarioPath = folder_ + L"\\Tovalen\\last.txt";
    // Clears a file and subfolder left by an earlier run; RemoveDirectoryW succeeds only on an
    // empty folder, so the file goes first.
    DeleteFileW(state.LastScenarioPath.c_str());
    RemoveDirectoryW((folder_ + L"\\Tovalen").c_str());
}

void FrontEndTest::TearDown() {
    DeleteFileW(State().LastScenarioPath.c_str());
    RemoveDirectoryW((folder_ + L"\\Tovalen").c_str());
    RemoveDirectoryW(folder_.c_str());
}

std::optional<std::string> FrontEndTest::SavedFile() const {
    // Read as binary so the bytes come back exactly; a missing file gives nullopt.
    std::ifstream file(State().LastScenarioPath.c_str(), std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void FrontEndTest::WriteSavedFile(const std::string& bytes) const {
    // CreateDirectoryW makes one level at a time, so the outer folder is created first.
    CreateDirectoryW(folder_.c_str(), nullptr);
    CreateDirectoryW((folder_ + L"\\Tovalen").c_str(), nullptr);
    // The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(State().LastScenarioPath.c_str(), std::ios::binary) << bytes;
}

std::vector<std::uint8_t> FrontEndTest::ImageOf(const wchar_t* name) {
    const std::optional<std::span<const std::uint8_t>> file = FindEmbeddedIcon(name);
    const std::optional<IconImagePlace> image = FirstIconImage(*file);
    const auto begin = file->begin() + static_cast<std::ptrdiff_t>(image->Offset);
    return std::vector<std::uint8_t>(begin, begin + image->Size);
}

}  // namespace Program::Testing
