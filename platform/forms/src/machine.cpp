// The machine directory for the toolkit's files (printer jobs, the single-instance name).
#include "widgets.h"

#ifdef VELNOR_FORMS_WITH_WIN
#include "win/win.h"
#endif

#include <QDir>

namespace forms::detail {

std::filesystem::path machineDirectory()
{
#ifdef VELNOR_FORMS_WITH_WIN
    return win::machineDir();
#else
    const QByteArray env = qgetenv("VELNOR_MACHINE");
    if (!env.isEmpty())
        return std::filesystem::path(env.toStdString());
    return std::filesystem::path(QDir::homePath().toStdString()) / ".local/share/velnor/machine";
#endif
}

}  // namespace forms::detail
