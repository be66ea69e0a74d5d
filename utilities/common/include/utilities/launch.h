// What the line and monitor utilities share: the platform tests as they use them, the start of a
// command file in C:\VELNOR\APLI for the running Windows family, the modem set-up's command files,
// the titles of their boxes and the program's exit code.
#pragma once

#include <QString>

#include <optional>

namespace utilities {

// The titles of the utilities' boxes.
QString confirmTitle();  // "確認メッセージ"
QString errorTitle();    // "エラー"

// The modem set-up of each family.
inline const QString Modem95File = QStringLiteral("C:\\VELNOR\\APLI\\MODEM95.PIF");
inline const QString ModemNtFile = QStringLiteral("C:\\VELNOR\\APLI\\MODEMNT.PIF");

// How a platform test that cannot be made (the set-up toolkit cannot be reached, or lacks its
// routine) is taken.
enum class TestErrors {
    Reported,  // a stop box names STKIT432.DLL and the error, and the program fails (exit code 1)
    Ignored,   // the test counts as false: nothing is started for that family
};

// The platform tests of the installer; no answer once a reported error has been shown.
std::optional<bool> onWin95Platform(TestErrors errors);
std::optional<bool> onNtPlatform(TestErrors errors);

// Starts a whole command line ("C:\VELNOR\APLI\MONSTP95.BAT -f") minimized with the focus, and does
// not wait for it. When the command file is missing or cannot be started, shows a stop box naming
// it (with `note` as a further line when given), fails the program and returns false.
bool startCommand(const QString& commandLine, const QString& note = {});

// Starts `win95` on the Windows 95 family, then `nt` on Windows NT (both on a machine of both,
// neither on one of neither). False once a failure was reported: nothing further is started.
bool startForFamilies(const QString& win95, const QString& nt, TestErrors errors, const QString& note = {});

// The program's exit code: 1 once a failure was reported (failProgram()), else 0. A utility's
// window starts a new run (resetExitCode()).
int exitCode();
void failProgram();
void resetExitCode();

}  // namespace utilities
