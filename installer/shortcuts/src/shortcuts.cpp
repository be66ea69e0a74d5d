#include "installer/shortcuts.h"

#include "forms/basics.h"
#include "forms/controls.h"
#include "forms/link.h"
#include "forms/services.h"
#include "installer/common.h"
#include "stkit432.h"
#include "win/win.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>
#include <functional>

namespace installer {

namespace {

const QString toolkit = QStringLiteral("STKIT432.DLL");
const QString progmanTopic = QStringLiteral("PROGMAN|PROGMAN");

// The folder names of a Japanese Windows installation.
const QString startMenuName = QString::fromUtf16(u"ｽﾀｰﾄ ﾒﾆｭｰ");
const QString programsName = QString::fromUtf16(u"ﾌﾟﾛｸﾞﾗﾑ");
const QString startupName = QString::fromUtf16(u"ｽﾀｰﾄｱｯﾌﾟ");
const QString desktopName = QString::fromUtf16(u"ﾃﾞｽｸﾄｯﾌﾟ");

// How often the toolkit is asked to make a folder or a link, and the wait between two tries.
constexpr int toolkitTries = 10;
constexpr int toolkitRetryMs = 100;

QString currentGroup;

// A name that becomes one folder or file of a path: a separator or a way up would put the item
// somewhere else.
void refuseUnsafeName(const QString& name) {
    if (name.contains(u'\\') || name.contains(u'/') || name.contains(QStringLiteral("..")))
        win::raise(win::ErrBadFileName, QStringLiteral("name of a group or item: ") + name);
}

// Asks the toolkit until it reports success, at most toolkitTries times; then 75.
void untilDone(const char* routine, const std::function<std::int32_t()>& call) {
    for (int attempt = 1;; ++attempt) {
        if (call() != 0) return;
        if (attempt == toolkitTries)
            win::raise(win::ErrPathFileAccess, QStringLiteral("%1 failed %2 times").arg(routine).arg(toolkitTries));
        forms::sleep(toolkitRetryMs);
    }
}

// A Programs folder and, below it, the group's folder (none for an empty group); a group name
// that would put the folder somewhere else raises 52.
QString below(const QString& folder, const QString& group) {
    refuseUnsafeName(group);
    return group.isEmpty() ? folder : folder + u'\\' + group;
}

// The link file of a title in a folder.
QString linkIn(const QString& folder, const QString& title) {
    refuseUnsafeName(title);
    return folder + u'\\' + title + QStringLiteral(".lnk");
}

// The places of the step (W Windows directory, U user; no closing "\").
struct Places {
    Places(const InstallerValues& v, bool nt) : nt(nt) {
        const QString w = v.WindowsDir;
        const QString allUsers = w + QStringLiteral("\\ProFiles\\All Users");
        userPrograms = nt ? w + QStringLiteral("\\ProFiles\\") + v.UserName + u'\\' + startMenuName + u'\\' + programsName
                          : w + u'\\' + startMenuName + u'\\' + programsName;
        desktop = nt ? allUsers + u'\\' + desktopName : w + u'\\' + desktopName;
        startMenu = nt ? allUsers + u'\\' + startMenuName : w + u'\\' + startMenuName;
        sharedPrograms = allUsers + u'\\' + startMenuName + u'\\' + programsName;
        startupTested = nt ? sharedPrograms + u'\\' + startupName : userPrograms + u'\\' + startupName;
    }
    bool nt;
    QString userPrograms;    // P
    QString desktop;         // where the desktop copy goes
    QString startMenu;       // where the Start-menu copy goes
    QString sharedPrograms;  // NT: the shared Programs folder
    QString startupTested;   // the Startup folder whose items are not made again
};

// The step's error handler: the error is recorded and the step goes on with its next action.
void action(InstallerValues& v, const std::function<void()>& work) {
    try {
        work();
    } catch (const win::RuntimeError& e) {
        v.LastErrorNumber = static_cast<std::int16_t>(e.number());
        v.LastErrorText = e.text();
    } catch (const std::exception&) {
        v.LastErrorNumber = 51;
        v.LastErrorText = QStringLiteral("Internal error");
    }
}

// The program item: the group and the item through Program Manager (on NT the group named for the
// shared folder too), the user's link copied to the desktop and the Start menu; on NT the link then
// moves into the shared group and the user's group folder goes.
void programItem(InstallerValues& v, forms::Label& lblDDE, const Places& at, const QString& group,
                 const QString& name) {
    action(v, [&] { MakeIconGroup(lblDDE, v.IconGroup, at.nt ? v.IconGroup : QString()); });
    action(v, [&] { MakeIconItem(lblDDE, v.IconProgram, v.IconArgs, v.IconName); });
    // L, the user's link.
    const auto userLink = [&] { return linkIn(below(at.userPrograms, group), name); };
    action(v, [&] { CopyOverwrite(userLink(), linkIn(at.desktop, name)); });
    action(v, [&] { CopyOverwrite(userLink(), linkIn(at.startMenu, name)); });
    if (!at.nt) return;
    action(v, [&] { win::mkDir(below(at.sharedPrograms, group)); });
    // The user's link goes only once it stands in the shared group.
    bool moved = false;
    action(v, [&] {
        CopyOverwrite(userLink(), linkIn(below(at.sharedPrograms, group), name));
        moved = true;
    });
    if (moved) action(v, [&] { win::kill(userLink()); });
    // Without a group the user's folder is the Programs folder itself.
    if (!group.isEmpty()) action(v, [&] { win::rmDir(below(at.userPrograms, group)); });
}

// The startup item is not made again when the Startup folder holds it as a link or a command file.
bool startupPresent(const Places& at, const QString& name) {
    refuseUnsafeName(name);
    const QString base = at.startupTested + u'\\' + name;
    return PathExists(base + QStringLiteral(".lnk")) || PathExists(base + QStringLiteral(".pif"));
}

void startupItem(InstallerValues& v, forms::Label& lblDDE, const Places& at, const QString& name) {
    bool present = true;
    action(v, [&] { present = startupPresent(at, name); });
    if (present) return;
    if (!at.nt) {
        action(v, [&] { MakeIconGroup(lblDDE, startupName, QString()); });
        action(v, [&] { MakeIconItem(lblDDE, v.StartupProgram, v.StartupArgs, v.StartupName); });
        return;
    }
    action(v, [&] { MakeIconGroup(lblDDE, QString(), QString()); });
    action(v, [&] { MakeIconItem(lblDDE, v.StartupProgram, v.StartupArgs, v.StartupName); });
    const QString sharedStartup = at.sharedPrograms + u'\\' + startupName;
    action(v, [&] { win::mkDir(sharedStartup); });
    bool moved = false;
    action(v, [&] {
        CopyOverwrite(linkIn(at.userPrograms, name), linkIn(sharedStartup, name));
        moved = true;
    });
    if (moved) action(v, [&] { win::kill(linkIn(at.userPrograms, name)); });
}

}  // namespace

QString& CurrentGroup() { return currentGroup; }

void QuotesToApostrophes(QString& text) { text.replace(u'"', u'\''); }

QString ShortPathOf(const QString& path) {
    // GetShortPathNameA into a buffer of 300 characters: a longer result leaves the buffer empty.
    QString shortPath;
    try {
        shortPath = win::shortPathName(path);
    } catch (const win::RuntimeError&) {
        win::raise(win::ErrFileNotFound, QStringLiteral("no short path: ") + path);
    }
    if (win::toAnsi(shortPath).size() >= 300) return QString();
    return CutAtNul(shortPath);
}

bool ShellLinksAvailable() {
    if (OnWin95Platform()) return true;
    const win::Library lib(toolkit);
    return lib.function<NTWithShellFunction>("fNTWithShell")() != 0;
}

void MakeIconGroup(forms::Label& lblDDE, const QString& group, const QString& path) {
    if (ShellLinksAvailable())
        MakeShellGroupFolder(group);
    else
        PmMakeGroup(lblDDE, group, path);
}

void MakeIconItem(forms::Label& lblDDE, const QString& program, const QString& arguments, const QString& title) {
    if (ShellLinksAvailable())
        MakeShellLinkItem(program, arguments, title);
    else
        PmAddItem(lblDDE, ShortPathOf(program) + u' ' + arguments, title);
}

void MakeShellGroupFolder(QString name) {
    QuotesToApostrophes(name);
    currentGroup = name;
    if (name.isEmpty()) return;
    refuseUnsafeName(name);
    const win::Library lib(toolkit);
    const auto createFolder = lib.function<CreateShellFolderFunction>("fCreateShellFolder");
    const QByteArray folder = win::toAnsi(name);
    untilDone("fCreateShellFolder", [&] { return createFolder(folder.constData()); });
}

void MakeShellLinkItem(const QString& program, const QString& arguments, QString title) {
    QuotesToApostrophes(title);
    refuseUnsafeName(currentGroup);
    refuseUnsafeName(title);
    const win::Library lib(toolkit);
    const auto createLink = lib.function<CreateShellLinkFunction>("fCreateShellLink");
    const QByteArray folder = win::toAnsi(currentGroup);
    const QByteArray name = win::toAnsi(title);
    const QByteArray target = win::toAnsi(program);
    const QByteArray args = win::toAnsi(arguments);
    untilDone("fCreateShellLink", [&] {
        return createLink(folder.constData(), name.constData(), target.constData(), args.constData());
    });
}

void PmMakeGroup(forms::Label& lblDDE, const QString& group, const QString&) {
    currentGroup = group;
    refuseUnsafeName(group);
    PmDdeExecute(lblDDE, group, QString(), QString(), 2);
}

void PmAddItem(forms::Label& lblDDE, const QString& commandLine, const QString& title) {
    refuseUnsafeName(currentGroup);
    refuseUnsafeName(title);
    PmDdeExecute(lblDDE, currentGroup, commandLine, title, 1);
}

void PmDdeExecute(forms::Label& lblDDE, const QString& group, const QString& commandLine, const QString& title,
                  std::int16_t mode) {
    // Each statement of the exchange runs whatever the ones before it did.
    const auto ignoringErrors = [](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const std::exception&) {
        }
    };
    BusyPointer(forms::pointers::Hourglass);
    for (int attempt = 0; attempt < 20; ++attempt) {
        bool taken = false;
        ignoringErrors([&] {
            lblDDE.setLinkTopic(progmanTopic);
            taken = true;
        });
        if (taken) break;
        QCoreApplication::processEvents();
    }
    ignoringErrors([&] { lblDDE.setLinkMode(forms::linkmode::Manual); });
    for (int n = 0; n < 10; ++n) QCoreApplication::processEvents();
    ignoringErrors([&] { lblDDE.setLinkTimeout(100); });
    if (mode == 1) {
        // No item of that title to replace is no failure: the item is added all the same.
        ignoringErrors([&] { lblDDE.linkExecute(QStringLiteral("[ReplaceItem(") + title + QStringLiteral(")]")); });
        ignoringErrors([&] {
            lblDDE.linkExecute(QStringLiteral("[AddItem(") + commandLine + u',' + title + QStringLiteral(",,,)]"));
        });
    } else if (mode == 2) {
        ignoringErrors([&] { lblDDE.linkExecute(QStringLiteral("[CreateGroup(") + group + QStringLiteral(")]")); });
        ignoringErrors([&] { lblDDE.linkExecute(QStringLiteral("[ShowGroup(") + group + QStringLiteral(", 1)]")); });
    }
    ignoringErrors([&] { lblDDE.setLinkMode(forms::linkmode::None); });
    ignoringErrors([&] { lblDDE.setLinkTopic(QString()); });
    BusyPointer(forms::pointers::Default);
}

void MakeShortcuts(InstallerValues& v, forms::Label& lblDDE) {
    // The names as the shell path makes them: every link and copy path is built from these.
    QString group = v.IconGroup;
    QString name = v.IconName;
    QString startup = v.StartupName;
    QuotesToApostrophes(group);
    QuotesToApostrophes(name);
    QuotesToApostrophes(startup);

    // A platform test that fails goes on as on the 95 family, the branch tested first.
    bool win95 = true;
    action(v, [&] { win95 = OnWin95Platform() != 0; });
    const Places at(v, !win95);

    if (v.HasIcon == 1) programItem(v, lblDDE, at, group, name);
    if (v.HasStartup == 1) startupItem(v, lblDDE, at, startup);
}

}  // namespace installer
