// The terminal's start-up: the entry Main.
//
// Layer: the program (startup/). May use every folder below it: state/, keys/, linked/, host/,
// frame/, the screens (sales/, estimate/, stock/) and printing/. Nothing includes it but the
// program's own files, the benchmark and the tests.
#pragma once

#include "frame/screen_frame.h"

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

}  // namespace term
