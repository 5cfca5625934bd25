#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Program {

// Where an ICO file's first image lies in the file.
struct IconImagePlace {
    std::size_t Offset;
    std::uint32_t Size;
};

// The image of the file's first directory entry when it lies wholly within the file. Only
// that entry's image size and offset are read; the rest is left to the platform's icon
// creation. Nothing for a file too short to hold both fields.
[[nodiscard]] std::optional<IconImagePlace> FirstIconImage(
    std::span<const std::uint8_t> file) noexcept;

}  // namespace Program
