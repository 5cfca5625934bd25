#include "notifier/last_scenario_path.h"

namespace Program {

std::wstring JoinLastScenarioPath(std::wstring_view folder) {
    std::wstring path(folder);
    if (!path.empty() && path.back() != L'\\' && path.back() != L'/') {
        path += L'\\';
    }
    path += L"Tovalen\\last.txt";
    return path;
}

}  // namespace Program
