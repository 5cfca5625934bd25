#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace Program {

// An icon file built into the program whole, under its own file name.
struct EmbeddedIcon {
    std::wstring_view Name;
    std::span<const std::uint8_t> File;
};

// Every icon file built into the program; the table is generated from resources/ at build time.
[[nodiscard]] std::span<const EmbeddedIcon> EmbeddedIcons() noexcept;

// The file stored under exactly this name, case included, or nothing.
[[nodiscard]] std::optional<std::span<const std::uint8_t>> FindEmbeddedIcon(
    std::wstring_view name) noexcept;

}  // namespace Program
