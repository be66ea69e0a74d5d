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
// The drive a Windows path names (the current drive when it names none); 52 for a bad path.
QChar driveOf(const QString& winPath);
// 75 when the file at `linuxPath` exists and is read-only (the owner-write bit clear).
void refuseReadOnly(const std::filesystem::path& linuxPath, const QString& whole);
// 61 when the drive has a capacity and `growth` more bytes would pass it.
void checkRoom(QChar drive, std::int64_t growth, const QString& whole);
// Appends one line (line breaks in it become blanks) to a log file of the machine, in UTF-8.
void appendLogLine(const std::filesystem::path& file, const QString& line);

}  // namespace win
