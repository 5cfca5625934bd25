#pragma once

#include <windows.h>
#include <shellapi.h>

#include <stdexcept>
#include <string>

namespace Program {

// Raised when a module cannot be loaded or lacks an entry point; names both.
class EntryPointError : public std::runtime_error {
public:
    EntryPointError(const wchar_t* module, const char* entry_point);
};

// A system module loaded by name at the first binding of one of its entry points and kept
// for the rest of the process.
class LazyModule {
public:
    explicit constexpr LazyModule(const wchar_t* name) : name_(name) {}
    LazyModule(const LazyModule&) = delete;
    LazyModule& operator=(const LazyModule&) = delete;

    [[nodiscard]] HMODULE Handle(const char* entry_point);
    [[nodiscard]] const wchar_t* Name() const noexcept { return name_; }
    [[nodiscard]] bool IsLoaded() const noexcept { return handle_ != nullptr; }

private:
    const wchar_t* name_;
    HMODULE handle_ = nullptr;
};

// Resolves an entry point of `module`, or throws EntryPointError.
[[nodiscard]] FARPROC BindEntryPoint(LazyModule& module, const char* name);

template <typename Function>
class EntryPoint;

// An entry point bound at its first call: afterwards a call costs one test of the held
// address. A failed binding leaves it unbound, so the next call tries again.
template <typename Result, typename... Args>
class EntryPoint<Result WINAPI(Args...)> {
public:
    using Pointer = Result(WINAPI*)(Args...);

    constexpr EntryPoint(LazyModule& module, const char* name) : module_(module), name_(name) {}
    EntryPoint(const EntryPoint&) = delete;
    EntryPoint& operator=(const EntryPoint&) = delete;

    Result operator()(Args... args) {
        if (address_ == nullptr) {
            // Through void (*)() so that compilers accept the cast from FARPROC.
            address_ = reinterpret_cast<Pointer>(
                reinterpret_cast<void (*)()>(BindEntryPoint(module_, name_)));
        }
        return address_(args...);
    }

    [[nodiscard]] bool IsBound() const noexcept { return address_ != nullptr; }
    [[nodiscard]] const char* Name() const noexcept { return name_; }

    // For tests: a function of their own in place of the platform's, or unbound again.
    void Substitute(Pointer replacement) noexcept { address_ = replacement; }
    void Unbind() noexcept { address_ = nullptr; }

private:
    LazyModule& module_;
    const char* name_;
    Pointer address_ = nullptr;
};

// The user-interface and shell entry points the notification area uses, and nothing else of
// their two modules. None of them is bound by a run of the command line.
namespace Platform {

inline LazyModule User32{L"user32.dll"};
inline LazyModule Shell32{L"shell32.dll"};

#define TOVALEN_ENTRY_POINT(module, name)      \
    inline EntryPoint<decltype(::name)> name { \
        module, #name                          \
    }

TOVALEN_ENTRY_POINT(User32, RegisterClassExW);
TOVALEN_ENTRY_POINT(User32, CreateWindowExW);
TOVALEN_ENTRY_POINT(User32, DefWindowProcW);
TOVALEN_ENTRY_POINT(User32, GetMessageW);
TOVALEN_ENTRY_POINT(User32, TranslateMessage);
TOVALEN_ENTRY_POINT(User32, DispatchMessageW);
TOVALEN_ENTRY_POINT(User32, PostQuitMessage);
TOVALEN_ENTRY_POINT(User32, DestroyWindow);
TOVALEN_ENTRY_POINT(User32, PostMessageW);
TOVALEN_ENTRY_POINT(User32, LoadIconW);
TOVALEN_ENTRY_POINT(User32, CreatePopupMenu);
TOVALEN_ENTRY_POINT(User32, AppendMenuW);
TOVALEN_ENTRY_POINT(User32, TrackPopupMenu);
TOVALEN_ENTRY_POINT(User32, DestroyMenu);
TOVALEN_ENTRY_POINT(User32, SetForegroundWindow);
TOVALEN_ENTRY_POINT(User32, GetCursorPos);
TOVALEN_ENTRY_POINT(User32, DestroyIcon);
TOVALEN_ENTRY_POINT(User32, CreateIconFromResourceEx);
TOVALEN_ENTRY_POINT(Shell32, Shell_NotifyIconW);

#undef TOVALEN_ENTRY_POINT

}  // namespace Platform
}  // namespace Program
