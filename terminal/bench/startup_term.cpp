// QL6TERM's start-up as the benchmark runs it: the program's own start (runTerminal: font
// warm-up, application, Main, the first input screen's load with the logon), then the end of the
// process once that screen is shown and painted, so that the parent measures the start up to the
// first input screen.
#include "frame/screen_frame.h"
#include "startup/run.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    return term::runTerminal(
        argc, argv,
        [] {
            term::TerminalScreen* screen = term::currentScreen();
            if (!screen || !screen->shown() || term::terminal().RunMarker != QStringLiteral("2")) return 3;
            QApplication::processEvents();
            std::fflush(stdout);
            std::_Exit(0);
        },
        2);
}
