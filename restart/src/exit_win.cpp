#include "exit_win.h"

#include <cstdio>

namespace restart {

namespace {

class PlatformCalls final : public SystemCalls {
public:
    std::uint32_t getVersion() override { return win::getVersion(); }
    void outputDebugString(const QString& text) override { win::debugOutput(text); }
    win::Handle getCurrentProcess() override { return win::currentProcess(); }
    bool openProcessToken(win::Handle process, std::uint32_t access, win::Handle* token) override {
        return win::openProcessToken(process, access, token);
    }
    bool lookupPrivilegeValue(const QString& systemName, const QString& name, win::Luid* luid) override {
        return win::lookupPrivilegeValue(systemName, name, luid);
    }
    bool adjustTokenPrivileges(win::Handle token, bool disableAll,
                               const std::vector<win::LuidAndAttributes>& newState) override {
        return win::adjustTokenPrivileges(token, disableAll, newState);
    }
    bool exitWindowsEx(std::uint32_t flags, std::uint32_t reserved) override {
        return win::exitWindowsEx(flags, reserved);
    }
    std::uint32_t getLastError() override { return win::getLastError(); }
    int messageBox(const QString& text, const QString& title, int style) override {
        return win::systemMessageBox(text, title, style);
    }
};

constexpr std::uint32_t ntFamilyBit = 0x80000000u;  // set in the version word off the NT family
constexpr int plainBox = 0;                         // no icon, OK only

// Shows the box for a failed call: the format's %d is the last error as a signed number, the
// text built in 100 bytes.
void showFailure(SystemCalls& system, const char* format) {
    char text[100];
    std::snprintf(text, sizeof text, format, static_cast<int>(system.getLastError()));
    system.messageBox(QString::fromLatin1(text), QString(), plainBox);
}

}  // namespace

SystemCalls& platformCalls() {
    static PlatformCalls calls;
    return calls;
}

std::int32_t exitWin(std::int32_t mode, SystemCalls& system) {
    if ((system.getVersion() & ntFamilyBit) == 0) {
        system.outputDebugString(QStringLiteral("Setting token"));
        win::Handle token = 0;
        const bool opened = system.openProcessToken(system.getCurrentProcess(),
                                                    win::TokenAdjustPrivileges | win::TokenQuery, &token);
        if (!opened) showFailure(system, "OpenProcessToken = %d");
        win::Luid shutdown;
        const bool found = system.lookupPrivilegeValue(QString(), QStringLiteral("SeShutdownPrivilege"), &shutdown);
        if (!found) showFailure(system, "LookupPrivilegeValue = %d");
        // Without a token or an identifier there is nothing to adjust: the step is left out, and
        // the failure before it has had its box.
        if (opened && found
            && !system.adjustTokenPrivileges(token, false, {{shutdown, win::PrivilegeEnabled}}))
            showFailure(system, "AdjustTokenPrivileges = %d");
    }

    const std::uint32_t flags = mode == 0 ? win::ewx::Reboot : mode == 1 ? win::ewx::Shutdown : win::ewx::Logoff;
    if (!system.exitWindowsEx(flags, 0))
        showFailure(system, mode == 0 ? "ExitWindows = %d" : "Error ExitWindows Error #%d");
    return 0;
}

}  // namespace restart
