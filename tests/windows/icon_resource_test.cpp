/*
 * Checks LoadIconResource and LoadIconFromFile against the icon files built into the program,
 * which EmbeddedIcons lists and FindEmbeddedIcon finds. Real icons are read back through
 * GetIconInfo and GetDIBits so their size and pixels can be compared with the stored bytes. The
 * tests rely on the icon file layout of a 6-byte header, 16-byte entries and then the images, and
 * they patch header fields to show that only the first entry's image size and offset are used.
 * IconCreationTest swaps CreateIconFromResourceEx for a recorder to see exactly what reaches it.
 * Every failure yields the shared stock application icon.
 */
#include "notifier/icon_resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "notifier/embedded_icons.h"
#include "notifier/entry_points.h"

namespace Program {
namespace {

struct Dimensions {
    LONG width;
    LONG height;
    bool operator==(const Dimensions&) const = default;
};

// A 32 x 32 image at 32 bits per pixel fills 32 * 32 * 4 = 4096 bytes, the same count as the
// stored file's colour bitmap.
struct IconPicture {
    Dimensions size;
    std::vector<std::uint8_t> pixels;  // 32 bits a pixel, bottom row first
};

// What the icon holds, read back from the platform.
IconPicture Picture(HICON icon) {
    // A size of 0 x 0 and no pixels is what comes back when the handle is not an icon or has no
    // colour bitmap, so the size checks then fail.
    IconPicture picture{{0, 0}, {}};
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) {
        ADD_FAILURE() << "not an icon";
        return picture;
    }
    // A monochrome icon has only hbmMask, and then the size stays zero.
    BITMAP bitmap{};
    if (info.hbmColor != nullptr && GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) != 0) {
        picture.size = {bitmap.bmWidth, bitmap.bmHeight};
        BITMAPINFO format{};
        // A positive biHeight asks for the rows bottom-up, the order icon files store them in, so
        // the bytes compare directly with the file.
        format.bmiHeader = {.biSize = sizeof(BITMAPINFOHEADER),
                            .biWidth = bitmap.bmWidth,
                            .biHeight = bitmap.bmHeight,
                            .biPlanes = 1,
                            .biBitCount = 32,
                            .biCompression = BI_RGB};
        // Width times height times 4 bytes, one DWORD per pixel at 32 bits, so no row padding is
        // needed.
        picture.pixels.resize(static_cast<std::size_t>(bitmap.bmWidth * bitmap.bmHeight) * 4);
        const HDC screen = GetDC(nullptr);
        GetDIBits(screen, info.hbmColor, 0, static_cast<UINT>(bitmap.bmHeight),
                  picture.pixels.data(), &format, DIB_RGB_COLORS);
        ReleaseDC(nullptr, screen);
    }
    // GetIconInfo hands back new bitmaps that the caller owns, so both are deleted whether or not
    // the colour one was read.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return picture;
}

// LoadIconW with a null instance returns a shared system icon, so repeated calls give the same
// handle the loader falls back to.
HICON StockIcon() {
    return ::LoadIconW(nullptr, IDI_APPLICATION);
}

// Gives an empty vector when no embedded file has the name.
std::vector<std::uint8_t> StoredFile(std::wstring_view name) {
    const std::optional<std::span<const std::uint8_t>> file = FindEmbeddedIcon(name);
    return file ? std::vector<std::uint8_t>(file->begin(), file->end())
                : std::vector<std::uint8_t>{};
}

// Two loads of the same name must give distinct handles, and neither may be the stock icon.
TEST(IconResourceTest, EachStoredNameGivesANewIconOfItsOwnImage) {
    for (const EmbeddedIcon& stored : EmbeddedIcons()) {
        const std::string name(stored.Name.begin(), stored.Name.end());
        const HICON first = LoadIconResource(stored.Name);
        const HICON second = LoadIconResource(stored.Name);
        ASSERT_NE(first, nullptr) << name;
        EXPECT_NE(first, StockIcon()) << name;
        EXPECT_NE(second, first) << name << ": nothing is shared or cached";

        const IconPicture picture = Picture(first);
        EXPECT_EQ(picture.size, (Dimensions{32, 32})) << name;
        // Offset 62 skips the 6-byte header, one 16-byte entry and the 40-byte BITMAPINFOHEADER,
        // so the span is the file's 32 x 32 x 4 = 4096 colour bytes.
        const std::span<const std::uint8_t> stored_pixels = stored.File.subspan(62, 4096);
        EXPECT_TRUE(std::equal(stored_pixels.begin(), stored_pixels.end(), picture.pixels.begin(),
                               picture.pixels.end()))
            << name;
        DestroyIcon(first);
        DestroyIcon(second);
    }
}

