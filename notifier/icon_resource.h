#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace Program {

// A new icon made from the icon file built in under exactly this name, which the caller
// destroys; for a missing or unusable file the platform's shared stock application icon,
// which nobody destroys. Reports no failure and keeps nothing.
[[nodiscard]] HICON LoadIconResource(std::wstring_view name) noexcept;

// The same for the bytes of a whole ICO file; LoadIconResource hands it the stored file.
[[nodiscard]] HICON LoadIconFromFile(std::span<const std::uint8_t> file) noexcept;

// The platform's shared application icon, which stands in for an unusable image and is never
// destroyed by its users.
[[nodiscard]] HICON StockApplicationIcon() noexcept;

}  // namespace Program
