/*
 * Drives the hidden window's procedure and RunNotifier against FrontEndTest's fake platform,
 * checking the calls and records the fake keeps. The WindowProc cases cover the icon's callback
 * message, WM_DESTROY and handing everything else to DefWindowProcW. The RunNotifier cases check
 * the startup order (register the class, create the window, make the icon image, add the icon) and
 * then a message loop fed from Fake().messages. A saved-scenario file, and in one case a
 * LoopbackService, stand in for the remembered state and the service, so a start can be shown to
 * read the file and send nothing.
 */
#include "notifier/hidden_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "tests/windows/front_end_fixture.h"
#include "tests/windows/loopback_service.h"

namespace Program::Testing {
namespace {

using HiddenWindowTest = FrontEndTest;

// One lParam for the icon's callback message, and whether it must open the popup menu. PrintTo
// names the case in failure output.
struct IconEventCase {
    LPARAM lparam;
    bool opens_menu;
};

void PrintTo(const IconEventCase& event, std::ostream* out) {
    *out << "lParam 0x" << std::hex << static_cast<unsigned long long>(event.lparam)
         << (event.opens_menu ? " opens the menu" : " is ignored");
}

class IconEventTest : public FrontEndTest, public testing::WithParamInterface<IconEventCase> {};

// Only the low 16 bits of lParam count, and only the three "menu" events open it.
TEST_P(IconEventTest, OpensTheMenuOnButtonUpAndContextMenuOnly) {
    // 0x8001 is the uCallbackMessage that AddNotifyIcon gives the icon, as notify_icon_test
    // expects, and wParam is arbitrary. Every case must return 0 and never reach DefWindowProcW,
    // whether or not the menu opens.
    const LRESULT result = WindowProc(FakePlatform::kWindow, 0x8001, 0xDEAD, GetParam().lparam);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Fake().Count("TrackPopupMenu"), GetParam().opens_menu ? 1u : 0u);
    EXPECT_EQ(Fake().Count("DefWindowProcW"), 0u);
}

// The high bits vary to show they are masked off. 0x7FFF0202 has WM_LBUTTONUP in its low word and
// 0xFFFFFFFF00010205 has WM_RBUTTONUP, so both open the menu. 0x02020000 has WM_LBUTTONUP only in
// its high word and a low word of 0, so it is ignored.
INSTANTIATE_TEST_SUITE_P(
    Events, IconEventTest,
    testing::Values(IconEventCase{WM_LBUTTONUP, true}, IconEventCase{WM_RBUTTONUP, true},
                    IconEventCase{WM_CONTEXTMENU, true},
                    IconEventCase{static_cast<LPARAM>(0x7FFF0202), true},
                    IconEventCase{static_cast<LPARAM>(0xFFFFFFFF00010205ULL), true},
                    IconEventCase{WM_LBUTTONDOWN, false}, IconEventCase{WM_LBUTTONDBLCLK, false},
                    IconEventCase{WM_RBUTTONDOWN, false}, IconEventCase{WM_MOUSEMOVE, false},
                    IconEventCase{0x02020000, false}, IconEventCase{0x0400, false},
                    IconEventCase{0, false}));

// AddNotifyIcon runs first so there is an icon to delete. Clearing calls afterwards leaves only
// what WM_DESTROY does, while notify_requests keeps the NIM_ADD as entry 0.
TEST_F(HiddenWindowTest, DestroyRemovesTheIconThenEndsTheLoop) {
    AddNotifyIcon();
    Fake().calls.clear();
    EXPECT_EQ(WindowProc(FakePlatform::kWindow, WM_DESTROY, 0, 0), 0);

    ASSERT_EQ(Fake().notify_requests.size(), 2u);
    EXPECT_EQ(Fake().notify_requests[1].message, static_cast<DWORD>(NIM_DELETE));
    // Comparing the first positions of the two calls proves the icon is removed before the quit is
    // posted; if the order were swapped, EXPECT_LT would fail.
    const auto removed = std::find(Fake().calls.begin(), Fake().calls.end(), "Shell_NotifyIconW");
    const auto quit = std::find(Fake().calls.begin(), Fake().calls.end(), "PostQuitMessage");
    EXPECT_LT(removed, quit);
    // Exactly one PostQuitMessage, with exit code 0.
    EXPECT_EQ(Fake().quit_codes, std::vector<int>{0});
    EXPECT_EQ(Fake().Count("DefWindowProcW"), 0u);
}

// Everything else, closing and the shell's broadcasts included, is the platform's to handle.
TEST_F(HiddenWindowTest, OtherMessagesGoToTheDefaultHandlingUnchanged) {
    // The TaskbarCreated id comes from the real registration, so that broadcast must also be
    // passed through rather than acted on.
    const UINT taskbar_created = RegisterWindowMessageW(L"TaskbarCreated");
    // 0x8002 sits next to the callback value and 0x10001 lies above 16 bits, so neither may be
    // taken for the callback. Each message must reach DefWindowProcW once with its window, wParam
    // 7 and lParam -9 unchanged, and its result must come back as is.
    for (const UINT message : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_CREATE),
                               static_cast<UINT>(WM_NULL), 0x8002u, 0x10001u, taskbar_created}) {
        Fake().default_handled.clear();
        EXPECT_EQ(WindowProc(FakePlatform::kWindow, message, 7, -9), Fake().default_result);
        ASSERT_EQ(Fake().default_handled.size(), 1u) << message;
        EXPECT_EQ(Fake().default_handled[0].window, FakePlatform::kWindow);
        EXPECT_EQ(Fake().default_handled[0].message, message);
        EXPECT_EQ(Fake().default_handled[0].wparam, 7u);
        EXPECT_EQ(Fake().default_handled[0].lparam, -9);
    }
    EXPECT_TRUE(Fake().notify_requests.empty());
    EXPECT_EQ(Fake().Count("TrackPopupMenu"), 0u);
}

class RunNotifierTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        // Cleared so that the check that RunNotifier stores the created window's handle cannot
        // pass on a value the fixture left behind.
        State().WindowHandle = nullptr;
    }
};

TEST_F(RunNotifierTest, RegistersCreatesRestoresAddsThenLoopsUntilQuit) {
    // A saved "4" makes the icon start on scenario 4. The two queued messages make GetMessageW
    // return 1 twice; the third call, with the queue empty, ends the loop, giving 3 GetMessageW
    // calls and 2 translations and dispatches.
    WriteSavedFile("4");
    MSG callback{};
    callback.hwnd = FakePlatform::kWindow;
    callback.message = WM_NULL;
    Fake().messages = {{1, callback}, {1, callback}};

    EXPECT_EQ(RunNotifier(), 0);

    // Only the first four calls are compared, so the startup order is fixed while later calls are
    // free.
    const std::vector<std::string> start(Fake().calls.begin(), Fake().calls.begin() + 4);
    EXPECT_EQ(start, (std::vector<std::string>{"RegisterClassExW", "CreateWindowExW",
                                               "CreateIconFromResourceEx", "Shell_NotifyIconW"}));

    ASSERT_EQ(Fake().registered_classes.size(), 1u);
    const WNDCLASSEXW& registered = Fake().registered_classes[0];
    // Only the size, procedure, instance and class name of the registered class are set; every
    // other field must be zero or null.
    EXPECT_EQ(registered.cbSize, 80u);
    EXPECT_EQ(registered.style, 0u);
    EXPECT_EQ(registered.lpfnWndProc, &WindowProc);
    EXPECT_EQ(registered.cbClsExtra, 0);
    EXPECT_EQ(registered.cbWndExtra, 0);
    EXPECT_EQ(registered.hInstance, GetModuleHandleW(nullptr));
    EXPECT_EQ(registered.hIcon, nullptr);
    EXPECT_EQ(registered.hCursor, nullptr);
    EXPECT_EQ(registered.hbrBackground, nullptr);
    EXPECT_EQ(registered.lpszMenuName, nullptr);
    EXPECT_EQ(std::wstring(registered.lpszClassName), L"TovalenWnd");
    EXPECT_EQ(registered.hIconSm, nullptr);

    // A zero style and a zero size keep the window out of sight, and the class name doubles as the
    // title.
    ASSERT_EQ(Fake().created_windows.size(), 1u);
    const FakePlatform::WindowCreation& window = Fake().created_windows[0];
    EXPECT_EQ(window.extended_style, 0u);
    EXPECT_EQ(window.class_name, L"TovalenWnd");
    EXPECT_EQ(window.title, L"TovalenWnd");
    EXPECT_EQ(window.style, 0u) << "never visible";
    EXPECT_EQ(window.x, 0);
    EXPECT_EQ(window.y, 0);
    EXPECT_EQ(window.width, 0);
    EXPECT_EQ(window.height, 0);
    EXPECT_EQ(window.parent, nullptr) << "a top-level window, not a message-only one";
    EXPECT_EQ(window.menu, nullptr);
    EXPECT_EQ(window.instance, GetModuleHandleW(nullptr));
    EXPECT_EQ(window.parameter, nullptr);
    EXPECT_EQ(State().WindowHandle, FakePlatform::kWindow);

    // The saved 4 becomes the current scenario and picks the tooltip "Tovalen: ECO / Silent" for
    // the NIM_ADD.
    EXPECT_EQ(State().CurrentScenario, 4);
    ASSERT_EQ(Fake().notify_requests.size(), 1u);
    EXPECT_EQ(Fake().notify_requests[0].message, static_cast<DWORD>(NIM_ADD));
    EXPECT_EQ(std::wstring(Fake().notify_requests[0].data.szTip), L"Tovalen: ECO / Silent");

    EXPECT_EQ(Fake().Count("GetMessageW"), 3u);
    EXPECT_EQ(Fake().translated.size(), 2u);
    EXPECT_EQ(Fake().dispatched.size(), 2u);
}

