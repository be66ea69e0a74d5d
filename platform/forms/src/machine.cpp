// The machine directory for the toolkit's files (printer jobs, the single-instance name).
#include "widgets.h"

#include "win/win.h"

namespace forms::detail {

std::filesystem::path machineDirectory()
{
    return win::machineDir();
}

}  // namespace forms::detail
