#include "installer/shortcuts.h"

namespace installer {

void MakeShortcuts(InstallerValues&, forms::Label&) {}

}  // namespace installer
