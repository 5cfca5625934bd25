/*
 * Checks the icons built into the program against the files in the resources folder and against
 * the one image layout the program and the platform read. EmbeddedIcons gives four entries in a
 * fixed order, each a name and a span over its bytes. FindEmbeddedIcon must return that same span
 * for an exact name and nothing for any other name. FirstIconImage from icon_file.h locates the
 * image inside each file. TOVALEN_RESOURCES_DIR must be defined at build time so the tests can
 * reach the files on disk.
 */
#include "notifier/embedded_icons.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "notifier/icon_file.h"

namespace Program {
namespace {

// Order matters: the first test pairs these names with EmbeddedIcons() by position, so a reordered
// table fails even when every file is present.
constexpr std::wstring_view kNames[] = {L"e.ico", L"b.ico", L"s.ico", L"q.ico"};
constexpr std::size_t kFileLength = 4286;
constexpr std::size_t kPixelsAt = 62;
// Colour pixels take 32 × 32 × 4 = 4096 bytes from offset 62, so the mask starts at 4158 and fills
// the last 4286 − 4158 = 128 bytes of the file.
constexpr std::size_t kMaskAt = kPixelsAt + 32 * 32 * 4;

std::vector<std::uint8_t> ReadResourceFile(std::wstring_view name) {
    const std::string path =
        std::string(TOVALEN_RESOURCES_DIR) + "/" + std::string(name.begin(), name.end());
    std::ifstream in(path, std::ios::binary);
    // A missing file is reported with its path but does not stop the test; the empty vector that
    // results then fails the byte comparison.
    EXPECT_TRUE(in.good()) << path;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Copies the span into a vector so EXPECT_EQ can compare and print the contents; std::span has no
// equality operator.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> file) {
    return {file.begin(), file.end()};
}

TEST(EmbeddedIconsTest, HoldTheFourFilesOfResourcesByteForByte) {
    const std::span<const EmbeddedIcon> icons = EmbeddedIcons();
    ASSERT_EQ(icons.size(), std::size(kNames));
    for (std::size_t i = 0; i < icons.size(); ++i) {
        EXPECT_EQ(icons[i].Name, kNames[i]);
        EXPECT_EQ(Bytes(icons[i].File), ReadResourceFile(kNames[i])) << i;
    }
}

TEST(EmbeddedIconsTest, AreFoundByTheirExactNameOnly) {
    for (const EmbeddedIcon& icon : EmbeddedIcons()) {
        const std::optional<std::span<const std::uint8_t>> found = FindEmbeddedIcon(icon.Name);
        ASSERT_TRUE(found.has_value());
        // The test compares the same address and length, not equal bytes, so the lookup must hand
        // back the embedded array itself.
        EXPECT_EQ(found->data(), icon.File.data());
        EXPECT_EQ(found->size(), icon.File.size());
    }
    // Case variants, blanks, prefixes, other extensions and a trailing NUL all miss, so the lookup
    // compares whole wide strings, length included. The NUL case needs the explicit length 6,
    // because the literal alone would end at the NUL.
    const std::wstring_view others[] = {
        L"E.ICO", L"E.ico",  L"b.ICO",  L"s.icO", L"",       L"e",
        L"e.ic",  L"e.ico ", L" e.ico", L"x.ico", L"e.icon", std::wstring_view(L"e.ico\0", 6),
    };
    for (const std::wstring_view name : others) {
        EXPECT_FALSE(FindEmbeddedIcon(name).has_value()) << std::string(name.begin(), name.end());
    }
}

// Directory, entry and image header as the program and the platform read them; the four
// files differ only in their colour pixels.
TEST(EmbeddedIconsTest, EachHoldsOne32By32ImageWithAlphaAndAnEmptyMask) {
    struct Field {
        std::size_t at;
        std::size_t size;
        std::uint32_t value;
    };
    // Each row reads `size` bytes at `at` as a little-endian number and expects `value`. The rows
    // at 14 and 18 are the first entry's size and offset, the same places icon_file_test writes.
    // Together they give 22 + 4264 = 4286, the whole file.
    const Field layout[] = {
        {0, 2, 0},   {2, 2, 1},   {4, 2, 1},   {6, 1, 32},    {7, 1, 32},  {8, 1, 0},
        {9, 1, 0},   {10, 2, 1},  {12, 2, 32}, {14, 4, 4264}, {18, 4, 22}, {22, 4, 40},
        {26, 4, 32}, {30, 4, 64}, {34, 2, 1},  {36, 2, 32},   {38, 4, 0},  {42, 4, 0},
        {46, 4, 0},  {50, 4, 0},  {54, 4, 0},  {58, 4, 0},
    };
    std::vector<std::vector<std::uint8_t>> pixels;
    for (const EmbeddedIcon& icon : EmbeddedIcons()) {
        const std::string name(icon.Name.begin(), icon.Name.end());
        const std::span<const std::uint8_t> file = icon.File;
        ASSERT_EQ(file.size(), kFileLength) << name;
        for (const Field& field : layout) {
            std::uint32_t value = 0;
            for (std::size_t i = 0; i < field.size; ++i) {
                // Little-endian assembly: bytes A8 10 00 00 at offset 14 give 0x10A8 = 4264.
                value |= static_cast<std::uint32_t>(file[field.at + i]) << (8 * i);
            }
            EXPECT_EQ(value, field.value) << name << " at offset " << field.at;
        }
        const std::optional<IconImagePlace> image = FirstIconImage(file);
        ASSERT_TRUE(image.has_value()) << name;
        // The image must end exactly at the end of the file, with no trailing bytes.
        EXPECT_EQ(image->Offset + image->Size, file.size()) << name;
        EXPECT_TRUE(std::all_of(file.begin() + kMaskAt, file.end(), [](std::uint8_t b) {
            return b == 0;
        })) << name;

        // With an empty mask the alpha bytes must do the work: clear corners, a solid middle.
        const auto alpha = [&](std::size_t x, std::size_t y) {
            // Byte 3 of each four-byte pixel is alpha. The centre pixel (16, 16) sits at 62 + (16
            // × 32 + 16) × 4 + 3 = 2177.
            return file[kPixelsAt + (y * 32 + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(0, 0), 0) << name;
        EXPECT_EQ(alpha(31, 31), 0) << name;
        EXPECT_EQ(alpha(16, 16), 255) << name;
        pixels.emplace_back(file.begin() + kPixelsAt, file.begin() + kMaskAt);
    }
    // Every pair is compared, six pairs for four icons, so two files with the same picture fail
    // even if their names differ.
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (std::size_t j = i + 1; j < pixels.size(); ++j) {
            EXPECT_NE(pixels[i], pixels[j]) << i << " and " << j << " share their picture";
        }
    }
}

}  // namespace
}  // namespace Program
