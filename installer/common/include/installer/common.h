// Helpers that the installer's screens and steps share with the utilities: the platform tests,
// the file-existence test, text routines, the free space of a drive, and placing a screen under
// the busy mouse pointer. Truth values are -1 (true) and 0 (false).
#pragma once

#include <QString>

#include <cstdint>

namespace forms {
class Form;
}

namespace installer {

using Truth = std::int16_t;
constexpr Truth TruthTrue = -1;
constexpr Truth TruthFalse = 0;

// The platform tests ask STKIT432.DLL's GetWinPlatform anew on every call (the library found by
// its bare name) and test one bit: OnWin95Platform the value 2, OnNtPlatform the value 1. They
// raise 53 when the toolkit cannot be loaded and 453 when it lacks the routine.
Truth OnWin95Platform();
Truth OnNtPlatform();

// True when the path can be opened for sequential reading: false for a missing file, a folder, ""
// and any path the platform refuses. Never raises.
Truth PathExists(const QString& path);

// Records the telephone line type: writes the chosen line's file (the tone file for a push line,
// else the pulse file) with its one line, "1" (push) or "2" (dial) and today's date as yyyyMMdd,
// then deletes the other file, every error of the delete ignored. The file is written before the
// other goes, so that a failed write (which raises) never leaves the machine without its line
// type; the other is kept when both paths name one file. True when no other file is left (it was
// deleted, there was none, or both paths name the file written).
bool WriteLineTypeFile(bool push, const QString& tonePath, const QString& pulsePath);

// The text up to its first NUL character (all of it when it holds none).
QString CutAtNul(const QString& text);

// The 1-based position of the first occurrence of the pattern at or after the start (1 when not
// given), 0 when there is none. The search ignores letter case unless `compare` is 0. An empty
// pattern is found at the start (when the start lies in the text); a start below 1 raises 5.
int FindInText(const QString& text, const QString& pattern);
int FindInText(int start, const QString& text, const QString& pattern);
int FindInText(int start, const QString& text, const QString& pattern, int compare);

// The free bytes (at most 2^31 - 1) of the drive the path names ("c:\x", "c:", "c"), measured by
// the toolkit's DISKSPACEFREE with that drive made current; the current drive and directory are as
// they were afterwards. -1 for "", a path that names no drive (a network path), a drive that
// cannot be made current (no disc, no such drive) and a toolkit that cannot be reached. Never
// raises.
std::int32_t DriveFreeBytes(const QString& path);

// The place of a screen a little above the centre, in twips: the screen counts as 85 per cent of
// its height. N(screenHeight * 0.85) \ 2 - N(formHeight) \ 2 and N(screenWidth) \ 2 - N(formWidth) \ 2,
// N rounding halves to even and \ dividing toward zero (6 outside 32 bits).
std::int32_t CentredTop(double screenHeight, double formHeight);
std::int32_t CentredLeft(double screenWidth, double formWidth);
// Places the form there on forms::Screen, under the busy pointer; a form not loaded yet is loaded
// first (its Load runs with the hourglass showing).
void PlaceFormCentred(forms::Form& form);

// The screen's mouse pointer. Code 11 opens a request for the hourglass, code 0 closes one (never
// below none); the hourglass shows while any request is open. Any other code is set at once and
// leaves the requests as they are.
void BusyPointer(std::int16_t code);
// The open requests for the hourglass, installer-wide.
std::int16_t BusyDepth();

}  // namespace installer
