/*
 * Tests FirstIconImage, which reads the first directory entry's image size and offset from an icon
 * file's bytes. It returns them only when that image lies wholly within the file.
 */
#include "notifier/icon_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace Program {
namespace {

// Writes little-endian and drops bytes that fall past the end, so a short file holds only part of
// a field, as the short-file cases need.
void PutInt32(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4 && at + i < file.size(); ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// A file of exactly `length` bytes whose first entry gives this size and offset, as far as
// the file is long enough to hold them.
std::vector<std::uint8_t> FileWithFirstEntry(std::size_t length, std::uint32_t size,
                                             std::uint32_t offset) {
    // Filling with 0xCD rather than zero keeps the bytes the entry does not set from reading as
    // empty fields.
    std::vector<std::uint8_t> file(length, 0xCD);
    PutInt32(file, 14, size);
    PutInt32(file, 18, offset);
    return file;
}

struct PlaceCase {
    const char* what;
    std::size_t length;
    std::uint32_t size;
    std::uint32_t offset;
    bool fits;
};

TEST(IconFileTest, TakesTheFirstImageOnlyWhenItLiesWhollyWithinTheFile) {
    // The size field fills bytes 14–17 and the offset fills 18–21, so any file under 22 bytes is
    // refused. A field with its top bit set counts as negative. The sum offset + size must be
    // checked without 32-bit wrap: 0xFFFFFFF6 + 20 wraps to 10, and 0x7FFFFFFF + 22 becomes
    // 0x80000015.
    const PlaceCase cases[] = {
        {"empty file", 0, 0, 0, false},
        {"no room for the size", 17, 0, 0, false},
        {"the size but no offset", 18, 0, 0, false},
        {"one byte short of the offset", 21, 0, 0, false},
        {"an empty image at the very end", 22, 0, 22, true},
        {"the stored files' own layout", 4286, 4264, 22, true},
        {"an image further in, ending at the end", 4286, 286, 4000, true},
        {"little-endian fields", 22 + 0x0203, 0x0203, 22, true},
        {"one byte past the end", 4286, 4265, 22, false},
        {"an offset past the end", 100, 0, 101, false},
        {"a negative size", 4286, 0xFFFFFFFF, 22, false},
        {"a negative offset", 4286, 10, 0xFFFFFFFF, false},
        {"a negative offset that a sum would hide", 4286, 20, 0xFFFFFFF6, false},
        {"the most negative offset", 4286, 0, 0x80000000, false},
        {"offset and size whose 32-bit sum wraps", 4286, 0x7FFFFFFF, 0x7FFFFFFF, false},
        {"a size whose 32-bit sum with the offset wraps", 4286, 0x7FFFFFFF, 22, false},
    };
    for (const PlaceCase& c : cases) {
        const std::vector<std::uint8_t> file = FileWithFirstEntry(c.length, c.size, c.offset);
        const std::optional<IconImagePlace> image = FirstIconImage(file);
        EXPECT_EQ(image.has_value(), c.fits) << c.what;
        // Offset and size are compared only when both the call and the case say the image fits; a
        // disagreement about fitting is already reported above.
        if (image && c.fits) {
            EXPECT_EQ(image->Offset, c.offset) << c.what;
            EXPECT_EQ(image->Size, c.size) << c.what;
        }
    }
}

}  // namespace
}  // namespace Program
