/*
 * Fake versions of the nineteen user-interface and shell functions the front end binds. Each one
 * appends its name to the shared FakePlatform's call list, records its arguments, and answers from
 * the settings the test put in that record. FakePlatformScope resets the record and substitutes
 * every fake, and it unbinds the entry points when it ends. DispatchMessageW and DestroyWindow
 * call the program's WindowProc directly, so a scripted message or a destroy runs the real window
 * procedure against the fakes.
 */
#include "tests/windows/fake_platform.h"

#include <algorithm>
#include <cstring>

#include "notifier/entry_points.h"
#include "notifier/hidden_window.h"

namespace Program::Testing {
namespace {

// The single record every fake writes to; Fake() hands it out and each scope replaces it with a
// fresh one.
FakePlatform fake;
// A scope does not reset this, so handles keep rising across tests: the first NewHandle gives
// 0x10010 and the next 0x10020, each distinct and never null.
std::uintptr_t next_handle = 0x10000;

template <typename Handle>
Handle NewHandle() {
    return reinterpret_cast<Handle>(next_handle += 0x10);
}

ATOM WINAPI FakeRegisterClassExW(const WNDCLASSEXW* window_class) {
    fake.calls.push_back("RegisterClassExW");
    fake.registered_classes.push_back(*window_class);
    // Any nonzero atom reads as success to the caller.
    return 0xC001;
}

HWND WINAPI FakeCreateWindowExW(DWORD extended_style, LPCWSTR class_name, LPCWSTR title,
                                DWORD style, int x, int y, int width, int height, HWND parent,
                                HMENU menu, HINSTANCE instance, LPVOID parameter) {
    fake.calls.push_back("CreateWindowExW");
    fake.created_windows.push_back({extended_style, class_name, title, style, x, y, width, height,
                                    parent, menu, instance, parameter});
    // Always the same handle, which the front-end fixture also stores as the program's window.
    return FakePlatform::kWindow;
}

LRESULT WINAPI FakeDefWindowProcW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    fake.calls.push_back("DefWindowProcW");
    fake.default_handled.push_back({window, message, wparam, lparam});
    // A fixed, recognisable result lets a test see that a message's answer came from the default
    // procedure.
    return fake.default_result;
}

BOOL WINAPI FakeGetMessageW(LPMSG message, HWND window, UINT first, UINT last) {
    fake.calls.push_back("GetMessageW");
    if (window != nullptr || first != 0 || last != 0) {
        return -2;  // a filter the loop must not use; shows up as a failed expectation
    }
    // Once the script is used up, the loop receives WM_QUIT and a zero result, so a test without
    // messages still ends.
    if (fake.messages.empty()) {
        *message = MSG{};
        message->message = WM_QUIT;
        return 0;
    }
    const FakePlatform::Scripted next = fake.messages.front();
    fake.messages.pop_front();
    *message = next.message;
    // Returns whatever result the test queued with the message.
    return next.result;
}

BOOL WINAPI FakeTranslateMessage(const MSG* message) {
    fake.calls.push_back("TranslateMessage");
    fake.translated.push_back(*message);
    // FALSE says that no character message was produced.
    return FALSE;
}

LRESULT WINAPI FakeDispatchMessageW(const MSG* message) {
    fake.calls.push_back("DispatchMessageW");
    fake.dispatched.push_back(*message);
    return WindowProc(message->hwnd, message->message, message->wParam, message->lParam);
}

void WINAPI FakePostQuitMessage(int code) {
    fake.calls.push_back("PostQuitMessage");
    // Only records the code; the quit the loop sees comes from GetMessageW once its script is
    // empty.
    fake.quit_codes.push_back(code);
}

BOOL WINAPI FakeDestroyWindow(HWND window) {
    fake.calls.push_back("DestroyWindow");
    fake.destroyed_windows.push_back(window);
    // As the platform does: the destroy message arrives before the call returns.
    WindowProc(window, WM_DESTROY, 0, 0);
    return TRUE;
}

BOOL WINAPI FakePostMessageW(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    fake.calls.push_back("PostMessageW");
    fake.posted.push_back({window, message, wparam, lparam});
    return TRUE;
}

HICON WINAPI FakeLoadIconW(HINSTANCE instance, LPCWSTR name) {
    fake.calls.push_back("LoadIconW");
    // Only the stock application icon, requested with no instance, gets a handle; any other
    // request gets null.
    return instance == nullptr && name == IDI_APPLICATION ? FakePlatform::kStockIcon : nullptr;
}

HMENU WINAPI FakeCreatePopupMenu() {
    fake.calls.push_back("CreatePopupMenu");
    fake.created_menus.push_back(NewHandle<HMENU>());
    return fake.created_menus.back();
}

BOOL WINAPI FakeAppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    fake.calls.push_back("AppendMenuW");
    fake.menu_items.push_back(
        {menu, flags, id, text != nullptr ? std::optional<std::wstring>(text) : std::nullopt});
    return TRUE;
}

