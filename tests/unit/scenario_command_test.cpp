/*
 * Checks the bytes BuildScenarioCommand produces for a scenario index: a fixed six-byte header
 * followed by a compact JSON object in which only the Index value varies. One test pins the whole
 * message for index 2. A parameterised test runs the index through zero, negatives and both ends
 * of the 32-bit range.
 */
#include "client/scenario_command.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

namespace Program {
namespace {

const std::vector<std::uint8_t> kHeader{0x68, 0x00, 0x00, 0x00, 0x00, 0x12};

// Returns everything after the six header bytes, so it expects a message at least that long.
std::string Body(const std::vector<std::uint8_t>& message) {
    return std::string(message.begin() + 6, message.end());
}

TEST(ScenarioCommandTest, IndexTwoIsTheSeventyOneBytesTheServiceExpects) {
    std::vector<std::uint8_t> expected = kHeader;
    const std::string body = R"({"Index":2,"Performance":2,"Fan":0,"KB":-1,"PB":-1,"IsLoad":true})";
    expected.insert(expected.end(), body.begin(), body.end());

    const std::vector<std::uint8_t> message = BuildScenarioCommand(2);
    // Six header bytes plus the 65-byte body give 71; for INT32_MIN the body grows to 75 bytes
    // behind the same header.
    EXPECT_EQ(message.size(), 71u);
    EXPECT_EQ(message, expected);
}

struct IndexCase {
    std::int32_t index;
    const char* digits;
};

// Lets googletest name each failing case by its index and expected digits instead of printing raw
// bytes.
void PrintTo(const IndexCase& index_case, std::ostream* out) {
    *out << "index " << index_case.index << " -> \"" << index_case.digits << '"';
}

class ScenarioCommandIndexTest : public testing::TestWithParam<IndexCase> {};

// The index is written in full, signed, without padding; the header never changes with the
// body's length.
TEST_P(ScenarioCommandIndexTest, WritesTheIndexInDecimalBehindAFixedHeader) {
    const std::vector<std::uint8_t> message = BuildScenarioCommand(GetParam().index);
    EXPECT_EQ(std::vector<std::uint8_t>(message.begin(), message.begin() + 6), kHeader);
    EXPECT_EQ(Body(message), std::string(R"({"Index":)") + GetParam().digits +
                                 R"(,"Performance":2,"Fan":0,"KB":-1,"PB":-1,"IsLoad":true})");
}

INSTANTIATE_TEST_SUITE_P(Indices, ScenarioCommandIndexTest,
                         testing::Values(IndexCase{1, "1"}, IndexCase{4, "4"}, IndexCase{0, "0"},
                                         IndexCase{-1, "-1"}, IndexCase{100, "100"},
                                         IndexCase{INT32_MAX, "2147483647"},
                                         IndexCase{INT32_MIN, "-2147483648"}));

}  // namespace
}  // namespace Program
