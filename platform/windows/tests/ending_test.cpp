// Ending Windows and the process's token, the version word, the debugger output and the system's
// message box.
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <QFile>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using win::testing::TempMachine;
using namespace Qt::StringLiterals;

namespace {

// Opens the token and enables (or disables) the shutdown privilege, as a program does.
bool setShutdownPrivilege(bool enable) {
    // Both start without a useful value: token is 0 until openProcessToken fills it, and luid has
    // no value of its own until the lookup succeeds.
    win::Handle token = 0;
    win::Luid luid;
    // The && chain stops at the first refusal, so luid is read only once the lookup has filled it.
    // True means that the adjustment call succeeded, not that the privilege is now held: an
    // account without it gets true as well, with NotAllAssigned as the last error. Callers that
    // need the difference must read getLastError straight afterwards.
    return win::openProcessToken(win::currentProcess(), win::TokenAdjustPrivileges | win::TokenQuery, &token)
           && win::lookupPrivilegeValue(QString(), u"SeShutdownPrivilege"_s, &luid)
           && win::adjustTokenPrivileges(token, false, {{luid, enable ? win::PrivilegeEnabled : 0u}});
}

TEST(EndingWindows, NtRestartsAndShutsDownOnlyOnceTheProcessHasEnabledThePrivilege) {
    // The number picks the platform: 1 is the NT family, where ending Windows is tied to the
    // token; 2 in a later test is the 95 family, where it is not.
    TempMachine m(1);
    for (const std::uint32_t flags : {win::ewx::Reboot, win::ewx::Shutdown, win::ewx::Poweroff}) {
        // Cleared before each call, so the error read afterwards must come from this request and
        // not from the one before.
        win::setLastError(0);
        EXPECT_FALSE(win::exitWindowsEx(flags, 0)) << flags;
        EXPECT_EQ(win::getLastError(), win::winerr::PrivilegeNotHeld) << flags;
    }
    EXPECT_TRUE(m.platformLog().isEmpty()) << "a refused request is not recorded";
    // Logging off needs no privilege, so it succeeds while the other three are still refused, and
    // it becomes the first line of the log.
    EXPECT_TRUE(win::exitWindowsEx(win::ewx::Logoff, 0));

    ASSERT_TRUE(setShutdownPrivilege(true));
    EXPECT_EQ(win::getLastError(), win::winerr::Success);
    // Force is a modifier, not a request of its own: Reboot is 2, and with Force the flags logged
    // below are 6, still under the word "reboot".
    EXPECT_TRUE(win::exitWindowsEx(win::ewx::Reboot | win::ewx::Force, 0));
    EXPECT_TRUE(win::exitWindowsEx(win::ewx::Shutdown, 0));
    EXPECT_TRUE(win::exitWindowsEx(win::ewx::Poweroff, 3));
    // The word in each line is chosen from the flags, while the numbers are logged as they were
    // passed. Poweroff therefore appears as "shutdown" with flags=8, and its reserved value 3 is
    // kept.
    EXPECT_EQ(m.platformLog(), (QStringList{u"ExitWindowsEx logoff flags=0 reserved=0"_s,
                                            u"ExitWindowsEx reboot flags=6 reserved=0"_s,
                                            u"ExitWindowsEx shutdown flags=1 reserved=0"_s,
                                            u"ExitWindowsEx shutdown flags=8 reserved=3"_s}));

    // Disabled again, and on another machine the process starts from a fresh token.
    ASSERT_TRUE(setShutdownPrivilege(false));
    EXPECT_FALSE(win::exitWindowsEx(win::ewx::Reboot, 0));
    // Enabled once more just before the second machine is made, so the refusal that follows can
    // come only from the fresh token.
    ASSERT_TRUE(setShutdownPrivilege(true));
    TempMachine other(1);
    EXPECT_FALSE(win::exitWindowsEx(win::ewx::Reboot, 0));
    EXPECT_EQ(win::getLastError(), win::winerr::PrivilegeNotHeld);
}

TEST(EndingWindows, NtUserWithoutTheShutdownPrivilegeCannotEnableIt) {
    TempMachine m(1);
    // This setting takes the privilege away from the account itself, so there is nothing for the
    // adjustment to enable.
    m.setIni(u"shutdown"_s, u"0"_s);
    EXPECT_TRUE(setShutdownPrivilege(true)) << "the adjustment reports success";
    // As in Win32, a partly or wholly ineffective adjustment is told apart from a real one by the
    // last error alone, not by the return value.
    EXPECT_EQ(win::getLastError(), win::winerr::NotAllAssigned);
    EXPECT_FALSE(win::exitWindowsEx(win::ewx::Shutdown, 0));
    EXPECT_EQ(win::getLastError(), win::winerr::PrivilegeNotHeld);
    EXPECT_TRUE(m.platformLog().isEmpty());
}

TEST(EndingWindows, TokenCallsRefuseBadArguments) {
    TempMachine m(1);
    // Opened with the right to query but not to adjust; the last row of the table needs such a
    // token to get AccessDenied instead of InvalidHandle.
    win::Handle queryOnly = 0;
    ASSERT_TRUE(win::openProcessToken(win::currentProcess(), win::TokenQuery, &queryOnly));
    win::Luid luid;
    // The privilege name is looked up without regard to case: this lower-case spelling gives the
    // same kind of answer as the mixed-case one used elsewhere.
    ASSERT_TRUE(win::lookupPrivilegeValue(QString(), u"seshutdownprivilege"_s, &luid));
    EXPECT_EQ(luid, (win::Luid{19, 0}));

    // Each row is one bad call and the error it must leave. The last two lambdas hold luid and
    // queryOnly by reference, which works because they run inside this test, after both have been
    // filled.
    const struct {
        const char* name;
        std::function<bool()> call;
        std::uint32_t error;
    } cases[] = {
        {"another process", [] { win::Handle t; return win::openProcessToken(1234, win::TokenQuery, &t); },
         win::winerr::InvalidHandle},
        {"no place for the token", [] { return win::openProcessToken(win::currentProcess(), 40, nullptr); },
         win::winerr::InvalidParameter},
        {"unknown privilege", [] { win::Luid l; return win::lookupPrivilegeValue({}, u"SeFlyingPrivilege"_s, &l); },
         win::winerr::NoSuchPrivilege},
        {"another system", [] { win::Luid l; return win::lookupPrivilegeValue(u"\\\\HOST"_s, u"SeShutdownPrivilege"_s, &l); },
         win::winerr::RpcServerUnavailable},
        {"token never opened", [&] { return win::adjustTokenPrivileges(0, false, {{luid, win::PrivilegeEnabled}}); },
         win::winerr::InvalidHandle},
        {"token opened without the right to adjust",
         [&] { return win::adjustTokenPrivileges(queryOnly, false, {{luid, win::PrivilegeEnabled}}); },
         win::winerr::AccessDenied},
    };
    for (const auto& c : cases) {
        // Without this reset a row could pass on the error left by the row before it; two rows
        // share InvalidHandle.
        win::setLastError(0);
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(win::getLastError(), c.error) << c.name;
    }
    EXPECT_FALSE(win::exitWindowsEx(win::ewx::Reboot, 0)) << "none of them enabled the privilege";
}

TEST(EndingWindows, The95FamilyEndsWithoutPrivilegeAndHasNoTokenCalls) {
    TempMachine m(2);
    win::Handle token = 0;
    win::Luid luid;
    // The token calls fail before their arguments matter: the same arguments are good ones on the
    // NT family, yet here the error is CallNotImplemented.
    EXPECT_FALSE(win::openProcessToken(win::currentProcess(), 40, &token));
    EXPECT_EQ(win::getLastError(), win::winerr::CallNotImplemented);
    EXPECT_FALSE(win::lookupPrivilegeValue({}, u"SeShutdownPrivilege"_s, &luid));
    EXPECT_EQ(win::getLastError(), win::winerr::CallNotImplemented);
    EXPECT_TRUE(win::exitWindowsEx(win::ewx::Reboot, 0));
    EXPECT_EQ(m.platformLog(), QStringList{u"ExitWindowsEx reboot flags=2 reserved=0"_s});

    // A record that cannot be written is a failed request, not a crash.
    fs::remove(m.path() / "platform.log");
    // A folder under the log's name cannot be opened as a file for writing, whatever rights the
    // test runs with, so the failure is certain. The request then reports false with WriteFault,
    // although this family needs no privilege.
    fs::create_directory(m.path() / "platform.log");
    EXPECT_FALSE(win::exitWindowsEx(win::ewx::Shutdown, 0));
    EXPECT_EQ(win::getLastError(), win::winerr::WriteFault);
}

TEST(SystemInformation, VersionWordHasItsTopBitClearOnlyOnTheNtFamily) {
    TempMachine m;
    for (const int platform : {0, 1, 2, 3}) {
        // The platform is changed on a living machine, so getVersion has to follow the setting at
        // each call and must not keep its first answer.
        m.setPlatform(platform);
        // Platform 1 must have bit 31 clear and 0, 2 and 3 must have it set; programs tell the
        // families apart by this bit.
        EXPECT_EQ((win::getVersion() & 0x80000000u) == 0, platform == 1) << platform;
        // The low byte is the major version: 3 for platform 0 and 4 for the other three.
        EXPECT_EQ(win::getVersion() & 0xff, platform == 0 ? 3u : 4u) << platform;
    }
}

TEST(SystemInformation, DebuggerOutputAppendsOneLinePerCall) {
    TempMachine m;
    win::debugOutput(u"Setting token"_s);
    win::debugOutput(u"two\r\nlines"_s);
    QFile f(QString::fromStdString((m.path() / "debug.log").string()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The CR and the LF inside the text each become a blank, hence the two blanks in "two  lines".
    // This keeps one call on one line; the line itself ends in a bare LF.
    EXPECT_EQ(f.readAll(), QByteArray("Setting token\ntwo  lines\n"));
}

// What the hook was last given. The style starts at -1, a value that no call here passes, so an
// unused box differs from one shown with style 0.
struct ShownBox {
    QString text, title;
    int style = -1;
};
// Global because the hook is a plain function pointer and has no other place to leave what it saw.
ShownBox lastBox;
int recordingHook(const QString& text, const QString& title, int style) {
    lastBox = {text, title, style};
    // Differs from the 1 that is returned when no hook is set, so a 6 at the caller proves that
    // the hook's own answer was passed back.
    return 6;
}

TEST(SystemInformation, SystemMessageBoxGoesThroughTheHookWithTheDefaultTitle) {
    // The test main may have installed the forms toolkit's hook: it comes back at the end.
    const auto installed = win::setSystemMessageBoxHook(nullptr);
    EXPECT_EQ(win::systemMessageBox(u"no hook"_s, {}, 0), 1) << "without a hook: stderr, OK";

    win::setSystemMessageBoxHook(&recordingHook);
    EXPECT_EQ(win::systemMessageBox(u"ExitWindows = 1314"_s, {}, 0), 6);
    EXPECT_EQ(lastBox.text, u"ExitWindows = 1314"_s);
    // An empty title is replaced before the hook is called; the title given in the next call
    // arrives unchanged.
    EXPECT_EQ(lastBox.title, u"エラー"_s);
    EXPECT_EQ(lastBox.style, 0);
    win::systemMessageBox(u"x"_s, u"Setup"_s, 48);
    EXPECT_EQ(lastBox.title, u"Setup"_s);
    EXPECT_EQ(lastBox.style, 48);
    // Setting a hook returns the one it replaces, so this line restores the earlier hook and
    // checks the exchange at once. The checks above are EXPECT and not ASSERT, so a failure among
    // them still lets the test get here.
    EXPECT_EQ(win::setSystemMessageBoxHook(installed), &recordingHook);
}

}  // namespace
