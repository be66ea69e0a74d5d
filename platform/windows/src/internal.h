// What the parts of the platform layer share among themselves.
#pragma once

#include "win/win.h"

namespace win {

// The drive folder, after the checks every access makes (unknown drive, no disc, the CD's writes).
std::filesystem::path checkedDrive(QChar letter, Access access, const QString& whole);
// After a failed open or stat of `p` (errno set): 53 when the folder is there, 76 when not.
int missingError(const std::filesystem::path& p);
// The Windows path of a Linux path inside a drive folder of the machine (stored spelling), or ""
// for one outside every drive.
QString windowsPathOf(const std::filesystem::path& linuxPath);
// Appends one line (line breaks in it become blanks) to a log file of the machine, in UTF-8.
void appendLogLine(const std::filesystem::path& file, const QString& line);

}  // namespace win
