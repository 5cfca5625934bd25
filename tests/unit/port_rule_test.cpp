/*
 * Tests ServerPortFromRegistryValue, which turns an optional registry number into the server port,
 * and IsTcpPort, which accepts only 0 to 65535.
 */
#include "client/port_rule.h"

#include <gtest/gtest.h>

#include <ostream>

namespace Program {
namespace {

struct PortCase {
    std::optional<std::uint32_t> registry_value;
    std::int32_t port;
};

void PrintTo(const PortCase& port_case, std::ostream* out) {
    if (port_case.registry_value) {
        *out << "value " << *port_case.registry_value;
    } else {
        *out << "no value";
    }
    *out << " -> port " << port_case.port;
}

class ServerPortRuleTest : public testing::TestWithParam<PortCase> {};

TEST_P(ServerPortRuleTest, UsesOnlyValuesAboveTenThousandTwoHundredForty) {
    // The value counts as a signed int32 and is used only when it is greater than 10240; anything
    // else, including no value, gives 32682. The rule sets no upper bound: 70000 comes back
    // unchanged, and only IsTcpPort would reject it.
    EXPECT_EQ(ServerPortFromRegistryValue(GetParam().registry_value), GetParam().port);
}

INSTANTIATE_TEST_SUITE_P(
    RegistryValues, ServerPortRuleTest,
    testing::Values(PortCase{std::nullopt, 32682}, PortCase{0u, 32682}, PortCase{1024u, 32682},
                    PortCase{10240u, 32682}, PortCase{10241u, 10241}, PortCase{32682u, 32682},
                    PortCase{65535u, 65535}, PortCase{70000u, 70000},
                    PortCase{2147483647u, 2147483647},
                    // The top bit set makes the number negative, which falls back.
                    PortCase{2147483648u, 32682}, PortCase{4294967295u, 32682}));

TEST(TcpPortTest, AcceptsOnlyZeroToSixtyFiveThousandFiveHundredThirtyFive) {
    EXPECT_TRUE(IsTcpPort(0));
    EXPECT_TRUE(IsTcpPort(65535));
    EXPECT_FALSE(IsTcpPort(65536));
    EXPECT_FALSE(IsTcpPort(70000));
    EXPECT_FALSE(IsTcpPort(-1));
}

}  // namespace
}  // namespace Program
