// The work of ExitWin over the system calls it makes, so that tests can stand in for the system.
#pragma once

#include "win/win.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace restart {

// The system calls ExitWin makes, as the system offers them.
class SystemCalls {
public:
    virtual ~SystemCalls() = default;
    virtual std::uint32_t getVersion() = 0;
    virtual void outputDebugString(const QString& text) = 0;
    virtual win::Handle getCurrentProcess() = 0;
    virtual bool openProcessToken(win::Handle process, std::uint32_t access, win::Handle* token) = 0;
    // An empty system name is the local system.
    virtual bool lookupPrivilegeValue(const QString& systemName, const QString& name, win::Luid* luid) = 0;
    virtual bool adjustTokenPrivileges(win::Handle token, bool disableAll,
                                       const std::vector<win::LuidAndAttributes>& newState) = 0;
    virtual bool exitWindowsEx(std::uint32_t flags, std::uint32_t reserved) = 0;
    virtual std::uint32_t getLastError() = 0;
    // A box without an owner window; an empty title is the system's default. Returns the answer.
    virtual int messageBox(const QString& text, const QString& title, int style) = 0;
};

// The platform layer's calls.
SystemCalls& platformCalls();

// ExitWin's work: always 0.
std::int32_t exitWin(std::int32_t mode, SystemCalls& system);

}  // namespace restart
