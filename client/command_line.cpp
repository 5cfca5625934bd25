#include "client/command_line.h"

#include "client/scenario_argument.h"
#include "client/sender.h"
#include "notifier/hidden_window.h"

namespace Program {

std::int32_t Main(std::span<const std::wstring_view> args) {
    if (!args.empty()) {
        return RunCommandLine(args.front());
    }
    return RunNotifier();
}

std::int32_t RunCommandLine(std::wstring_view argument) {
    const std::int32_t index = ParseScenarioArgument(argument);
    if (index < 0) {
        return kStatusNoScenario;
    }
    try {
        SendScenario(index);
        return kStatusSent;
    } catch (...) {
        // Every kind of failure means the same to the caller of the command line.
        return kStatusSendFailed;
    }
}

}  // namespace Program
