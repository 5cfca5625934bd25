/*
 * Exercises lazy binding of platform functions: a LazyModule loads its library only when an
 * EntryPoint on it is first called, and each EntryPoint looks up its own name at its own first
 * call. A failed load or lookup throws EntryPointError naming both the library and the function,
 * binds nothing, and is tried afresh at the next call. The tests cover a missing library, a
 * missing export, a library that appears later, several entry points sharing one module, and a
 * binding made while another entry point's call is still running.
 */
#include "notifier/entry_points.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/windows/test_paths.h"

namespace Program {
namespace {

using AddOne = int WINAPI(int);

// The error of one call that cannot bind; empty when the call raised none.
template <typename Function>
std::string BindingError(EntryPoint<Function>& entry_point) {
    try {
        // The argument only matters when binding succeeds; the call is made here for its error.
        entry_point(41);
    } catch (const EntryPointError& error) {
        return error.what();
    }
    return "";
}

TEST(EntryPointTest, AMissingModuleOrNameRaisesAnErrorNamingBothAndBindsNothing) {
    LazyModule absent{L"tovalen-absent.dll"};
    EntryPoint<AddOne> in_absent{absent, "TovalenAddOne"};
    LazyModule user32{L"user32.dll"};
    // The library exists but has no such export, so loading succeeds and only the lookup fails.
    EntryPoint<AddOne> not_in_user32{user32, "TovalenAddOne"};

    // The second round tries to bind again, and fails the same way.
    for (int round = 1; round <= 2; ++round) {
        const std::string missing_module = BindingError(in_absent);
        EXPECT_NE(missing_module.find("tovalen-absent.dll"), std::string::npos) << missing_module;
        EXPECT_NE(missing_module.find("TovalenAddOne"), std::string::npos) << missing_module;
        const std::string missing_name = BindingError(not_in_user32);
        EXPECT_NE(missing_name.find("user32.dll"), std::string::npos) << missing_name;
        EXPECT_NE(missing_name.find("TovalenAddOne"), std::string::npos) << missing_name;
    }
    EXPECT_FALSE(in_absent.IsBound());
    EXPECT_FALSE(absent.IsLoaded());
    EXPECT_FALSE(not_in_user32.IsBound());
    EXPECT_TRUE(user32.IsLoaded()) << "a module that loaded stays loaded";
}

TEST(EntryPointTest, BindsAtTheCallAfterAFailedOneOnceTheModuleCanBeLoaded) {
    wchar_t temporary[MAX_PATH] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH, temporary), 0u);
    const std::wstring folder =
        std::wstring(temporary) + L"tovalen-late-module-" + std::to_wstring(GetCurrentProcessId());
    // The process id in the folder name keeps concurrent runs from sharing the file.
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring path = folder + L"\\late.dll";

    LazyModule late{path.c_str()};
    EntryPoint<AddOne> add_one{late, "TovalenAddOne"};
    // The library file does not exist yet, so this first call cannot load it.
    EXPECT_THROW(add_one(41), EntryPointError);
    EXPECT_FALSE(add_one.IsBound());

    ASSERT_TRUE(CopyFileW(Testing::BesideThisProgram(L"tovalen_late_module.dll").c_str(),
                          path.c_str(), TRUE));
    // The same entry point, after a failed call, now loads the copied library and binds; 41 in
    // gives 42 out.
    EXPECT_EQ(add_one(41), 42);
    EXPECT_TRUE(add_one.IsBound());
    EXPECT_TRUE(late.IsLoaded());
    EXPECT_EQ(add_one(1), 2);

    // Releases the library so that its file can be deleted, since the file of a loaded image
    // cannot be removed.
    FreeLibrary(GetModuleHandleW(path.c_str()));
    DeleteFileW(path.c_str());
    RemoveDirectoryW(folder.c_str());
}

