// Ending Windows and the process's access token, the version word, the debugger output and the
// system's message box.
#include "win/win.h"
#include "internal.h"

#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace win {

namespace {

thread_local std::uint32_t lastError = winerr::Success;

// The pseudo handle GetCurrentProcess gives: -1.
constexpr Handle processPseudoHandle = ~Handle(0);

// The privileges of the NT family with their identifiers on the local system.
struct Privilege {
    const char16_t* name;
    std::uint32_t luid;
};
constexpr Privilege privileges[] = {
    {u"SeCreateTokenPrivilege", 2},       {u"SeAssignPrimaryTokenPrivilege", 3},
    {u"SeLockMemoryPrivilege", 4},        {u"SeIncreaseQuotaPrivilege", 5},
    {u"SeMachineAccountPrivilege", 6},    {u"SeTcbPrivilege", 7},
    {u"SeSecurityPrivilege", 8},          {u"SeTakeOwnershipPrivilege", 9},
    {u"SeLoadDriverPrivilege", 10},       {u"SeSystemProfilePrivilege", 11},
    {u"SeSystemtimePrivilege", 12},       {u"SeProfileSingleProcessPrivilege", 13},
    {u"SeIncreaseBasePriorityPrivilege", 14}, {u"SeCreatePagefilePrivilege", 15},
    {u"SeCreatePermanentPrivilege", 16},  {u"SeBackupPrivilege", 17},
    {u"SeRestorePrivilege", 18},          {u"SeShutdownPrivilege", 19},
    {u"SeDebugPrivilege", 20},            {u"SeAuditPrivilege", 21},
    {u"SeSystemEnvironmentPrivilege", 22}, {u"SeChangeNotifyPrivilege", 23},
    {u"SeRemoteShutdownPrivilege", 24},
};
constexpr std::uint32_t shutdownLuid = 19;
constexpr std::uint32_t changeNotifyLuid = 23;

// The process's primary token on one machine, and the handles opened to it.
struct ProcessToken {
    std::set<std::uint32_t> enabled{changeNotifyLuid};
    std::map<Handle, std::uint32_t> handles;  // handle -> access rights
    Handle next = 0x7c;
};

std::mutex tokenMutex;
std::map<std::string, ProcessToken> tokens;  // by machine directory

ProcessToken& tokenOfMachine() { return tokens[machineDir().string()]; }

bool fail(std::uint32_t error) {
    lastError = error;
    return false;
}

bool ntFamily() { return machineConfig().platform == 1; }

// The privileges a user of the machine holds: every user may be notified of changes; the shutdown
// privilege unless machine.ini says shutdown=0.
bool userHolds(std::uint32_t luid, const MachineConfig& config) {
    return luid == changeNotifyLuid || (luid == shutdownLuid && config.shutdown);
}

std::atomic<SystemMessageBoxHook> boxHook{nullptr};

}  // namespace

std::uint32_t getLastError() { return lastError; }
void setLastError(std::uint32_t error) { lastError = error; }

Handle currentProcess() { return processPseudoHandle; }

bool openProcessToken(Handle process, std::uint32_t access, Handle* token) {
    if (!ntFamily()) return fail(winerr::CallNotImplemented);
    if (!token) return fail(winerr::InvalidParameter);
    if (process != processPseudoHandle) return fail(winerr::InvalidHandle);
    std::lock_guard lock(tokenMutex);
    ProcessToken& t = tokenOfMachine();
    const Handle h = t.next;
    t.next += 4;
    t.handles[h] = access;
    *token = h;
    return true;
}

bool lookupPrivilegeValue(const QString& systemName, const QString& privilege, Luid* luid) {
    if (!ntFamily()) return fail(winerr::CallNotImplemented);
    if (!luid) return fail(winerr::InvalidParameter);
    if (!systemName.isEmpty()) return fail(winerr::RpcServerUnavailable);
    for (const Privilege& p : privileges) {
        if (privilege.compare(QString::fromUtf16(p.name), Qt::CaseInsensitive) == 0) {
            *luid = Luid{p.luid, 0};
            return true;
        }
    }
    return fail(winerr::NoSuchPrivilege);
}

bool adjustTokenPrivileges(Handle token, bool disableAll, const std::vector<LuidAndAttributes>& newState) {
    if (!ntFamily()) return fail(winerr::CallNotImplemented);
    const MachineConfig config = machineConfig();
    std::lock_guard lock(tokenMutex);
    ProcessToken& t = tokenOfMachine();
    const auto h = t.handles.find(token);
    if (h == t.handles.end()) return fail(winerr::InvalidHandle);
    if (!(h->second & TokenAdjustPrivileges)) return fail(winerr::AccessDenied);
    if (disableAll) {
        t.enabled.clear();
        lastError = winerr::Success;
        return true;
    }
    bool all = true;
    for (const LuidAndAttributes& p : newState) {
        if (p.luid.high != 0 || !userHolds(p.luid.low, config)) {
            all = false;
            continue;
        }
        if (p.attributes & PrivilegeEnabled) t.enabled.insert(p.luid.low);
        else t.enabled.erase(p.luid.low);
    }
    lastError = all ? winerr::Success : winerr::NotAllAssigned;
    return true;
}

bool exitWindowsEx(std::uint32_t flags, std::uint32_t reserved) {
    const char* kind = "logoff";
    if (flags & ewx::Reboot) kind = "reboot";
    else if (flags & (ewx::Shutdown | ewx::Poweroff)) kind = "shutdown";
    const bool needsPrivilege = (flags & (ewx::Reboot | ewx::Shutdown | ewx::Poweroff)) != 0;
    if (needsPrivilege && ntFamily()) {
        std::lock_guard lock(tokenMutex);
        if (!tokenOfMachine().enabled.count(shutdownLuid)) return fail(winerr::PrivilegeNotHeld);
    }
    try {
        logPlatform(QStringLiteral("ExitWindowsEx %1 flags=%2 reserved=%3")
                        .arg(QLatin1String(kind))
                        .arg(flags)
                        .arg(reserved));
    } catch (const RuntimeError& e) {
        return fail(e.number() == ErrDiskFull ? winerr::DiskFull : winerr::WriteFault);
    }
    return true;
}

std::uint32_t getVersion() {
    // Major version in the low byte, minor in the next; the build in the high word on NT, with the
    // top bit set on every other family.
    switch (machineConfig().platform) {
    case 1: return 0x05650004u;  // NT 4.0, build 1381
    case 0: return 0x80000a03u;  // Win32s on 3.10
    default: return 0xc3b60004u; // 95 (4.0, build 950)
    }
}

void debugOutput(const QString& text) {
    // The debugger's output never fails the program that writes it.
    try {
        ensureMachine();
        appendLogLine(machineDir() / "debug.log", text);
    } catch (const RuntimeError&) {
    }
}

SystemMessageBoxHook setSystemMessageBoxHook(SystemMessageBoxHook hook) { return boxHook.exchange(hook); }

int systemMessageBox(const QString& text, const QString& title, int style) {
    const QString shown = title.isEmpty() ? QString::fromUtf16(u"エラー") : title;
    if (const SystemMessageBoxHook hook = boxHook.load()) return hook(text, shown, style);
    std::fprintf(stderr, "%s: %s\n", shown.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    return 1;
}

}  // namespace win
