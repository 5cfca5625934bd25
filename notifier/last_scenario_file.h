#pragma once

#include <cstdint>
#include <string>

namespace Program {

// The scenario index that the file at LastScenarioPath holds, or -1 when there is no usable
// one. Never fails.
[[nodiscard]] std::int32_t LoadLastScenario() noexcept;

// Writes the index to the file at LastScenarioPath, creating its folders. The new content
// replaces the file in one step; while another program holds the file open, it is written over
// the old in place instead. A failed save leaves the earlier file as it was; nothing is
// reported.
void SaveLastScenario(std::int32_t index) noexcept;

// The same on a path of the caller's choice.
[[nodiscard]] std::int32_t LoadLastScenarioFrom(const std::wstring& path) noexcept;
void SaveLastScenarioTo(const std::wstring& path, std::int32_t index) noexcept;

// Where a save writes the new content before it takes the file's place: beside the file, and
// one name per process, so that two instances saving at once do not meet.
[[nodiscard]] std::wstring LastScenarioStagingPath(const std::wstring& path);

}  // namespace Program
