// What the daemon tests share: a machine of the test's own, the probe program, and short forms
// of the TEMUXAPI calls.
#pragma once

#include "temuxapi.h"
#include "temp_machine.h"
#include "temuxtesting.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <ostream>
#include <memory>
#include <string>

// Readable QStrings in test failures.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}

namespace temuxtests {

// The host account every test machine has, and its logon line.
extern const char* const HostPassword;
std::string logonLine();

// A temporary machine (win::testing::TempMachine) with the host account seeded; its daemon is
// ended with it.
class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;
    std::filesystem::path dir() const { return machine_.path(); }
    pid_t daemonPid() const { return temuxtest::daemonPid(dir()); }

private:
    win::testing::TempMachine machine_;
};

// The probe program as a process of its own.
class Probe {
public:
    explicit Probe(const QStringList& calls, bool gui = false);
    ~Probe();
    // The next line of output that begins with the prefix ("" when the probe ended first).
    QString line(const QString& prefix, int timeoutMs = 30000);
    // All lines, once the probe has ended.
    QStringList finish(int timeoutMs = 60000);
    int exitCode() const { return process_.exitCode(); }

private:
    QProcess process_;
    QStringList seen_;
};

// Runs the probe to its end and gives its lines.
QStringList probe(const QStringList& calls);

// In-process calls.
int32_t openSession(int16_t& handle);
int32_t connectSession(int handle, const char* path = "SIM");
int32_t sendText(int handle, int mode, int wait, int key, const std::string& text, int field = -1);
// The screen (empty when the read failed; the code goes to *code).
std::string readScreen(int handle, int mode = 0, int wait = 0, int32_t* code = nullptr);
int32_t disconnect(int handle);
int32_t closeAll();
// An open and connected session, logged on to the host.
int16_t loggedOnSession();

}  // namespace temuxtests
