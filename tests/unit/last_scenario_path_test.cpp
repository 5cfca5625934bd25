#include "notifier/last_scenario_path.h"

#include <gtest/gtest.h>

namespace Program {
namespace {

TEST(LastScenarioPathTest, JoinsFolderProductAndFileWithOneBackslash) {
    EXPECT_EQ(JoinLastScenarioPath(L"C:\\Users\\u\\AppData\\Roaming"),
              L"C:\\Users\\u\\AppData\\Roaming\\Tovalen\\last.txt");
    EXPECT_EQ(JoinLastScenarioPath(L"D:\\Profiles\\u"), L"D:\\Profiles\\u\\Tovalen\\last.txt");
}

TEST(LastScenarioPathTest, AddsNoSecondSeparator) {
    EXPECT_EQ(JoinLastScenarioPath(L"C:\\Roaming\\"), L"C:\\Roaming\\Tovalen\\last.txt");
    EXPECT_EQ(JoinLastScenarioPath(L"C:/Roaming/"), L"C:/Roaming/Tovalen\\last.txt");
    EXPECT_EQ(JoinLastScenarioPath(L"C:\\"), L"C:\\Tovalen\\last.txt");
}

TEST(LastScenarioPathTest, NoFolderGivesAPathRelativeToTheCurrentDirectory) {
    EXPECT_EQ(JoinLastScenarioPath(L""), L"Tovalen\\last.txt");
}

}  // namespace
}  // namespace Program
