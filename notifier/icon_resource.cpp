#include "notifier/icon_resource.h"

#include <optional>
#include <vector>

#include "notifier/embedded_icons.h"
#include "notifier/entry_points.h"
#include "notifier/icon_file.h"

namespace Program {
namespace {

constexpr DWORD kIconFormatVersion = 0x00030000;

}  // namespace

HICON StockApplicationIcon() noexcept {
    try {
        return Platform::LoadIconW(nullptr, IDI_APPLICATION);
    } catch (...) {
        // Not even user32 to be had: no icon at all, which nobody destroys.
        return nullptr;
    }
}

HICON LoadIconFromFile(std::span<const std::uint8_t> file) noexcept {
    HICON icon = nullptr;
    try {
        // A buffer of the file's own, writable as the creation call's parameter wants.
        std::vector<std::uint8_t> buffer(file.begin(), file.end());
        if (const std::optional<IconImagePlace> image = FirstIconImage(buffer)) {
            // Width and height 0 without LR_DEFAULTSIZE: the image's own size. Flags 0: a new,
            // unshared icon in the image's own colours.
            icon = Platform::CreateIconFromResourceEx(buffer.data() + image->Offset, image->Size,
                                                      TRUE, kIconFormatVersion, 0, 0, 0);
        }
    } catch (...) {
        // A failed allocation or binding means the same as an unusable file.
    }
    return icon != nullptr ? icon : StockApplicationIcon();
}

HICON LoadIconResource(std::wstring_view name) noexcept {
    const std::optional<std::span<const std::uint8_t>> stored = FindEmbeddedIcon(name);
    return stored ? LoadIconFromFile(*stored) : StockApplicationIcon();
}

}  // namespace Program
