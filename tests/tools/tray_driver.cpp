// Drives a running tovalen.exe from outside, as the shell and a user would: finds its window,
// sends it the icon's callback message, waits for the popup menu, moves the mouse, types
// keys, closes it, tells where the notification area is on the screen. A test tool only.
// Exit status 0 when the step worked, 3 when there was nothing to act on, 2 for a command it
// does not know.
//   wait-window|wait-no-window|wait-menu|wait-no-menu [milliseconds]
//   click [event]   move x y   keys down|up|return|escape...   close   quit-thread
//   tray-area       prints the screen rectangle that shows the icons: left top width height
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string_view>

namespace {

constexpr UINT kIconCallbackMessage = WM_APP + 1;
constexpr DWORD kPollMilliseconds = 50;

HWND FindTovalen() {
    return FindWindowW(L"TovalenWnd", L"TovalenWnd");
}

HWND FindVisibleMenu() {
    HWND menu = nullptr;
    while ((menu = FindWindowExW(nullptr, menu, L"#32768", nullptr)) != nullptr) {
        if (IsWindowVisible(menu)) {
            return menu;
        }
    }
    return nullptr;
}

bool ShowsSomething(HWND window) {
    RECT client{};
    return IsWindowVisible(window) && GetClientRect(window, &client) && client.right > 0 &&
           client.bottom > 0;
}

// The window whose client area shows the notification area's icons: the shell's tray window
// when it is on show, else another shown window of the same process that stands in for it
// (Wine without a desktop may show the icons in a small window of its own). Tooltips,
// balloons and menus are popups and never that window.
HWND FindTrayArea() {
    const HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (tray == nullptr || ShowsSomething(tray)) {
        return tray;
    }
    DWORD shell = 0;
    GetWindowThreadProcessId(tray, &shell);
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, nullptr)) != nullptr) {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == shell && ShowsSomething(window) &&
            (GetWindowLongW(window, GWL_STYLE) & WS_POPUP) == 0) {
            return window;
        }
    }
    return nullptr;
}

template <typename Condition>
bool WaitFor(Condition condition, DWORD timeout) {
    const ULONGLONG deadline = GetTickCount64() + timeout;
    while (!condition()) {
        if (GetTickCount64() >= deadline) {
            return false;
        }
        Sleep(kPollMilliseconds);
    }
    return true;
}

WORD VirtualKey(std::wstring_view name) {
    if (name == L"down")
        return VK_DOWN;
    if (name == L"up")
        return VK_UP;
    if (name == L"return")
        return VK_RETURN;
    if (name == L"escape")
        return VK_ESCAPE;
    return 0;
}

bool Press(WORD key) {
    INPUT inputs[2] = {};
    inputs[0].type = INPUT_KEYBOARD;
    inputs[0].ki.wVk = key;
    inputs[1] = inputs[0];
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    UINT sent = SendInput(2, inputs, sizeof(INPUT));
    // Injected input is refused (access denied) while this desktop is not the one that takes
    // the input, as under Wine after its desktop was made anew and before any real input
    // reached it; making it the input desktop is what a user's own click would do.
    if (sent != 2 && GetLastError() == ERROR_ACCESS_DENIED &&
        SwitchDesktop(GetThreadDesktop(GetCurrentThreadId()))) {
        sent = SendInput(2, inputs, sizeof(INPUT));
    }
    if (sent != 2) {
        // Wine says nothing itself then; the failing test shows this.
        const DWORD error = GetLastError();
        std::fprintf(stderr, "SendInput took %u of 2 inputs: error %lu, foreground window %p\n",
                     sent, error, static_cast<void*>(GetForegroundWindow()));
    }
    Sleep(100);
    return sent == 2;
}

DWORD Timeout(int argc, wchar_t* argv[], int position) {
    return argc > position ? static_cast<DWORD>(std::wcstoul(argv[position], nullptr, 10)) : 10000;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 2) {
        return 2;
    }
    const std::wstring_view command = argv[1];

    if (command == L"wait-window") {
        return WaitFor([] { return FindTovalen() != nullptr; }, Timeout(argc, argv, 2)) ? 0 : 3;
    }
    if (command == L"wait-no-window") {
        return WaitFor([] { return FindTovalen() == nullptr; }, Timeout(argc, argv, 2)) ? 0 : 3;
    }
    if (command == L"wait-menu") {
        return WaitFor([] { return FindVisibleMenu() != nullptr; }, Timeout(argc, argv, 2)) ? 0 : 3;
    }
    if (command == L"wait-no-menu") {
        return WaitFor([] { return FindVisibleMenu() == nullptr; }, Timeout(argc, argv, 2)) ? 0 : 3;
    }
    if (command == L"move" && argc == 4) {
        return SetCursorPos(std::wcstol(argv[2], nullptr, 10), std::wcstol(argv[3], nullptr, 10))
                   ? 0
                   : 1;
    }
    if (command == L"tray-area") {
        const HWND area = FindTrayArea();
        RECT client{};
        POINT origin{};
        if (area == nullptr || !GetClientRect(area, &client) || !ClientToScreen(area, &origin)) {
            return 3;
        }
        std::printf("%ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
        return 0;
    }
    if (command == L"keys") {
        for (int i = 2; i < argc; ++i) {
            const WORD key = VirtualKey(argv[i]);
            if (key == 0 || !Press(key)) {
                return 2;
            }
        }
        return 0;
    }

    const HWND window = FindTovalen();
    if (window == nullptr) {
        return 3;
    }
    if (command == L"click") {
        // The event goes in the low word of lParam, as the shell sends it.
        const LPARAM event =
            argc > 2 ? static_cast<LPARAM>(std::wcstol(argv[2], nullptr, 0)) : WM_LBUTTONUP;
        return PostMessageW(window, kIconCallbackMessage, 1, event) ? 0 : 1;
    }
    if (command == L"close") {
        return PostMessageW(window, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (command == L"quit-thread") {
        const DWORD thread = GetWindowThreadProcessId(window, nullptr);
        return PostThreadMessageW(thread, WM_QUIT, 0, 0) ? 0 : 1;
    }
    return 2;
}
