// An installed machine for tests that run the real programs: a temporary machine (TempMachine)
// with the built bridge at C:\VELNOR\APLI\TXBRIDGE.dll, the emulator's connection file
// C:\TEMUX\EMU.emd naming the simulated host, and the simulated host's data with one account.
//
//   testsupport::InstalledMachine m;              // VELNOR_MACHINE names it while it lives
//   m.queueBoxAnswers({4, 2});                    // answers for the programs' message boxes
//   auto r = m.run("QL6BEGIN");                   // build/bin/QL6BEGIN as a real process
//   EXPECT_EQ(r.exitCode, 0);
//   EXPECT_EQ(m.readFile("C:\\VELNOR\\QL6DATA\\TXHNDL.VBD"), " 1 \r\n");
//   for (const auto& box : m.shownBoxes()) ...
//
// Programs run with the machine's environment, QT_QPA_PLATFORM=offscreen and the
// scripted message boxes of forms/automation.h. At the end the fixture kills the programs it started that still
// run and ends the machine's temux daemon, so that a test leaves nothing running.
// Needs a QCoreApplication (or QApplication) in the test program.
#pragma once

#include "forms/automation.h"

#include "temp_machine.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace testsupport {

// Where the build put the programs (build/bin) and the shared libraries (build/lib).
std::filesystem::path binDir();
std::filesystem::path libDir();
// A built program by its name ("QL6BEGIN").
std::filesystem::path programPath(const QString& name);
// The built bridge, the recording stand-in (recbridge.cpp) and the temux daemon.
std::filesystem::path bridgeLibrary();
std::filesystem::path recordingBridgeLibrary();
std::filesystem::path temuxDaemon();

struct ProcessResult;
// Waits for a started program (killed after the time-out) and collects its result.
ProcessResult waitForResult(QProcess* process, int timeoutMs);
// Kills a started program that still runs and waits for its end (up to 5 seconds).
void endIfRunning(QProcess& process);

struct ProcessResult {
    int exitCode = -1;
    bool crashed = false;   // ended by a signal
    bool timedOut = false;  // killed by the fixture after the time-out
    QByteArray out;
    QByteArray err;
};

// A box a program showed, as its record of scripted boxes keeps it.
using ShownBox = forms::automation::RecordedBox;

class InstalledMachine {
public:
    struct Options {
        int platform = 2;
        bool installBridge = true;   // copy the built bridge to C:\VELNOR\APLI\TXBRIDGE.dll
        bool writeEmu = true;        // write C:\TEMUX\EMU.emd
        QString connPath = QStringLiteral("SIM");
        bool seedHost = true;        // the simulated host's data with the account below
        QString hostUser = QStringLiteral("VELNOR01");
        QString hostPassword = QStringLiteral("PW4711");
    };

    InstalledMachine();
    explicit InstalledMachine(const Options& options);
    ~InstalledMachine();
    InstalledMachine(const InstalledMachine&) = delete;
    InstalledMachine& operator=(const InstalledMachine&) = delete;

    win::testing::TempMachine& machine() { return machine_; }
    std::filesystem::path path() const { return machine_.path(); }
    const Options& options() const { return options_; }

    // File helpers of the machine (Windows paths).
    void writeFile(const QString& winPath, const QStringList& lines) const { machine_.writeFile(winPath, lines); }
    void writeBytes(const QString& winPath, const QByteArray& bytes) const { machine_.writeBytes(winPath, bytes); }
    QByteArray readFile(const QString& winPath) const { return machine_.readFile(winPath); }
    bool fileExists(const QString& winPath) const { return machine_.fileExists(winPath); }

    // -- the bridge ------------------------------------------------------------------------------
    // Puts the recording stand-in in place of C:\VELNOR\APLI\TXBRIDGE.dll: every call still
    // reaches the real bridge, and is listed by bridgeCalls().
    void useRecordingBridge();
    // The calls recorded so far, one line each ("KC_DISCONNECT 3 code=18" ...).
    QStringList bridgeCalls() const;
    // The calls whose line starts with the name, e.g. "KC_DISCONNECT".
    QStringList bridgeCalls(const QString& name) const;
    // With the recording bridge: the first `count` calls of `function` answer `code` without
    // reaching the real bridge (an injected KC_SENSE also sets the sense flag to 1).
    void injectBridgeFailure(const QString& function, int code, int count = 1);

    // -- message boxes ---------------------------------------------------------------------------
    void queueBoxAnswers(std::initializer_list<int> answers);
    // Every box the programs showed, in order.
    std::vector<ShownBox> shownBoxes() const;

    // -- programs --------------------------------------------------------------------------------
    QProcessEnvironment environment() const;
    // Runs a program to its end (killed after timeoutMs).
    ProcessResult run(const QString& program, const QStringList& args = {}, int timeoutMs = 30000);
    // Starts a program and returns at once; the fixture owns the process.
    QProcess* start(const QString& program, const QStringList& args = {});
    // Waits for a started program's end (killed after timeoutMs).
    ProcessResult finish(QProcess* process, int timeoutMs = 30000);
    // Waits until the condition holds or the time is up; false on time-out.
    bool waitFor(const std::function<bool()>& condition, int timeoutMs = 15000) const;
    // Extra variables for the programs started from now on.
    void setEnv(const QString& name, const QString& value);

    // -- the emulator ----------------------------------------------------------------------------
    // The pid of the machine's temux daemon while one runs.
    std::optional<int> daemonPid() const;
    // Ends the machine's daemon (its sessions end with it).
    void stopDaemon();
    // The daemon's log (no send data is ever in it).
    QString temuxLog() const;

private:
    QString boxDir() const;

    Options options_;
    win::testing::TempMachine machine_;
    QProcessEnvironment extraEnv_;
    QString bridgeFail_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

// The bridge of this test process, loaded from the machine's C:\VELNOR\APLI\TXBRIDGE.dll, for a
// test that plays another program on the same sessions (open, connect, log on, disconnect...).
// Each call returns the completion code.
class BridgeClient {
public:
    BridgeClient();
    ~BridgeClient();
    int open(int16_t& handle);
    int connect(int16_t handle, const QString& connPath = QStringLiteral("SIM"));
    int disconnect(int handle);
    int close();
    // Sends text (code page 932) with an attention key (125 Enter, 109 Clear, 243 PF3), waiting
    // up to waitSeconds for the host's answer.
    int send(int16_t handle, const QString& text, int key, int waitSeconds = 10);
    // The current host screen, 24 rows of 80 characters (empty when the read failed).
    QString screen(int16_t handle);
    // "LOGON HOX,user,password" with Enter: the host's job screen follows.
    int logOn(int16_t handle, const QString& user, const QString& password);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace testsupport
