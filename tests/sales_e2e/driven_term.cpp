// QL6TERM driven by a key script (keyscript.h): the terminal's start-up and screens as the
// program runs them, with the keys read from the file named by the first argument. Message boxes
// follow the scripted boxes of the test support (boxscript.h) when the environment names them.
#include "boxscript.h"
#include "keyscript.h"
#include "startup.h"

#include <forms/application.h>

#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("QL6TERM"));
    boxscript::installFromEnvironment();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s KEY-SCRIPT\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QStringList steps;
    QString error;
    if (!keyscript::parse(QString::fromUtf8(file.readAll()), steps, error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    try {
        term::Main();
    } catch (const term::ProgramEnded&) {
        return 0;
    }
    keyscript::start(steps);
    return app.exec();
}
