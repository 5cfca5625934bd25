#include "notifier/program_state.h"

#include <shlobj.h>

#include "notifier/last_scenario_path.h"

namespace Program {
namespace {

bool initialised = false;

// The roaming application-data folder; the folder must exist for the shell to name it.
// Without it, %APPDATA%; without that, nothing, which leaves a path relative to the
// current directory.
std::wstring RoamingFolder() {
    PWSTR known = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &known);
    std::wstring folder = (result == S_OK && known != nullptr) ? std::wstring(known) : L"";
    CoTaskMemFree(known);
    if (result == S_OK) {
        return folder;
    }

    const DWORD needed = GetEnvironmentVariableW(L"APPDATA", nullptr, 0);
    if (needed == 0) {
        return L"";
    }
    folder.resize(needed);
    const DWORD written = GetEnvironmentVariableW(L"APPDATA", folder.data(), needed);
    folder.resize(written < needed ? written : 0);
    return folder;
}

ProgramState MakeProgramState() {
    ProgramState state;
    state.Scenarios = MakeScenarioTable();
    state.LastScenarioPath = JoinLastScenarioPath(RoamingFolder());
    state.CurrentScenario = -1;
    state.RegistryRoot = HKEY_LOCAL_MACHINE;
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
