/*
 * Shows the scenario menu from the notification icon and applies the user's choice. ShowPopupMenu
 * builds a fresh menu from State().Scenarios on each opening, runs it and destroys it. It then
 * either destroys the window or passes the chosen entry to ApplyScenario, which switches the
 * scenario and updates the saved file, the icon and the balloon.
 */
#include "notifier/popup_menu.h"

#include <string>

#include "client/sender.h"
#include "notifier/entry_points.h"
#include "notifier/last_scenario_file.h"
#include "notifier/notify_icon.h"
#include "notifier/program_state.h"

namespace Program {
namespace {

constexpr wchar_t kExitText[] = L"Zako\u0144cz";
constexpr wchar_t kBalloonTitle[] = L"Tovalen";
constexpr wchar_t kSwitchedPrefix[] = L"Prze\u0142\u0105czono: ";
constexpr wchar_t kErrorTitle[] = L"Tovalen - b\u0142\u0105d";
constexpr wchar_t kErrorText[] =
    L"Nie uda\u0142o si\u0119 prze\u0142\u0105czy\u0107. Czy dzia\u0142a us\u0142uga MSI Center?";

HMENU BuildMenu(const ProgramState& state) {
    const HMENU menu = Platform::CreatePopupMenu();
    for (std::size_t position = 0; position < state.Scenarios.size(); ++position) {
        const Scenario& entry = state.Scenarios[position];
        // The check mark follows the scenario's Index, not its position. MF_STRING is zero, so a
        // checked item is still a text item. For example, the third entry gets identifier 102.
        const UINT flags = entry.Index == state.CurrentScenario ? MF_CHECKED : MF_STRING;
        Platform::AppendMenuW(menu, flags, MenuFirstScenarioId + position, entry.Name.c_str());
    }
    Platform::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    Platform::AppendMenuW(menu, MF_STRING, MenuExitId, kExitText);
    return menu;
}

}  // namespace

void ShowPopupMenu() {
    ProgramState& state = State();
    const HMENU menu = BuildMenu(state);

    POINT cursor{0, 0};
    Platform::GetCursorPos(&cursor);
    // Without the foreground, a click elsewhere would not close the menu.
    Platform::SetForegroundWindow(state.WindowHandle);
    // TPM_RETURNCMD makes the call return the chosen identifier instead of sending a command. It
    // returns 0 when the menu is dismissed, which matches neither test below.
    const auto chosen = static_cast<UINT>(
        Platform::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, cursor.x,
                                 cursor.y, 0, state.WindowHandle, nullptr));
    // Lets the window leave the menu's mode cleanly, so that the next click opens it again.
    Platform::PostMessageW(state.WindowHandle, WM_NULL, 0, 0);
    Platform::DestroyMenu(menu);

    if (chosen == MenuExitId) {
        Platform::DestroyWindow(state.WindowHandle);
        return;
    }
    // The first test keeps the unsigned subtraction from wrapping around.
    if (chosen >= MenuFirstScenarioId && chosen - MenuFirstScenarioId < state.Scenarios.size()) {
        ApplyScenario(state.Scenarios[chosen - MenuFirstScenarioId]);
    }
}

void ApplyScenario(Scenario scenario) {
    try {
        // Sending comes first, so when it throws, the current scenario, the saved file and the
        // icon all stay as they were.
        SendScenario(scenario.Index);
        State().CurrentScenario = scenario.Index;
        SaveLastScenario(scenario.Index);
        UpdateNotifyIcon(scenario.Icon, ScenarioTooltip(scenario));
        ShowBalloon(kBalloonTitle, kSwitchedPrefix + scenario.Name, false);
    } catch (...) {
        // Whatever failed, the user can do one thing about it: start the service.
        ShowBalloon(kErrorTitle, kErrorText, true);
    }
}

}  // namespace Program
