// The set-up script and the installer-wide values.
//
// The installer never parses its script into a tree: it reads it line by line, several times, each
// reading pass in its own screen looking only for its own sections. Every pass opens the script as
// file number 1 in the current directory and closes it at its end; only pass 2 keeps it open
// between two screens. Errors are win::RuntimeError with the classic numbers (62 input past the end
// of the file, 53 file not found, 6 overflow, ...); the screen that runs a pass traps them. A pass
// that finds the script empty shows the box "SETUP.INI の中身がありません。" and throws InstallerEnds.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace installer {

constexpr std::int16_t PartsDealerEdition = -1;
constexpr std::int16_t JointSalesEdition = 0;

constexpr std::uint8_t StatusDone = 0;
constexpr std::uint8_t StatusReinstalled = 2;
constexpr std::uint8_t StatusCancelled = 3;
constexpr std::uint8_t StatusNoSpace = 4;
constexpr std::uint8_t StatusError = 6;

// Every installer-wide value, with its initial value (empty text or 0).
struct InstallerValues {
    // From the script.
    QString ScriptFile;
    QString ScriptLine;
    std::int16_t SingleEdition = 0;
    QString CheckFile;
    QString ReleaseDate;
    std::int32_t MinimumMB = 0;
    std::int32_t FullMB = 0;
    QString PulseFilePath;
    QString ToneFilePath;
    std::int16_t HasIcon = 0;
    QString IconProgram;
    QString IconArgs;
    QString IconName;
    QString IconGroup;
    std::int16_t HasStartup = 0;
    QString StartupProgram;
    QString StartupArgs;
    QString StartupName;
    std::uint8_t ExtPos = 0;
    QString WindowsDir;
    QString SystemDir;
    QString UserName;
    // The flow.
    std::uint8_t EndStatus = StatusDone;
    std::int16_t Edition = 0;
    std::int16_t LastErrorNumber = 0;
    QString LastErrorText;
    // The copy step.
    QString TargetPath;
    std::int16_t CopyCount = 0;
    std::int16_t CopyTotal = 0;
    // The line type: -1 push line, 0 dial line.
    std::int16_t PushLine = 0;
};

// The one set of values of a run.
InstallerValues& values();

// Thrown where the installer ends at once after a box (no final screen): main closes every file
// and exits with 1.
struct InstallerEnds {};

// Closes file number 1 when a pass left it open (the installer's end closes every file).
void CloseScript();
// True while file number 1 is open. A pass that opens it while it is open raises 55 (file already
// open); a pass left by an error closes it (only pass 2 keeps it open between its two steps).
bool ScriptIsOpen();

// -- script choice and pass 1 (load step of the start screen) ---------------------------------
// ScriptFile from the platform test; neither family: the box "32ビット専用プログラムです。" and
// InstallerEnds.
void ChooseScript(InstallerValues& v);
// The missing-script box (with the current directory) and InstallerEnds when ScriptFile is absent.
void RequireScript(InstallerValues& v);
// [SYS] and [DLL]: SingleEdition, the libraries copied into the system directory and registered.
// Also fetches UserName, SystemDir and WindowsDir: at its start (so they are known without a
// [DLL] line) and again for each [DLL] line. A library is copied to SystemDir\name only when it
// is not there (CopyIfMissing) and registered with "regsvr32 /s" on every run (hidden, not
// waited for). A name holding "\", "/", ":" or ".." raises 52 before anything is copied.
void ReadPass1(InstallerValues& v);

// -- pass 2 -------------------------------------------------------------------------------------
// Load step of the edition screen: opens the script and leaves it open.
void OpenPass2(InstallerValues& v);
// Load step of the configuration screen (Edition set): reads to the end, closes, splits the
// commands of the icon and the startup item. The end of the file is its normal end; any other
// error (6 for a number out of range) reaches the caller with the file closed. 52 when the pass
// was not opened.
void ReadPass2(InstallerValues& v);
// The command split: "C:\APP\MENU.EXE /A" gives "C:\APP\MENU.EXE" and " /A" (program holds the
// command on entry); ExtPos is set. Without an extension followed by a blank the program stays
// whole and the arguments are empty. Raises 6 when the extension stands beyond position 255.
void SplitCommand(InstallerValues& v, QString& program, QString& arguments);

// -- pass 3 -------------------------------------------------------------------------------------
// The [DIR] list: each line made as one directory level, errors of the making ignored.
void MakeScriptDirectories(InstallerValues& v);

// -- pass 4 -------------------------------------------------------------------------------------
struct CopyLine {
    QString line;       // as read
    QString flag;       // columns 1-2 without blanks
    bool hasBlank = false;  // a blank after column 2: a source and a destination
    QString source;
    QString destination;  // trimmed; may hold inner blanks
};
// Counts the lines of [COPYFILE] and the edition's list into CopyCount and returns it (16 bits:
// 6 beyond 32767). Lines without a blank count too.
std::int16_t CountCopyLines(InstallerValues& v);
// Walks the same lists in script order, handing each line over. An error the handler raises
// leaves the walk, with the script closed.
void WalkCopyLines(InstallerValues& v, const std::function<void(const CopyLine&)>& handle);

// -- pass 5 -------------------------------------------------------------------------------------
struct FloppyLine {
    QString line;
    bool hasBlank = false;
    QString name;         // on the floppy, without blanks
    QString destination;  // trimmed
};
void WalkFloppyLines(InstallerValues& v, const std::function<void(const FloppyLine&)>& handle);

// -- the copy procedures of every installer copy -------------------------------------------------
// Copies only when the target is absent; every error reaches the caller.
void CopyIfMissing(const QString& source, const QString& target);
// Clears the read-only bit of an existing target (attributes AND 254), then copies over it. A copy
// that fails midway leaves the old target (or none), never a part of the file under its name.
void CopyOverwrite(const QString& source, const QString& target);

}  // namespace installer
