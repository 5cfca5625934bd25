#pragma once

#include <windows.h>
#include <shellapi.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace Program::Testing {

// What the front end asked of the user interface and the shell, in order, with the
// records and arguments as they arrived. Stands in for all nineteen entry points.
struct FakePlatform {
    struct NotifyRequest {
        DWORD message;
        NOTIFYICONDATAW data;
    };
    struct MenuItem {
        HMENU menu;
        UINT flags;
        UINT_PTR id;
        std::optional<std::wstring> text;
    };
    struct Track {
        HMENU menu;
        UINT flags;
        int x;
        int y;
        int reserved;
        HWND owner;
        const RECT* rectangle;
    };
    struct Posted {
        HWND window;
        UINT message;
        WPARAM wparam;
        LPARAM lparam;
    };
    struct IconCreation {
        std::vector<std::uint8_t> image;
        BOOL icon;
        DWORD version;
        int width;
        int height;
        UINT flags;
    };
    struct WindowCreation {
        DWORD extended_style;
        std::wstring class_name;
        std::wstring title;
        DWORD style;
        int x, y, width, height;
        HWND parent;
        HMENU menu;
        HINSTANCE instance;
        LPVOID parameter;
    };
    struct Scripted {
        BOOL result;
        MSG message;
    };

    // Every call by entry-point name, in order.
    std::vector<std::string> calls;

    std::vector<NotifyRequest> notify_requests;
    std::vector<MenuItem> menu_items;
    std::vector<HMENU> created_menus;
    std::vector<HMENU> destroyed_menus;
    std::vector<Track> tracks;
    std::vector<Posted> posted;
    std::vector<HWND> foreground;
    std::vector<POINT> cursor_queries;  // the point as it came in
    std::vector<IconCreation> icon_creations;
    std::vector<HICON> created_icons;
    std::vector<HICON> destroyed_icons;
    std::vector<HWND> destroyed_windows;
    std::vector<int> quit_codes;
    std::vector<WNDCLASSEXW> registered_classes;
    std::vector<WindowCreation> created_windows;
    std::vector<Posted> default_handled;
    std::vector<MSG> translated;
    std::vector<MSG> dispatched;

    // How the fakes answer.
    UINT menu_choice = 0;
    POINT cursor{321, 654};
    bool reject_icons = false;
    std::deque<Scripted> messages;  // GetMessageW answers 0 once they are used up
    LRESULT default_result = 0x5A5A;

    static inline const HWND kWindow = reinterpret_cast<HWND>(0x1234);
    static inline const HICON kStockIcon = reinterpret_cast<HICON>(0x7F00);

    [[nodiscard]] std::size_t Count(const std::string& name) const;
};

FakePlatform& Fake();

// Puts the fakes in place of all nineteen entry points for the life of the scope, with a
// fresh record; afterwards they are unbound again.
class FakePlatformScope {
public:
    FakePlatformScope();
    ~FakePlatformScope();
    FakePlatformScope(const FakePlatformScope&) = delete;
    FakePlatformScope& operator=(const FakePlatformScope&) = delete;
};

// The record the shell must receive for a request: all zero but what the caller names.
NOTIFYICONDATAW ExpectedRecord(HWND window);

}  // namespace Program::Testing
