/*
 * Runs the notification-area front end. It registers a window class and creates a hidden top-level
 * window whose handle goes into the shared program state. It then loads the last scenario, adds
 * the notification icon and pumps messages. WindowProc opens the popup menu for icon clicks, and
 * on destruction it removes the icon and posts the quit message that ends the loop in RunNotifier.
 */
#include "notifier/hidden_window.h"

#include "notifier/entry_points.h"
#include "notifier/last_scenario_file.h"
#include "notifier/notify_icon.h"
#include "notifier/popup_menu.h"
#include "notifier/program_state.h"

namespace Program {
namespace {

void OnIconEvent(LPARAM lparam) {
    // A release of either mouse button and a context-menu request all open the same menu; every
    // other icon event is ignored.
    switch (LOWORD(lparam)) {
        case WM_CONTEXTMENU:
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
            ShowPopupMenu();
            break;
        default:
            break;
    }
}

void OnDestroy() {
    RemoveNotifyIcon();
    Platform::PostQuitMessage(0);
}

}  // namespace

std::int32_t RunNotifier() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);

    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = WindowProc;
    window_class.hInstance = instance;
    window_class.lpszClassName = WindowClassName;
    Platform::RegisterClassExW(&window_class);

    // A top-level window, not a message-only one, so that broadcasts reach it too; it has
    // no visible style and is never shown.
    ProgramState& state = State();
    state.WindowHandle =
        Platform::CreateWindowExW(0, WindowClassName, WindowClassName, WS_OVERLAPPED, 0, 0, 0, 0,
                                  nullptr, nullptr, instance, nullptr);
    state.CurrentScenario = LoadLastScenario();
    AddNotifyIcon();

    MSG message{};
    // GetMessageW gives 0 after the quit message and -1 on failure; the > 0 test ends the loop on
    // both.
    while (Platform::GetMessageW(&message, nullptr, 0, 0) > 0) {
        Platform::TranslateMessage(&message);
        Platform::DispatchMessageW(&message);
    }
    return 0;
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    // Nothing may unwind through the platform's frames.
    try {
        switch (message) {
            case WM_DESTROY:
                OnDestroy();
                return 0;
            case IconCallbackMessage:
                OnIconEvent(lparam);
                return 0;
            default:
                return Platform::DefWindowProcW(window, message, wparam, lparam);
        }
    } catch (...) {
        return 0;
    }
}

}  // namespace Program