// Names must match exactly. Upper-case "E.ICO", a capitalised "B.ico", an unknown name, the empty
// view and a known-looking name with a trailing nul as its sixth character all fall back to the
// stock icon.
TEST(IconResourceTest, NamesThatNoFileHasGiveTheSharedStockIcon) {
    const HICON stock = StockIcon();
    ASSERT_NE(stock, nullptr);
    for (const std::wstring_view name :
         {std::wstring_view(L"E.ICO"), std::wstring_view(L"B.ico"), std::wstring_view(L"x.ico"),
          std::wstring_view(L""), std::wstring_view(L"q.ico\0", 6)}) {
        EXPECT_EQ(LoadIconResource(name), stock) << std::string(name.begin(), name.end());
    }
}

// Writes the low size bytes of value at offset at, least significant first, as the icon format
// stores numbers. Here size is 2 or 4, and at + size must fit inside the vector.
void PutLittleEndian(std::vector<std::uint8_t>& file, std::size_t at, std::uint32_t value,
                     std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

std::vector<std::uint8_t> Patched(std::vector<std::uint8_t> file, std::size_t at,
                                  std::uint32_t value, std::size_t size) {
    PutLittleEndian(file, at, value, size);
    return file;
}

// The image part of an opaque 16 x 16 icon file of 32 bits per pixel, to tell it from the
// stored 32 x 32 one by the size of the icon made.
std::vector<std::uint8_t> SixteenPixelImage() {
    // A 40-byte header, 1024 colour bytes and a 64-byte mask of 16 rows, each padded to 4 bytes.
    // The height is written as 32 because an icon image counts its colour rows and mask rows
    // together. Colour bytes are 0xFF and the mask is all zero, so every pixel is opaque.
    std::vector<std::uint8_t> image(40 + 16 * 16 * 4 + 16 * 4, 0);
    PutLittleEndian(image, 0, 40, 4);
    PutLittleEndian(image, 4, 16, 4);
    PutLittleEndian(image, 8, 32, 4);
    PutLittleEndian(image, 12, 1, 2);
    PutLittleEndian(image, 14, 32, 2);
    std::fill(image.begin() + 40, image.begin() + 40 + 16 * 16 * 4, std::uint8_t{0xFF});
    return image;
}

// A file of two images, each entry pointing at its own one.
std::vector<std::uint8_t> TwoImageFile(const std::vector<std::uint8_t>& first,
                                       const std::vector<std::uint8_t>& second) {
    // 38 bytes: the 6-byte header and two 16-byte entries, followed by the images in order.
    const std::size_t images_at = 6 + 2 * 16;
    std::vector<std::uint8_t> file(images_at, 0);
    // Type 1 goes at offset 2 and a count of 2 at offset 4; the reserved word and the entries'
    // size, colour and plane fields stay zero.
    PutLittleEndian(file, 2, 1, 2);
    PutLittleEndian(file, 4, 2, 2);
    std::size_t at = images_at;
    for (std::size_t entry = 0; entry < 2; ++entry) {
        const std::vector<std::uint8_t>& image = entry == 0 ? first : second;
        // Each entry gets its image size at +8 and its image offset at +12. Entry 0 points at 38,
        // and entry 1 at 38 plus the first image's size.
        PutLittleEndian(file, 6 + entry * 16 + 8, static_cast<std::uint32_t>(image.size()), 4);
        PutLittleEndian(file, 6 + entry * 16 + 12, static_cast<std::uint32_t>(at), 4);
        file.insert(file.end(), image.begin(), image.end());
        at += image.size();
    }
    return file;
}

struct FileCase {
    const char* what;
    std::vector<std::uint8_t> file;
    Dimensions expected;
};

TEST(IconResourceTest, OnlyTheFirstEntrysImageMatters) {
    const std::vector<std::uint8_t> stored = StoredFile(L"b.ico");
    // Byte 22 is where the single image of a one-entry file starts, so this is the stored image
    // without its header and entry.
    const std::vector<std::uint8_t> stored_image(stored.begin() + 22, stored.end());
    const std::vector<std::uint8_t> small_image = SixteenPixelImage();

    // Each patch changes a field the loader does not read: the reserved word at 0, the type at 2,
    // the count at 4, the entry's width and height bytes at 6 and 7 (0x1010 claims 16 x 16), and
    // the planes and bit count at 10 and 12. All still make a 32 x 32 icon. The two-image files
    // get whichever image the first entry points at.
    const FileCase cases[] = {
        {"reserved word 7", Patched(stored, 0, 7, 2), {32, 32}},
        {"type 2, a cursor file", Patched(stored, 2, 2, 2), {32, 32}},
        {"no images counted", Patched(stored, 4, 0, 2), {32, 32}},
        {"an entry that claims 16 x 16", Patched(stored, 6, 0x1010, 2), {32, 32}},
        {"an entry that claims 8 bits and no planes", Patched(stored, 10, 0x00080000, 4), {32, 32}},
        {"32 x 32 first, 16 x 16 second", TwoImageFile(stored_image, small_image), {32, 32}},
        {"16 x 16 first, 32 x 32 second", TwoImageFile(small_image, stored_image), {16, 16}},
    };
    for (const FileCase& c : cases) {
        const HICON icon = LoadIconFromFile(c.file);
        ASSERT_NE(icon, StockIcon()) << c.what;
        EXPECT_EQ(Picture(icon).size, c.expected) << c.what;
        DestroyIcon(icon);
    }
}

TEST(IconResourceTest, AnImageThePlatformRejectsGivesTheStockIcon) {
    std::vector<std::uint8_t> no_image_header = StoredFile(L"e.ico");
    // Bytes 22 to 62 are the image's BITMAPINFOHEADER. Zeroing them leaves the offsets valid but
    // the image unusable, and the result must be the stock icon.
    std::fill(no_image_header.begin() + 22, no_image_header.begin() + 62, std::uint8_t{0});
    EXPECT_EQ(LoadIconFromFile(no_image_header), StockIcon());
}

// What reached the creation call, with a handle of the test's choice given back.
struct CreationCall {
    std::vector<std::uint8_t> bits;
    DWORD size;
    BOOL icon;
    DWORD version;
    int width;
    int height;
    UINT flags;
};
// These are globals because the substitute is a plain function pointer that cannot capture
// anything; SetUp resets both before each test.
std::vector<CreationCall> creation_calls;
HICON creation_result = nullptr;

HICON WINAPI RecordCreation(PBYTE bits, DWORD size, BOOL icon, DWORD version, int width, int height,
                            UINT flags) {
    creation_calls.push_back(
        {std::vector<std::uint8_t>(bits, bits + size), size, icon, version, width, height, flags});
    return creation_result;
}

class IconCreationTest : public ::testing::Test {
protected:
    void SetUp() override {
        creation_calls.clear();
        // Any non-null value works here; the tests only check that it is passed back unchanged.
        creation_result = reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x5A5A0));
        // CreateIconFromResourceEx goes to RecordCreation until TearDown unbinds it, so no real
        // icon is made.
        Platform::CreateIconFromResourceEx.Substitute(RecordCreation);
    }
    void TearDown() override { Platform::CreateIconFromResourceEx.Unbind(); }
};

