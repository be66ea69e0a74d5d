// The Windows platform layer: the machine directory standing for the PC's disks, Windows paths,
// code page 932 text, sequential files, runtime errors, system information, libraries and
// command files. Programs keep Windows paths as texts; only this layer turns them into Linux paths.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The layer is one shared library for the program and every library it loads: its interface keeps
// default visibility also where a library is built with hidden visibility (so that its exceptions
// and their type information are the same in all of them).
#pragma GCC visibility push(default)

namespace win {

// ---------------------------------------------------------------------------------------------
// Runtime errors. Every failing platform call throws RuntimeError with the classic error number.
enum ErrorNumber : int {
    ErrInvalidCall = 5,
    ErrOverflow = 6,
    ErrBadFileName = 52,
    ErrFileNotFound = 53,
    ErrDeviceIO = 57,
    ErrDiskFull = 61,
    ErrInputPastEnd = 62,
    ErrDeviceUnavailable = 68,
    ErrPermissionDenied = 70,
    ErrDiskNotReady = 71,
    ErrPathFileAccess = 75,
    ErrPathNotFound = 76,
    ErrRoutineNotFound = 453,
};

// text() is the classic text of the number (what a program shows as the error's text); detail()
// says what failed (a path, a function name) for logs and tests. Neither ever carries file data.
class RuntimeError : public std::runtime_error {
public:
    RuntimeError(int number, const QString& text);
    RuntimeError(int number, const QString& text, const QString& detail);
    int number() const { return number_; }
    QString text() const { return text_; }
    QString detail() const { return detail_; }

private:
    int number_;
    QString text_;
    QString detail_;
};

// The classic text of an error number ("File not found", ...).
QString errorText(int number);
// errno onto the classic numbers, in one place.
int errorFromErrno(int err);
[[noreturn]] void raise(int number, const QString& detail = {});
[[noreturn]] void raiseErrno(int err, const QString& detail = {});

// ---------------------------------------------------------------------------------------------
// The machine directory: VELNOR_MACHINE, default ~/.local/share/velnor/machine.
std::filesystem::path machineDir();
// Makes the machine directory and drive C:'s folder when missing. The machine directory is
// mode 0700, as it holds the host password; an existing one with a looser mode is tightened.
// 70 (or the error of the failed call) when it cannot be made private.
void ensureMachine();
void ensureMachine(const std::filesystem::path& machine);
// True for a file that holds the host password (drive C:'s \VELNOR\SETFIL\LOGON.FIL, in any
// letter case). Every write through this layer leaves such a file mode 0600, whoever writes it.
bool holdsPassword(const std::filesystem::path& linuxPath);

struct MachineConfig {
    int platform = 2;      // GetWinPlatform: 2 = 95 family, 1 = NT (0 and 3 work too)
    bool ntShell = true;   // NT with the new shell
    QString user;          // default: the login name
    QChar cdrom = u'D';    // the CD drive's letter
    bool shutdown = true;  // shutdown=: the user holds the privilege to shut the system down
    // progman=: whether Program Manager answers, when the value is a number (non-zero: it does);
    // nothing without the key or with a value that is not a number.
    std::optional<int> progman;
    // Section [disks], X=<MB>: the capacity of drive X in bytes (a drive not listed has none).
    std::map<QChar, std::int64_t> capacity;
};
// machine.ini, sections [machine] and [disks], as the file stands at the call (read again
// whenever it may have changed).
MachineConfig machineConfig();

// One line appended to <machine>/platform.log for an act that Windows would do outside the system.
void logPlatform(const QString& line);

// ---------------------------------------------------------------------------------------------
// Windows paths.
enum class Access { Read, Write };

// The Linux path for a Windows path such as "c:\VELNOR\work\duble.vbd". "\" and "/" both
// separate. Components match without regard to letter case (exact name first, then the first
// match in byte order); missing components keep the given spelling. "." and ".." stop at the
// drive root; trailing dots and blanks of a component are dropped, as Windows does.
// A path without a drive, or one starting with "\", is taken from the current directory's drive
// (and, when relative, from the current directory).
// Refused: UNC paths and device names (CON, NUL, COM1, ...) and characters Windows does not allow
// in names (52); an unknown drive (76, no folder for it in the machine); a symlink whose target
// leaves the drive (75); writes to the CD drive (70); the CD drive without a disc and A: without a
// diskette (71).
std::filesystem::path resolve(const QString& winPath, Access access = Access::Read);

// The current drive and directory, one for the process (shared with every library it loads). Each
// drive keeps its own current directory, as on Windows. The process starts in its working directory
// when that lies in a drive folder of the machine (a program run in <machine>/d/ starts in D:\\),
// else in C:\\.
// CurDir: the current directory of the current drive, or of the drive given.
QString currentDir();
QString curDir(QChar drive);  // errors as for the drive's folder (76 unknown, 71 no disc)
// ChDrive: makes the drive (the first character of the text) current, in its own current
// directory; "" leaves everything as it is; 68 for a text that names no drive.
void chDrive(const QString& drive);
// ChDir: the current directory of the path's drive, which does not become the current drive
// (76 when it is not a folder).
void chDir(const QString& winPath);
// ChDrive and ChDir together: the path's drive becomes current, in that folder (76 when none).
void setCurrentDir(const QString& winPath);
// Forgets every drive's directory: the next use starts again from the process's working directory.
void resetCurrentDir();

// The folder of a drive letter inside the machine ("x" for X:).
std::filesystem::path driveDir(QChar letter);

// True when the path names an existing file or folder (no error for bad paths: false).
bool exists(const QString& winPath);
// The directory search: the stored name of the file the path names, or "" when there is none
// (also for a bad or refused path). The last component may hold the wildcards * and ?; the first
// match in byte order is given. Folders are found only when `directories` is true.
QString dir(const QString& winPath, bool directories = false);
// Deletes a file (53 when missing, 75 when read-only).
void kill(const QString& winPath);
// Makes one folder (75 when it exists, 76 when the parent is missing).
void mkDir(const QString& winPath);
// Removes an empty folder (75 when it holds anything or is a drive's root, 76 when missing or
// not a folder).
void rmDir(const QString& winPath);
// Copies a file, replacing the target (75 when the target is read-only). The copy keeps the date,
// the read-only attribute and the exec bits of the original.
void fileCopy(const QString& fromWinPath, const QString& toWinPath);

// File attributes (GetAttr/SetAttr). Read-only is the owner-write bit clear; the layer itself
// refuses to replace, write into or delete a read-only file (75), whoever runs it. Linux keeps no
// archive flag: every file reads as archive (32).
namespace attr {
constexpr int Normal = 0;
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Directory = 16;
constexpr int Archive = 32;
}  // namespace attr
// 1 read-only, 16 directory, 32 archive (53 when missing).
int getAttr(const QString& winPath);
// Sets or clears read-only of a file (hidden, system and archive are taken and not kept; a folder
// keeps its bits); 5 for the directory or volume bits or any other; 53 when missing; 70 on the CD.
void setAttr(const QString& winPath, int attributes);

// True when the path names a regular file that can be opened for reading (PathExists); false for
// a folder, a missing file and any bad or refused path. Never raises.
bool canOpenForReading(const QString& winPath);
// The short (8.3) form of an existing path (GetShortPathName). A component that is already a
// short name keeps its spelling; any other becomes the first 6 bytes of its code page 932 name
// (blanks, dots and characters a short name cannot hold taken out or made "_"), in upper case,
// then "~n" and the first 3 bytes of its extension; n numbers the long names of a folder that
// share those bytes, in the byte order of their names. 53 when the path does not exist.
QString shortPathName(const QString& winPath);
// Length of a file in bytes (53 when missing).
std::int64_t fileLen(const QString& winPath);
// FileDateTime: the local time of the file's last change (53 when missing).
QDateTime fileDateTime(const QString& winPath);

// ---------------------------------------------------------------------------------------------
// Code page 932 (iconv's CP932, never SHIFT_JIS). Decoding is tolerant: a broken byte becomes
// one U+FFFD, never a crash.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);
QString fromAnsi(const char* bytes, std::size_t length);

// ---------------------------------------------------------------------------------------------
// Fixed-length texts: pad with blanks on the right, or cut; positions are 1-based characters.
QString fixedText(const QString& text, int length);
// Mid$(text, start, length) with the platform's tolerance (start past the end gives "").
QString mid(const QString& text, int start, int length = -1);
// Replaces characters from a 1-based position, as the Mid$ statement does (the length stays).
void setMid(QString& text, int start, const QString& part, int length = -1);

// ---------------------------------------------------------------------------------------------
// Sequential files in code page 932.
// The printed form of a number: a blank in place of the plus sign, one trailing blank (" 3 ").
QString printNumber(std::int64_t n);

// Every write below: 75 for a read-only file, 61 when the drive's capacity would be passed.
// Opens for output (replacing the file: written to a temporary file and renamed), prints each
// line followed by CR LF.
void writeLines(const QString& winPath, const QStringList& lines);
void writeLine(const QString& winPath, const QString& line);
// Opens for append and prints one line with CR LF.
void appendLine(const QString& winPath, const QString& line);
// Writes raw bytes (no line end) replacing the file.
void writeBytes(const QString& winPath, const QByteArray& bytes);
// Writes bytes into an existing file at a 0-based offset (Put): a gap past the end is filled with
// NULs. 53 when the file is missing, 75 when read-only, 5 for a negative offset.
void writeAt(const QString& winPath, std::int64_t offset, const QByteArray& bytes);
QByteArray readBytes(const QString& winPath);

// A file opened for input. Reading past the end raises 62.
class InputFile {
public:
    explicit InputFile(const QString& winPath);  // 53 when missing
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Input # into a text: leading blanks and tabs skipped, ends at a comma or the line end
    // (trailing blanks of the item dropped); a quoted item runs to the next quote (at most to the
    // line end) and is taken without the quotes. The comma or line end is consumed. An empty line
    // gives "".
    QString readItem();
    // Input # into a number: like readItem, but the number also ends at a blank; read as val().
    double readNumber();
    // Line Input #: one line, accepting CR LF, LF or CR.
    QString readLine();
    bool eof() const;

private:
    QByteArray data_;
    qsizetype pos_ = 0;
};

// Reads the first item of a one-line file (53 when missing, 62 when empty).
QString readFirstItem(const QString& winPath);

// ---------------------------------------------------------------------------------------------
// Numbers.
// Val: blanks, tabs and line feeds anywhere are ignored; sign, digits, point, exponent (E or D),
// or &H / &O followed by hexadecimal / octal digits; the rest ends the number; no number gives 0.
double val(const QString& text);
// Rounding half to even, as CInt does (6 Overflow outside 16 bits).
std::int16_t cint(double value);
std::int32_t clng(double value);
// Completion codes in hexadecimal: upper-case digits, no leading zeros, a negative code as its
// eight-digit two's complement.
QString hexCode(std::int32_t code);

// ---------------------------------------------------------------------------------------------
// System information.
int winPlatform();            // machine.ini platform=
// The NT folders when the platform value is 1 (the NT bit alone); the 95 family's otherwise.
QString windowsDir();         // C:\WINDOWS or C:\WINNT
QString systemDir();          // C:\WINDOWS\SYSTEM or C:\WINNT\SYSTEM32
QString userName();
// The free bytes of a drive: what the file system has for its folder, and with a capacity in
// machine.ini [disks] at most that capacity less the bytes of the files under the drive's folder
// (errors as resolve). Every write of this layer whose growth would pass the capacity fails with
// 61 and leaves the file as it was.
std::int64_t freeBytes(QChar drive);

// ---------------------------------------------------------------------------------------------
// The folder of the running program as a Windows path (App.Path), or "" when the program does not
// lie in a drive of the machine.
QString programDir();

// A shared library loaded by its Windows path (53 when the file is missing or cannot be loaded).
// A bare name ("STKIT432.DLL") is looked for in the program's own folder (when that is in the
// machine), the current directory, the system directory, then the Windows directory.
class Library {
public:
    explicit Library(const QString& winPath);
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // The address of an export (453 when missing).
    void* symbol(const char* name) const;
    template <typename F>
    F function(const char* name) const { return reinterpret_cast<F>(symbol(name)); }
    // The Windows path the library was loaded from (a bare name: where the search found it).
    QString path() const { return path_; }

private:
    void* handle_ = nullptr;
    QString path_;
};

// ---------------------------------------------------------------------------------------------
// Starts a command file detached as /bin/sh FILE ARGS in its own directory, recorded in
// platform.log; 53 when the file is missing. Does not wait; returns the process id.
std::int64_t startCommandFile(const QString& winPath, const QStringList& args = {});

// Shell: starts the program of a command line (up to the first blank, or a quoted path; the rest
// is its arguments, split at blanks), without a shell string and without waiting; returns a task
// id. A bare name (".EXE" added when it has no extension) is looked for in the system directory,
// then the Windows directory. A .PIF or .BAT file starts as a command file; REGSVR32.EXE records
// "regsvr32 ARGUMENTS" in platform.log and loads nothing; there is no other program to run (53).
// 53 when the program is missing; 5 for an empty line or a window style outside 0-6.
std::int64_t shell(const QString& commandLine, int style = 1);

// ---------------------------------------------------------------------------------------------
// A fresh machine: lays out, in the machine VELNOR_MACHINE names and for the family and user of
// its machine.ini, what a Windows installation with the emulator product has before the system
// is installed: the Windows and system directories; the Start menu's Programs and Startup folders
// and the desktop (on the NT family under W\ProFiles\<user>\ and W\ProFiles\All Users\); an
// empty REGSVR32.EXE in the system directory; C:\TEMUX\EMU.emd naming the simulated host. What is
// there already is kept. The simulated host's accounts are not part of it (see simhost::seedHost).
void layOutFreshMachine();

// ---------------------------------------------------------------------------------------------
// Ending Windows, the process's access token, the version word, the debugger output and the
// system's own message box.
//
// The calls report as Windows does: true for success, and the reason of a failure (or, for an
// adjustment, of a partial success) in the calling thread's last error.
// Ending Windows is recorded in platform.log, never done. On the NT family (platform value 1) a
// restart or shutdown is refused (1314) until the process has enabled SeShutdownPrivilege in its
// token; a log-off needs no privilege. machine.ini shutdown=0 is a user without that privilege:
// enabling it "succeeds" with 1300 and changes nothing. The process's token belongs to the
// machine it runs on: another machine directory starts from a fresh token.
using Handle = std::uintptr_t;

struct Luid {
    std::uint32_t low = 0;
    std::int32_t high = 0;
    friend bool operator==(const Luid&, const Luid&) = default;
};

struct LuidAndAttributes {
    Luid luid;
    std::uint32_t attributes = 0;
};

namespace ewx {
constexpr std::uint32_t Logoff = 0;
constexpr std::uint32_t Shutdown = 1;
constexpr std::uint32_t Reboot = 2;
constexpr std::uint32_t Force = 4;
constexpr std::uint32_t Poweroff = 8;
}  // namespace ewx

constexpr std::uint32_t TokenQuery = 0x0008;
constexpr std::uint32_t TokenAdjustPrivileges = 0x0020;
constexpr std::uint32_t PrivilegeEnabled = 2;

// Last-error values of these calls.
namespace winerr {
constexpr std::uint32_t Success = 0;
constexpr std::uint32_t AccessDenied = 5;
constexpr std::uint32_t InvalidHandle = 6;
constexpr std::uint32_t WriteFault = 29;
constexpr std::uint32_t InvalidParameter = 87;
constexpr std::uint32_t DiskFull = 112;
constexpr std::uint32_t CallNotImplemented = 120;  // the token calls on the 95 family
constexpr std::uint32_t NotAllAssigned = 1300;
constexpr std::uint32_t NoSuchPrivilege = 1313;
constexpr std::uint32_t PrivilegeNotHeld = 1314;
constexpr std::uint32_t RpcServerUnavailable = 1722;  // a look-up on another system
}  // namespace winerr

std::uint32_t getLastError();
void setLastError(std::uint32_t error);

// The pseudo handle of the calling process.
Handle currentProcess();
// Opens the process's token with the given rights (6 for a handle other than the current
// process's, 87 without a place for the handle).
bool openProcessToken(Handle process, std::uint32_t access, Handle* token);
// The identifier of a privilege by name ("SeShutdownPrivilege", any letter case) on the local
// system (empty name); 1313 for an unknown privilege, 1722 for another system.
bool lookupPrivilegeValue(const QString& systemName, const QString& privilege, Luid* luid);
// Enables (attribute PrivilegeEnabled) or disables each privilege listed, the others staying as
// they are (or disables all of them). 6 for a handle that is not an open token, 5 for a token
// opened without TokenAdjustPrivileges; true with 1300 when one listed is not the user's, else
// true with 0.
bool adjustTokenPrivileges(Handle token, bool disableAll, const std::vector<LuidAndAttributes>& newState);
// Appends "ExitWindowsEx reboot|shutdown|logoff flags=F reserved=R" to platform.log. A refused
// request is not recorded.
bool exitWindowsEx(std::uint32_t flags, std::uint32_t reserved);

// The version word: its top bit is clear exactly on the NT family (platform value 1).
std::uint32_t getVersion();
// One line of debugger output, appended to <machine>/debug.log (never fails).
void debugOutput(const QString& text);

// The system's message box: no owner window; an empty title is the system's default, "エラー".
// It is shown through the installed hook (the forms toolkit installs one); without a hook the box
// goes to stderr and answers 1 (OK).
using SystemMessageBoxHook = int (*)(const QString& text, const QString& title, int style);
// Installs a hook (nullptr: none); returns the one it replaces.
SystemMessageBoxHook setSystemMessageBoxHook(SystemMessageBoxHook hook);
int systemMessageBox(const QString& text, const QString& title, int style);

}  // namespace win

#pragma GCC visibility pop
