#include "notifier/last_scenario_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <thread>

#include "notifier/program_state.h"

namespace Program {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(file);
}

// The whole content, or nothing when the path opens as no file.
std::optional<std::string> ReadBytes(const fs::path& path) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::string bytes;
    char chunk[256];
    DWORD read = 0;
    while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read != 0) {
        bytes.append(chunk, read);
    }
    CloseHandle(file);
    return bytes;
}

std::set<std::wstring> NamesIn(const fs::path& folder) {
    std::set<std::wstring> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().wstring());
    }
    return names;
}

bool IsReadOnly(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

// A folder of the test's own holding the "Tovalen" folder (not made until a test asks), so
// that every case starts from nothing and the user's real file stays out of it.
class LastScenarioFileTest : public testing::Test {
protected:
    void SetUp() override {
        RemoveAll();
        fs::create_directories(root_);
    }
    void TearDown() override { RemoveAll(); }

    void RemoveAll() {
        std::error_code ignored;
        if (fs::exists(root_, ignored)) {
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
                SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
            }
        }
        fs::remove_all(root_, ignored);
    }

    const fs::path root_ = fs::temp_directory_path() /
                           (L"tovalen-last-scenario-" + std::to_wstring(GetCurrentProcessId()));
    const fs::path folder_ = root_ / L"Tovalen";
    const std::wstring path_ = (folder_ / L"last.txt").wstring();
};

TEST_F(LastScenarioFileTest, ReadsTheFileAsItStands) {
    fs::create_directory(folder_);
    const struct {
        std::string bytes;
        std::int32_t index;
    } cases[] = {{"2\r\n", 2}, {"\xFF\xFE"s + "4\0"s, 4}, {"4\0"s, 4}, {"3", 3}, {"  -7  ", -7},
                 {"", -1}};
    for (const auto& file : cases) {
        WriteBytes(path_, file.bytes);
        EXPECT_EQ(LoadLastScenarioFrom(path_), file.index) << file.bytes.size() << " bytes";
    }
}

TEST_F(LastScenarioFileTest, WhatCannotBeReadGivesMinusOne) {
    EXPECT_EQ(LoadLastScenarioFrom(path_), -1) << "the folder on the way is missing";
    fs::create_directory(folder_);
    EXPECT_EQ(LoadLastScenarioFrom(path_), -1) << "no file";

    fs::create_directory(path_);
    EXPECT_EQ(LoadLastScenarioFrom(path_), -1) << "a folder in place of the file";
    fs::remove(path_);

    WriteBytes(path_, "2");
    const HANDLE writer =
        CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadLastScenarioFrom(path_), -1) << "held open for writing elsewhere";
    CloseHandle(writer);
    EXPECT_EQ(LoadLastScenarioFrom(path_), 2);
}

TEST_F(LastScenarioFileTest, SaveLeavesOnlyTheDigitAndNoOtherFile) {
    fs::create_directory(folder_);
    WriteBytes(path_, "12345\r\n");
    SaveLastScenarioTo(path_, 4);
    EXPECT_EQ(ReadBytes(path_), "4");
    EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{L"last.txt"});
    EXPECT_EQ(LoadLastScenarioFrom(path_), 4);
}

TEST_F(LastScenarioFileTest, SaveCreatesEveryMissingFolder) {
    const fs::path deep = root_ / L"a" / L"b" / L"Tovalen";
    const std::wstring path = (deep / L"last.txt").wstring();
    SaveLastScenarioTo(path, 1);
    EXPECT_EQ(ReadBytes(path), "1");

    SaveLastScenarioTo(path, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(ReadBytes(path), "-2147483648");
    EXPECT_EQ(LoadLastScenarioFrom(path), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(NamesIn(deep), std::set<std::wstring>{L"last.txt"});
}

TEST_F(LastScenarioFileTest, SaveKeepsAReadOnlyFileAsItWas) {
    fs::create_directory(folder_);
    WriteBytes(path_, "2");
    ASSERT_TRUE(SetFileAttributesW(path_.c_str(), FILE_ATTRIBUTE_READONLY));

    SaveLastScenarioTo(path_, 4);
    EXPECT_EQ(ReadBytes(path_), "2");
    EXPECT_TRUE(IsReadOnly(path_));
    EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{L"last.txt"});
    EXPECT_EQ(LoadLastScenarioFrom(path_), 2);
}

TEST_F(LastScenarioFileTest, SaveFailsWhereAFolderStandsForTheFile) {
    fs::create_directories(path_);
    SaveLastScenarioTo(path_, 2);
    EXPECT_TRUE(fs::is_directory(path_));
    EXPECT_TRUE(fs::is_empty(path_));
    EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{L"last.txt"});
}

