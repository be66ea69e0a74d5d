// System information, libraries and command files.
#include "win/win.h"
#include "internal.h"

#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <dlfcn.h>
#include <sys/statvfs.h>

namespace fs = std::filesystem;

namespace win {

int winPlatform() { return machineConfig().platform; }

namespace {
bool ntFolders() { return winPlatform() == 1; }
}  // namespace

QString windowsDir() { return ntFolders() ? QStringLiteral("C:\\WINNT") : QStringLiteral("C:\\WINDOWS"); }

QString systemDir() {
    return ntFolders() ? QStringLiteral("C:\\WINNT\\SYSTEM32") : QStringLiteral("C:\\WINDOWS\\SYSTEM");
}

QString userName() { return machineConfig().user; }

namespace {
// The bytes of the files under a drive's folder (links not followed, unreadable folders skipped).
std::int64_t usedBytes(const fs::path& root) {
    std::int64_t used = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code one;
        if (it->is_symlink(one) || !it->is_regular_file(one)) continue;
        const auto size = it->file_size(one);
        if (!one) used += static_cast<std::int64_t>(size);
    }
    return used;
}

std::optional<std::int64_t> capacityOf(QChar drive) {
    const MachineConfig config = machineConfig();
    const auto it = config.capacity.find(drive.toUpper());
    if (it == config.capacity.end()) return std::nullopt;
    return it->second;
}
}  // namespace

std::int64_t freeBytes(QChar drive) {
    const QString whole = QString(drive) + u':';
    const fs::path root = checkedDrive(drive, Access::Read, whole);
    struct statvfs st;
    if (::statvfs(root.c_str(), &st) != 0) raiseErrno(errno, whole);
    const std::int64_t system = static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
    const std::optional<std::int64_t> capacity = capacityOf(drive);
    if (!capacity) return system;
    return std::min(system, std::max<std::int64_t>(0, *capacity - usedBytes(root)));
}

void checkRoom(QChar drive, std::int64_t growth, const QString& whole) {
    if (growth <= 0) return;
    const std::optional<std::int64_t> capacity = capacityOf(drive);
    if (!capacity) return;
    if (usedBytes(driveDir(drive)) + growth > *capacity) raise(ErrDiskFull, whole);
}

// ---------------------------------------------------------------------------------------------

QString programDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return windowsPathOf(exe.parent_path());
}

namespace {
QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'\\') ? folder + name : folder + u'\\' + name;
}

bool isRegularFile(const QString& winPath) {
    try {
        std::error_code ec;
        return fs::is_regular_file(resolve(winPath), ec);
    } catch (const RuntimeError&) {
        return false;
    }
}

// Where a bare program or library name is found: the folders in order, the first that holds it.
QString searchFolders(const QString& name, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QString candidate = joined(folder, name);
        if (isRegularFile(candidate)) return candidate;
    }
    return {};
}

bool isBareName(const QString& name) {
    return !name.contains(u'\\') && !name.contains(u'/') && !name.contains(u':');
}
}  // namespace

Library::Library(const QString& winPath) {
    QString path = winPath;
    if (isBareName(winPath) && !winPath.trimmed().isEmpty()) {
        path = searchFolders(winPath, {programDir(), currentDir(), systemDir(), windowsDir()});
        if (path.isEmpty()) raise(ErrFileNotFound, winPath);
    }
    const fs::path linux = resolve(path);
    std::error_code ec;
    if (!fs::is_regular_file(linux, ec)) raise(ErrFileNotFound, winPath);
    handle_ = ::dlopen(linux.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        raise(ErrFileNotFound, winPath + QStringLiteral(": ") + QString::fromLocal8Bit(why ? why : "not loadable"));
    }
    path_ = path;
}

// Pointers obtained from symbol must not be used after this.
Library::~Library() {
    if (handle_) ::dlclose(handle_);
}

void* Library::symbol(const char* name) const {
    ::dlerror();
    void* p = ::dlsym(handle_, name);
    // A missing routine raises, so callers never receive a null pointer.
    if (!p) raise(ErrRoutineNotFound, QString::fromLatin1(name));
    return p;
}

// ---------------------------------------------------------------------------------------------

