// QL6TERM as a program: the one start sequence that the program and its start-up benchmark run.
//
// Layer: the program (see startup.h).
#pragma once

#include <functional>

namespace term {

// Starts the font warm-up, makes the application, installs the screens and runs Main; the first
// screen waits for the fonts. Then `started` runs (default: the application's event loop) and
// its result is the exit status. A program that ends during the start gives `endedStatus`.
int runTerminal(int& argc, char** argv, const std::function<int()>& started = {}, int endedStatus = 0);

}  // namespace term
