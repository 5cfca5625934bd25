/*
 * Builds the service's scenario message as one byte vector: the fixed header bytes, then the
 * body's opening, the index in decimal and the fixed tail.
 */
#include "client/scenario_command.h"

#include <string>
#include <string_view>

#include "client/decimal_text.h"

namespace Program {
namespace {

constexpr std::uint8_t kHeader[] = {0x68, 0x00, 0x00, 0x00, 0x00, 0x12};
constexpr std::string_view kBodyHead = R"({"Index":)";
constexpr std::string_view kBodyTail = R"(,"Performance":2,"Fan":0,"KB":-1,"PB":-1,"IsLoad":true})";

}  // namespace

std::vector<std::uint8_t> BuildScenarioCommand(std::int32_t index) {
    const std::string number = DecimalText(index);

    std::vector<std::uint8_t> message;
    // The exact total is reserved, so the inserts never reallocate.
    message.reserve(sizeof kHeader + kBodyHead.size() + number.size() + kBodyTail.size());
    message.insert(message.end(), std::begin(kHeader), std::end(kHeader));
    // For index 2 the body reads {"Index":2,"Performance":2,...}; the text is ASCII, so its chars
    // are already UTF-8 bytes.
    for (const std::string_view piece : {kBodyHead, std::string_view(number), kBodyTail}) {
        message.insert(message.end(), piece.begin(), piece.end());
    }
    return message;
}

}  // namespace Program