// GetMessageW returning -1 stops the loop just as 0 would: the third queued message is never
// fetched, only the first is dispatched, and RunNotifier still returns 0.
TEST_F(RunNotifierTest, ARetrievalErrorEndsTheLoopLikeQuit) {
    MSG any{};
    Fake().messages = {{1, any}, {-1, any}, {1, any}};
    EXPECT_EQ(RunNotifier(), 0);
    EXPECT_EQ(Fake().Count("GetMessageW"), 2u);
    EXPECT_EQ(Fake().dispatched.size(), 1u);
    // No file: no current scenario, and the icon is left where it is.
    EXPECT_EQ(State().CurrentScenario, -1);
    // Ending on an error posts no quit of its own.
    EXPECT_EQ(Fake().Count("PostQuitMessage"), 0u);
}

// The remembered scenario is only shown: with a service listening and a real scenario saved,
// a start must still send nothing. A send is synchronous, so it would have arrived by now.
TEST_F(RunNotifierTest, StartingShowsTheSavedScenarioButSendsNothing) {
    // The service records every connection's bytes, so an empty Messages() after RunNotifier
    // returns shows no command went out. SavedFile() staying "2" shows the start did not rewrite
    // the file.
    LoopbackService service;
    UseServicePort(service.Port());
    WriteSavedFile("2");
    EXPECT_EQ(RunNotifier(), 0);

    EXPECT_EQ(State().CurrentScenario, 2);
    EXPECT_EQ(std::wstring(Fake().notify_requests[0].data.szTip), L"Tovalen: Balanced");
    EXPECT_EQ(service.Messages(), std::vector<std::string>{});
    EXPECT_EQ(SavedFile(), "2");
}

}  // namespace
}  // namespace Program::Testing
