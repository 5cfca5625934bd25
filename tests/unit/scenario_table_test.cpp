#include "notifier/scenario_table.h"

#include <gtest/gtest.h>

namespace Program {
namespace {

TEST(ScenarioTableTest, HoldsTheThreeScenariosInMenuOrder) {
    const ScenarioTable table = MakeScenarioTable();
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0].Name, L"Extreme Performance");
    EXPECT_EQ(table[0].Index, 1);
    EXPECT_EQ(table[0].Icon, L"e.ico");
    EXPECT_EQ(table[1].Name, L"Balanced");
    EXPECT_EQ(table[1].Index, 2);
    EXPECT_EQ(table[1].Icon, L"b.ico");
    // Position 2 is what gives "ECO / Silent" its menu identifier 102.
    EXPECT_EQ(table[2].Name, L"ECO / Silent");
    EXPECT_EQ(table[2].Index, 4);
    EXPECT_EQ(table[2].Icon, L"s.ico");
}

TEST(ScenarioTableTest, FindsEntriesByIndexOnly) {
    const ScenarioTable table = MakeScenarioTable();
    const std::optional<Scenario> balanced = FindScenario(table, 2);
    ASSERT_TRUE(balanced.has_value());
    EXPECT_EQ(balanced->Name, L"Balanced");
    EXPECT_EQ(balanced->Icon, L"b.ico");
    const std::optional<Scenario> eco = FindScenario(table, 4);
    ASSERT_TRUE(eco.has_value());
    EXPECT_EQ(eco->Name, L"ECO / Silent");
    EXPECT_EQ(FindScenario(table, 1)->Icon, L"e.ico");

    for (const std::int32_t none : {-1, 0, 3, 5, 100, INT32_MIN, INT32_MAX}) {
        EXPECT_FALSE(FindScenario(table, none).has_value()) << none;
    }
}

}  // namespace
}  // namespace Program
