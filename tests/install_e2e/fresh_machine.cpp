/*
 * Sets up a throwaway machine with the installation media in its drives and runs programs in it as
 * real processes. The constructor prepares the machine and gives the simulated host the diskette's
 * account. Programs are started through launch, which gives them their environment, key script and
 * output files; finish waits for one and adds its standard error from the file. Message boxes go
 * through two files in the boxes folder, one with the queued answers and one recording what was
 * shown, so answers must be queued before the program that needs them starts.
 */
#include "fresh_machine.h"

#include "simhost.h"
#include "temuxtesting.h"
#include "win/win.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>

#include <stdexcept>

namespace fs = std::filesystem;

namespace installe2e {

fs::path cdMedia() { return fs::path(VELNOR_E2E_MEDIA_DIR) / "cd"; }
fs::path floppyMedia() { return fs::path(VELNOR_E2E_MEDIA_DIR) / "floppy"; }

QString keys(std::initializer_list<QString> steps)
{
    QString text;
    for (const QString& s : steps)
        text += s + u'\n';
    return text;
}

// The focus moves first and Space comes last: press(2) gives Tab, Tab, Space, and press(0) presses
// the button that already has the focus.
QStringList press(int tabs)
{
    QStringList steps;
    for (int i = 0; i < tabs; ++i)
        steps << QStringLiteral("key Tab");
    steps << QStringLiteral("key Space");
    return steps;
}

// Two snapshots compare equal when the same paths exist with the same size, time in whole seconds
// and permission bits. File contents are not read, so a change that keeps all three goes
// unnoticed. A root that does not exist gives an empty tree.
Tree snapshot(const fs::path& root)
{
    Tree tree;
    std::error_code ec;
    if (!fs::exists(root, ec))
        return tree;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), root).string();
        struct stat st {};
        // lstat describes a symbolic link itself rather than what it points to, so a changed
        // target file does not alter the link's entry.
        if (::lstat(it->path().c_str(), &st) != 0)
            continue;
        // Folders are recorded without time or mode. A file added to one shows up as an entry of
        // its own.
        if (S_ISDIR(st.st_mode))
            tree[rel] = "dir";
        else
            tree[rel] = std::to_string(st.st_size) + ' ' + std::to_string(st.st_mtim.tv_sec) + ' ' +
                        std::to_string(st.st_mode & 07777);
    }
    return tree;
}

