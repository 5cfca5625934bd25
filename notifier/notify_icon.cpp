/*
 * Keeps the program's notification-area icon in step with the current scenario through
 * Shell_NotifyIconW requests. Each request starts from NewNotifyIconData, so every call names the
 * same window and identifier, and so the same icon. UpdateNotifyIcon and ShowBalloon modify the
 * icon that AddNotifyIcon added, and RemoveNotifyIcon deletes it. State().CurrentIcon holds the
 * image now shown, which UpdateNotifyIcon and RemoveNotifyIcon release.
 */
#include "notifier/notify_icon.h"

#include <cstring>
#include <optional>
#include <string>

#include "notifier/entry_points.h"
#include "notifier/fixed_text.h"
#include "notifier/hidden_window.h"
#include "notifier/icon_resource.h"
#include "notifier/program_state.h"

namespace Program {
namespace {

static_assert(sizeof(NOTIFYICONDATAW) == 976, "the shell expects the full 64-bit record");

constexpr std::wstring_view kNeutralImage = L"q.ico";
constexpr std::wstring_view kProductName = L"Tovalen";

// Takes the field's length from its array type, so no call can pass a wrong capacity.
template <std::size_t Capacity>
void CopyText(wchar_t (&field)[Capacity], std::wstring_view text) {
    CopyToFixedBuffer(field, static_cast<std::int32_t>(Capacity), text);
}

// The stock application icon is the platform's, shared by every program: never destroy it.
void ReleaseIcon(HICON icon) {
    if (icon != nullptr && icon != StockApplicationIcon()) {
        Platform::DestroyIcon(icon);
    }
}

}  // namespace

std::wstring ScenarioTooltip(const Scenario& scenario) {
    return std::wstring(kProductName) + L": " + scenario.Name;
}

NOTIFYICONDATAW NewNotifyIconData() {
    const HWND window = State().WindowHandle;
    NOTIFYICONDATAW data;
    // Zeroing the whole record leaves every field that a request does not set unused. cbSize tells
    // the shell which record layout it is given.
    std::memset(&data, 0, sizeof data);
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = NotifyIconId;
    return data;
}

void AddNotifyIcon() {
    ProgramState& state = State();
    const std::optional<Scenario> scenario = FindScenario(state.CurrentScenario);
    // The icon shows the neutral image and the bare product name when there is no current
    // scenario. That happens at start, when the index is -1, or for an index not in the table.
    state.CurrentIcon =
        LoadIconResource(scenario ? std::wstring_view(scenario->Icon) : kNeutralImage);

    NOTIFYICONDATAW data = NewNotifyIconData();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // Mouse events on the icon reach the window as this message.
    data.uCallbackMessage = IconCallbackMessage;
    data.hIcon = state.CurrentIcon;
    CopyText(data.szTip, scenario ? ScenarioTooltip(*scenario) : std::wstring(kProductName));
    Platform::Shell_NotifyIconW(NIM_ADD, &data);
}

void UpdateNotifyIcon(std::wstring_view image_name, std::wstring_view tooltip) {
    const HICON image = LoadIconResource(image_name);

    NOTIFYICONDATAW data = NewNotifyIconData();
    data.uFlags = NIF_ICON | NIF_TIP;
    data.hIcon = image;
    CopyText(data.szTip, tooltip);
    Platform::Shell_NotifyIconW(NIM_MODIFY, &data);

    // Only once the shell shows the new image may the old one go.
    ProgramState& state = State();
    ReleaseIcon(state.CurrentIcon);
    state.CurrentIcon = image;
}

void ShowBalloon(std::wstring_view title, std::wstring_view text, bool error) {
    NOTIFYICONDATAW data = NewNotifyIconData();
    // Only NIF_INFO is set, so the image and tooltip stay as they are.
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = error ? NIIF_ERROR : NIIF_INFO;
    CopyText(data.szInfoTitle, title);
    CopyText(data.szInfo, text);
    Platform::Shell_NotifyIconW(NIM_MODIFY, &data);
}

void RemoveNotifyIcon() {
    NOTIFYICONDATAW data = NewNotifyIconData();
    Platform::Shell_NotifyIconW(NIM_DELETE, &data);
    ReleaseIcon(State().CurrentIcon);
}

}  // namespace Program
