// The program's parts that the frame asks for: the screen factory and the print operation.
//
// Layer: the program (see startup.h).
#pragma once

#include "frame/screen_frame.h"

namespace term {

// A new screen of an id (not yet loaded or shown).
TerminalScreen* createScreen(ScreenId id);

// Sets the frame's screen factory (createScreen) and print hook (printScreen). Runs before the
// first screen opens: in runTerminal, and in the tests that open screens.
void installScreens();

}  // namespace term
