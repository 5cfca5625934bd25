#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Program {

// The folder that holds the program's own folder: the roaming application-data folder when
// the shell names one, else the value of APPDATA when that is set, else nothing.
[[nodiscard]] std::wstring ChooseRoamingFolder(std::optional<std::wstring> known_folder,
                                               std::optional<std::wstring> app_data);

// "<folder>\Tovalen\last.txt". An empty folder gives the relative "Tovalen\last.txt"; a
// folder that already ends in a separator gets no second one.
[[nodiscard]] std::wstring JoinLastScenarioPath(std::wstring_view folder);

}  // namespace Program
