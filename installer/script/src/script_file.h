// File number 1 of the installer: the set-up script, open for sequential reading during a pass.
#pragma once

#include "installer/script.h"

namespace installer::detail {

// Opens ScriptFile in the current directory as file number 1. An empty script shows its box and
// ends the installer. 55 when file number 1 is already open.
void OpenScript(InstallerValues& v);
// Line Input #1: the next line into ScriptLine (and returned); 62 past the end, 52 when the file
// is not open.
const QString& ReadScriptLine(InstallerValues& v);
// EOF(1): true once the last line has been read.
bool ScriptAtEnd();

// Closes file number 1 when the pass that opened it is left, at its end or by an error.
class ScriptGuard {
public:
    ScriptGuard() = default;
    ~ScriptGuard();
    ScriptGuard(const ScriptGuard&) = delete;
    ScriptGuard& operator=(const ScriptGuard&) = delete;
};

// True when the line begins with "[" (the end of most lists).
inline bool BeginsHeader(const QString& line) { return line.startsWith(u'['); }

// VB's Trim: blanks (spaces only) off both ends.
QString TrimBlanks(const QString& text);

}  // namespace installer::detail
