#include "client/scenario_argument.h"

#include <array>

namespace Program {
namespace {

struct AcceptedWord {
    std::wstring_view word;
    std::int32_t index;
};

constexpr std::array<AcceptedWord, 10> kAcceptedWords{{
    {L"extreme", 1},
    {L"e", 1},
    {L"1", 1},
    {L"balanced", 2},
    {L"b", 2},
    {L"2", 2},
    {L"silent", 4},
    {L"eco", 4},
    {L"s", 4},
    {L"4", 4},
}};

constexpr std::size_t kLongestWord = 8;

}  // namespace

std::int32_t ParseScenarioArgument(std::wstring_view argument) noexcept {
    const std::size_t start = argument.find_first_not_of(L"-/");
    if (start == std::wstring_view::npos) {
        return -1;
    }
    const std::wstring_view rest = argument.substr(start);
    if (rest.size() > kLongestWord) {
        return -1;
    }

    // Case folding by hand, ASCII only: no locale can then make a Turkish dotted I or a
    // Kelvin sign into one of the words.
    std::array<wchar_t, kLongestWord> folded{};
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const wchar_t c = rest[i];
        if (c > 0x7F) {
            return -1;
        }
        folded[i] = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
    }

    const std::wstring_view candidate(folded.data(), rest.size());
    for (const AcceptedWord& accepted : kAcceptedWords) {
        if (candidate == accepted.word) {
            return accepted.index;
        }
    }
    return -1;
}

}  // namespace Program
