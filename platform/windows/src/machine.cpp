/*
 * Finds the folder that stands for the machine, reads its settings and appends to its log.
 * machineDir works out the place from the environment on each call, and the other paths here are
 * built on it. machineConfig starts from defaults and lets machine.ini override them; logPlatform
 * creates the folders first and then adds one line. The login name is the one value cached for the
 * life of the process.
 */
#include "win/win.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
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

void ensureMachine() {
    std::error_code ec;
    fs::create_directories(machineDir() / "c", ec);
    if (ec) raise(ErrPathFileAccess, QString::fromStdString(machineDir().string()));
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

MachineConfig machineConfig() {
    MachineConfig c;
    c.user = loginName();
    QFile f(QString::fromStdString((machineDir() / "machine.ini").string()));
    if (!f.open(QIODevice::ReadOnly)) return c;
    bool inMachine = false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray raw : lines) {
        // Trimming also removes the CR that splitting CR LF text at LF leaves behind.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
        if (line.startsWith(u'[')) {
            inMachine = line.compare(QStringLiteral("[machine]"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inMachine) continue;
        // The first = splits the line, so "user=a=b" gives the value "a=b".
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        bool ok = false;
        if (key == u"platform") {
            const int v = value.toInt(&ok);
            if (ok) c.platform = v;
        } else if (key == u"ntshell") {
            const int v = value.toInt(&ok);
            if (ok) c.ntShell = v != 0;
        } else if (key == u"user") {
            if (!value.isEmpty()) c.user = value;
        } else if (key == u"cdrom") {
            if (!value.isEmpty() && value[0].isLetter() && value[0].unicode() < 128)
                c.cdrom = value[0].toUpper();
        }
    }
    return c;
}

void logPlatform(const QString& line) {
    ensureMachine();
    const fs::path p = machineDir() / "platform.log";
    QString one = line;
    // Line breaks become spaces so that one call stays one line in the log.
    one.replace(u'\n', u' ').replace(u'\r', u' ');
    const QByteArray bytes = one.toUtf8() + '\n';
    const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) raiseErrno(errno, QStringLiteral("platform.log"));
    const ssize_t n = ::write(fd, bytes.constData(), bytes.size());
    const int err = errno;
    ::close(fd);
    // A short write sets no errno, so it is reported as ENOSPC, which becomes ErrDiskFull.
    if (n != bytes.size()) raiseErrno(n < 0 ? err : ENOSPC, QStringLiteral("platform.log"));
}

}  // namespace win
