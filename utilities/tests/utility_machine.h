// A machine for the utilities: the built set-up toolkit in the family's system folder, where the
// installation puts it, and command files of our own in C:\VELNOR\APLI that leave a trace: each
// appends its name and arguments as one line to C:\VELNOR\APLI\TRACE.LOG.
#pragma once

#include "temp_machine.h"

#include <QString>
#include <QStringList>

namespace utilitytest {

// Every command file the utilities start.
const QStringList& commandFiles();

// Puts the toolkit in place and writes the tracing command files (all of them unless named).
void equip(win::testing::TempMachine& m, bool withToolkit = true, const QStringList& files = commandFiles());
// Writes one command file with the given shell text (LF line ends).
void writeCommandFile(win::testing::TempMachine& m, const QString& name, const QByteArray& script);

// The lines of TRACE.LOG, sorted (command files started together run in any order).
QStringList traceLines(const win::testing::TempMachine& m);
// Waits until TRACE.LOG holds at least `count` lines (up to ten seconds); false on time-out.
bool waitForTrace(const win::testing::TempMachine& m, int count);

}  // namespace utilitytest
