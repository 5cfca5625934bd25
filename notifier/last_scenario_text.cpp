/*
 * Turns the bytes of the last-scenario file into a scenario index, and turns an index into the
 * text a save writes. ScenarioIndexFromFileBytes runs the chain: DetectEncoding reads any
 * byte-order mark, and DecodeLastScenarioBytes hands the remaining bytes to the strict UTF-8,
 * UTF-16 or UTF-32 decoder. TrimWhiteSpace then drops Unicode white space at both ends, and
 * ParseScenarioIndex reads the number. A failure at any step gives -1.
 */
#include "notifier/last_scenario_text.h"

#include <algorithm>
#include <initializer_list>
#include <limits>

#include "client/decimal_text.h"

namespace Program {
namespace {

enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Utf32LittleEndian, Utf32BigEndian };

// The encoding found, and how many leading bytes its mark takes; those bytes are skipped before
// decoding.
struct DetectedEncoding {
    Encoding encoding;
    std::size_t mark_length;
};

// Returns the first mark that matches, in this order. Bytes with no mark are read as UTF-8 and
// nothing is skipped.
DetectedEncoding DetectEncoding(std::span<const std::uint8_t> bytes) {
    const auto starts_with = [bytes](std::initializer_list<std::uint8_t> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
    };
    if (starts_with({0xEF, 0xBB, 0xBF})) {
        return {Encoding::Utf8, 3};
    }
    // FF FE 00 00 would also be UTF-16 with a NUL; the longer mark wins.
    if (starts_with({0xFF, 0xFE, 0x00, 0x00})) {
        return {Encoding::Utf32LittleEndian, 4};
    }
    if (starts_with({0xFF, 0xFE})) {
        return {Encoding::Utf16LittleEndian, 2};
    }
    if (starts_with({0xFE, 0xFF})) {
        return {Encoding::Utf16BigEndian, 2};
    }
    if (starts_with({0x00, 0x00, 0xFE, 0xFF})) {
        return {Encoding::Utf32BigEndian, 4};
    }
    return {Encoding::Utf8, 0};
}

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && !IsSurrogate(c);
}

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF, no cut sequences.
std::optional<std::u32string> DecodeUtf8(std::span<const std::uint8_t> bytes) {
    std::u32string text;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::uint8_t lead = bytes[at];
        std::size_t length = 1;
        char32_t code_point = lead;
        char32_t smallest = 0;
        // The lead byte fixes the sequence length, its payload bits and the smallest value that
        // length may encode. A lone continuation byte (80 to BF) or a lead byte from F8 up lands
        // in the final else.
        if (lead >= 0x80) {
            if ((lead & 0xE0) == 0xC0) {
                length = 2;
                code_point = lead & 0x1Fu;
                smallest = 0x80;
            } else if ((lead & 0xF0) == 0xE0) {
                length = 3;
                code_point = lead & 0x0Fu;
                smallest = 0x800;
            } else if ((lead & 0xF8) == 0xF0) {
                length = 4;
                code_point = lead & 0x07u;
                smallest = 0x10000;
            } else {
                return std::nullopt;
            }
        }
        // A sequence cut off by the end of the bytes fails here, before any continuation byte past
        // the end is read.
        if (bytes.size() - at < length) {
            return std::nullopt;
        }
        for (std::size_t next = 1; next < length; ++next) {
            const std::uint8_t continuation = bytes[at + next];
            if ((continuation & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code_point = (code_point << 6) | (continuation & 0x3Fu);
        }
        // Rejects overlong forms, surrogates and values above U+10FFFF. C0 80 decodes to 0, which
        // is below 0x80; ED A0 80 gives 0xD800; F4 90 80 80 gives 0x110000.
        if (code_point < smallest || !IsScalarValue(code_point)) {
            return std::nullopt;
        }
        text += code_point;
        at += length;
    }
    return text;
}

// The code unit that these bytes make in the given byte order.
char32_t ReadUnit(std::span<const std::uint8_t> unit, bool big_endian) {
    // Each step shifts the bytes read so far up by one byte. For little-endian the bytes are taken
    // from the last one, so 34 12 gives 0x1234.
    char32_t value = 0;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        const std::uint8_t byte = unit[big_endian ? i : unit.size() - 1 - i];
        value = (value << 8) | byte;
    }
    return value;
}

