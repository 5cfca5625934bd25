#include "notifier/program_state.h"

#include <shlobj.h>

#include <gtest/gtest.h>

namespace Program {
namespace {

std::wstring RoamingFolderOfThisUser() {
    PWSTR folder = nullptr;
    EXPECT_EQ(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder),
              S_OK);
    std::wstring text = folder != nullptr ? folder : L"";
    CoTaskMemFree(folder);
    return text;
}

TEST(ProgramStateTest, StartsWithTheTableNoScenarioAndTheMachineRegistry) {
    const ProgramState& state = State();
    EXPECT_TRUE(ProgramStateInitialised());
    EXPECT_EQ(state.CurrentScenario, -1);
    EXPECT_EQ(state.RegistryRoot, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(state.WindowHandle, nullptr);
    EXPECT_EQ(state.CurrentIcon, nullptr);
    EXPECT_EQ(state.Scenarios[1].Name, L"Balanced");
    // The same state every time: initialised once only.
    EXPECT_EQ(&State(), &state);
}

TEST(ProgramStateTest, KeepsTheLastScenarioInTheRoamingFolder) {
    EXPECT_EQ(State().LastScenarioPath, RoamingFolderOfThisUser() + L"\\Tovalen\\last.txt");
}

TEST(ProgramStateTest, FindsScenariosInTheModuleTable) {
    ASSERT_TRUE(FindScenario(4).has_value());
    EXPECT_EQ(FindScenario(4)->Icon, L"s.ico");
    EXPECT_FALSE(FindScenario(3).has_value());
}

}  // namespace
}  // namespace Program
