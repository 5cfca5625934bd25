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

// Each entry point once: its module and its name, which is also its platform name.
#define TOVALEN_ENTRY_POINTS(X)         \
    X(User32, RegisterClassExW)         \
    X(User32, CreateWindowExW)          \
    X(User32, DefWindowProcW)           \
    X(User32, GetMessageW)              \
    X(User32, TranslateMessage)         \
    X(User32, DispatchMessageW)         \
    X(User32, PostQuitMessage)          \
    X(User32, DestroyWindow)            \
    X(User32, PostMessageW)             \
    X(User32, LoadIconW)                \
    X(User32, CreatePopupMenu)          \
    X(User32, AppendMenuW)              \
    X(User32, TrackPopupMenu)           \
    X(User32, DestroyMenu)              \
    X(User32, SetForegroundWindow)      \
    X(User32, GetCursorPos)             \
    X(User32, DestroyIcon)              \
    X(User32, CreateIconFromResourceEx) \
    X(Shell32, Shell_NotifyIconW)

#define TOVALEN_DECLARE_ENTRY_POINT(module, name) \
    inline EntryPoint<decltype(::name)> name{module, #name};
TOVALEN_ENTRY_POINTS(TOVALEN_DECLARE_ENTRY_POINT)
#undef TOVALEN_DECLARE_ENTRY_POINT

// Calls visit(entry_point) for each of them, in the order above.
template <typename Visitor>
void ForEachEntryPoint(Visitor&& visit) {
#define TOVALEN_VISIT_ENTRY_POINT(module, name) visit(name);
    TOVALEN_ENTRY_POINTS(TOVALEN_VISIT_ENTRY_POINT)
#undef TOVALEN_VISIT_ENTRY_POINT
}

}  // namespace Platform
}  // namespace Program
