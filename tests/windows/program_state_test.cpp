#include "notifier/program_state.h"

#include <gtest/gtest.h>

#include <string>

namespace Program {
namespace {

TEST(ProgramStateTest, StartsWithTheTableNoScenarioAndTheMachineRegistry) {
    const ProgramState& state = State();
    EXPECT_TRUE(ProgramStateInitialised());
    EXPECT_EQ(state.CurrentScenario, -1);
    EXPECT_EQ(state.RegistryRoot, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(state.WindowHandle, nullptr);
    EXPECT_EQ(state.CurrentIcon, nullptr);
    EXPECT_EQ(state.Scenarios[1].Name, L"Balanced");
}

// Wine, like Windows, names the user's roaming folder in APPDATA too: the same folder seen
// from outside the program's own lookup.
TEST(ProgramStateTest, KeepsTheLastScenarioInTheRoamingFolder) {
    wchar_t app_data[MAX_PATH] = {};
    const DWORD length = GetEnvironmentVariableW(L"APPDATA", app_data, MAX_PATH);
    ASSERT_GT(length, 0u) << "APPDATA is not set";
    ASSERT_LT(length, static_cast<DWORD>(MAX_PATH));
    EXPECT_EQ(State().LastScenarioPath, std::wstring(app_data) + L"\\Tovalen\\last.txt");
}

TEST(ProgramStateTest, FindsScenariosInTheModuleTable) {
    ASSERT_TRUE(FindScenario(4).has_value());
    EXPECT_EQ(FindScenario(4)->Icon, L"s.ico");
    EXPECT_FALSE(FindScenario(3).has_value());
}

}  // namespace
}  // namespace Program
