// The set-up toolkit's exports over the platform layer, which the library shares with the program
// that loads it (so DISKSPACEFREE measures the drive the program has just made current).
#include "stkit432.h"

#include "win/win.h"

#include <QString>

#include <cstdio>
#include <limits>

#define STKIT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// The logged-on user's Programs folder, without a closing "\".
QString programsFolder() {
    const QString startMenuPrograms = QString::fromUtf16(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ");
    if (win::winPlatform() == 1)
        return win::windowsDir() + QStringLiteral("\\ProFiles\\") + win::userName() + startMenuPrograms;
    return win::windowsDir() + startMenuPrograms;
}

// A name the shell takes for one folder or file: nothing it reserves, no way up, and text that
// came in as valid code page 932.
bool acceptedName(const QString& name) {
    if (name.isEmpty() || name.contains(QStringLiteral("..")) || name == QStringLiteral("."))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QChar::ReplacementCharacter ||
            QStringView(u"\\/:*?\"<>|").contains(c))
            return false;
    }
    return true;
}

QString ansiText(const char* text) { return text ? win::fromAnsi(QByteArray(text)) : QString(); }

bool isFolder(const QString& winPath) {
    return win::exists(winPath) && (win::getAttr(winPath) & win::attr::Directory) != 0;
}

// Makes the folder and every missing folder above it; false when one of them is a file. The
// layer's errors (a drive that cannot be written, a full disk) leave this function.
bool makeFolders(const QString& winPath) {
    const QStringList parts = winPath.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return false;
    QString path = parts.front();  // "C:"
    for (qsizetype i = 1; i < parts.size(); ++i) {
        path += u'\\' + parts[i];
        if (isFolder(path)) continue;
        if (win::exists(path)) return false;
        win::mkDir(path);
    }
    return isFolder(path);
}

// Runs a routine's work; a failure of the layer is a 0 result, never an exception for the caller.
template <typename F>
std::int32_t guarded(const char* routine, F&& work) {
    try {
        return work() ? 1 : 0;
    } catch (const win::RuntimeError& e) {
        std::fprintf(stderr, "STKIT432: %s: %d %s\n", routine, e.number(), qPrintable(e.detail()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "STKIT432: %s: %s\n", routine, e.what());
    } catch (...) {
        std::fprintf(stderr, "STKIT432: %s: unexpected failure\n", routine);
    }
    return 0;
}

}  // namespace

STKIT_EXPORT std::int32_t GetWinPlatform() {
    try {
        return win::winPlatform();
    } catch (...) {
        return 0;
    }
}

STKIT_EXPORT std::int32_t DISKSPACEFREE() {
    try {
        const QString current = win::currentDir();
        if (current.isEmpty()) return -1;
        const std::int64_t bytes = win::freeBytes(current[0]);
        return static_cast<std::int32_t>(std::min<std::int64_t>(bytes, std::numeric_limits<std::int32_t>::max()));
    } catch (...) {
        return -1;
    }
}

STKIT_EXPORT std::int16_t fNTWithShell() {
    try {
        return win::machineConfig().ntShell ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

STKIT_EXPORT std::int32_t fCreateShellFolder(const char* folder) {
    return guarded("fCreateShellFolder", [&] {
        const QString name = ansiText(folder);
        if (!acceptedName(name)) return false;
        return makeFolders(programsFolder() + u'\\' + name);
    });
}

STKIT_EXPORT std::int32_t fCreateShellLink(const char* folder, const char* title, const char* program,
                                           const char* arguments) {
    return guarded("fCreateShellLink", [&] {
        const QString group = ansiText(folder);
        const QString name = ansiText(title);
        if (!acceptedName(name) || (!group.isEmpty() && !acceptedName(group))) return false;
        QString place = programsFolder();
        if (!group.isEmpty()) place += u'\\' + group;
        if (!makeFolders(place)) return false;
        const QString link = place + u'\\' + name + QStringLiteral(".lnk");
        if (isFolder(link)) return false;
        QByteArray text = "Target=";
        text += program ? program : "";
        text += "\r\nArguments=";
        text += arguments ? arguments : "";
        text += "\r\n";
        win::writeBytes(link, text);
        return win::canOpenForReading(link);
    });
}
