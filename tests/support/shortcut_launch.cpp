#include "shortcut_launch.h"

#include "win/win.h"

#include <QProcess>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace testsupport {

namespace {

std::runtime_error failure(const QString& what) { return std::runtime_error(what.toStdString()); }

const QString startMenuPrograms = QString::fromUtf16(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ");

}  // namespace

LinkFile readLinkFile(const win::testing::TempMachine& m, const QString& linkWinPath)
{
    if (!m.fileExists(linkWinPath))
        throw failure(QStringLiteral("no link file ") + linkWinPath);
    const QString text = win::fromAnsi(m.readFile(linkWinPath));
    LinkFile link;
    bool hasTarget = false;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(QStringLiteral("Target="))) {
            link.target = line.mid(7);
            hasTarget = true;
        } else if (line.startsWith(QStringLiteral("Arguments="))) {
            link.arguments = line.mid(10);
        }
    }
    if (!hasTarget)
        throw failure(QStringLiteral("no Target= line in ") + linkWinPath);
    return link;
}

QStringList linkArguments(const QString& arguments) { return arguments.split(u' ', Qt::SkipEmptyParts); }

QProcess* startLink(InstalledMachine& m, const QString& linkWinPath)
{
    const LinkFile link = readLinkFile(m.machine(), linkWinPath);
    fs::path program;
    try {
        program = m.machine().linuxPath(link.target);
    } catch (const std::exception& e) {
        throw failure(QStringLiteral("the target %1 of %2 is no path of the machine: %3")
                          .arg(link.target, linkWinPath, QString::fromLocal8Bit(e.what())));
    }
    if (!fs::is_regular_file(program))
        throw failure(QStringLiteral("the target %1 of %2 is not installed").arg(link.target, linkWinPath));
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m.environment());
    process->setWorkingDirectory(QString::fromStdString(program.parent_path().string()));
    process->start(QString::fromStdString(program.string()), linkArguments(link.arguments));
    if (!process->waitForStarted(10000))
        throw failure(QStringLiteral("cannot start %1 (%2): %3")
                          .arg(link.target, linkWinPath, process->errorString()));
    return process.release();
}

ProcessResult finishLaunch(QProcess* process, int timeoutMs)
{
    std::unique_ptr<QProcess> p(process);
    return waitForResult(p.get(), timeoutMs);
}

ProcessResult launchLink(InstalledMachine& m, const QString& linkWinPath, int timeoutMs)
{
    return finishLaunch(startLink(m, linkWinPath), timeoutMs);
}

QStringList startupFolders()
{
    const QString w = win::windowsDir();
    if (win::winPlatform() == 1)
        return {w + QStringLiteral("\\ProFiles\\All Users") + startMenuPrograms,
                w + QStringLiteral("\\ProFiles\\") + win::userName() + startMenuPrograms};
    return {w + startMenuPrograms};
}

QStringList startupLinks(const win::testing::TempMachine& m)
{
    QStringList links;
    for (const QString& folder : startupFolders()) {
        if (!win::exists(folder))
            continue;
        for (const QString& name : m.list(folder))
            if (name.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive))
                links << folder + u'\\' + name;
    }
    return links;
}

std::vector<BootItem> bootMachine(InstalledMachine& m, int timeoutMs)
{
    m.stopDaemon();
    const QStringList links = startupLinks(m.machine());
    std::vector<std::unique_ptr<QProcess>> started;
    try {
        for (const QString& link : links)
            started.emplace_back(startLink(m, link));
    } catch (...) {
        for (auto& p : started)
            endIfRunning(*p);
        throw;
    }
    std::vector<BootItem> items;
    for (qsizetype i = 0; i < links.size(); ++i)
        items.push_back({links[i], finishLaunch(started[size_t(i)].release(), timeoutMs)});
    return items;
}

}  // namespace testsupport
