// Starts a Windows program with the given arguments, waits for it to end and prints its whole
// exit status, so that a test can tell the program's own status from Wine's failure to start
// or run it (Wine ends with 1 then, the same as the program's "sending failed"). A test tool
// only.
//   launcher.exe <program> [arguments...]
// Prints "started" once the program runs; when it has ended, "exit status N", then "ran S s"
// and "ended at T" (Unix time, in seconds), both from the times the system keeps of the
// program itself, so that a test can time the program without Wine's start and wind-up. On
// failure, "not started: error N" and exits with 125.
#include <windows.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace {

// One argument as the program's start-up code will split it again: quoted when it holds a
// blank or a quote or is empty, with backslashes doubled only where a quote follows them.
void AppendQuoted(std::wstring& command_line, std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        command_line += argument;
        return;
    }
    command_line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        command_line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        command_line += c;
    }
    command_line.append(2 * backslashes, L'\\');
    command_line += L'"';
}

// A time the system gave, in seconds since 1970.
double UnixSeconds(const FILETIME& time) {
    constexpr ULONGLONG kTicksPerSecond = 10'000'000;
    constexpr ULONGLONG kTicksFrom1601To1970 = 11'644'473'600ULL * kTicksPerSecond;
    const ULONGLONG ticks = (ULONGLONG{time.dwHighDateTime} << 32) | time.dwLowDateTime;
    return static_cast<double>(static_cast<LONGLONG>(ticks - kTicksFrom1601To1970)) /
           static_cast<double>(kTicksPerSecond);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 2) {
        std::printf("not started: no program named\n");
        return 125;
    }
    std::wstring command_line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            command_line += L' ';
        }
        AppendQuoted(command_line, argv[i]);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(argv[1], command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("not started: error %lu\n", GetLastError());
        return 125;
    }
    std::printf("started\n");
    std::fflush(stdout);
    CloseHandle(process.hThread);

    DWORD status = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        !GetExitCodeProcess(process.hProcess, &status)) {
        std::printf("not ended: error %lu\n", GetLastError());
        return 125;
    }
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    const bool timed = GetProcessTimes(process.hProcess, &created, &ended, &kernel, &user);
    CloseHandle(process.hProcess);
    std::printf("exit status %lu\n", status);
    if (timed) {
        std::printf("ran %.6f s\nended at %.6f\n", UnixSeconds(ended) - UnixSeconds(created),
                    UnixSeconds(ended));
    }
    return 0;
}
