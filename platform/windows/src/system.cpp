// System information, libraries and command files.
#include "win/win.h"
#include "internal.h"

#include <QProcess>

#include <cerrno>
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

std::int64_t freeBytes(QChar drive) {
    const QString whole = QString(drive) + u':';
    const fs::path root = checkedDrive(drive, Access::Read, whole);
    struct statvfs st;
    if (::statvfs(root.c_str(), &st) != 0) raiseErrno(errno, whole);
    // f_bavail leaves out blocks reserved for the superuser. Both factors are widened first so
    // that the product is computed in 64 bits: 1000 blocks of 4096 bytes give 4096000.
    return static_cast<std::int64_t>(st.f_bavail) * static_cast<std::int64_t>(st.f_frsize);
}

// ---------------------------------------------------------------------------------------------

Library::Library(const QString& winPath) {
    QString path = winPath;
    const bool bare = !path.contains(u'\\') && !path.contains(u'/') && !path.contains(u':');
    if (bare) {
        path = systemDir() + u'\\' + winPath;
        if (dir(path).isEmpty() && !dir(windowsDir() + u'\\' + winPath).isEmpty())
            path = windowsDir() + u'\\' + winPath;
    }
    const fs::path linux = resolve(path);
    std::error_code ec;
    if (!fs::is_regular_file(linux, ec)) raise(ErrFileNotFound, winPath);
    // RTLD_NOW makes unresolved functions fail here instead of at their first call.
    handle_ = ::dlopen(linux.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = ::dlerror();
        raise(ErrFileNotFound, winPath + QStringLiteral(": ") + QString::fromLocal8Bit(why ? why : "not loadable"));
    }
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

void startCommandFile(const QString& winPath, const QStringList& args) {
    const fs::path linux = resolve(winPath);
    std::error_code ec;
    if (!fs::is_regular_file(linux, ec)) raise(ErrFileNotFound, winPath);
    QStringList argv{QString::fromStdString(linux.string())};
    argv += args;
    // Logged before the start, so a log that can't be written stops the command. The two-argument
    // arg fills both places in one pass, which leaves a "%2" inside the path alone.
    logPlatform(QStringLiteral("start %1%2").arg(winPath, args.isEmpty() ? QString() : u' ' + args.join(u' ')));
    // The shell reads the file as its script, so no execute permission is needed. Success means
    // the shell was started; the script's own result is not known here.
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"), argv,
                                 QString::fromStdString(linux.parent_path().string())))
        raise(ErrFileNotFound, winPath);
}

}  // namespace win
