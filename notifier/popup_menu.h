#pragma once

#include <windows.h>

#include "notifier/scenario_table.h"

namespace Program {

// Menu identifiers: the scenario at table position i is MenuFirstScenarioId + i.
inline constexpr UINT MenuFirstScenarioId = 100;
inline constexpr UINT MenuExitId = 200;

// Opens the scenario menu at the cursor and carries out the choice.
void ShowPopupMenu();

// Sends the scenario; once it is sent, makes it current everywhere and confirms it in a
// balloon. Any failure shows the error balloon instead.
void ApplyScenario(Scenario scenario);

}  // namespace Program
