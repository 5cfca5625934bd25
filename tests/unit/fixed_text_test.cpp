/*
 * Tests CopyToFixedBuffer, which writes text into a caller's array of a given capacity counted in
 * UTF-16 units. It keeps at most capacity − 1 units and then writes a terminator.
 */
#include "notifier/fixed_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace Program {
namespace {

// A field of 8 units that starts out filled with 'x', so that writes behind the terminator
// would show.
std::array<char16_t, 8> Copied(std::int32_t capacity, std::u16string_view text) {
    // The capacity passed in must not exceed 8, the size of this array.
    std::array<char16_t, 8> field;
    field.fill(u'x');
    CopyToFixedBuffer(field.data(), capacity, text);
    return field;
}

std::u16string Text(const std::array<char16_t, 8>& field) {
    // Reads up to the first NUL, so it relies on the copy having placed a terminator within the
    // eight units.
    return std::u16string(field.data());
}

TEST(CopyToFixedBufferTest, CopiesWhatFitsAndTerminates) {
    EXPECT_EQ(Text(Copied(8, u"abc")), u"abc");
    EXPECT_EQ(Copied(8, u"abc")[4], u'x') << "units behind the terminator stay as they were";

    const auto exact = Copied(8, u"1234567");
    EXPECT_EQ(Text(exact), u"1234567");
    EXPECT_EQ(exact[7], u'\0') << "the terminator takes the field's last unit";

    // Capacity 8 leaves room for 7 units, so 123456789 keeps 1234567 and the NUL lands at index 7.
    EXPECT_EQ(Text(Copied(8, u"123456789")), u"1234567") << "cut silently, no mark";
}

TEST(CopyToFixedBufferTest, EmptyTextAndTheSmallestFieldWriteOnlyTheTerminator) {
    const auto empty = Copied(8, u"");
    EXPECT_EQ(empty[0], u'\0');
    EXPECT_EQ(empty[1], u'x');

    // Capacity 1 has room only for the terminator, so nothing of the text is copied.
    const auto one = Copied(1, u"abc");
    EXPECT_EQ(one[0], u'\0');
    EXPECT_EQ(one[1], u'x');
}

TEST(CopyToFixedBufferTest, CountsCodeUnitsSoACutCanSplitASurrogatePair) {
    // U+1F600 is two UTF-16 units: D83D DE00.
    const auto cut = Copied(4, u"ab\U0001F600");
    EXPECT_EQ(cut[0], u'a');
    EXPECT_EQ(cut[1], u'b');
    EXPECT_EQ(cut[2], char16_t{0xD83D});
    EXPECT_EQ(cut[3], u'\0');
}

}  // namespace
}  // namespace Program
