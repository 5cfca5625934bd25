/*
 * Holds the fixed scenario table and a linear lookup by Index, not by position.
 */
#include "notifier/scenario_table.h"

namespace Program {

ScenarioTable MakeScenarioTable() {
    // The indices 1, 2 and 4 are not the table positions 0 to 2.
    return {{
        {L"Extreme Performance", 1, L"e.ico"},
        {L"Balanced", 2, L"b.ico"},
        {L"ECO / Silent", 4, L"s.ico"},
    }};
}

std::optional<Scenario> FindScenario(const ScenarioTable& table, std::int32_t index) {
    for (const Scenario& entry : table) {
        if (entry.Index == index) {
            return entry;
        }
    }
    return std::nullopt;
}

}  // namespace Program
