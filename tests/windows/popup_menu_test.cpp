/*
 * Drives ShowPopupMenu against the fake platform and a loopback service to pin down the tray menu:
 * its five items and check mark, the exact platform calls around tracking, and what each chosen
 * identifier does. Identifiers 100 to 102 send a scenario command; on success they update the
 * current scenario, the saved file, the tray icon and tip, and show a balloon. Identifier 200
 * tears down the window and icon, and any other identifier does nothing. Each case sets up state
 * through State(), Fake() and the fixture, then reads back what the fake recorded.
 */
#include "notifier/popup_menu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/windows/front_end_fixture.h"
#include "tests/windows/loopback_service.h"

namespace Program::Testing {
namespace {

// Expected label of the exit item, whose identifier is 200.
const std::wstring kExit = L"Zako\u0144cz";
// Title and text the error balloon must show when the scenario command cannot be sent.
const std::wstring kErrorTitle = L"Tovalen - b\u0142\u0105d";
const std::wstring kErrorText =
    L"Nie uda\u0142o si\u0119 prze\u0142\u0105czy\u0107. Czy dzia\u0142a us\u0142uga MSI Center?";

// The full call sequence of one showing that takes no action: one create, five appends (three
// scenarios, separator, exit), then cursor lookup, foreground, tracking, a posted message and
// destroy. Other tests index past these 11 entries.
const std::vector<std::string> kMenuCalls{
    "CreatePopupMenu", "AppendMenuW",  "AppendMenuW",  "AppendMenuW",
    "AppendMenuW",     "AppendMenuW",  "GetCursorPos", "SetForegroundWindow",
    "TrackPopupMenu",  "PostMessageW", "DestroyMenu"};

// What followed the menu, leaving out the look-ups of the stock icon.
std::vector<std::string> CallsAfterTheMenu() {
    std::vector<std::string> after;
    // Skips the first 11 recorded calls, so a caller must clear Fake().calls just before
    // ShowPopupMenu for the menu's calls to sit at the front.
    for (std::size_t i = kMenuCalls.size(); i < Fake().calls.size(); ++i) {
        if (Fake().calls[i] != "LoadIconW") {
            after.push_back(Fake().calls[i]);
        }
    }
    return after;
}

// One row of the check-mark table: the scenario index put in State(), and the flags expected on
// items 100, 101 and 102.
struct CheckCase {
    std::int32_t current;
    std::vector<UINT> flags;  // of the three scenario items
};

// Lets gtest name each parameter in failure output instead of dumping its bytes.
void PrintTo(const CheckCase& check, std::ostream* out) {
    *out << "current scenario " << check.current << ", item flags";
    for (const UINT flags : check.flags) {
        *out << (flags == MF_CHECKED ? " checked" : " plain");
    }
}

class MenuItemsTest : public FrontEndTest, public testing::WithParamInterface<CheckCase> {};

TEST_P(MenuItemsTest, ListsTheScenariosWithTheCurrentOneCheckedThenTheExitItem) {
    // Indices -1 and 3 match no item, so all three stay plain; 1, 2 and 4 check the first, second
    // and third item in that order.
    State().CurrentScenario = GetParam().current;
    ShowPopupMenu();

    const std::vector<FakePlatform::MenuItem>& items = Fake().menu_items;
    ASSERT_EQ(items.size(), 5u);
    const wchar_t* names[] = {L"Extreme Performance", L"Balanced", L"ECO / Silent"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(items[i].text, names[i]);
        EXPECT_EQ(items[i].id, 100 + i);
        EXPECT_EQ(items[i].flags, GetParam().flags[i]) << i;
    }
    // Item 3 is the separator between the scenarios and the exit item, with id 0 and no text.
    EXPECT_EQ(items[3].flags, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(items[3].id, 0u);
    EXPECT_FALSE(items[3].text.has_value()) << "a separator has no text";
    EXPECT_EQ(items[4].flags, static_cast<UINT>(MF_STRING));
    EXPECT_EQ(items[4].id, 200u);
    EXPECT_EQ(items[4].text, kExit);
    for (const FakePlatform::MenuItem& item : items) {
        // All five appends must target the single menu created for this showing.
        EXPECT_EQ(item.menu, Fake().created_menus[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(CurrentScenarios, MenuItemsTest,
                         testing::Values(CheckCase{-1, {MF_STRING, MF_STRING, MF_STRING}},
                                         CheckCase{3, {MF_STRING, MF_STRING, MF_STRING}},
                                         CheckCase{1, {MF_CHECKED, MF_STRING, MF_STRING}},
                                         CheckCase{2, {MF_STRING, MF_CHECKED, MF_STRING}},
                                         CheckCase{4, {MF_STRING, MF_STRING, MF_CHECKED}}));

using PopupMenuTest = FrontEndTest;

TEST_F(PopupMenuTest, TracksTheMenuAtTheCursorAndDestroysItBeforeActing) {
    // Choice 0 acts on nothing, so the recorded calls are those of the menu alone.
    Fake().menu_choice = 0;
    ShowPopupMenu();

    EXPECT_EQ(Fake().calls, kMenuCalls);
    // The point handed to GetCursorPos is recorded as it arrived, zeroed; the menu then opens at
    // the fake's cursor position.
    ASSERT_EQ(Fake().cursor_queries.size(), 1u);
    EXPECT_EQ(Fake().cursor_queries[0].x, 0);
    EXPECT_EQ(Fake().cursor_queries[0].y, 0);
    // The owner window is made foreground before tracking and is posted WM_NULL after it, in the
    // order kMenuCalls fixes.
    EXPECT_EQ(Fake().foreground, std::vector<HWND>{FakePlatform::kWindow});
    ASSERT_EQ(Fake().tracks.size(), 1u);
    const FakePlatform::Track& track = Fake().tracks[0];
    EXPECT_EQ(track.menu, Fake().created_menus[0]);
    // Pins the exact flag word passed to TrackPopupMenu, so any change to the tracking flags fails
    // here.
    EXPECT_EQ(track.flags, 0x182u);
    EXPECT_EQ(track.x, Fake().cursor.x);
    EXPECT_EQ(track.y, Fake().cursor.y);
    EXPECT_EQ(track.reserved, 0);
    EXPECT_EQ(track.owner, FakePlatform::kWindow);
    EXPECT_EQ(track.rectangle, nullptr);
    ASSERT_EQ(Fake().posted.size(), 1u);
    EXPECT_EQ(Fake().posted[0].window, FakePlatform::kWindow);
    EXPECT_EQ(Fake().posted[0].message, static_cast<UINT>(WM_NULL));
    EXPECT_EQ(Fake().posted[0].wparam, 0u);
    EXPECT_EQ(Fake().posted[0].lparam, 0);
    EXPECT_EQ(Fake().destroyed_menus, Fake().created_menus);
}

class IgnoredChoiceTest : public FrontEndTest, public testing::WithParamInterface<UINT> {};

// Dismissing the menu, and any identifier it never hands out, does nothing at all.
TEST_P(IgnoredChoiceTest, DoesNothing) {
    LoopbackService service;
    UseServicePort(service.Port());
    State().CurrentScenario = 2;
    Fake().menu_choice = GetParam();
    ShowPopupMenu();

    EXPECT_EQ(Fake().calls, kMenuCalls);
    EXPECT_TRUE(service.Messages().empty());
    EXPECT_EQ(State().CurrentScenario, 2);
    EXPECT_FALSE(SavedFile().has_value());
}

// Zero stands for a dismissed menu; 99, 103, 199 and 201 sit next to the used identifiers. The low
// 16 bits of 0x80000065 are 0x65, that is 101, so only a check on the full value ignores it;
// 0xFFFFFFFF is the largest UINT.
INSTANTIATE_TEST_SUITE_P(Identifiers, IgnoredChoiceTest,
                         testing::Values(0u, 99u, 103u, 199u, 201u, 0x80000065u, 0xFFFFFFFFu));

TEST_F(PopupMenuTest, TheExitItemDestroysTheWindowAndSendsNothing) {
    LoopbackService service;
    UseServicePort(service.Port());
    State().CurrentScenario = 2;
    AddNotifyIcon();
    const HICON shown = State().CurrentIcon;
    // Drops AddNotifyIcon's calls so that CallsAfterTheMenu starts right after the menu's 11.
    Fake().calls.clear();
    Fake().menu_choice = 200;
    ShowPopupMenu();

    // Teardown runs after DestroyMenu in this order: window, tray icon removal, the shown icon
    // freed, then the quit message.
    EXPECT_EQ(CallsAfterTheMenu(), (std::vector<std::string>{"DestroyWindow", "Shell_NotifyIconW",
                                                             "DestroyIcon", "PostQuitMessage"}));
    EXPECT_EQ(Fake().destroyed_windows, std::vector<HWND>{FakePlatform::kWindow});
    EXPECT_EQ(Fake().notify_requests.back().message, static_cast<DWORD>(NIM_DELETE));
    EXPECT_EQ(Fake().destroyed_icons, std::vector<HICON>{shown});
    EXPECT_TRUE(service.Messages().empty());
    EXPECT_FALSE(SavedFile().has_value());
}

// Maps a chosen item to the scenario index that is sent and saved, the name used in tip and
// balloon, and the icon file.
struct SwitchCase {
    UINT choice;
    std::int32_t index;
    const wchar_t* name;
    const wchar_t* image;
};

void PrintTo(const SwitchCase& switch_case, std::ostream* out) {
    *out << "item " << switch_case.choice << " -> index " << switch_case.index << ", "
         << testing::PrintToString(switch_case.name) << ", "
         << testing::PrintToString(switch_case.image);
}

class SwitchTest : public FrontEndTest, public testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, ASentScenarioBecomesCurrentEverywhere) {
    LoopbackService service;
    UseServicePort(service.Port());
    AddNotifyIcon();
    // The icon from AddNotifyIcon, which the switch must free once the scenario's icon replaces
    // it.
    const HICON neutral = State().CurrentIcon;
    Fake().menu_choice = GetParam().choice;
    ShowPopupMenu();

    EXPECT_EQ(service.Messages(), std::vector<std::string>{ScenarioCommand(GetParam().index)});
    EXPECT_EQ(State().CurrentScenario, GetParam().index);
    EXPECT_EQ(SavedFile(), std::to_string(GetParam().index));

    // Request 0 is AddNotifyIcon's, 1 updates the icon and tip, and 2 shows the info balloon.
    ASSERT_EQ(Fake().notify_requests.size(), 3u);
    const NOTIFYICONDATAW& icon = Fake().notify_requests[1].data;
    EXPECT_EQ(icon.uFlags, static_cast<UINT>(NIF_ICON | NIF_TIP));
    EXPECT_EQ(std::wstring(icon.szTip), std::wstring(L"Tovalen: ") + GetParam().name);
    EXPECT_EQ(Fake().icon_creations.back().image, ImageOf(GetParam().image));
    EXPECT_EQ(icon.hIcon, State().CurrentIcon);
    EXPECT_EQ(Fake().destroyed_icons, std::vector<HICON>{neutral});

    const NOTIFYICONDATAW& balloon = Fake().notify_requests[2].data;
    EXPECT_EQ(balloon.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(balloon.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
    EXPECT_EQ(std::wstring(balloon.szInfoTitle), L"Tovalen");
    EXPECT_EQ(std::wstring(balloon.szInfo),
              std::wstring(L"Prze\u0142\u0105czono: ") + GetParam().name);
}

// Item ids are consecutive but the indices skip 3, matching the check-mark table above.
INSTANTIATE_TEST_SUITE_P(Scenarios, SwitchTest,
                         testing::Values(SwitchCase{100, 1, L"Extreme Performance", L"e.ico"},
                                         SwitchCase{101, 2, L"Balanced", L"b.ico"},
                                         SwitchCase{102, 4, L"ECO / Silent", L"s.ico"}));

TEST_F(PopupMenuTest, ChoosingTheCurrentScenarioAgainRepeatsEveryStep) {
    LoopbackService service;
    UseServicePort(service.Port());
    // Reads as 2 too, but only a new save makes it the plain digit.
    WriteSavedFile(" 2\r\n");
    State().CurrentScenario = 2;
    AddNotifyIcon();
    const HICON before = State().CurrentIcon;
    Fake().menu_choice = 101;
    ShowPopupMenu();

    EXPECT_EQ(service.Messages(), std::vector<std::string>{ScenarioCommand(2)});
    // Rewritten as the bare digit even though the scenario did not change.
    EXPECT_EQ(SavedFile(), "2");
    // One icon from AddNotifyIcon and one new one: choosing the current scenario again still
    // rebuilds the icon.
    EXPECT_EQ(Fake().created_icons.size(), 2u);
    EXPECT_EQ(Fake().destroyed_icons, std::vector<HICON>{before});
    EXPECT_EQ(std::wstring(Fake().notify_requests.back().data.szInfo),
              L"Prze\u0142\u0105czono: Balanced");
}

TEST_F(PopupMenuTest, AFailedSendShowsTheErrorBalloonAndChangesNothing) {
    // Nothing listens on this port, so sending the scenario command fails.
    UseServicePort(UnusedPort());
    WriteSavedFile("2");
    State().CurrentScenario = 2;
    AddNotifyIcon();
    const HICON before = State().CurrentIcon;
    Fake().menu_choice = 100;
    ShowPopupMenu();

    EXPECT_EQ(State().CurrentScenario, 2);
    EXPECT_EQ(SavedFile(), "2");
    EXPECT_EQ(State().CurrentIcon, before);
    EXPECT_TRUE(Fake().destroyed_icons.empty());
    // Only AddNotifyIcon's request and the error balloon are made, with no icon or tip update.
    ASSERT_EQ(Fake().notify_requests.size(), 2u);
    const NOTIFYICONDATAW& balloon = Fake().notify_requests[1].data;
    EXPECT_EQ(balloon.uFlags, static_cast<UINT>(NIF_INFO));
    EXPECT_EQ(balloon.dwInfoFlags, static_cast<DWORD>(NIIF_ERROR));
    EXPECT_EQ(std::wstring(balloon.szInfoTitle), kErrorTitle);
    EXPECT_EQ(std::wstring(balloon.szInfo), kErrorText);

    // The check mark stays where it was.
    Fake().menu_choice = 0;
    ShowPopupMenu();
    // Items from both showings pile up, so the second menu starts at index 5 and index 6 is its
    // item 101, still checked for scenario 2.
    EXPECT_EQ(Fake().menu_items[5 + 1].flags, static_cast<UINT>(MF_CHECKED));
}

}  // namespace
}  // namespace Program::Testing
