#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "notifier/scenario_table.h"

namespace Program {

// The program's lasting state. The start values are set once, at the first call of State(),
// which is the first access in either way of use; nothing here outlives the process.
struct ProgramState {
    ScenarioTable Scenarios;
    std::wstring LastScenarioPath;
    std::int32_t CurrentScenario = -1;
    HWND WindowHandle = nullptr;
    HICON CurrentIcon = nullptr;
    HKEY RegistryRoot = HKEY_LOCAL_MACHINE;
};

[[nodiscard]] ProgramState& State();

// Whether State() has run yet; a command line that names no scenario never gets that far.
[[nodiscard]] bool ProgramStateInitialised() noexcept;

// The table entry with this index, from the module's own table.
[[nodiscard]] std::optional<Scenario> FindScenario(std::int32_t index);

}  // namespace Program
