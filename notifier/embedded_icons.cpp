#include "notifier/embedded_icons.h"

namespace Program {

std::optional<std::span<const std::uint8_t>> FindEmbeddedIcon(std::wstring_view name) noexcept {
    // Every unit compared as it is: "E.ICO" is not "e.ico", unlike a resource lookup.
    for (const EmbeddedIcon& icon : EmbeddedIcons()) {
        if (icon.Name == name) {
            return icon.File;
        }
    }
    return std::nullopt;
}

}  // namespace Program
