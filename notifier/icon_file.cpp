/*
 * Locates the first image of an ICO file by reading two little-endian 32-bit fields of its first
 * directory entry. It then checks that the range they name lies wholly inside the file.
 */
#include "notifier/icon_file.h"

namespace Program {
namespace {

// After the 6-byte file header, the entry holds its image size at 8 and its offset at 12, hence 14
// and 18.
constexpr std::size_t kImageSizeAt = 14;
constexpr std::size_t kImageOffsetAt = 18;

std::optional<std::int32_t> ReadInt32LittleEndian(std::span<const std::uint8_t> bytes,
                                                  std::size_t at) noexcept {
    // Needs bytes at through at + 3, so a 21-byte file is too short for the offset field at 18.
    if (bytes.size() < at + 4) {
        return std::nullopt;
    }
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[at]) |
                                static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[at + 3]) << 24;
    return static_cast<std::int32_t>(value);
}

}  // namespace

std::optional<IconImagePlace> FirstIconImage(std::span<const std::uint8_t> file) noexcept {
    const std::optional<std::int32_t> size = ReadInt32LittleEndian(file, kImageSizeAt);
    if (!size) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> offset = ReadInt32LittleEndian(file, kImageOffsetAt);
    if (!offset || *size < 0 || *offset < 0) {
        return std::nullopt;
    }
    // Offset first, then the size against what is left: no sum that could overflow.
    const auto start = static_cast<std::size_t>(*offset);
    const auto length = static_cast<std::uint32_t>(*size);
    if (start > file.size() || length > file.size() - start) {
        return std::nullopt;
    }
    return IconImagePlace{start, length};
}

}  // namespace Program
