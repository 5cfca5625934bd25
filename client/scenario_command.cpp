#include "client/scenario_command.h"

#include <charconv>
#include <string_view>

namespace Program {
namespace {

constexpr std::uint8_t kHeader[] = {0x68, 0x00, 0x00, 0x00, 0x00, 0x12};
constexpr std::string_view kBodyHead = R"({"Index":)";
constexpr std::string_view kBodyTail = R"(,"Performance":2,"Fan":0,"KB":-1,"PB":-1,"IsLoad":true})";

}  // namespace

std::vector<std::uint8_t> BuildScenarioCommand(std::int32_t index) {
    // to_chars ignores the locale, so the digits are plain ASCII on every machine.
    char digits[16];
    const auto converted = std::to_chars(digits, digits + sizeof digits, index);
    const std::string_view number(digits, static_cast<std::size_t>(converted.ptr - digits));

    std::vector<std::uint8_t> message;
    message.reserve(sizeof kHeader + kBodyHead.size() + number.size() + kBodyTail.size());
    message.insert(message.end(), std::begin(kHeader), std::end(kHeader));
    for (const std::string_view piece : {kBodyHead, number, kBodyTail}) {
        message.insert(message.end(), piece.begin(), piece.end());
    }
    return message;
}

}  // namespace Program