std::optional<std::u32string> DecodeUtf16(std::span<const std::uint8_t> bytes, bool big_endian) {
    if (bytes.size() % 2 != 0) {
        return std::nullopt;
    }
    std::u32string text;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        const char32_t unit = ReadUnit(bytes.subspan(at, 2), big_endian);
        if (!IsSurrogate(unit)) {
            text += unit;
            continue;
        }
        // A high surrogate, then a low one; anything else is a broken pair.
        if (unit >= 0xDC00 || at + 4 > bytes.size()) {
            return std::nullopt;
        }
        const char32_t low = ReadUnit(bytes.subspan(at + 2, 2), big_endian);
        if (low < 0xDC00 || low > 0xDFFF) {
            return std::nullopt;
        }
        // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
        // step of 2 skips the low unit.
        text += 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
    }
    return text;
}

std::optional<std::u32string> DecodeUtf32(std::span<const std::uint8_t> bytes, bool big_endian) {
    if (bytes.size() % 4 != 0) {
        return std::nullopt;
    }
    std::u32string text;
    for (std::size_t at = 0; at < bytes.size(); at += 4) {
        const char32_t code_point = ReadUnit(bytes.subspan(at, 4), big_endian);
        // Four bytes can hold values above U+10FFFF and surrogates; both fail here.
        if (!IsScalarValue(code_point)) {
            return std::nullopt;
        }
        text += code_point;
    }
    return text;
}

// The Unicode White_Space property, all of it.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x0009 && c <= 0x000D) || c == 0x0020 || c == 0x0085 || c == 0x00A0 ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

// The only white space a number may carry after its digits (before any NULs).
bool IsBlank(char32_t c) {
    // Trimming has already taken white space off both ends, so this only matters for blanks
    // between the digits and trailing NULs. For example, 42, CR, LF, NUL, NUL reads as 42, while
    // U+00A0 before a NUL makes the text fail.
    return c == U' ' || (c >= 0x0009 && c <= 0x000D);
}

bool IsAsciiDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}

}  // namespace

std::optional<std::u32string> DecodeLastScenarioBytes(std::span<const std::uint8_t> bytes) {
    const DetectedEncoding detected = DetectEncoding(bytes);
    const std::span<const std::uint8_t> rest = bytes.subspan(detected.mark_length);
    switch (detected.encoding) {
        case Encoding::Utf8:
            return DecodeUtf8(rest);
        case Encoding::Utf16LittleEndian:
            return DecodeUtf16(rest, false);
        case Encoding::Utf16BigEndian:
            return DecodeUtf16(rest, true);
        case Encoding::Utf32LittleEndian:
            return DecodeUtf32(rest, false);
        case Encoding::Utf32BigEndian:
            return DecodeUtf32(rest, true);
    }
    // Reached only for a value outside the enumeration.
    return std::nullopt;
}

std::u32string_view TrimWhiteSpace(std::u32string_view text) {
    while (!text.empty() && IsWhiteSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhiteSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<std::int32_t> ParseScenarioIndex(std::u32string_view text) {
    std::size_t at = 0;
    bool negative = false;
    // A lone sign with no digits fails at the no-digit check below.
    if (at < text.size() && (text[at] == U'+' || text[at] == U'-')) {
        negative = text[at] == U'-';
        ++at;
    }

    // The magnitude of the most negative value is the largest one allowed while reading.
    constexpr std::int64_t kLargestMagnitude =
        std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    const std::size_t first_digit = at;
    std::int64_t magnitude = 0;
    // The check after each digit keeps the int64 far from overflow. Leading zeros cost nothing,
    // since the magnitude stays small.
    for (; at < text.size() && IsAsciiDigit(text[at]); ++at) {
        magnitude = magnitude * 10 + static_cast<std::int64_t>(text[at] - U'0');
        if (magnitude > kLargestMagnitude) {
            return std::nullopt;
        }
    }
    if (at == first_digit) {
        return std::nullopt;
    }

    while (at < text.size() && IsBlank(text[at])) {
        ++at;
    }
    // NULs are accepted only after the blanks. A NUL before the number, or a blank after a NUL,
    // makes the text fail.
    while (at < text.size() && text[at] == U'\0') {
        ++at;
    }
    if (at != text.size()) {
        return std::nullopt;
    }

    // The magnitude may reach 2147483648 only with a minus sign. "-2147483648" gives the int32
    // minimum, while "2147483648" or "+2147483648" fails the next test.
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

std::int32_t ScenarioIndexFromFileBytes(std::span<const std::uint8_t> bytes) {
    const std::optional<std::u32string> text = DecodeLastScenarioBytes(bytes);
    if (!text) {
        return -1;
    }
    // An undecodable file and text that holds no number both come out as -1.
    return ParseScenarioIndex(TrimWhiteSpace(*text)).value_or(-1);
}

std::string LastScenarioText(std::int32_t index) {
    return DecimalText(index);
}

}  // namespace Program