TEST(EntryPointTest, BindsEachEntryPointAtItsOwnFirstCallFromOneSharedModule) {
    LazyModule user32{L"user32.dll"};
    EntryPoint<decltype(::CreatePopupMenu)> create_menu{user32, "CreatePopupMenu"};
    EntryPoint<decltype(::AppendMenuW)> append_item{user32, "AppendMenuW"};
    EntryPoint<decltype(::DestroyMenu)> destroy_menu{user32, "DestroyMenu"};
    EXPECT_FALSE(user32.IsLoaded());

    const HMENU menu = create_menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(create_menu.IsBound());
    EXPECT_TRUE(user32.IsLoaded());
    // The module's handle is the one the system already holds for the same library.
    EXPECT_EQ(user32.Handle("CreatePopupMenu"), GetModuleHandleW(L"user32.dll"));
    EXPECT_FALSE(append_item.IsBound());
    EXPECT_FALSE(destroy_menu.IsBound());

    EXPECT_NE(append_item(menu, MF_STRING, 100, L"Zako\u0144cz"), 0);
    wchar_t text[16] = {};
    // The text has seven characters, one of them outside ASCII, and comes back whole through the
    // wide-character call.
    EXPECT_EQ(GetMenuStringW(menu, 100, text, 16, MF_BYCOMMAND), 7);
    EXPECT_STREQ(text, L"Zako\u0144cz");
    EXPECT_NE(destroy_menu(menu), 0);
    EXPECT_TRUE(append_item.IsBound());
    EXPECT_TRUE(destroy_menu.IsBound());
}

// Entry points of their own for a window whose procedure makes the first call of
// DefWindowProcW inside CreateWindowExW, and of PostQuitMessage inside DestroyWindow.
namespace nesting {

// Kept at namespace scope so the plain callback below can reach them; these objects are used by no
// other test, so none of them is bound before this one runs.
LazyModule user32{L"user32.dll"};
EntryPoint<decltype(::RegisterClassExW)> register_class{user32, "RegisterClassExW"};
EntryPoint<decltype(::CreateWindowExW)> create_window{user32, "CreateWindowExW"};
EntryPoint<decltype(::DefWindowProcW)> default_procedure{user32, "DefWindowProcW"};
EntryPoint<decltype(::DestroyWindow)> destroy_window{user32, "DestroyWindow"};
EntryPoint<decltype(::PostQuitMessage)> post_quit{user32, "PostQuitMessage"};

bool creating = false;
bool destroying = false;
bool default_first_bound_while_creating = false;
bool quit_first_bound_while_destroying = false;

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept {
    if (message == WM_DESTROY) {
        // True only if PostQuitMessage is first called here, during DestroyWindow, before it was
        // ever bound.
        quit_first_bound_while_destroying = destroying && !post_quit.IsBound();
        post_quit(0);
        return 0;
    }
    // Any message sent while CreateWindowExW runs, before DefWindowProcW is bound, shows that its
    // first binding happens inside that call.
    if (creating && !default_procedure.IsBound()) {
        default_first_bound_while_creating = true;
    }
    return default_procedure(window, message, wparam, lparam);
}

}  // namespace nesting

TEST(EntryPointTest, BindsOneEntryPointWhileACallOfAnotherIsRunning) {
    using namespace nesting;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const WNDCLASSEXW window_class{.cbSize = sizeof(WNDCLASSEXW),
                                   .lpfnWndProc = Procedure,
                                   .hInstance = instance,
                                   .lpszClassName = L"TovalenNestingTest"};
    ASSERT_NE(register_class(&window_class), 0);

    creating = true;
    const HWND window = create_window(0, L"TovalenNestingTest", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                      nullptr, instance, nullptr);
    creating = false;
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(default_first_bound_while_creating);

    destroying = true;
    EXPECT_NE(destroy_window(window), 0);
    destroying = false;
    EXPECT_TRUE(quit_first_bound_while_destroying);
    MSG quit{};
    // The quit message posted from the window procedure is taken off the queue so that it does not
    // reach later tests on this thread.
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));

    UnregisterClassW(L"TovalenNestingTest", instance);
}

}  // namespace
}  // namespace Program