std::int64_t startCommandFile(const QString& winPath, const QStringList& args) {
    const fs::path linux = resolve(winPath);
    std::error_code ec;
    if (!fs::is_regular_file(linux, ec)) raise(ErrFileNotFound, winPath);
    QStringList argv{QString::fromStdString(linux.string())};
    argv += args;
    logPlatform(QStringLiteral("start %1%2").arg(winPath, args.isEmpty() ? QString() : u' ' + args.join(u' ')));
    qint64 pid = 0;
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), argv,
                                 QString::fromStdString(linux.parent_path().string()), &pid))
        raise(ErrFileNotFound, winPath);
    return pid;
}

std::int64_t shell(const QString& commandLine, int style) {
    if (style < 0 || style > 6) raise(ErrInvalidCall, commandLine);
    const QString line = commandLine.trimmed();
    if (line.isEmpty()) raise(ErrInvalidCall, commandLine);
    // The program: up to the first blank, or a quoted path; the rest is its argument text.
    QString program;
    QString rest;
    if (line.startsWith(u'"')) {
        const qsizetype close = line.indexOf(u'"', 1);
        if (close < 0) raise(ErrFileNotFound, commandLine);
        program = line.mid(1, close - 1);
        rest = line.mid(close + 1).trimmed();
    } else {
        const qsizetype blank = line.indexOf(u' ');
        program = blank < 0 ? line : line.left(blank);
        rest = blank < 0 ? QString() : line.mid(blank + 1).trimmed();
    }
    QString path = program;
    if (isBareName(program)) {
        const QString name = program.contains(u'.') ? program : program + QStringLiteral(".EXE");
        path = searchFolders(name, {systemDir(), windowsDir()});
        if (path.isEmpty()) raise(ErrFileNotFound, commandLine);
    } else if (!isRegularFile(path)) {
        raise(ErrFileNotFound, commandLine);
    }
    const QString file = path.section(u'\\', -1).section(u'/', -1);
    const QString extension = file.contains(u'.') ? file.section(u'.', -1).toUpper() : QString();
    if (extension == u"PIF" || extension == u"BAT")
        return startCommandFile(path, rest.split(u' ', Qt::SkipEmptyParts));
    if (file.compare(QStringLiteral("REGSVR32.EXE"), Qt::CaseInsensitive) == 0) {
        // The library is registered on the real system only: here the request is recorded.
        logPlatform(rest.isEmpty() ? QStringLiteral("regsvr32") : QStringLiteral("regsvr32 ") + rest);
        static std::atomic<std::int64_t> nextTask{0x1000};
        return nextTask++;
    }
    raise(ErrFileNotFound, commandLine);  // no other program of Windows is there to run
}

// ---------------------------------------------------------------------------------------------

namespace {
void makeFolders(const QString& winPath) {
    const QStringList parts = winPath.split(u'\\', Qt::SkipEmptyParts);
    QString cur = parts.value(0);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        cur += u'\\' + parts[i];
        if (!exists(cur)) mkDir(cur);
    }
}
}  // namespace

void layOutFreshMachine() {
    ensureMachine();
    const QString w = windowsDir();
    makeFolders(systemDir());
    const QString startMenu = QString::fromUtf16(u"ｽﾀｰﾄ ﾒﾆｭｰ");
    const QString startup = startMenu + QString::fromUtf16(u"\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ");
    const QString desktop = QString::fromUtf16(u"ﾃﾞｽｸﾄｯﾌﾟ");
    QStringList profiles;
    if (winPlatform() == 1)
        profiles = {w + QStringLiteral("\\ProFiles\\") + userName(), w + QStringLiteral("\\ProFiles\\All Users")};
    else
        profiles = {w};
    for (const QString& profile : profiles) {
        makeFolders(profile + u'\\' + startup);
        makeFolders(profile + u'\\' + desktop);
    }
    const QString regsvr32 = systemDir() + QStringLiteral("\\REGSVR32.EXE");
    if (!exists(regsvr32)) writeBytes(regsvr32, {});
    makeFolders(QStringLiteral("C:\\TEMUX"));
    const QString emu = QStringLiteral("C:\\TEMUX\\EMU.emd");
    if (!exists(emu)) writeLines(emu, {QStringLiteral("[TEMUX]"), QStringLiteral("ConnPathName=SIM")});
}

}  // namespace win
