// The library's one export.
#include "rbtlib.h"

#include "exit_win.h"

#include <cstdio>

extern "C" __attribute__((visibility("default"))) std::int32_t ExitWin(std::int32_t mode) {
    // Nothing is reported to the caller, and nothing may escape to it.
    try {
        return restart::exitWin(mode, restart::platformCalls());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "rbtlib: ExitWin: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "rbtlib: ExitWin: unexpected failure\n");
    }
    return 0;
}
