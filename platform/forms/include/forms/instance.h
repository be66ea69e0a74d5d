// One copy of a program at a time.
//
// prevInstance() tells whether another copy of this program runs for the same user on the same
// machine (<machine> of VELNOR_MACHINE). The first copy that asks starts answering requests on a
// per-user local socket named for the program and the machine; a later copy finds it there.
// The second copy then hands over with appActivate(title) and sendKeys("% R", true): the first
// copy activates its top-level form bearing that caption and restores it, and the second copy
// ends. The first copy answers requests from its event loop.
#pragma once

#include <QString>

namespace forms {

// True when another copy runs (decided once per process, at the first call).
bool prevInstance();

// Activates the top-level form bearing the caption: the other copy's when this is a second
// copy, else one of this program's. False when no form bears it or the other copy did not
// answer within a few seconds.
bool appActivate(const QString& title);

// Sends keystrokes to the window that appActivate activated (else this program's active form).
// Understood: the window-menu commands "% R" restore (from minimised; a maximised form with a
// window menu becomes normal), "% N" minimise, "% X" maximise, "% C" close. With wait, returns
// once they have been carried out. False when nothing was understood or nobody answered.
bool sendKeys(const QString& keys, bool wait = false);

// The local socket's name for a program on this machine and user.
QString instanceServerName(const QString& program);

}  // namespace forms
