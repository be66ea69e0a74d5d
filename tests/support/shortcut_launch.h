// Starting programs the way a person does on an installed machine: from a link file (a double
// click on a shortcut), and by booting the machine, which starts every item of the Startup
// folders.
//
//   testsupport::InstalledMachine m;
//   ... install, so that the machine holds links and the installed programs ...
//   auto r = testsupport::launchLink(m, u"C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ\\電子カタログ.lnk"_s);
//   auto all = testsupport::bootMachine(m);   // the temux daemon ends first, as at a restart
//
// A link file is the set-up toolkit's: code page 932 lines "Target=<program>" and
// "Arguments=<arguments>". The target is a Windows path in the machine; the installed file there
// (an ELF copy of a built program) runs with the arguments split at blanks, in the target's
// folder, with the machine's environment (InstalledMachine::environment()).
#pragma once

#include "installed_machine.h"

#include <QString>
#include <QStringList>

#include <vector>

class QProcess;

namespace testsupport {

struct LinkFile {
    QString target;
    QString arguments;  // as stored, leading blank kept
};

// Reads a link file of the machine (any temporary machine, installed or fresh); throws std::runtime_error (with the path) when it is missing or
// holds no Target= line.
LinkFile readLinkFile(const win::testing::TempMachine& m, const QString& linkWinPath);

// The arguments of a link as the program receives them: split at blanks, empty parts dropped.
QStringList linkArguments(const QString& arguments);

// Starts the link's program and returns at once; the caller owns the process (delete it, or pass
// it to finishLaunch). Throws std::runtime_error when the target is not in the machine or does not
// start.
QProcess* startLink(InstalledMachine& m, const QString& linkWinPath);
// Waits for a started program's end (killed after timeoutMs) and deletes the process.
ProcessResult finishLaunch(QProcess* process, int timeoutMs = 30000);
// Starts the link's program and waits for its end.
ProcessResult launchLink(InstalledMachine& m, const QString& linkWinPath, int timeoutMs = 30000);

// The Startup folders of the machine's family, in the order a boot starts them: on the 95 family
// W\ｽﾀｰﾄ ﾒﾆｭｰ\ﾌﾟﾛｸﾞﾗﾑ\ｽﾀｰﾄｱｯﾌﾟ; on NT (platform 1) the one of "All Users", then the user's.
QStringList startupFolders();
// The links of those folders (Windows paths), each folder's in the order of their names.
QStringList startupLinks(const win::testing::TempMachine& m);

struct BootItem {
    QString link;  // the link's Windows path
    ProcessResult result;
};
// Boots the machine: ends its temux daemon, then starts every startup link at once and waits for
// each program's end (each killed after timeoutMs).
std::vector<BootItem> bootMachine(InstalledMachine& m, int timeoutMs = 30000);

}  // namespace testsupport
