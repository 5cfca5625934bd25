// libstdc++'s default handler for an uncaught exception prints the exception's demangled
// type to stderr, which a GUI-subsystem program does not have, and it brings the whole
// demangler along: about a fifth of the program's size. Ours just ends the process the same
// way. Other standard libraries have no such handler, so this is for libstdc++ alone.
#include <cstdlib>

#if defined(__GLIBCXX__)

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx

#endif
