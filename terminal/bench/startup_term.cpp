// QL6TERM's start-up as the benchmark runs it: the program's own steps (font warm-up,
// application, Main, the first input screen's load with the logon), then the end of the process
// once that screen is shown and painted, so that the parent measures the start up to the first
// input screen.
#include "frame/screenframe.h"
#include "startup.h"
#include "warmup.h"

#include "forms/application.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    term::FontWarmUp fonts;
    forms::Application app(argc, argv, QStringLiteral("QL6TERM"));
    try {
        term::Main([&](term::ScreenId id) {
            fonts.wait();
            term::openScreen(id);
        });
    } catch (const term::ProgramEnded&) {
        return 2;
    }
    term::TerminalScreen* screen = term::currentScreen();
    if (!screen || !screen->shown() || term::terminal().RunMarker != QStringLiteral("2")) return 3;
    QApplication::processEvents();
    std::fflush(stdout);
    std::_Exit(0);
}
