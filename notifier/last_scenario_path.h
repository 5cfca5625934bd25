#pragma once

#include <string>
#include <string_view>

namespace Program {

// "<folder>\Tovalen\last.txt". An empty folder gives the relative "Tovalen\last.txt"; a
// folder that already ends in a separator gets no second one.
[[nodiscard]] std::wstring JoinLastScenarioPath(std::wstring_view folder);

}  // namespace Program
