// libFuzzer target over the reading of the last-scenario file: any bytes at all must give a
// number or -1 without a crash, and what a save would write for that number reads back as it.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "notifier/last_scenario_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::int32_t index = Program::ScenarioIndexFromFileBytes(std::span(data, size));
    const std::string text = Program::LastScenarioText(index);
    const std::span<const std::uint8_t> saved(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    if (Program::ScenarioIndexFromFileBytes(saved) != index) {
        std::abort();
    }
    return 0;
}