TEST_F(IconCreationTest, GetsTheStoredImageAsAnIconAtItsOwnSize) {
    EXPECT_EQ(LoadIconResource(L"s.ico"), creation_result);
    ASSERT_EQ(creation_calls.size(), 1u);
    const CreationCall& call = creation_calls.front();
    const std::vector<std::uint8_t> stored = StoredFile(L"s.ico");
    // Only the image, from byte 22 on, is handed over: 40 header bytes + 4096 colour bytes + 128
    // mask bytes (32 rows of 4) = 4264. The icon flag is TRUE, width and height are 0 so the
    // image's own size is used, and no flags are set.
    EXPECT_EQ(call.bits, std::vector<std::uint8_t>(stored.begin() + 22, stored.end()));
    EXPECT_EQ(call.size, 4264u);
    EXPECT_EQ(call.icon, 1);
    EXPECT_EQ(call.version, 0x00030000u);
    EXPECT_EQ(call.width, 0);
    EXPECT_EQ(call.height, 0);
    EXPECT_EQ(call.flags, 0u);
}

TEST_F(IconCreationTest, AZeroHandleGivesTheStockIcon) {
    // A null from the creation call is replaced by the stock icon after exactly one attempt.
    creation_result = nullptr;
    EXPECT_EQ(LoadIconResource(L"q.ico"), StockIcon());
    EXPECT_EQ(creation_calls.size(), 1u);
}

TEST_F(IconCreationTest, FilesWhoseImageLiesOutsideThemAreNeverOffered) {
    const std::vector<std::uint8_t> stored = StoredFile(L"b.ico");
    const auto cut = [&](std::size_t length) {
        return std::vector<std::uint8_t>(stored.begin(), stored.begin() + length);
    };
    // Each file fails the range check before any creation call. Fewer than 22 bytes cannot hold
    // the first entry's size and offset, and the cut file ends one byte before its image does.
    // 0xFFFFFFFF and 0xFFFFFFF0 are negative as signed 32-bit values, and the last offset lies
    // past the file's end.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"too short for the image offset", cut(21)},
        {"one byte short of its image", cut(stored.size() - 1)},
        {"a negative image size", Patched(stored, 14, 0xFFFFFFFF, 4)},
        {"a negative image offset", Patched(stored, 18, 0xFFFFFFF0, 4)},
        {"an image offset past the end", Patched(stored, 18, 4287, 4)},
    };
    for (const auto& [what, file] : cases) {
        EXPECT_EQ(LoadIconFromFile(file), StockIcon()) << what;
    }
    EXPECT_TRUE(creation_calls.empty());
}

}  // namespace
}  // namespace Program
