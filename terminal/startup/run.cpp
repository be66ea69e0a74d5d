/*
 * Runs Main inside the try and the event loop after it, so only a ProgramEnded that leaves Main is
 * turned into endedStatus.
 */
#include "startup/run.h"

#include "startup/screens.h"
#include "startup/startup.h"

#include "forms/application.h"

namespace term {

int runTerminal(int& argc, char** argv, const std::function<int()>& started, int endedStatus)
{
    forms::Application app(argc, argv, QStringLiteral("QL6TERM"));
    installScreens();
    try {
        Main([](ScreenId id) { openScreen(id); });
    } catch (const ProgramEnded&) {
        return endedStatus;
    }
    return started ? started() : app.exec();
}

}  // namespace term
