// A fresh machine with the installation media in its drives, for tests that install the system
// with the real INSTALL.EXE and then run the installed copies.
//
//   installe2e::FreshMachine m(FreshMachine::Options::of(1));  // family's Windows tree, CD in D:, diskette in A:
//   auto r = m.install(keys({"expect Form1", "key Space", ...}), {1});
//   EXPECT_EQ(r.exitCode, 0);
//   m.boot();                                         // the Startup folder's links run
//   auto t = m.openLink(m.desktopLink(), script);     // the desktop link's program
//
// The simulated host holds the account of the diskette's LOGON.FIL. Every program runs with the
// machine's environment, on the offscreen platform, with the scripted message boxes and, when
// given, a key script. At the end the programs still running are killed and the machine's temux
// daemon ends.
#pragma once

#include "forms/automation.h"
#include "installed_machine.h"
#include "shortcut_launch.h"
#include "temp_machine.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QProcess;

namespace installe2e {

// The media as the build laid them out.
std::filesystem::path cdMedia();
std::filesystem::path floppyMedia();

// How a program ended; its standard error is kept (its standard output is not).
using Outcome = testsupport::ProcessResult;

// A key script from its steps.
QString keys(std::initializer_list<QString> steps);
// The steps that bring the focus n controls on (Tab) and press the button there (Space).
QStringList press(int tabs);

// What a file tree holds: relative path -> "dir" or "size mtime mode", for before/after checks.
using Tree = std::map<std::string, std::string>;
Tree snapshot(const std::filesystem::path& root);

// The lines of a link file: Target= and Arguments=.
using Link = testsupport::LinkFile;

class FreshMachine {
public:
    struct Options {
        int platform = 2;
        bool ntShell = true;
        bool shutdownPrivilege = true;
        std::optional<double> diskMB;  // [disks] C=
        bool floppy = true;            // the set-up diskette in A:

        static Options of(int platform)
        {
            Options o;
            o.platform = platform;
            return o;
        }
        Options& disk(double megabytes)
        {
            diskMB = megabytes;
            return *this;
        }
        Options& withoutShutdownPrivilege()
        {
            shutdownPrivilege = false;
            return *this;
        }
        Options& withoutNewShell()
        {
            ntShell = false;
            return *this;
        }
    };

    explicit FreshMachine(const Options& options);
    FreshMachine() : FreshMachine(Options{}) {}
    ~FreshMachine();
    FreshMachine(const FreshMachine&) = delete;
    FreshMachine& operator=(const FreshMachine&) = delete;

    win::testing::TempMachine& machine() { return machine_; }
    std::filesystem::path path() const { return machine_.path(); }
    std::filesystem::path cd() const { return path() / "d"; }
    std::filesystem::path c() const { return path() / "c"; }
    QString hostUser() const { return hostUser_; }

    QByteArray readFile(const QString& winPath) const { return machine_.readFile(winPath); }
    bool fileExists(const QString& winPath) const { return machine_.fileExists(winPath); }
    bool folderExists(const QString& winPath) const;
    std::filesystem::path linuxPath(const QString& winPath) const { return machine_.linuxPath(winPath); }
    QStringList platformLog() const { return machine_.platformLog(); }
    QString debugLog() const;

    // INSTALL.EXE from D:\ (the CD folder as working directory).
    Outcome install(const QString& keyScript, std::initializer_list<int> answers = {}, int timeoutMs = 90000);
    // A program of the machine by its Windows path, in its own folder.
    Outcome runProgram(const QString& winPath, const QStringList& args = {}, const QString& keyScript = {},
                   std::initializer_list<int> answers = {}, int timeoutMs = 90000);
    // A program started and left running (the fixture owns it).
    QProcess* startProgram(const QString& winPath, const QStringList& args = {}, const QString& keyScript = {});
    Outcome finish(QProcess* process, int timeoutMs = 90000);

    // -- links --------------------------------------------------------------------------------
    QString windowsDir() const;
    // The folder the family keeps the desktop and the Startup folder in for every user (95: the
    // Windows folder; NT: All Users) and the user's own profile on NT.
    QString sharedProfile() const;
    QString userProfile() const;
    QString desktopLink(const QString& name) const;
    QString startupFolder() const;
    std::optional<Link> readLink(const QString& winPath) const;
    // The link's target with its arguments, as the shell would start it.
    Outcome openLink(const QString& winPath, const QString& keyScript = {}, std::initializer_list<int> answers = {},
                 int timeoutMs = 90000);
    // Windows starts: the emulator is down, then each link of the Startup folders (NT: every
    // user's, then the user's own) runs to its end.
    // The runs, by link file name.
    std::map<QString, Outcome> boot();

    // -- boxes ----------------------------------------------------------------------------------
    void queueAnswers(std::initializer_list<int> answers);
    // The boxes shown since the last call.
    std::vector<forms::automation::RecordedBox> takeBoxes();
    // Box texts shown since the last call, each "title|text".
    QStringList takeBoxTexts();

    void stopDaemon();

private:
    QProcess* launch(const std::filesystem::path& program, const QStringList& args,
                     const std::filesystem::path& workDir, const QString& keyScript);
    QProcessEnvironment environment(const QString& keyScript) const;

    Options options_;
    win::testing::TempMachine machine_;
    QString hostUser_;
    std::size_t boxesSeen_ = 0;
    int scripts_ = 0;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

}  // namespace installe2e
