// rbtlib: ends the Windows session (restart, shutdown or log-off), enabling the shutdown privilege
// of the calling process first on the NT family.
//
// Exports (Windows ordinals, kept here as documentation; callers bind by name):
//   2  ExitWin
#pragma once

#include <cstdint>

extern "C" {

// mode 0 restarts, 1 shuts down, any other value logs off. Every failure is shown in a box and
// the function goes on; the result is always 0.
std::int32_t ExitWin(std::int32_t mode);

}

// The type a caller binds the export to.
using ExitWinFunction = std::int32_t (*)(std::int32_t);
