// ExitWin: against a stand-in for the system (each call in order), on a temporary machine of
// either family (the platform.log line, the debugger output, the boxes through the forms
// toolkit), and the built library loaded by its Windows name.
#include "exit_win.h"
#include "rbtlib.h"

#include "forms/testing.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>

namespace fs = std::filesystem;
using win::testing::TempMachine;
using namespace Qt::StringLiterals;

namespace {

// Tests exitWin at three depths: with a fake that records its calls, with the real platform layer
// on a temporary machine, and through the built library loaded by name. The fake can make a chosen
// step fail, and the test compares the whole trace, so a changed order, an extra box or a missing
// call shows up. The machine tests judge by what is left behind: platform.log for the exit,
// debug.log for the privilege steps, and the boxes caught by FakeMessageBoxes. The result is 0 in
// each case, failures included, so it tells nothing about success.
constexpr std::uint32_t ntVersion = 0x05650004u;
// exitWin looks at the top bit of the version. It is set in 0xc3b60004, which skips the privilege
// steps, and clear in 0x05650004, which runs them.
constexpr std::uint32_t win95Version = 0xc3b60004u;

// Records every call as one word of a trace; a named call fails with its error.
class FakeSystem final : public restart::SystemCalls {
public:
    std::uint32_t version = ntVersion;
    // A step is matched as a whole word; the empty string names no step, so every call succeeds.
    QString failing;      // "open", "lookup", "adjust", "exit" (more than one: blank-separated)
    std::uint32_t error = 0;
    QStringList trace;

