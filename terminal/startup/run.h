// QL6TERM as a program: the one start sequence that the program and its start-up benchmark run.
//
// Layer: the program (see startup.h).
#pragma once

#include <functional>

namespace term {

// Makes the application (whose start loads the fonts meanwhile), installs the screens and runs
// Main. Then `started` runs (default: the application's event loop) and
// its result is the exit status. A program that ends during the start gives `endedStatus`.
int runTerminal(int& argc, char** argv, const std::function<int()>& started = {}, int endedStatus = 0);

}  // namespace term
