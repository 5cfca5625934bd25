#pragma once

#include <windows.h>
#include <shellapi.h>

#include <string>
#include <string_view>

#include "notifier/scenario_table.h"

namespace Program {

inline constexpr UINT NotifyIconId = 1;

// The tooltip while `scenario` is current: "Tovalen: " and its name.
[[nodiscard]] std::wstring ScenarioTooltip(const Scenario& scenario);

// A record for one request about our icon: zero but for its size, window and identifier.
[[nodiscard]] NOTIFYICONDATAW NewNotifyIconData();

// Shows the icon with the image and tooltip of the current scenario.
void AddNotifyIcon();

// Gives the icon a new image and tooltip, releasing the image it showed before.
void UpdateNotifyIcon(std::wstring_view image_name, std::wstring_view tooltip);

void ShowBalloon(std::wstring_view title, std::wstring_view text, bool error);

// Takes the icon out of the notification area and releases its image.
void RemoveNotifyIcon();

}  // namespace Program
