#include <windows.h>
#include <objbase.h>

#include <string_view>
#include <vector>

#include "client/command_line.h"

// A GUI-subsystem program with a wide entry: no console in either way of use, and the
// arguments split by the platform's own rules.
int wmain(int argc, wchar_t* argv[]) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::vector<std::wstring_view> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return Program::Main(args);
}
