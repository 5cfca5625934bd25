/*
 * Builds the single ProgramState on the first call of State(): the scenario table, the
 * last-scenario path and the start values. The path comes from the shell's roaming folder or from
 * APPDATA. It is fixed at that point and never looked up again.
 */
#include "notifier/program_state.h"

#include <shlobj.h>

#include "notifier/last_scenario_path.h"

namespace Program {
namespace {

bool initialised = false;

// The roaming application-data folder, or nothing when the shell cannot name it; the folder
// must exist for the shell to name it.
std::optional<std::wstring> KnownRoamingFolder() {
    PWSTR known = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known);
    std::optional<std::wstring> folder;
    if (result == S_OK) {
        folder = known != nullptr ? std::wstring(known) : std::wstring();
    }
    CoTaskMemFree(known);
    return folder;
}

std::optional<std::wstring> EnvironmentVariable(const wchar_t* name) {
    // The first call returns the length including the terminating NUL, and the second returns it
    // without the NUL. So written < needed means success. Any other answer, such as the value
    // growing in between, leaves an empty string.
    const DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) {
        return std::nullopt;
    }
    std::wstring value(needed, L'\0');
    const DWORD written = GetEnvironmentVariableW(name, value.data(), needed);
    value.resize(written < needed ? written : 0);
    return value;
}

ProgramState MakeProgramState() {
    ProgramState state;
    state.Scenarios = MakeScenarioTable();
    state.LastScenarioPath = JoinLastScenarioPath(
        ChooseRoamingFolder(KnownRoamingFolder(), EnvironmentVariable(L"APPDATA")));
    state.CurrentScenario = -1;
    state.RegistryRoot = HKEY_LOCAL_MACHINE;
    // Set last, so ProgramStateInitialised reports true only once the state is fully built.
    initialised = true;
    return state;
}

}  // namespace

ProgramState& State() {
    static ProgramState state = MakeProgramState();
    return state;
}

bool ProgramStateInitialised() noexcept {
    return initialised;
}

std::optional<Scenario> FindScenario(std::int32_t index) {
    return FindScenario(State().Scenarios, index);
}

}  // namespace Program
