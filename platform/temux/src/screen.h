// The emulator screen of a session: a 24 x 80 window in the calling program, for free work on the
// host. Without a QApplication (or off its thread) there is no window, and waiting just lasts
// until the session goes.
#pragma once

#include <cstdint>

namespace temux::screen {

std::int32_t start(int handle);
// Until the user closes the window, or the session is disconnected or closed by anyone, or the
// daemon goes away.
std::int32_t wait(int handle);
// Takes the screen down; harmless when there is none.
std::int32_t end(int handle);

}  // namespace temux::screen
