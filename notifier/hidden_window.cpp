#include "notifier/hidden_window.h"

namespace Program {

// The notification-area front end is not built yet: started without arguments, the program
// ends at once.
std::int32_t RunNotifier() {
    return 0;
}

}  // namespace Program
