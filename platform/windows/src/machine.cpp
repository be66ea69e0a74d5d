#include "win/win.h"
#include "internal.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace win {

// VELNOR_MACHINE is taken as the whole path, while a home folder gets the fixed subfolders added.
// An empty variable counts as unset.
fs::path machineDir() {
    if (const char* m = std::getenv("VELNOR_MACHINE"); m && *m) return fs::path(m);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = getpwuid(getuid())) home = pw->pw_dir;
    }
    return fs::path(home ? home : "/tmp") / ".local" / "share" / "velnor" / "machine";
}

void ensureMachine() { ensureMachine(machineDir()); }

void ensureMachine(const fs::path& machine) {
    const QString name = QString::fromStdString(machine.string());
    std::error_code ec;
    // The folders above it are ordinary ones; the machine itself is private from its first moment.
    if (machine.has_parent_path()) fs::create_directories(machine.parent_path(), ec);
    if (::mkdir(machine.c_str(), 0700) != 0 && errno != EEXIST) raiseErrno(errno, name);
    struct stat st;
    if (::stat(machine.c_str(), &st) != 0) raiseErrno(errno, name);
    if (!S_ISDIR(st.st_mode)) raise(ErrPathFileAccess, name);
    if ((st.st_mode & 07777) != 0700 && ::chmod(machine.c_str(), 0700) != 0) raiseErrno(errno, name);
    fs::create_directories(machine / "c", ec);
    if (ec) raise(ErrPathFileAccess, name);
}

bool holdsPassword(const fs::path& linuxPath) {
    // Compared as a Windows path is resolved: without regard to letter case below the machine.
    // The folder is compared with links resolved, the name as given (a link named LOGON.FIL counts).
    std::error_code ec;
    const fs::path abs = fs::absolute(linuxPath, ec).lexically_normal();
    // Only a file of that name can be the one.
    if (QString::fromStdString(abs.filename().string()).compare(QStringLiteral("logon.fil"), Qt::CaseInsensitive) != 0)
        return false;
    const fs::path folder = fs::weakly_canonical(abs.parent_path(), ec);
    const fs::path machine = fs::weakly_canonical(fs::absolute(machineDir(), ec), ec);
    const fs::path rel = (folder / abs.filename()).lexically_relative(machine);
    if (rel.empty() || *rel.begin() == "..") return false;
    return QString::fromStdString(rel.generic_string()).compare(QStringLiteral("c/velnor/setfil/logon.fil"),
                                                                Qt::CaseInsensitive) == 0;
}

namespace {
QString loginName() {
    static const QString name = [] {
        // The name is copied into a QString at once because getpwuid returns storage that later
        // calls may overwrite.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name) return QString::fromLocal8Bit(pw->pw_name);
        if (const char* u = std::getenv("USER"); u && *u) return QString::fromLocal8Bit(u);
        return QStringLiteral("user");
    }();
    return name;
}
}  // namespace

namespace {

// The settings as last read, with what identified the file then: a file that has not changed
// since (same folder, inode, size and change times) is not read again. File times move in coarse
// steps, so two writes close together can leave the same times: a file written less than a second
// before it was read is never kept, and is read again next time.
struct ReadConfig {
    std::string file;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};
    MachineConfig config;
};

bool sameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

// True when t lies at least a second before now.
bool settled(const timespec& t, const timespec& now) {
    return now.tv_sec - t.tv_sec > 1 || (now.tv_sec - t.tv_sec == 1 && now.tv_nsec >= t.tv_nsec);
}

MachineConfig parseMachineConfig(const QString& file, const QString& login);

}  // namespace

MachineConfig machineConfig() {
    static std::mutex lock;
    static ReadConfig last;
    const std::string file = (machineDir() / "machine.ini").string();
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) {
        MachineConfig c;
        c.user = loginName();
        return c;
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        if (last.file == file && last.dev == st.st_dev && last.ino == st.st_ino && last.size == st.st_size &&
            sameTime(last.mtime, st.st_mtim) && sameTime(last.ctime, st.st_ctim))
            return last.config;
    }
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const MachineConfig c = parseMachineConfig(QString::fromStdString(file), loginName());
    if (settled(st.st_mtim, now) && settled(st.st_ctim, now)) {
        std::lock_guard<std::mutex> hold(lock);
        last = ReadConfig{file, st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim, c};
    }
    return c;
}

namespace {

MachineConfig parseMachineConfig(const QString& file, const QString& login) {
    MachineConfig c;
    c.user = login;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return c;
    bool inMachine = false;
    bool inDisks = false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inMachine = line.compare(QStringLiteral("[machine]"), Qt::CaseInsensitive) == 0;
            inDisks = line.compare(QStringLiteral("[disks]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inMachine && !inDisks) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        bool ok = false;
        if (inDisks) {
            // X=<MB>: the drive's capacity in megabytes; anything else is ignored.
            const double mb = value.toDouble(&ok);
            if (key.size() == 1 && key[0] >= u'a' && key[0] <= u'z' && ok && mb >= 0 && mb < 1e12)
                c.capacity[key[0].toUpper()] = static_cast<std::int64_t>(mb * 1048576.0);
            continue;
        }
        if (key == u"platform") {
            const int v = value.toInt(&ok);
            if (ok) c.platform = v;
        } else if (key == u"ntshell") {
            const int v = value.toInt(&ok);
            if (ok) c.ntShell = v != 0;
        } else if (key == u"user") {
            if (!value.isEmpty()) c.user = value;
        } else if (key == u"shutdown") {
            const int v = value.toInt(&ok);
            if (ok) c.shutdown = v != 0;
        } else if (key == u"progman") {
            const int v = value.toInt(&ok);
            c.progman = ok ? std::optional<int>(v) : std::nullopt;  // the last one counts
        } else if (key == u"cdrom") {
            if (!value.isEmpty() && value[0].isLetter() && value[0].unicode() < 128)
                c.cdrom = value[0].toUpper();
        }
    }
    return c;
}

}  // namespace

void appendLogLine(const fs::path& file, const QString& line) {
    QString one = line;
    one.replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray bytes = one.toUtf8() + '\n';
    const QString name = QString::fromStdString(file.filename().string());
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) raiseErrno(errno, name);
    const ssize_t n = ::write(fd, bytes.constData(), bytes.size());
    const int err = errno;
    ::close(fd);
    if (n != bytes.size()) raiseErrno(n < 0 ? err : ENOSPC, name);
}

void logPlatform(const QString& line) {
    ensureMachine();
    appendLogLine(machineDir() / "platform.log", line);
}

}  // namespace win
