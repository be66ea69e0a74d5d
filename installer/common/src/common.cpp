/*
 * Answers the installer's questions about platform, files, text and drives, and runs the hourglass
 * while a form is placed. The platform tests and the free-space measurement each load the toolkit
 * anew for one call. Every text search, CutAtNul's included, ends in the four-argument FindInText.
 * Placing a form opens and closes a request through BusyPointer, whose counter is the only state
 * kept between calls.
 */
#include "installer/common.h"

#include "forms/basics.h"
#include "forms/form.h"
#include "forms/screen.h"
#include "forms/services.h"
#include "stkit432.h"
#include "win/win.h"

#include <filesystem>
#include <limits>
#include <optional>

namespace installer {

namespace {

const QString toolkit = QStringLiteral("STKIT432.DLL");

std::int32_t winPlatformBits() {
    // The library object stays in scope until the routine has returned.
    const win::Library lib(toolkit);
    return lib.function<GetWinPlatformFunction>("GetWinPlatform")();
}

// Upper case one character at a time, so that positions stay where they were.
QString upperKeepingPositions(const QString& text) {
    QString out = text;
    // A whole-string conversion would turn "ß" into "SS" and shift every later position by one.
    for (QChar& c : out) c = c.toUpper();
    return out;
}

// Only BusyPointer changes it, and it stays within 0 to 32767.
std::int16_t busyDepth = 0;

// True when both paths reach one file of the machine.
bool sameFile(const QString& a, const QString& b) {
    // An error on either path counts as two different files.
    try {
        std::error_code ec;
        const bool same = std::filesystem::equivalent(win::resolve(a), win::resolve(b), ec);
        return !ec && same;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

Truth OnWin95Platform() { return (winPlatformBits() & 2) ? TruthTrue : TruthFalse; }

Truth OnNtPlatform() { return (winPlatformBits() & 1) ? TruthTrue : TruthFalse; }

Truth PathExists(const QString& path) { return win::canOpenForReading(path) ? TruthTrue : TruthFalse; }

bool WriteLineTypeFile(bool push, const QString& tonePath, const QString& pulsePath) {
    const QString& chosen = push ? tonePath : pulsePath;
    const QString& other = push ? pulsePath : tonePath;
    win::writeLine(chosen, (push ? QStringLiteral("1") : QStringLiteral("2"))
                               + forms::now().date().toString(QStringLiteral("yyyyMMdd")));
    // Asked after the write, when the chosen file exists to be compared; without it the delete
    // below would remove the line type just written.
    if (sameFile(chosen, other))
        return true;
    try {
        win::kill(other);
    } catch (const std::exception&) {
        // Most often there is none to delete.
    }
    return !PathExists(other);
}

QString CutAtNul(const QString& text) {
    const int p = FindInText(text, QString(QChar(0)));
    // In "ab", NUL, "c" the NUL is at position 3, so two characters remain.
    return p <= 0 ? text : text.left(p - 1);
}

int FindInText(const QString& text, const QString& pattern) { return FindInText(1, text, pattern); }

int FindInText(int start, const QString& text, const QString& pattern) {
    return FindInText(start, text, pattern, 1);
}

int FindInText(int start, const QString& text, const QString& pattern, int compare) {
    if (start < 1) win::raise(win::ErrInvalidCall, QStringLiteral("FindInText start %1").arg(start));
    // Tested before the empty pattern, so an empty text gives 0 even for an empty pattern.
    if (start > text.size()) return 0;
    if (pattern.isEmpty()) return start;
    const qsizetype at = compare == 0 ? text.indexOf(pattern, start - 1)
                                      : upperKeepingPositions(text).indexOf(upperKeepingPositions(pattern), start - 1);
    return at < 0 ? 0 : int(at) + 1;
}

std::int32_t DriveFreeBytes(const QString& path) {
    bool failed = false;
    QString remembered;
    try {
        remembered = win::currentDir();
    } catch (...) {
        failed = true;
    }
    // The toolkit is bound before the drive changes (the search for it takes the current folder).
    std::optional<win::Library> lib;
    DiskSpaceFreeFunction diskSpaceFree = nullptr;
    try {
        // Held outside the try block so that the library is still there when the routine is called
        // further down.
        lib.emplace(toolkit);
        diskSpaceFree = lib->function<DiskSpaceFreeFunction>("DISKSPACEFREE");
    } catch (...) {
        failed = true;
    }
    // "c:\x" and "c" both become "c:"; "" becomes ":", which matches no current drive below.
    const QString drive = path.size() <= 2 && path.contains(u':') ? path : path.left(1) + u':';
    try {
        win::chDrive(drive);
        if (win::currentDir().left(2).compare(drive.left(2), Qt::CaseInsensitive) != 0) failed = true;
    } catch (...) {
        failed = true;
    }
    std::int32_t result = -1;
    if (!failed) {
        try {
            result = diskSpaceFree();
        } catch (...) {
            result = -1;
        }
    }
    try {
        // Runs after failures too, and its own errors are swallowed so that the result still
        // reaches the caller.
        win::chDrive(remembered.left(2));
    } catch (...) {
    }
    try {
        if (!remembered.isEmpty()) win::chDir(remembered);
    } catch (...) {
    }
    return result;
}

std::int32_t CentredTop(double screenHeight, double formHeight) {
    // Each half is cut before subtracting: 9000 and 3615 give 3825 - 1807 = 2018. A form taller
    // than the counted height gets a negative top.
    return win::clng(screenHeight * 0.85) / 2 - win::clng(formHeight) / 2;
}

std::int32_t CentredLeft(double screenWidth, double formWidth) {
    return win::clng(screenWidth) / 2 - win::clng(formWidth) / 2;
}

void PlaceFormCentred(forms::Form& form) {
    BusyPointer(forms::pointers::Hourglass);
    // The request closes also when the form's Load fails.
    struct Close {
        ~Close() { BusyPointer(forms::pointers::Default); }
    } close;
    if (!form.loaded()) form.load();
    // The size is read after Load, so a size set there counts.
    form.setTop(CentredTop(forms::Screen::height(), form.height()));
    form.setLeft(CentredLeft(forms::Screen::width(), form.width()));
}

void BusyPointer(std::int16_t code) {
    if (code == forms::pointers::Hourglass || code == forms::pointers::Default) {
        if (code == forms::pointers::Hourglass) {
            // Tested before counting, so a refused request leaves the counter unchanged.
            if (busyDepth == std::numeric_limits<std::int16_t>::max())
                win::raise(win::ErrOverflow, QStringLiteral("BusyDepth"));
            ++busyDepth;
        } else if (busyDepth > 0) {
            --busyDepth;
        }
        // Set on every opening and closing, so it also replaces a pointer that another code put up
        // meanwhile.
        forms::Screen::setMousePointer(busyDepth > 0 ? forms::pointers::Hourglass : forms::pointers::Default);
        return;
    }
    forms::Screen::setMousePointer(code);
}

std::int16_t BusyDepth() { return busyDepth; }

}  // namespace installer
