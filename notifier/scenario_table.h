#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace Program {

// One scenario the menu offers. The texts are the ones the user sees and the name of the
// icon image shown while the scenario is current.
struct Scenario {
    std::wstring Name;
    std::int32_t Index;
    std::wstring Icon;
};

// The order is part of the interface: menu identifiers count from the table position.
using ScenarioTable = std::array<Scenario, 3>;

[[nodiscard]] ScenarioTable MakeScenarioTable();

// A copy of the first entry with this index, or nothing.
[[nodiscard]] std::optional<Scenario> FindScenario(const ScenarioTable& table, std::int32_t index);

}  // namespace Program
