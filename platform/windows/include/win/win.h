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
#include <memory>
#include <stdexcept>
#include <string>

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
};
// machine.ini, section [machine], read afresh on every call.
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

// The current directory that relative paths start from (default "C:\"). ChDrive/ChDir.
QString currentDir();
void setCurrentDir(const QString& winPath);  // 76 when it is not a folder

// The folder of a drive letter inside the machine ("x" for X:).
std::filesystem::path driveDir(QChar letter);

// True when the path names an existing file or folder (no error for bad paths: false).
bool exists(const QString& winPath);
// The directory search: the stored name of the file the path names, or "" when there is none
// (also for a bad or refused path). The last component may hold the wildcards * and ?; the first
// match in byte order is given. Folders are found only when `directories` is true.
QString dir(const QString& winPath, bool directories = false);
// Deletes a file (53 when missing).
void kill(const QString& winPath);
// Makes one folder (75 when it exists, 76 when the parent is missing).
void mkDir(const QString& winPath);
// Copies a file, replacing the target.
void fileCopy(const QString& fromWinPath, const QString& toWinPath);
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

// Opens for output (replacing the file: written to a temporary file and renamed), prints each
// line followed by CR LF.
void writeLines(const QString& winPath, const QStringList& lines);
void writeLine(const QString& winPath, const QString& line);
// Opens for append and prints one line with CR LF.
void appendLine(const QString& winPath, const QString& line);
// Writes raw bytes (no line end) replacing the file.
void writeBytes(const QString& winPath, const QByteArray& bytes);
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
std::int64_t freeBytes(QChar drive);  // statvfs of the drive folder (errors as resolve)

// ---------------------------------------------------------------------------------------------
// A shared library loaded by its Windows path (53 when the file is missing or cannot be loaded).
// A bare name ("rbtlib.dll") is looked for in the system directory, then the Windows directory.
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

private:
    void* handle_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Starts a command file detached as /bin/sh FILE ARGS in its own directory, recorded in
// platform.log; 53 when the file is missing. Does not wait.
void startCommandFile(const QString& winPath, const QStringList& args = {});

}  // namespace win
