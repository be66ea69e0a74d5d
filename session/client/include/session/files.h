// The three one-line files through which the session programs and the terminal know of each
// other: the session handle (TXHNDL.VBD), the terminal's run marker (duble.vbd) and the online
// screen's marker (Oncheck.VBD). Each has one reader and one writer here, used by every program.
//
// Format: one line ended by CR LF, in code page 932. A marker is "1" (set) or a blank (clear):
// three bytes. The handle is printed as the system prints a number: " 3 " for 3, "-5 " for -5.
// Writers replace the file whole (temporary file and rename), so that a program reading at the
// same moment sees the old line or the new one. Names are matched without regard to letter case:
// every spelling below reaches the one file, whatever case it was created in.
#pragma once

#include <QString>

#include <cstdint>

namespace session {

// The spellings the programs use.
inline const QString HandleFile = QStringLiteral("C:\\VELNOR\\QL6DATA\\TXHNDL.VBD");
inline const QString RunMarkerFile = QStringLiteral("c:\\VELNOR\\work\\duble.vbd");  // every program
inline const QString RunMarkerReadName = QStringLiteral("c:\\VELNOR\\work\\Duble.vbd");  // another spelling
inline const QString OnlineMarkerFile = QStringLiteral("c:\\VELNOR\\work\\Oncheck.VBD");   // QL6LIVE, QL6TERM
inline const QString OnlineMarkerOpenName = QStringLiteral("C:\\VELNOR\\WORK\\Oncheck.VBD");  // QL6LIVE
inline const QString OnlineMarkerWriteName = QStringLiteral("c:\\VELNOR\\work\\ONCHECK.vbd"); // QL6BEGIN, QL6STOP

enum class Marker { Run, Online };

// The usual path of a marker (RunMarkerFile, OnlineMarkerFile).
QString markerPath(Marker marker);

// The session handle: the file's first item as a 16-bit number.
// Missing file: win::RuntimeError 53 (76 when the folder is missing). An empty file (no line at
// all): 62, input past end. A line without a number (blank, letters) reads as 0, as the
// platform's input of a number does; 0 is never a handle that the emulator gives, so it fails
// there with the emulator's invalid-handle code. Outside 16 bits: 6, overflow.
std::int16_t readHandle(const QString& path = HandleFile);
// Replaces the handle file with the printed handle (" 3 " CR LF).
void writeHandle(std::int16_t handle, const QString& path = HandleFile);

// A marker's first item as text: "1" when set, "" when clear (a blank line).
// Missing file: 53 (76 when the folder is missing); an empty file: 62.
QString readMarker(const QString& path);
QString readMarker(Marker marker);
// True when the marker's item is "1" (as QL6TERM compares it).
bool markerSet(const QString& path);
bool markerSet(Marker marker);
// True when the directory search finds the marker file, in any letter case.
bool markerExists(const QString& path);
bool markerExists(Marker marker);

// The marker's item when the directory search finds the file, else "" (QL6TERM's start-up, which
// takes a missing file, an empty one or one it cannot read for a clear marker).
QString markerIfPresent(Marker marker);

// Replaces a marker file with "1" (set) or a blank (clear), then CR LF.
void writeMarker(const QString& path, bool set);
void writeMarker(Marker marker, bool set);

}  // namespace session