    // Leaves no entry in the trace, and neither do getCurrentProcess and getLastError, so the
    // expected traces do not mention them.
    std::uint32_t getVersion() override { return version; }
    void outputDebugString(const QString& text) override { trace << u"debug("_s + text + u')'; }
    win::Handle getCurrentProcess() override { return win::Handle(-1); }
    // Writes the token only on success. The value 0x7c comes back as 124 in the adjustment's
    // entry, which shows that exitWin passed on the token it was given.
    bool openProcessToken(win::Handle process, std::uint32_t access, win::Handle* token) override {
        trace << QStringLiteral("open(%1,%2)").arg(qint64(process)).arg(access);
        if (fails(u"open"_s)) return false;
        *token = 0x7c;
        return true;
    }
    // The identifier has 19 as its low part and 0 as its high part; the adjustment prints the high
    // part first, so it appears as 0:19.
    bool lookupPrivilegeValue(const QString& systemName, const QString& name, win::Luid* luid) override {
        trace << QStringLiteral("lookup(%1,%2)").arg(systemName, name);
        if (fails(u"lookup"_s)) return false;
        *luid = win::Luid{19, 0};
        return true;
    }
    // Traces each privilege as high:low=attributes. For the token above, the entry is
    // adjust(124,0,0:19=2), where the second value, 0, means that not all privileges are being
    // disabled.
    bool adjustTokenPrivileges(win::Handle token, bool disableAll,
                               const std::vector<win::LuidAndAttributes>& newState) override {
        QString s = QStringLiteral("adjust(%1,%2").arg(token).arg(disableAll);
        for (const auto& p : newState) s += QStringLiteral(",%1:%2=%3").arg(p.luid.high).arg(p.luid.low).arg(p.attributes);
        trace << s + u')';
        return !fails(u"adjust"_s);
    }
    bool exitWindowsEx(std::uint32_t flags, std::uint32_t reserved) override {
        trace << QStringLiteral("exit(%1,%2)").arg(flags).arg(reserved);
        return !fails(u"exit"_s);
    }
    // Holds the error of the last step that failed; a step that succeeds does not reset it.
    std::uint32_t getLastError() override { return last; }
    int messageBox(const QString& text, const QString& title, int style) override {
        trace << QStringLiteral("box(%1|%2|%3)").arg(text, title).arg(style);
        return 1;
    }

private:
    // Also sets the last error, as a failing system call would, so exitWin has to read it after
    // the failure to show the right number. When two steps fail in one case, both report the same
    // error.
    bool fails(QStringView step) {
        if (!failing.split(u' ').contains(step)) return false;
        last = error;
        return true;
    }
    std::uint32_t last = 0;
};

// The steps up to the look-up when none of them fails. The adjustment is kept apart because a
// failed look-up leaves it out, and the cases without a token spell out their steps because a box
// comes between the open and the look-up.
const QString ntPrivilegeSteps = QStringLiteral("debug(Setting token) open(-1,40) lookup(,SeShutdownPrivilege)");

struct FakeCase {
    const char* name;
    std::uint32_t version;
    int mode;
    const char* failing;
    std::uint32_t error;
    QString trace;  // the calls after GetVersion
};

// A failure shows its box and the work goes on to the exit. In the case "open exit" the token's
// box comes first, the look-up still runs, the adjustment is left out, and the refused restart
// shows a second box.
TEST(ExitWinWithFakeSystem, EachFailingStepShowsItsBoxAndTheExitStillHappens) {
    const QString adjust = QStringLiteral(" adjust(124,0,0:19=2)");
    const FakeCase cases[] = {
        {"nt, all succeed", ntVersion, 0, "", 0, ntPrivilegeSteps + adjust + u" exit(2,0)"_s},
        // No token: no adjustment (and no box for the step left out).
        {"nt, token not opened", ntVersion, 0, "open", 5,
         u"debug(Setting token) open(-1,40) box(OpenProcessToken = 5||0) lookup(,SeShutdownPrivilege) exit(2,0)"_s},
        {"nt, look-up failed", ntVersion, 1, "lookup", 1313,
         ntPrivilegeSteps + u" box(LookupPrivilegeValue = 1313||0) exit(1,0)"_s},
        {"nt, adjustment failed", ntVersion, 2, "adjust", 6,
         ntPrivilegeSteps + adjust + u" box(AdjustTokenPrivileges = 6||0) exit(0,0)"_s},
        {"nt, no token and the restart refused", ntVersion, 0, "open exit", 1314,
         u"debug(Setting token) open(-1,40) box(OpenProcessToken = 1314||0) lookup(,SeShutdownPrivilege) "_s
         u"exit(2,0) box(ExitWindows = 1314||0)"_s},
        {"nt, shutdown refused", ntVersion, 1, "exit", 1314,
         ntPrivilegeSteps + adjust + u" exit(1,0) box(Error ExitWindows Error #1314||0)"_s},
        // The last error is shown as a signed number.
        {"95, log-off refused", win95Version, 7, "exit", 0xfffffffbu, u"exit(0,0) box(Error ExitWindows Error #-5||0)"_s},
        {"95, restart", win95Version, 0, "", 0, u"exit(2,0)"_s},
        {"95, refused restart", win95Version, 0, "exit", 21, u"exit(2,0) box(ExitWindows = 21||0)"_s},
    };
    // A new fake for each case, so neither the trace nor the last error carries over.
    for (const FakeCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSystem sys;
        sys.version = c.version;
        sys.failing = QString::fromLatin1(c.failing);
        sys.error = c.error;
        EXPECT_EQ(restart::exitWin(c.mode, sys), 0);
        EXPECT_EQ(sys.trace.join(u' '), c.trace);
    }
}

// A log that can't be opened gives an empty list, so a run that wrote no debugger output compares
// equal to {}.
QStringList debugLog(const TempMachine& m) {
    QFile f(QString::fromStdString((m.path() / "debug.log").string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Modes 2, -1 and 7 all log off, since only 0 and 1 are told apart. The debugger line appears on
// platform 1 alone, because platform 2 skips the privilege steps.
TEST(ExitWinOnMachine, ModesOnBothFamiliesAreRecordedWithoutBoxes) {
    const struct {
        int mode;
        const char* line;
    } modes[] = {
        {0, "ExitWindowsEx reboot flags=2 reserved=0"},
        {1, "ExitWindowsEx shutdown flags=1 reserved=0"},
        {2, "ExitWindowsEx logoff flags=0 reserved=0"},
        {-1, "ExitWindowsEx logoff flags=0 reserved=0"},
        {7, "ExitWindowsEx logoff flags=0 reserved=0"},
    };
    for (const int platform : {2, 1}) {
        for (const auto& c : modes) {
            SCOPED_TRACE(testing::Message() << "platform " << platform << ", mode " << c.mode);
            // A new machine for each of the ten combinations, so that the log holds just the line
            // of this call.
            TempMachine m(platform);
            forms::test::FakeMessageBoxes boxes;  // no answer queued: any box fails the test
            EXPECT_EQ(restart::exitWin(c.mode, restart::platformCalls()), 0);
            EXPECT_EQ(m.platformLog(), QStringList{QString::fromLatin1(c.line)});
            EXPECT_EQ(debugLog(m), platform == 1 ? QStringList{u"Setting token"_s} : QStringList{});
            EXPECT_TRUE(boxes.boxes().empty());
        }
    }
}

// With shutdown=0 in the settings the adjustment still reports success, as the single box shows;
// the refusal comes from the exit call, with error 1314. Logging off does not need the privilege
// and goes through.
TEST(ExitWinOnMachine, NtUserWithoutTheShutdownPrivilegeOnlyLogsOff) {
    const struct {
        int mode;
        const char* box;   // "" for none
        const char* line;  // "" for nothing recorded
    } cases[] = {
        {0, "ExitWindows = 1314", ""},
        {1, "Error ExitWindows Error #1314", ""},
        {2, "", "ExitWindowsEx logoff flags=0 reserved=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        TempMachine m(1);
        m.setIni(u"shutdown"_s, u"0"_s);
        forms::test::FakeMessageBoxes boxes;
        // The answer has to be queued before the call, since a box without one fails the test.
        if (*c.box) boxes.answer(forms::mb::OK);
        EXPECT_EQ(restart::exitWin(c.mode, restart::platformCalls()), 0);
        // ASSERT leaves the test here if the count is wrong, so the lines below do not index an
        // empty list.
        ASSERT_EQ(boxes.boxes().size(), *c.box ? 1u : 0u);
        if (*c.box) {
            EXPECT_EQ(boxes.boxes()[0].text, QString::fromLatin1(c.box));
            // exitWin passes an empty title; the text seen here is the layer's default.
            EXPECT_EQ(boxes.boxes()[0].title, u"エラー"_s);
            EXPECT_EQ(boxes.boxes()[0].style, 0);
        }
        // A refused exit leaves no line in the platform log.
        EXPECT_EQ(m.platformLog(), *c.line ? QStringList{QString::fromLatin1(c.line)} : QStringList{});
        EXPECT_EQ(debugLog(m), QStringList{u"Setting token"_s});
    }
}

TEST(ExitWinLibrary, TheBuiltLibraryExportsExitWinByName) {
    TempMachine m(1);
    // Stops the test with a plain message if the library has not been built; otherwise copy_file
    // would throw.
    ASSERT_TRUE(fs::exists(RBTLIB_MEDIA_COPY));
    // The system directory of platform 1, where the bare name rbtlib.dll is looked for.
    m.makeDir(u"C:\\WINNT\\SYSTEM32"_s);
    fs::copy_file(RBTLIB_MEDIA_COPY, m.linuxPath(u"C:\\WINNT\\SYSTEM32\\rbtlib.dll"_s));
    win::Library lib(u"rbtlib.dll"_s);
    // ExitWinFunction has to match the signature of the export, because a lookup by name checks no
    // types.
    const auto exitWin = lib.function<ExitWinFunction>("ExitWin");
    EXPECT_EQ(exitWin(0), 0);
    EXPECT_EQ(m.platformLog(), QStringList{u"ExitWindowsEx reboot flags=2 reserved=0"_s});
    EXPECT_EQ(debugLog(m), QStringList{u"Setting token"_s});
}

TEST(ExitWinLibrary, TheLoadedLibrarySharesTheProgramsPlatformLayer) {
    // One layer for the program and the library: the library's box goes through the hook this
    // program installed, and its last error is the program's.
    TempMachine m(1);
    m.setIni(u"shutdown"_s, u"0"_s);
    m.makeDir(u"C:\\WINNT\\SYSTEM32"_s);
    fs::copy_file(RBTLIB_MEDIA_COPY, m.linuxPath(u"C:\\WINNT\\SYSTEM32\\rbtlib.dll"_s));
    win::Library lib(u"rbtlib.dll"_s);
    forms::test::FakeMessageBoxes boxes;
    boxes.answer(forms::mb::OK);
    // Cleared first, so that the error read after the call can only come from the library's run.
    win::setLastError(0);
    EXPECT_EQ(lib.function<ExitWinFunction>("ExitWin")(0), 0);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, u"ExitWindows = 1314"_s);
    // The same error as the 1314 in the box, now read by the program although the library's call
    // set it.
    EXPECT_EQ(win::getLastError(), win::winerr::PrivilegeNotHeld);
    EXPECT_EQ(m.platformLog(), QStringList{});
}

}  // namespace
