/*
 * Tests how the path of the last-scenario file is built. ChooseRoamingFolder picks a base folder
 * from two optional candidates, and JoinLastScenarioPath appends Tovalen\last.txt to that folder.
 */
#include "notifier/last_scenario_path.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace Program {
namespace {

TEST(LastScenarioPathTest, JoinsFolderProductAndFileWithOneBackslash) {
    EXPECT_EQ(JoinLastScenarioPath(L"C:\\Users\\u\\AppData\\Roaming"),
              L"C:\\Users\\u\\AppData\\Roaming\\Tovalen\\last.txt");
    EXPECT_EQ(JoinLastScenarioPath(L"D:\\Profiles\\u"), L"D:\\Profiles\\u\\Tovalen\\last.txt");
}

TEST(LastScenarioPathTest, AddsNoSecondSeparator) {
    // A folder that already ends in a backslash or a forward slash gets no further separator. The
    // part added after it always uses a backslash, so C:/Roaming/ gives mixed separators.
    EXPECT_EQ(JoinLastScenarioPath(L"C:\\Roaming\\"), L"C:\\Roaming\\Tovalen\\last.txt");
    EXPECT_EQ(JoinLastScenarioPath(L"C:/Roaming/"), L"C:/Roaming/Tovalen\\last.txt");
    EXPECT_EQ(JoinLastScenarioPath(L"C:\\"), L"C:\\Tovalen\\last.txt");
}

TEST(LastScenarioPathTest, NoFolderGivesAPathRelativeToTheCurrentDirectory) {
    // An empty folder adds no separator at all, which leaves a relative path whose target depends
    // on the current directory.
    EXPECT_EQ(JoinLastScenarioPath(L""), L"Tovalen\\last.txt");
}

// The shell's folder first, then APPDATA, then nothing.
TEST(LastScenarioPathTest, FallsBackFromTheKnownFolderToAppDataToNothing) {
    using Folder = std::optional<std::wstring>;
    const struct {
        Folder known;
        Folder app_data;
        std::wstring path;
    } cases[] = {
        {L"C:\\Users\\u\\AppData\\Roaming", L"D:\\Profiles\\u",
         L"C:\\Users\\u\\AppData\\Roaming\\Tovalen\\last.txt"},
        {L"C:\\Roaming", std::nullopt, L"C:\\Roaming\\Tovalen\\last.txt"},
        {std::nullopt, L"D:\\Profiles\\u", L"D:\\Profiles\\u\\Tovalen\\last.txt"},
        {std::nullopt, L"D:\\Profiles\\u\\", L"D:\\Profiles\\u\\Tovalen\\last.txt"},
        {std::nullopt, L"", L"Tovalen\\last.txt"},
        {std::nullopt, std::nullopt, L"Tovalen\\last.txt"},
    };
    // The known folder wins whenever it is present, even alongside APPDATA. An empty APPDATA gives
    // the same relative path as having no APPDATA at all.
    for (const auto& folders : cases) {
        EXPECT_EQ(JoinLastScenarioPath(ChooseRoamingFolder(folders.known, folders.app_data)),
                  folders.path)
            << "known folder " << testing::PrintToString(folders.known) << ", APPDATA "
            << testing::PrintToString(folders.app_data);
    }
}

}  // namespace
}  // namespace Program