BOOL WINAPI FakeTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                               const RECT* rectangle) {
    fake.calls.push_back("TrackPopupMenu");
    fake.tracks.push_back({menu, flags, x, y, reserved, owner, rectangle});
    // The test's menu_choice becomes the call's result; the default 0 is what the platform returns
    // when nothing is chosen.
    return static_cast<BOOL>(fake.menu_choice);
}

BOOL WINAPI FakeDestroyMenu(HMENU menu) {
    fake.calls.push_back("DestroyMenu");
    fake.destroyed_menus.push_back(menu);
    return TRUE;
}

BOOL WINAPI FakeSetForegroundWindow(HWND window) {
    fake.calls.push_back("SetForegroundWindow");
    fake.foreground.push_back(window);
    return TRUE;
}

BOOL WINAPI FakeGetCursorPos(LPPOINT point) {
    fake.calls.push_back("GetCursorPos");
    // The incoming point is kept before it is overwritten with the configured cursor position.
    fake.cursor_queries.push_back(*point);
    *point = fake.cursor;
    return TRUE;
}

BOOL WINAPI FakeDestroyIcon(HICON icon) {
    fake.calls.push_back("DestroyIcon");
    fake.destroyed_icons.push_back(icon);
    return TRUE;
}

HICON WINAPI FakeCreateIconFromResourceEx(PBYTE bits, DWORD size, BOOL icon, DWORD version,
                                          int width, int height, UINT flags) {
    fake.calls.push_back("CreateIconFromResourceEx");
    fake.icon_creations.push_back(
        {std::vector<std::uint8_t>(bits, bits + size), icon, version, width, height, flags});
    // The attempt is recorded even when the test makes creation fail.
    if (fake.reject_icons) {
        return nullptr;
    }
    fake.created_icons.push_back(NewHandle<HICON>());
    return fake.created_icons.back();
}

BOOL WINAPI FakeShell_NotifyIconW(DWORD message, PNOTIFYICONDATAW data) {
    fake.calls.push_back("Shell_NotifyIconW");
    fake.notify_requests.push_back({message, *data});
    return TRUE;
}

void InstallAll() {
    Platform::RegisterClassExW.Substitute(FakeRegisterClassExW);
    Platform::CreateWindowExW.Substitute(FakeCreateWindowExW);
    Platform::DefWindowProcW.Substitute(FakeDefWindowProcW);
    Platform::GetMessageW.Substitute(FakeGetMessageW);
    Platform::TranslateMessage.Substitute(FakeTranslateMessage);
    Platform::DispatchMessageW.Substitute(FakeDispatchMessageW);
    Platform::PostQuitMessage.Substitute(FakePostQuitMessage);
    Platform::DestroyWindow.Substitute(FakeDestroyWindow);
    Platform::PostMessageW.Substitute(FakePostMessageW);
    Platform::LoadIconW.Substitute(FakeLoadIconW);
    Platform::CreatePopupMenu.Substitute(FakeCreatePopupMenu);
    Platform::AppendMenuW.Substitute(FakeAppendMenuW);
    Platform::TrackPopupMenu.Substitute(FakeTrackPopupMenu);
    Platform::DestroyMenu.Substitute(FakeDestroyMenu);
    Platform::SetForegroundWindow.Substitute(FakeSetForegroundWindow);
    Platform::GetCursorPos.Substitute(FakeGetCursorPos);
    Platform::DestroyIcon.Substitute(FakeDestroyIcon);
    Platform::CreateIconFromResourceEx.Substitute(FakeCreateIconFromResourceEx);
    Platform::Shell_NotifyIconW.Substitute(FakeShell_NotifyIconW);
}

void UnbindAll() {
    // Unbinds each entry point that ForEachEntryPoint visits, the substituted fakes among them.
    Platform::ForEachEntryPoint([](auto& entry_point) { entry_point.Unbind(); });
}

}  // namespace

std::size_t FakePlatform::Count(const std::string& name) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

FakePlatform& Fake() {
    return fake;
}

FakePlatformScope::FakePlatformScope() {
    // The record is cleared before the fakes go in, so each scope starts with empty lists and
    // default answers.
    fake = FakePlatform{};
    InstallAll();
}

FakePlatformScope::~FakePlatformScope() {
    UnbindAll();
}

NOTIFYICONDATAW ExpectedRecord(HWND window) {
    NOTIFYICONDATAW data;
    // memset zeroes every byte, padding included, and cbSize and uID are the only fields set
    // besides the window.
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = 1;
    return data;
}

}  // namespace Program::Testing
