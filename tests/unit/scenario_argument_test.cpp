/*
 * Tests ParseScenarioArgument, which maps a command-line word to a scenario index. It gives 1 for
 * e or extreme, 2 for b or balanced, and 4 for s, eco or silent. The digits 1, 2 and 4 stand for
 * themselves, and anything else gives -1. Case is ignored for ASCII letters only, and any mix of
 * leading dashes and slashes is dropped before matching.
 */
#include "client/scenario_argument.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace Program {
namespace {

// index is the expected result, -1 when the argument names no scenario.
struct ArgumentCase {
    std::wstring argument;
    std::int32_t index;
};

// Prints the wide string through gtest, so a failing case reads as its argument and its expected
// index.
void PrintTo(const ArgumentCase& argument_case, std::ostream* out) {
    *out << testing::PrintToString(argument_case.argument) << " -> " << argument_case.index;
}

class ScenarioArgumentTest : public testing::TestWithParam<ArgumentCase> {};

// Matching covers the whole string after the prefix goes: b\0, kept at length 2 by its
// constructor, fails. Letters from other scripts that case folding could map onto ASCII fail as
// well.
TEST_P(ScenarioArgumentTest, NamesTheExpectedScenario) {
    EXPECT_EQ(ParseScenarioArgument(GetParam().argument), GetParam().index);
}

// The letter e stands for extreme, not eco; eco has no one-letter form of its own and shares 4
// with s and silent.
INSTANTIATE_TEST_SUITE_P(AcceptedWordsAndCase, ScenarioArgumentTest,
                         testing::Values(ArgumentCase{L"balanced", 2}, ArgumentCase{L"Balanced", 2},
                                         ArgumentCase{L"BALANCED", 2}, ArgumentCase{L"b", 2},
                                         ArgumentCase{L"2", 2}, ArgumentCase{L"1", 1},
                                         ArgumentCase{L"e", 1}, ArgumentCase{L"E", 1},
                                         ArgumentCase{L"extreme", 1}, ArgumentCase{L"4", 4},
                                         ArgumentCase{L"s", 4}, ArgumentCase{L"eco", 4},
                                         ArgumentCase{L"ECO", 4}, ArgumentCase{L"silent", 4},
                                         ArgumentCase{L"SILENT", 4}, ArgumentCase{L"sIlEnT", 4}));

// Prefixes are stripped in any order and number, down to empty text, which names nothing: -, //
// and -/- give -1 just as the empty string does.
INSTANTIATE_TEST_SUITE_P(LeadingDashesAndSlashes, ScenarioArgumentTest,
                         testing::Values(ArgumentCase{L"--balanced", 2},
                                         ArgumentCase{L"/balanced", 2},
                                         ArgumentCase{L"-/-/balanced", 2}, ArgumentCase{L"//B", 2},
                                         ArgumentCase{L"-Extreme", 1}, ArgumentCase{L"/Silent", 4},
                                         ArgumentCase{L"--/-eco", 4}, ArgumentCase{L"-", -1},
                                         ArgumentCase{L"//", -1}, ArgumentCase{L"-/-", -1},
                                         ArgumentCase{L"", -1}));

// Only leading '-' and '/' go: nothing at the end, no blanks, no prefixes or near misses.
INSTANTIATE_TEST_SUITE_P(
    NamesNoScenario, ScenarioArgumentTest,
    testing::Values(ArgumentCase{L"3", -1}, ArgumentCase{L"0", -1}, ArgumentCase{L"5", -1},
                    ArgumentCase{L" eco", -1}, ArgumentCase{L"eco ", -1}, ArgumentCase{L"eco-", -1},
                    ArgumentCase{L"eco/", -1}, ArgumentCase{L"ecology", -1},
                    ArgumentCase{L"bal", -1}, ArgumentCase{L"balance", -1},
                    ArgumentCase{L"extremely", -1}, ArgumentCase{L"ex", -1},
                    ArgumentCase{L"sil", -1}, ArgumentCase{L"balancedbalanced", -1},
                    ArgumentCase{L"-e-", -1}, ArgumentCase{std::wstring(L"b\0", 2), -1}));

// Letters outside ASCII never fold into a word, whatever their lower-case form.
INSTANTIATE_TEST_SUITE_P(NonAsciiLookAlikes, ScenarioArgumentTest,
                         testing::Values(ArgumentCase{L"S\u0130LENT",
                                                      -1},  // capital I with dot above
                                         ArgumentCase{L"\uFF25\uFF23\uFF2F", -1},  // full-width ECO
                                         ArgumentCase{L"\u212A", -1},              // Kelvin sign
                                         ArgumentCase{L"silen\u0442", -1},         // Cyrillic te
                                         ArgumentCase{L"\u00E9co", -1}));

}  // namespace
}  // namespace Program
