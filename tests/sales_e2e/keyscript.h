// A key script that drives the terminal's screens from a file, one step at a time, for runs
// without a person at the keyboard (end-to-end tests, screenshots under Xvfb).
//
//   type C0001        types the text, one character at a time, into the logical focus
//   key F10           presses a key (F1-F12, Return, Left, Right, Backspace, Tab, Space;
//   key shift F3      a leading shift, ctrl or alt holds that modifier)
//   expect frmGAMEN2  the current screen must be this form; otherwise the run ends with code 3
//   shot PATH         saves an image of the whole display (PNG)
//   # ...             a comment; blank lines are skipped
//
// Steps run from the event loop once the first screen is open; a step that ends the program
// (F3 on a screen without pending parts) ends the run. A script that ends while the program
// still runs ends it with code 4.
#pragma once

#include <QString>
#include <QStringList>

namespace keyscript {

// Reads the script; false (with the reason in error) when a line is not understood.
bool parse(const QString& text, QStringList& steps, QString& error);

// Starts running the steps from the event loop.
void start(const QStringList& steps);

}  // namespace keyscript
