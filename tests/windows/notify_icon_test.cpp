/*
 * Checks how the tray icon functions build NOTIFYICONDATAW records and manage icon images, using
 * FrontEndTest's fake platform, which records each Shell_NotifyIconW request and each icon created
 * and destroyed. ExpectRecord compares the whole record byte for byte with an ExpectedRecord that
 * has only the intended fields filled in. The cases follow an icon's life: AddNotifyIcon picks an
 * image and tooltip from State().CurrentScenario, and UpdateNotifyIcon swaps both and then
 * releases the old image. ShowBalloon sends only texts, and RemoveNotifyIcon deletes the icon and
 * its image.
 */
#include "notifier/notify_icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

#include "notifier/hidden_window.h"
#include "tests/windows/front_end_fixture.h"

namespace Program::Testing {
namespace {

// Reads a fixed-size field up to its first nul, so the text comparisons ignore what follows; the
// memcmp in ExpectRecord covers those bytes.
std::wstring Text(const wchar_t* field) {
    return field;
}

// The whole 976-byte record must match, so that nothing we did not mean to set is set.
void ExpectRecord(const NOTIFYICONDATAW& actual, const NOTIFYICONDATAW& expected) {
    EXPECT_EQ(actual.cbSize, 976u);
    EXPECT_EQ(actual.uFlags, expected.uFlags);
    EXPECT_EQ(actual.hIcon, expected.hIcon);
    EXPECT_EQ(Text(actual.szTip), Text(expected.szTip));
    EXPECT_EQ(Text(actual.szInfoTitle), Text(expected.szInfoTitle));
    EXPECT_EQ(Text(actual.szInfo), Text(expected.szInfo));
    // The byte comparison also catches fields with no named check, such as hWnd, uID,
    // uCallbackMessage and dwInfoFlags.
    EXPECT_EQ(std::memcmp(&actual, &expected, sizeof actual), 0) << "other bytes differ";
}

using NotifyIconTest = FrontEndTest;

TEST_F(NotifyIconTest, NewRecordIsZeroButSizeWindowAndIdentifier) {
    // A fresh record has only cbSize, the window and identifier 1 set, and it is the base every
    // other expected record starts from.
    const NOTIFYICONDATAW data = NewNotifyIconData();
    ExpectRecord(data, ExpectedRecord(FakePlatform::kWindow));
    EXPECT_EQ(data.hWnd, FakePlatform::kWindow);
    EXPECT_EQ(data.uID, 1u);
}

// A starting scenario, together with the image name and tooltip that AddNotifyIcon must choose for
// it.
struct StartCase {
    std::int32_t current;
    const wchar_t* image;
    const wchar_t* tooltip;
};

void PrintTo(const StartCase& start, std::ostream* out) {
    *out << "current scenario " << start.current << " -> " << testing::PrintToString(start.image)
         << ", " << testing::PrintToString(start.tooltip);
}

class AddNotifyIconTest : public FrontEndTest, public testing::WithParamInterface<StartCase> {};

TEST_P(AddNotifyIconTest, ShowsTheCurrentScenarioOrTheNeutralImage) {
    State().CurrentScenario = GetParam().current;
    AddNotifyIcon();

    ASSERT_EQ(Fake().notify_requests.size(), 1u);
    ASSERT_EQ(Fake().created_icons.size(), 1u);
    // The handle of the one image made is both stored as CurrentIcon and sent in the record.
    EXPECT_EQ(State().CurrentIcon, Fake().created_icons[0]);
    EXPECT_EQ(Fake().icon_creations[0].image, ImageOf(GetParam().image));

    NOTIFYICONDATAW expected = ExpectedRecord(FakePlatform::kWindow);
    expected.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    expected.uCallbackMessage = 0x8001;
    expected.hIcon = Fake().created_icons[0];
    wcscpy(expected.szTip, GetParam().tooltip);
    EXPECT_EQ(Fake().notify_requests[0].message, static_cast<DWORD>(NIM_ADD));
    ExpectRecord(Fake().notify_requests[0].data, expected);
}

// Only scenarios 1, 2 and 4 have their own image and a named tooltip; -1, 0, 3 and 7 get q.ico and
// the bare "Tovalen".
INSTANTIATE_TEST_SUITE_P(CurrentScenarios, AddNotifyIconTest,
                         testing::Values(StartCase{-1, L"q.ico", L"Tovalen"},
                                         StartCase{3, L"q.ico", L"Tovalen"},
                                         StartCase{0, L"q.ico", L"Tovalen"},
                                         StartCase{7, L"q.ico", L"Tovalen"},
                                         StartCase{1, L"e.ico", L"Tovalen: Extreme Performance"},
                                         StartCase{2, L"b.ico", L"Tovalen: Balanced"},
                                         StartCase{4, L"s.ico", L"Tovalen: ECO / Silent"}));

TEST_F(NotifyIconTest, UpdateShowsTheNewImageBeforeReleasingTheOld) {
    State().CurrentScenario = 2;
    AddNotifyIcon();
    const HICON first = State().CurrentIcon;
    Fake().calls.clear();

    // Calls were cleared after the add, so the first Shell_NotifyIconW found here is the
    // NIM_MODIFY.
    UpdateNotifyIcon(L"s.ico", L"Tovalen: ECO / Silent");

    ASSERT_EQ(Fake().created_icons.size(), 2u);
    const HICON second = Fake().created_icons[1];
    EXPECT_EQ(Fake().icon_creations[1].image, ImageOf(L"s.ico"));
    NOTIFYICONDATAW expected = ExpectedRecord(FakePlatform::kWindow);
    // Neither NIF_MESSAGE nor a callback message is set, so an update leaves the callback from the
    // add in place.
    expected.uFlags = NIF_ICON | NIF_TIP;
    expected.hIcon = second;
    wcscpy(expected.szTip, L"Tovalen: ECO / Silent");
    ASSERT_EQ(Fake().notify_requests.size(), 2u);
    EXPECT_EQ(Fake().notify_requests[1].message, static_cast<DWORD>(NIM_MODIFY));
    ExpectRecord(Fake().notify_requests[1].data, expected);

    // The old image goes only once the shell holds the new one.
    const auto modify = std::find(Fake().calls.begin(), Fake().calls.end(), "Shell_NotifyIconW");
    const auto destroy = std::find(Fake().calls.begin(), Fake().calls.end(), "DestroyIcon");
    EXPECT_LT(modify, destroy);
    // Only the first image is destroyed; the second stays as CurrentIcon until the next update or
    // removal.
    EXPECT_EQ(Fake().destroyed_icons, std::vector<HICON>{first});
    EXPECT_EQ(State().CurrentIcon, second);
    // The scenario itself is the caller's to change.
    EXPECT_EQ(State().CurrentScenario, 2);
}

struct BalloonCase {
    bool error;
    DWORD info_flags;
};

void PrintTo(const BalloonCase& balloon, std::ostream* out) {
    *out << (balloon.error ? "error balloon" : "information balloon") << ", flags "
         << balloon.info_flags;
}

class BalloonTest : public FrontEndTest, public testing::WithParamInterface<BalloonCase> {};

TEST_P(BalloonTest, CarriesOnlyTheTextsAndTheKindOfIcon) {
    // An error balloon uses NIIF_ERROR and any other uses NIIF_INFO; non-ASCII text must pass
    // through unchanged.
    ShowBalloon(L"Tovalen", L"Prze\u0142\u0105czono: Balanced", GetParam().error);

    NOTIFYICONDATAW expected = ExpectedRecord(FakePlatform::kWindow);
    // Only NIF_INFO is set, with its title, text and flags; no icon or tip fields change.
    expected.uFlags = NIF_INFO;
    expected.dwInfoFlags = GetParam().info_flags;
    wcscpy(expected.szInfoTitle, L"Tovalen");
    wcscpy(expected.szInfo, L"Prze\u0142\u0105czono: Balanced");
    ASSERT_EQ(Fake().notify_requests.size(), 1u);
    EXPECT_EQ(Fake().notify_requests[0].message, static_cast<DWORD>(NIM_MODIFY));
    ExpectRecord(Fake().notify_requests[0].data, expected);
    // A balloon changes neither the image nor the tooltip.
    EXPECT_EQ(Fake().created_icons.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, BalloonTest,
                         testing::Values(BalloonCase{false, NIIF_INFO},
                                         BalloonCase{true, NIIF_ERROR}));

TEST_F(NotifyIconTest, LongTextsAreCutToTheirFields) {
    // szTip holds 128 wide characters including its nul, so 127 fit whole and anything longer is
    // cut to 127. The balloon title holds 64 and the text 256, which leaves 63 and 255 characters.
    const std::wstring tooltip(127, L'T');
    UpdateNotifyIcon(L"b.ico", tooltip);
    UpdateNotifyIcon(L"b.ico", tooltip + L"overflow");
    ShowBalloon(std::wstring(64, L'h'), std::wstring(300, L'x'), false);

    ASSERT_EQ(Fake().notify_requests.size(), 3u);
    const NOTIFYICONDATAW& whole = Fake().notify_requests[0].data;
    EXPECT_EQ(Text(whole.szTip), tooltip);
    EXPECT_EQ(whole.szTip[127], L'\0');
    EXPECT_EQ(Text(Fake().notify_requests[1].data.szTip), tooltip);
    const NOTIFYICONDATAW& balloon = Fake().notify_requests[2].data;
    EXPECT_EQ(Text(balloon.szInfoTitle), std::wstring(63, L'h'));
    EXPECT_EQ(Text(balloon.szInfo), std::wstring(255, L'x'));
}

TEST_F(NotifyIconTest, RemoveDeletesTheIconAndReleasesItsImage) {
    AddNotifyIcon();
    const HICON shown = State().CurrentIcon;
    // The delete request carries the bare record, with only the window and identifier.
    RemoveNotifyIcon();

    ASSERT_EQ(Fake().notify_requests.size(), 2u);
    EXPECT_EQ(Fake().notify_requests[1].message, static_cast<DWORD>(NIM_DELETE));
    ExpectRecord(Fake().notify_requests[1].data, ExpectedRecord(FakePlatform::kWindow));
    EXPECT_EQ(Fake().destroyed_icons, std::vector<HICON>{shown});
}

TEST_F(NotifyIconTest, EveryImageIsDestroyedExactlyOnceOverARun) {
    State().CurrentScenario = 4;
    AddNotifyIcon();
    // Repeating e.ico still makes a new image each time, so with the add there are 1 + 4 = 5
    // images. The destroyed list must equal the created one, so each image is released once, in
    // creation order.
    for (const wchar_t* image : {L"e.ico", L"e.ico", L"b.ico", L"s.ico"}) {
        UpdateNotifyIcon(image, L"Tovalen: x");
    }
    RemoveNotifyIcon();

    // n switches: n + 1 images, each released once, in the order they were made.
    EXPECT_EQ(Fake().created_icons.size(), 5u);
    EXPECT_EQ(Fake().destroyed_icons, Fake().created_icons);
}

TEST_F(NotifyIconTest, TheSharedStockIconIsShownButNeverDestroyed) {
    // With creation refused, every load falls back to the shared stock handle. The add and the
    // update show it, but it must never be passed to DestroyIcon.
    Fake().reject_icons = true;
    AddNotifyIcon();
    EXPECT_EQ(State().CurrentIcon, FakePlatform::kStockIcon);
    UpdateNotifyIcon(L"b.ico", L"Tovalen: Balanced");
    EXPECT_EQ(Fake().notify_requests[1].data.hIcon, FakePlatform::kStockIcon);
    RemoveNotifyIcon();
    EXPECT_TRUE(Fake().destroyed_icons.empty());
}

}  // namespace
}  // namespace Program::Testing
