// The logon that the first input screen's load runs: the settings, the hand-over file consumed,
// the session handle taken over, the linked part numbers loaded and the logon line sent.
//
// Layer: host (see exchange.h).
#pragma once

namespace term {

// Reads the settings, consumes the hand-over file, takes over the session handle, loads the
// linked part numbers and logs on; once per run (while RunMarker is "1").
void LogonToHost();

}  // namespace term
