// QL6TERM: the order and inquiry terminal.
#include "startup.h"

#include "boxscript.h"

#include "forms/application.h"
#include "forms/services.h"

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("QL6TERM"));
    boxscript::installFromEnvironment();
    try {
        term::Main();
    } catch (const term::ProgramEnded&) {
        return 0;
    }
    return app.exec();
}
