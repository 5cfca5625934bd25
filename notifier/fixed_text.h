#pragma once

#include <cstdint>
#include <string_view>

namespace Program {

// Writes `text` into a fixed-width text field of a platform record: at most capacity - 1
// code units, then NUL. A longer text is cut without a mark, possibly between the halves of
// a surrogate pair; units behind the terminator are left as they are.
template <typename Char>
void CopyToFixedBuffer(Char* field, std::int32_t capacity, std::basic_string_view<Char> text) {
    const std::int64_t room = static_cast<std::int64_t>(capacity) - 1;
    const std::int64_t length = static_cast<std::int64_t>(text.size());
    const auto count = static_cast<std::size_t>(length < room ? length : (room > 0 ? room : 0));
    text.copy(field, count);
    field[count] = Char{0};
}

}  // namespace Program
