#include "notifier/entry_points.h"

namespace Program {
namespace {

std::string Describe(const wchar_t* module, const char* entry_point) {
    std::string text = "cannot bind ";
    text += entry_point;
    text += " in ";
    // Module names are ASCII.
    for (const wchar_t* c = module; *c != L'\0'; ++c) {
        text += static_cast<char>(*c);
    }
    return text;
}

}  // namespace

EntryPointError::EntryPointError(const wchar_t* module, const char* entry_point)
    : std::runtime_error(Describe(module, entry_point)) {}

HMODULE LazyModule::Handle(const char* entry_point) {
    if (handle_ == nullptr) {
        // Only the system folder: a DLL of the same name beside the program is never loaded.
        handle_ = LoadLibraryExW(name_, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (handle_ == nullptr) {
            throw EntryPointError(name_, entry_point);
        }
    }
    return handle_;
}

FARPROC BindEntryPoint(LazyModule& module, const char* name) {
    const FARPROC address = GetProcAddress(module.Handle(name), name);
    if (address == nullptr) {
        throw EntryPointError(module.Name(), name);
    }
    return address;
}

}  // namespace Program
