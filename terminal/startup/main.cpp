// QL6TERM: the order and inquiry terminal.
#include "frame/screenframe.h"
#include "startup.h"
#include "warmup.h"

#include "forms/application.h"
#include "forms/services.h"

int main(int argc, char** argv)
{
    // The font configuration loads meanwhile; the first screen waits for it.
    term::FontWarmUp fonts;
    forms::Application app(argc, argv, QStringLiteral("QL6TERM"));
    try {
        term::Main([&](term::ScreenId id) {
            fonts.wait();
            term::openScreen(id);
        });
    } catch (const term::ProgramEnded&) {
        return 0;
    }
    return app.exec();
}
