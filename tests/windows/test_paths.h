#pragma once

#include <windows.h>

#include <string>

namespace Program::Testing {

// The file of that name in the folder of the running test program, where the build puts
// tovalen.exe as well.
inline std::wstring BesideThisProgram(const wchar_t* file_name) {
    wchar_t own[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path(own, length);
    path.erase(path.find_last_of(L"\\/") + 1);
    return path + file_name;
}

}  // namespace Program::Testing
