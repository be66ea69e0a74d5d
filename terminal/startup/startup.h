// The terminal's start-up: the entry Main, and the logon that the first input screen's load runs.
#pragma once

#include "exchange.h"

#include <QDateTime>

#include <functional>

namespace term {

// The entry of QL6TERM: the online-marker and run-marker checks, the catalog hand-over file and
// the input screen of its job. `open` opens a screen (the frame's openScreen unless a test gives
// another). Ends the program (ProgramEnded) where the start-up ends it.
void Main(const std::function<void(ScreenId)>& open = {});

// The input screen of a job code: "A01" frmGAMEN1, "C40" frmGAMEN3, anything else frmGAMEN5.
ScreenId screenOfJob(const QString& jobCode);

// The line of the double-operation log for a moment.
QString onCheckLine(const QDateTime& when);

// Reads the settings, consumes the hand-over file, takes over the session handle, loads the
// linked part numbers and logs on; once per run (while RunMarker is "1").
void LogonToHost();

}  // namespace term
