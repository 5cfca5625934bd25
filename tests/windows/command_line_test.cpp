#include "client/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notifier/program_state.h"

namespace Program {
namespace {

// Runs before anything else in this process has touched the module state: a command line
// that names no scenario must leave it (and with it the registry) untouched.
TEST(CommandLineTest, ArgumentsThatNameNoScenarioEndWithStatusTwoAndTouchNothing) {
    for (const wchar_t* argument : {L"", L"3", L"0", L"-", L"-/-", L"ecology", L"eco-", L" eco"}) {
        EXPECT_EQ(RunCommandLine(argument), 2) << std::wstring(argument).size();
    }
    const std::vector<std::wstring_view> only_first_counts{L"x", L"balanced"};
    EXPECT_EQ(Main(only_first_counts), 2);
    const std::vector<std::wstring_view> empty_argument{L""};
    EXPECT_EQ(Main(empty_argument), 2);

    EXPECT_FALSE(ProgramStateInitialised());
}

}  // namespace
}  // namespace Program
