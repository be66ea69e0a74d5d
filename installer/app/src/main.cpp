// Install: the installer of the catalog system, run from the installation CD.
#include "installer/app.h"
#include "installer/script.h"

#include "forms/application.h"
#include "forms/services.h"
#include "progman/progman.h"
#include "win/win.h"

#include <QThread>

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("Install"), installer::app::BoxTitle);
    // The shortcut step talks to Program Manager where it runs.
    progman::install();
    // Tests run the installer with shorter pauses.
    bool ok = false;
    const int pauseMs = qEnvironmentVariableIntValue("VELNOR_INSTALL_PAUSE_MS", &ok);
    if (ok && pauseMs >= 0)
        forms::services().sleep = [pauseMs](int) {
            if (pauseMs > 0) QThread::msleep(static_cast<unsigned long>(pauseMs));
        };
    try {
        installer::app::start();
        app.exec();
    } catch (const win::RuntimeError& e) {
        installer::app::reportUntrapped(e.number(), win::errorText(e.number()));
        installer::CloseScript();
        return 1;
    } catch (const std::exception& e) {
        installer::app::reportUntrapped(51, QString::fromLocal8Bit(e.what()));
        installer::CloseScript();
        return 1;
    }
    // Every screen closed without one of the final screen's buttons: the status counts only when
    // the final screen was reached, a run cut short before it ends with 1.
    installer::CloseScript();
    return installer::app::finalScreenShown() ? installer::values().EndStatus : 1;
}
