// QL6LIVE: free work on the host in the emulator's own screen, on the session that QL6BEGIN
// opened. A black, borderless, maximised cover form; the emulator screen above it; the online
// marker held at "1" while it runs. One copy at a time: a second copy hands over to the first.
#include "boxscript.h"
#include "forms/application.h"
#include "frmonline.h"

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("QL6LIVE"));
    boxscript::installFromEnvironment();
    (new ql6live::FrmOnline)->show();
    const int code = app.exec();
    return code != 0 ? code : ql6live::lastExitCode();
}
