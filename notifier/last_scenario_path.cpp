/*
 * Builds the path of the last-scenario file. ChooseRoamingFolder picks a base folder and prefers
 * the shell's answer over APPDATA. JoinLastScenarioPath then appends the program's folder and file
 * name.
 */
#include "notifier/last_scenario_path.h"

#include <utility>

namespace Program {

std::wstring ChooseRoamingFolder(std::optional<std::wstring> known_folder,
                                 std::optional<std::wstring> app_data) {
    if (known_folder) {
        return std::move(*known_folder);
    }
    return app_data ? std::move(*app_data) : std::wstring();
}

std::wstring JoinLastScenarioPath(std::wstring_view folder) {
    std::wstring path(folder);
    // For example, "D:\data" and "D:\data\" both become "D:\data\Tovalen\last.txt".
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') {
        path += L'\\';
    }
    path += L"Tovalen\\last.txt";
    return path;
}

}  // namespace Program