TEST_F(LastScenarioFileTest, SaveFailsWhereAFileStandsForTheFolder) {
    WriteBytes(folder_, "x");
    SaveLastScenarioTo(path_, 2);
    EXPECT_EQ(ReadBytes(folder_), "x");
    EXPECT_EQ(NamesIn(root_), std::set<std::wstring>{L"Tovalen"});
    EXPECT_EQ(LoadLastScenarioFrom(path_), -1);
}

// A save that fails once the new content is written must not cost the old content: here the
// file is open in a reader that shares no write access, so it can be neither replaced nor
// rewritten.
TEST_F(LastScenarioFileTest, AFailedReplaceKeepsTheEarlierContentWhole) {
    fs::create_directory(folder_);
    WriteBytes(path_, "2");
    const HANDLE reader = CreateFileW(path_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    SaveLastScenarioTo(path_, 4);
    CloseHandle(reader);

    EXPECT_EQ(ReadBytes(path_), "2");
    EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{L"last.txt"});
}

// A reader that shares write access, as editors and scanners often do, blocks the replace
// (always under Wine; on Windows unless it shares delete access too) but not a rewrite in
// place, so the save must still land.
TEST_F(LastScenarioFileTest, AFileHeldOpenByAReaderThatSharesWritingIsStillSaved) {
    fs::create_directory(folder_);
    const struct {
        const char* name;
        DWORD sharing;
    } holders[] = {{"read, write", FILE_SHARE_READ | FILE_SHARE_WRITE},
                   {"read, write, delete", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE}};
    for (const auto& holder : holders) {
        WriteBytes(path_, "12345");
        const HANDLE reader = CreateFileW(path_.c_str(), GENERIC_READ, holder.sharing, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE) << holder.name;
        SaveLastScenarioTo(path_, 4);
        CloseHandle(reader);

        EXPECT_EQ(ReadBytes(path_), "4") << "held open sharing " << holder.name;
        EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{L"last.txt"}) << holder.name;
    }
}

TEST_F(LastScenarioFileTest, ANewFileThatCannotBeWrittenKeepsTheEarlierContentWhole) {
    fs::create_directory(folder_);
    WriteBytes(path_, "2");
    const fs::path staging = LastScenarioStagingPath(path_);
    fs::create_directory(staging);  // in the way of the new file

    SaveLastScenarioTo(path_, 4);
    EXPECT_EQ(ReadBytes(path_), "2");
    EXPECT_EQ(NamesIn(folder_), (std::set<std::wstring>{L"last.txt", staging.filename()}));
}

// Saving while another process reads, as a second instance may: whenever the file opens, it
// holds the old number or the new one, never an empty or half-written text. (The program's
// own read shares no delete access, so it may also fail to open at the moment of the replace
// and give -1; that is allowed, a lost number is not.)
TEST_F(LastScenarioFileTest, AReaderNeverSeesASaveInProgress) {
    SaveLastScenarioTo(path_, 1);
    std::atomic<bool> saving = true;
    std::thread writer([&] {
        for (int round = 0; round < 200; ++round) {
            SaveLastScenarioTo(path_, round % 2 == 0 ? 4 : 1);
        }
        saving = false;
    });
    std::set<std::string> seen;
    while (saving) {
        const HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            continue;
        }
        char bytes[16];
        DWORD read = 0;
        if (ReadFile(file, bytes, sizeof bytes, &read, nullptr)) {
            seen.insert(std::string(bytes, read));
        }
        CloseHandle(file);
    }
    writer.join();
    EXPECT_FALSE(seen.empty());
    for (const std::string& text : seen) {
        EXPECT_TRUE(text == "1" || text == "4") << "'" << text << "'";
    }
    EXPECT_EQ(NamesIn(folder_), std::set<std::wstring>{L"last.txt"});
}

// The program's own path; whatever the prefix held there before is put back.
TEST(LastScenarioTest, LoadAndSaveUseTheProgramsPath) {
    const fs::path path = State().LastScenarioPath;
    const bool had_folder = fs::exists(path.parent_path());
    const std::optional<std::string> before = ReadBytes(path);

    SaveLastScenario(2);
    EXPECT_EQ(ReadBytes(path), "2");
    EXPECT_EQ(LoadLastScenario(), 2);
    SaveLastScenario(4);
    EXPECT_EQ(LoadLastScenario(), 4);

    if (before) {
        WriteBytes(path, *before);
    } else {
        std::error_code ignored;
        fs::remove(path, ignored);
        if (!had_folder) {
            fs::remove(path.parent_path(), ignored);
        }
    }
}

}  // namespace
}  // namespace Program
