#pragma once

#include <windows.h>

#include <cstdint>

namespace Program {

inline constexpr wchar_t WindowClassName[] = L"TovalenWnd";

// What the shell sends our window for mouse events on the icon; the event is in the low
// 16 bits of lParam.
inline constexpr UINT IconCallbackMessage = WM_APP + 1;

// Runs the notification-area front end until its message loop ends; returns the exit status.
[[nodiscard]] std::int32_t RunNotifier();

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace Program
