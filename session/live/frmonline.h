// frmONLINE, the only form of QL6LIVE: a black, borderless, maximised cover with no controls.
// Load sets the online marker and hands over to a copy that runs already; Activate runs the
// emulator screen for the stored session and clears the marker on every way out.
#pragma once

#include "forms/form.h"
#include "session/bridge.h"
#include "txbridge.h"

#include <QString>

namespace session::live {

class FrmOnline : public forms::Form {
public:
    FrmOnline();
    ~FrmOnline() override;

    // 0, or 1 when a step failed (shown to the user in a box).
    int exitCode() const { return exitCode_; }

    // The program is told to end from outside (a termination signal, the session logging off):
    // the online marker is cleared when this copy runs the emulator screen. The caller then ends.
    static void endedFromOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void keepScreensAbove();
    void formLoad();
    void formActivate();
    void coverTheScreen();
    void runSession();
    void clearMarker();
    void leave(int code);

    // TXBRIDGE, loaded by its path and each function bound at its first call.
    session::Bridge bridge_;
    decltype(&KC_ESTART) kcEStart_ = nullptr;
    decltype(&KC_EWAIT) kcEWait_ = nullptr;
    decltype(&KC_SENSE) kcSense_ = nullptr;
    decltype(&KC_SEND) kcSend_ = nullptr;
    decltype(&KC_EEND) kcEEnd_ = nullptr;

    bool inSession_ = false;
    bool leaving_ = false;
    int exitCode_ = 0;
};

// The exit code of the program's last form (kept after the form is gone).
int lastExitCode();

}  // namespace session::live
