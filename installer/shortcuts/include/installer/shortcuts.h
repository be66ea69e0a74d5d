// The shortcut step: the program group and the program's link (with its copies on the desktop and
// the Start menu) and the startup item, through the set-up toolkit's shell links, or through
// Program Manager's commands on NT without the new shell. On NT what was made for the user moves to
// the shared profile. Every error is recorded in LastErrorNumber / LastErrorText and the step goes
// on with its next action; nothing is shown.
#pragma once

#include "installer/script.h"

namespace forms {
class Label;
}

namespace installer {

// lblDDE is the hidden label of the shortcut screen that holds the conversation with Program
// Manager.
void MakeShortcuts(InstallerValues& v, forms::Label& lblDDE);

}  // namespace installer
