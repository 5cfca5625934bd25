/*
 * Checks the scenario table and the lookup by index. FindScenario over MakeScenarioTable must
 * return the entry whose Index equals the query, or nothing. Every entry's icon name must resolve
 * to an embedded icon file, and no two scenarios may share one. The table holds indices 1, 2 and
 * 4, so 3, the values around them and both ends of the 32-bit range must all miss.
 */
#include "notifier/scenario_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "notifier/embedded_icons.h"

namespace Program {
namespace {

struct FindCase {
    std::int32_t index;
    // Empty when no entry has that index.
    std::optional<Scenario> found;
};

void PrintTo(const FindCase& find, std::ostream* out) {
    *out << "index " << find.index << " -> ";
    if (find.found) {
        *out << testing::PrintToString(find.found->Name) << ", "
             << testing::PrintToString(find.found->Icon);
    } else {
        *out << "nothing";
    }
}

class FindScenarioTest : public testing::TestWithParam<FindCase> {};

TEST_P(FindScenarioTest, FindsTheEntryWithThatIndexOrNothing) {
    const std::optional<Scenario> found = FindScenario(MakeScenarioTable(), GetParam().index);
    // Asserted rather than expected, so that the fields below are read only when both sides hold a
    // value.
    ASSERT_EQ(found.has_value(), GetParam().found.has_value());
    if (found) {
        EXPECT_EQ(found->Name, GetParam().found->Name);
        EXPECT_EQ(found->Index, GetParam().index);
        EXPECT_EQ(found->Icon, GetParam().found->Icon);
    }
}

INSTANTIATE_TEST_SUITE_P(Indices, FindScenarioTest,
                         testing::Values(FindCase{1, Scenario{L"Extreme Performance", 1, L"e.ico"}},
                                         FindCase{2, Scenario{L"Balanced", 2, L"b.ico"}},
                                         FindCase{4, Scenario{L"ECO / Silent", 4, L"s.ico"}},
                                         FindCase{-1, std::nullopt}, FindCase{0, std::nullopt},
                                         FindCase{3, std::nullopt}, FindCase{5, std::nullopt},
                                         FindCase{100, std::nullopt},
                                         FindCase{INT32_MIN, std::nullopt},
                                         FindCase{INT32_MAX, std::nullopt}));

// A name that matches no built-in file would show the stock icon instead of the scenario's.
TEST(ScenarioTableTest, EveryScenarioHasABuiltInImageOfItsOwn) {
    std::set<std::wstring> images;
    for (const Scenario& entry : MakeScenarioTable()) {
        EXPECT_TRUE(FindEmbeddedIcon(entry.Icon).has_value()) << testing::PrintToString(entry.Icon);
        images.insert(entry.Icon);
    }
    // Adding this name must raise the count, so no scenario may use it, and together with the
    // three scenario images the set must reach exactly four.
    images.insert(L"q.ico");
    EXPECT_EQ(images.size(), 4u) << "each scenario and the neutral image differ";
}

}  // namespace
}  // namespace Program