namespace {

// The account on the set-up diskette: "LOGN", the user in 8 characters, the password in 8.
std::pair<QString, QString> diskAccount()
{
    QFile f(QString::fromStdString((floppyMedia() / "LOGON.FIL").string()));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no LOGON.FIL on the set-up diskette of the build");
    const QString line = win::fromAnsi(f.readAll());
    // 20 characters are the least that hold the mark (0 to 3), the user (4 to 11) and the password
    // (12 to 19).
    if (!line.startsWith(QStringLiteral("LOGN")) || line.size() < 20)
        throw std::runtime_error("LOGON.FIL of the build holds no account");
    return {line.mid(4, 8).trimmed(), line.mid(12, 8).trimmed()};
}

void writeText(const fs::path& file, const QString& text)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
        throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

FreshMachine::FreshMachine(const Options& options) : options_(options), machine_(options.platform)
{
    // The shell and shutdown settings and the disk capacity are put in place before makeFresh.
    machine_.setIni(QStringLiteral("ntshell"), options.ntShell ? QStringLiteral("1") : QStringLiteral("0"));
    if (!options.shutdownPrivilege)
        machine_.setIni(QStringLiteral("shutdown"), QStringLiteral("0"));
    if (options.diskMB)
        machine_.setDiskCapacity(u'C', *options.diskMB);
    machine_.makeFresh();
    // The account is read from the build's media folder, so the host knows it even when the
    // diskette is not put in the drive.
    const auto [user, password] = diskAccount();
    hostUser_ = user;
    simhost::seedHost(path(), user.toStdString(), password.toStdString());
    machine_.insertCd(cdMedia());
    if (options.floppy)
        machine_.insertDiskette(floppyMedia());
    // Opening a file for writing does not create its folder, so queueAnswers depends on this one
    // being there.
    fs::create_directories(path() / "boxes");
}

FreshMachine::~FreshMachine()
{
    // Programs end before the daemon, so none is left running when it goes down. Clearing the list
    // destroys the process objects while the machine member still exists.
    for (auto& p : processes_)
        testsupport::endIfRunning(*p);
    processes_.clear();
    stopDaemon();
}

void FreshMachine::stopDaemon() { temuxtest::endDaemon(path()); }

bool FreshMachine::folderExists(const QString& winPath) const
{
    try {
        return fs::is_directory(linuxPath(winPath));
    } catch (const win::RuntimeError&) {
        // A path that linuxPath cannot resolve counts as a folder that does not exist, so tests
        // can ask about any path without catching errors.
        return false;
    }
}

QString FreshMachine::debugLog() const
{
    QFile f(QString::fromStdString((path() / "debug.log").string()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// -- programs ----------------------------------------------------------------------------------------

QProcessEnvironment FreshMachine::environment(const QString& keyScript) const
{
    // Starts from the environment of the test run and overrides what has to be the same for each
    // program.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELNOR_MACHINE"), QString::fromStdString(path().string()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("VELNOR_BOX_RECORD"), QString::fromStdString((path() / "boxes" / "shown").string()));
    env.insert(QStringLiteral("VELNOR_BOX_ANSWERS"), QString::fromStdString((path() / "boxes" / "answers").string()));
    // The screens that pause and copy come one after another; a slow machine must not end a run.
    env.insert(QStringLiteral("VELNOR_EXPECT_PATIENCE_MS"), QStringLiteral("40000"));
    // The installer's one-second pauses, shortened.
    env.insert(QStringLiteral("VELNOR_INSTALL_PAUSE_MS"), QStringLiteral("50"));
    // A value inherited from the shell that runs the tests would otherwise reach the programs. The
    // key script is set again below when this start has one.
    env.remove(QStringLiteral("VELNOR_KEY_SCRIPT"));
    env.remove(QStringLiteral("VELNOR_BRIDGE_FAIL"));
    if (!keyScript.isEmpty())
        env.insert(QStringLiteral("VELNOR_KEY_SCRIPT"), keyScript);
    return env;
}

QProcess* FreshMachine::launch(const fs::path& program, const QStringList& args, const fs::path& workDir,
                               const QString& keyScript)
{
    QString scriptFile;
    if (!keyScript.isEmpty()) {
        // The counter gives each start its own script file, keys-1.txt, then keys-2.txt, so a
        // later start does not overwrite the script of a program still running.
        const fs::path file = path() / ("keys-" + std::to_string(++scripts_) + ".txt");
        writeText(file, keyScript);
        scriptFile = QString::fromStdString(file.string());
    }
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(environment(scriptFile));
    // Files, not pipes: a program that the started one leaves running (the terminal that the
    // catalog starts) keeps writing to them after its starter has ended.
    const fs::path out = path() / "output" / ("run-" + std::to_string(processes_.size() + 1));
    fs::create_directories(out.parent_path());
    p->setStandardOutputFile(QString::fromStdString(out.string() + ".out"));
    p->setStandardErrorFile(QString::fromStdString(out.string() + ".err"));
    // Travels with the process so that finish can find the error file from the pointer alone.
    p->setProperty("errFile", QString::fromStdString(out.string() + ".err"));
    p->setWorkingDirectory(QString::fromStdString(workDir.string()));
    p->start(QString::fromStdString(program.string()), args);
    if (!p->waitForStarted(10000))
        throw std::runtime_error("cannot start " + program.string());
    processes_.push_back(std::move(p));
    // The pointer stays valid when the list grows, because the list moves the owners and not the
    // processes. The machine keeps ownership, so callers must not delete it.
    return processes_.back().get();
}

Outcome FreshMachine::finish(QProcess* p, int timeoutMs)
{
    // The output went to files (see launch), so the process itself holds none of it.
    Outcome r = testsupport::waitForResult(p, timeoutMs);
    QFile err(p->property("errFile").toString());
    if (err.open(QIODevice::ReadOnly))
        r.err = err.readAll();
    return r;
}

Outcome FreshMachine::install(const QString& keyScript, std::initializer_list<int> answers, int timeoutMs)
{
    // The answers are written first, since the program may show its first box as soon as it runs.
    queueAnswers(answers);
    return finish(launch(cd() / "INSTALL.EXE", {}, cd(), keyScript), timeoutMs);
}

QProcess* FreshMachine::startProgram(const QString& winPath, const QStringList& args, const QString& keyScript)
{
    const fs::path program = linuxPath(winPath);
    if (!fs::is_regular_file(program))
        throw std::runtime_error("no program " + winPath.toStdString() + " in the machine");
    return launch(program, args, program.parent_path(), keyScript);
}

Outcome FreshMachine::runProgram(const QString& winPath, const QStringList& args, const QString& keyScript,
                             std::initializer_list<int> answers, int timeoutMs)
{
    queueAnswers(answers);
    return finish(startProgram(winPath, args, keyScript), timeoutMs);
}

// -- links ---------------------------------------------------------------------------------------------

QString FreshMachine::windowsDir() const { return win::windowsDir(); }

QString FreshMachine::sharedProfile() const
{
    // Platform 1 keeps a folder for all users and one per user; with the other platform both
    // functions return the Windows folder.
    return options_.platform == 1 ? windowsDir() + QStringLiteral("\\ProFiles\\All Users") : windowsDir();
}

QString FreshMachine::userProfile() const
{
    return options_.platform == 1 ? windowsDir() + QStringLiteral("\\ProFiles\\") + win::userName() : windowsDir();
}

QString FreshMachine::desktopLink(const QString& name) const
{
    return sharedProfile() + QString::fromUtf16(u"\\ﾃﾞｽｸﾄｯﾌﾟ\\") + name + QStringLiteral(".lnk");
}

QString FreshMachine::startupFolder() const
{
    return sharedProfile() + QString::fromUtf16(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ");
}

std::optional<Link> FreshMachine::readLink(const QString& winPath) const
{
    // A missing link is an empty result here, so a test can check for its absence, while openLink
    // treats it as an error and throws.
    if (!fileExists(winPath))
        return std::nullopt;
    return testsupport::readLinkFile(machine_, winPath);
}

Outcome FreshMachine::openLink(const QString& winPath, const QString& keyScript, std::initializer_list<int> answers,
                           int timeoutMs)
{
    const auto link = readLink(winPath);
    if (!link)
        throw std::runtime_error("no link " + winPath.toStdString());
    return runProgram(link->target, testsupport::linkArguments(link->arguments), keyScript, answers, timeoutMs);
}

std::map<QString, Outcome> FreshMachine::boot()
{
    stopDaemon();
    std::map<QString, Outcome> runs;
    // The links run one after another, each to its end. The key is the text after the last
    // backslash, so if two folders hold a link of the same name, the later run replaces the
    // earlier one in the map.
    for (const QString& link : testsupport::startupLinks(machine_))
        runs[link.section(u'\\', -1)] = openLink(link);
    return runs;
}

// -- boxes -------------------------------------------------------------------------------------------

void FreshMachine::queueAnswers(std::initializer_list<int> answers)
{
    // Opened for appending, so answers queued by earlier calls stay in the file ahead of the new
    // ones.
    QFile f(QString::fromStdString((path() / "boxes" / "answers").string()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        throw std::runtime_error("cannot write the box answers");
    for (int a : answers)
        f.write(QByteArray::number(a) + '\n');
}

std::vector<forms::automation::RecordedBox> FreshMachine::takeBoxes()
{
    // The record is read whole each time and boxesSeen_ marks how far earlier calls got: with 3
    // seen and 5 recorded, the last two are returned.
    auto all = forms::automation::readBoxRecord(QString::fromStdString((path() / "boxes" / "shown").string()));
    std::vector<forms::automation::RecordedBox> fresh;
    for (std::size_t i = boxesSeen_; i < all.size(); ++i)
        fresh.push_back(all[i]);
    boxesSeen_ = all.size();
    return fresh;
}

QStringList FreshMachine::takeBoxTexts()
{
    QStringList out;
    // Shares that mark with takeBoxes, so a box returned by one of the two is not returned again
    // by the other.
    for (const auto& b : takeBoxes())
        out << b.title + u'|' + b.text;
    return out;
}

}  // namespace installe2e
