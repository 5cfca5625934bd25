/*
 * Tests how the last scenario's file is read and written. ScenarioIndexFromFileBytes takes raw
 * file bytes and picks UTF-8, UTF-16 or UTF-32 from a leading byte-order mark, using UTF-8 when
 * there is none. It then reads one signed decimal int32, with white space and NULs allowed where
 * the cases below require. Content that fails is expected as -1, which the text -1 also gives, so
 * the result alone does not tell the two apart. DecodeLastScenarioBytes and TrimWhiteSpace are
 * tested on their own, and LastScenarioText must write text that reads back as the same index.
 */
#include "notifier/last_scenario_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <span>
#include <string>

namespace Program {
namespace {

using namespace std::string_literals;

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kUtf16LittleMark = "\xFF\xFE";
const std::string kUtf16BigMark = "\xFE\xFF";
// The s suffix keeps the NULs inside these literals; without it the UTF-32 marks would end at
// their first zero byte.
const std::string kUtf32LittleMark = "\xFF\xFE\0\0"s;
// The UTF-32 little-endian mark begins with the UTF-16 one, so the cases expect a file starting FF
// FE 00 00 to be taken as UTF-32.
const std::string kUtf32BigMark = "\0\0\xFE\xFF"s;

// ASCII text widened to code units of `width` bytes, little-endian unless `big`.
std::string Widen(const std::string& ascii, std::size_t width, bool big) {
    // Each character becomes one unit with its byte at the low end: Widen("4", 2, false) gives 34
    // 00, and with big set it gives 00 34.
    std::string bytes;
    for (const char c : ascii) {
        std::string unit(width, '\0');
        unit[big ? width - 1 : 0] = c;
        bytes += unit;
    }
    return bytes;
}

std::span<const std::uint8_t> AsBytes(const std::string& bytes) {
    // A view into the string's own storage, valid only while that string lives. GetParam() returns
    // a reference to the stored case, so the view outlasts the call.
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

struct FileCase {
    std::string bytes;
    std::int32_t index;
};

// Readable case names in test listings and failures.
void PrintTo(const FileCase& file_case, std::ostream* out) {
    // Writes each byte as two hex digits, so "2\r\n" prints as 32 0D 0A -> 2. gtest finds this
    // overload because it sits in FileCase's namespace.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char byte : file_case.bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out << kDigits[value >> 4] << kDigits[value & 0x0F] << ' ';
    }
    *out << "-> " << file_case.index;
}

class FileContentTest : public testing::TestWithParam<FileCase> {};

TEST_P(FileContentTest, ReadsAsTheExpectedIndex) {
    EXPECT_EQ(ScenarioIndexFromFileBytes(AsBytes(GetParam().bytes)), GetParam().index);
}

// A file holding only a mark decodes to empty text and gives -1. The big-endian unit 30 00 is
// U+3000, which is trimmed like any other space.
INSTANTIATE_TEST_SUITE_P(
    MarksChooseTheEncoding, FileContentTest,
    testing::Values(FileCase{kUtf8Mark + "1", 1},
                    FileCase{kUtf16LittleMark + Widen("4", 2, false), 4},
                    // UTF-16 without its mark reads as UTF-8: a 4 and a NUL.
                    FileCase{Widen("4", 2, false), 4},
                    FileCase{kUtf16LittleMark + Widen(" -2\r\n", 2, false), -2},
                    FileCase{kUtf16BigMark + Widen("2", 2, true), 2},
                    FileCase{kUtf16BigMark + "\x30\x00"s + Widen("2", 2, true), 2},  // U+3000
                    FileCase{kUtf32LittleMark + Widen("4", 4, false), 4},
                    FileCase{kUtf32BigMark + Widen("+1\t", 4, true), 1},
                    // A second mark is U+FEFF, which is text, not white space.
                    FileCase{kUtf8Mark + kUtf8Mark + "1", -1}, FileCase{kUtf8Mark, -1},
                    FileCase{kUtf16LittleMark, -1}, FileCase{kUtf16BigMark, -1},
                    FileCase{kUtf32LittleMark, -1}, FileCase{kUtf32BigMark, -1}));

// Bytes that the chosen encoding does not allow never make a number, wherever they stand.
INSTANTIATE_TEST_SUITE_P(
    InvalidBytes, FileContentTest,
    testing::Values(FileCase{"2\xFF", -1}, FileCase{"2 \x80", -1},
                    FileCase{"\xC0\xB2", -1},                          // overlong '2'
                    FileCase{"\xE0\x80\xB2", -1},                      // overlong '2', three bytes
                    FileCase{"2\xED\xA0\x80", -1},                     // a surrogate
                    FileCase{"2\xF4\x90\x80\x80", -1},                 // above U+10FFFF
                    FileCase{"2\xC2", -1}, FileCase{"2\xE2\x80", -1},  // cut short
                    FileCase{kUtf16LittleMark + "2\0\0"s, -1},         // odd length
                    FileCase{kUtf16LittleMark + "2\0\0\xD8"s, -1},     // high surrogate, then end
                    FileCase{kUtf16LittleMark + "2\0\0\xDC"s, -1},     // lone low surrogate
                    FileCase{kUtf16BigMark + "\xD8\x00\0002"s, -1},    // high, then no low
                    FileCase{kUtf32LittleMark + "2\0\0\0\0"s, -1},     // not whole units
                    FileCase{kUtf32LittleMark + "2\0\0\0\0\0\x11\0"s, -1},  // above U+10FFFF
                    FileCase{kUtf32BigMark + "\0\0\xD8\0"s, -1}));          // a surrogate

// NULs may follow the number, even after ASCII blanks, and may sit under outer white space, as in
// 2\0 \n. Yet 2\0 \0, 2\0002 and a leading NUL all fail. U+00A0 and U+0085 are dropped only at the
// outer ends, so in 2\xC2\xA0\0 the final NUL keeps the space inside, where it fails.
INSTANTIATE_TEST_SUITE_P(
    WhiteSpaceAndNuls, FileContentTest,
    testing::Values(FileCase{"2", 2}, FileCase{"2\r\n", 2}, FileCase{" \t2 \t", 2},
                    FileCase{"\xC2\xA0"
                             "2\xC2\xA0",
                             2},
                    FileCase{"\xE2\x80\xA8"
                             "2\xC2\x85",
                             2},
                    FileCase{" +2", 2}, FileCase{"2\0"s, 2}, FileCase{"2\0\0\0"s, 2},
                    FileCase{"2 \0\0"s, 2}, FileCase{"2\t\v\f\r\n\0"s, 2}, FileCase{"2\0 \n"s, 2},
                    FileCase{"2\0 \0"s, -1}, FileCase{"2\0002"s, -1}, FileCase{"\0002"s, -1},
                    FileCase{"\0"s, -1},
                    // Trimmed at the very end, but not among the blanks a number may carry.
                    FileCase{"2\xC2\xA0\0"s, -1}, FileCase{"2\xC2\x85\0"s, -1}, FileCase{"", -1},
                    FileCase{" ", -1}, FileCase{"\r\n", -1}));

// Leading zeros never count toward the limit: 200 zeros before a 4 read as 4, and
// -00000000002147483648 reaches the minimum. The range is exactly that of int32, and one past
// either end gives -1.
INSTANTIATE_TEST_SUITE_P(
    SignsZerosAndRange, FileContentTest,
    testing::Values(FileCase{"+4", 4}, FileCase{"-0", 0}, FileCase{"+0", 0}, FileCase{"007", 7},
                    FileCase{"-007", -7}, FileCase{"3", 3}, FileCase{"-1", -1},
                    FileCase{"2147483647", 2147483647}, FileCase{"2147483648", -1},
                    FileCase{"-2147483648", std::numeric_limits<std::int32_t>::min()},
                    FileCase{"-2147483649", -1}, FileCase{"99999999999", -1},
                    FileCase{"-99999999999999999999999", -1},
                    FileCase{"4294967298", -1},  // would wrap round to 2
                    FileCase{"-00000000002147483648", std::numeric_limits<std::int32_t>::min()},
                    FileCase{std::string(200, '0') + "4", 4}));

// Only ASCII digits, with at most one sign placed directly before them, make a number. Separators,
// exponents, hex prefixes and digits or minus signs from other scripts all give -1.
INSTANTIATE_TEST_SUITE_P(
    NotANumber, FileContentTest,
    testing::Values(FileCase{"2.0", -1}, FileCase{"1,000", -1}, FileCase{"1 000", -1},
                    FileCase{"0x2", -1}, FileCase{"two", -1}, FileCase{"2e0", -1},
                    FileCase{"(2)", -1}, FileCase{"$2", -1}, FileCase{"2-", -1},
                    FileCase{"- 2", -1}, FileCase{"+ 2", -1}, FileCase{"+-2", -1},
                    FileCase{"--2", -1}, FileCase{"++2", -1}, FileCase{"+", -1}, FileCase{"-", -1},
                    FileCase{"\xEF\xBC\x92", -1},  // full-width digit two
                    FileCase{"\xD9\xA2", -1},      // Arabic-Indic digit two
                    FileCase{"\xE2\x88\x92"
                             "2",
                             -1},                     // minus sign U+2212
                    FileCase{"2\xE2\x80\x8B", -1}));  // zero-width space U+200B

TEST(DecodeLastScenarioBytesTest, GivesTheSameCodePointsInEveryEncoding) {
    // '2', U+00E9, U+3000 and U+1F600, which takes a surrogate pair in UTF-16.
    const std::u32string expected = U"2\u00E9\u3000\U0001F600";
    // All six byte strings spell the same four code points, so decoding must drop the mark, undo
    // the byte order and join surrogate pairs. U+1F600 is D83D DE00 in UTF-16 and 0001F600 in
    // UTF-32.
    for (const std::string& bytes :
         {"2\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80"s,
          kUtf8Mark + "2\xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80",
          kUtf16LittleMark + "2\0\xE9\0\0\x30\x3D\xD8\x00\xDE"s,
          kUtf16BigMark + "\0002\0\xE9\x30\0\xD8\x3D\xDE\x00"s,
          kUtf32LittleMark + "2\0\0\0\xE9\0\0\0\0\x30\0\0\0\xF6\x01\0"s,
          kUtf32BigMark + "\0\0\0002\0\0\0\xE9\0\0\x30\0\0\x01\xF6\0"s}) {
        EXPECT_EQ(DecodeLastScenarioBytes(AsBytes(bytes)), expected) << bytes.size() << " bytes";
    }
}

TEST(TrimWhiteSpaceTest, RemovesEveryWhiteSpaceCharacterFromBothEnds) {
    for (const char32_t space :
         {U'\t',     U'\n',     U'\v',     U'\f',     U'\r',     U' ',      U'\u0085',
          U'\u00A0', U'\u1680', U'\u2000', U'\u2001', U'\u2002', U'\u2003', U'\u2004',
          U'\u2005', U'\u2006', U'\u2007', U'\u2008', U'\u2009', U'\u200A', U'\u2028',
          U'\u2029', U'\u202F', U'\u205F', U'\u3000'}) {
        // Two copies in front and one behind check that trimming removes a run at each end, not
        // just one character.
        const std::u32string text = std::u32string(2, space) + U"4" + space;
        EXPECT_EQ(TrimWhiteSpace(text), U"4") << "U+" << std::hex << std::uint32_t{space};
    }
}

TEST(TrimWhiteSpaceTest, KeepsWhatOnlyLooksLikeSpace) {
    // Former or look-alike spaces, separators below U+0020, NUL and the byte-order mark.
    for (const char32_t other :
         {U'\0', U'\x1C', U'\x1F', U'\u180E', U'\u200B', U'\u2060', U'\uFEFF', U'\u3164'}) {
        // The parentheses stop char32_t + const char32_t* from being pointer arithmetic. The text
        // must come back whole, so the ends and the inner blanks all stay.
        const std::u32string text = other + (U" 4 " + std::u32string(1, other));
        EXPECT_EQ(TrimWhiteSpace(text), text) << "U+" << std::hex << std::uint32_t{other};
    }
}

TEST(LastScenarioTextTest, IsThePlainDecimalNumber) {
    EXPECT_EQ(LastScenarioText(4), "4");
    EXPECT_EQ(LastScenarioText(0), "0");
    EXPECT_EQ(LastScenarioText(-1), "-1");
    EXPECT_EQ(LastScenarioText(std::numeric_limits<std::int32_t>::min()), "-2147483648");
    EXPECT_EQ(LastScenarioText(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

TEST(LastScenarioTextTest, ReadsBackAsTheSameIndex) {
    for (const std::int32_t index :
         {1, 2, 4, 0, -1, 10, -40, std::numeric_limits<std::int32_t>::min(),
          std::numeric_limits<std::int32_t>::max()}) {
        // LastScenarioText writes no byte-order mark, so the reader takes its output as UTF-8. The
        // loop covers both int32 limits and -1.
        EXPECT_EQ(ScenarioIndexFromFileBytes(AsBytes(LastScenarioText(index))), index);
    }
}

}  // namespace
}  // namespace Program
