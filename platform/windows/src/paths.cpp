// Windows paths onto the machine's drive folders.
#include "win/win.h"
#include "internal.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace win {

namespace {

// The drive is an upper-case letter, and an empty parts list means the root of the drive. The
// parts keep the spelling the caller typed; toLinux finds the stored one.
struct Parsed {
    QChar drive;
    QStringList parts;  // clean components, "." and ".." already applied
};

// The current drive and, for each drive, its current directory (as Windows keeps them). One for the
// process: every library the program loads uses this same state through the shared layer.
struct CurrentDirs {
    // False until current() first runs, and again after resetCurrentDir(); the next current() then
    // fills the state anew.
    bool ready = false;
    QChar drive = u'C';
    std::map<QChar, QStringList> dirs;  // by upper-case letter; a drive not listed is at its root
};

// Guards currentState(). It is not recursive, and parse() takes it through current(), so parse
// paths and touch the disk before locking it.
std::mutex currentMutex;

// Callers hold currentMutex while they use the reference.
CurrentDirs& currentState() {
    static CurrentDirs c;
    return c;
}

// The drive and folder of the process's working directory when that lies in a drive folder of the
// machine; else C:\.
void startFromWorkingDirectory(CurrentDirs& c) {
    c.ready = true;
    c.drive = u'C';
    c.dirs.clear();
    std::error_code ec;
    const fs::path cwd = fs::current_path(ec);
    if (ec) return;
    const QString win = windowsPathOf(cwd);
    if (win.isEmpty()) return;
    c.drive = win[0];
    // mid(3) passes over the "D:\" in front: "D:\DATA\IN" leaves DATA and IN, and "D:\" leaves an
    // empty list, the root.
    c.dirs[c.drive] = win.mid(3).split(u'\\', Qt::SkipEmptyParts);
}

// A copy of the current drive and directories, taken under the lock.
CurrentDirs current() {
    // The lock is held through the first start too, so windowsPathOf, which that start calls, must
    // not come back here. The returned copy is made before the lock is released.
    std::lock_guard lock(currentMutex);
    CurrentDirs& c = currentState();
    if (!c.ready) startFromWorkingDirectory(c);
    return c;
}

// Expects the upper-case letter the map is keyed by.
QStringList dirOf(const CurrentDirs& c, QChar drive) {
    const auto it = c.dirs.find(drive);
    return it == c.dirs.end() ? QStringList() : it->second;
}

// Narrower than QChar::isLetter, which also accepts letters that can't name a drive.
bool isAsciiLetter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

bool isDeviceName(const QString& component) {
    // "CON", "con.txt", "COM1 " all name the device on Windows.
    const QString base = component.section(u'.', 0, 0).trimmed().toUpper();
    static const QStringList devices = {QStringLiteral("CON"),     QStringLiteral("PRN"),
                                        QStringLiteral("AUX"),     QStringLiteral("NUL"),
                                        QStringLiteral("CLOCK$"),  QStringLiteral("CONIN$"),
                                        QStringLiteral("CONOUT$")};
    if (devices.contains(base)) return true;
    // COM1 to COM9 and LPT1 to LPT9 are refused; COM0 and COM10 pass as ordinary names.
    if (base.size() == 4 && (base.startsWith(u"COM") || base.startsWith(u"LPT")) &&
        base[3] >= u'1' && base[3] <= u'9')
        return true;
    return false;
}

// The separators can't turn up here, because parse makes every slash a backslash and
// applyComponents splits there. A drive's own colon is cut off earlier, so any colon still left is
// an error.
bool hasBadCharacter(const QString& component, bool allowWildcards) {
    for (QChar c : component) {
        if (c.unicode() < 32) return true;
        switch (c.unicode()) {
        case '<': case '>': case ':': case '"': case '|': return true;
        case '*': case '?':
            if (!allowWildcards) return true;
            break;
        default: break;
        }
    }
    return false;
}

// Applies one relative text onto the component list; "." and ".." stop at the root.
void applyComponents(QStringList& parts, const QString& rest, bool allowWildcardsInLast,
                     const QString& whole) {
    // Empty pieces are skipped, so doubled and trailing backslashes count for nothing: "A\\B\"
    // gives A and B.
    const QStringList pieces = rest.split(u'\\', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString c = pieces[i];
        if (c == u".") continue;
        if (c == u"..") {
            // At the root there is nothing to remove, so "C:\..\A" is C:\A.
            if (!parts.isEmpty()) parts.removeLast();
            continue;
        }
        while (!c.isEmpty() && (c.endsWith(u'.') || c.endsWith(u' '))) c.chop(1);
        if (c.isEmpty()) continue;  // "..." and the like name the folder itself
        const bool last = i == pieces.size() - 1;
        // Tested after the trailing dots and blanks are gone, on the name that would really be
        // used. Wildcards pass in the last piece and nowhere else: "A\*.TXT" can be allowed,
        // "*\B.TXT" is refused.
        if (hasBadCharacter(c, allowWildcardsInLast && last) || isDeviceName(c))
            raise(ErrBadFileName, whole);
        parts.append(c);
    }
}

// Turns the text into a drive and components without asking whether the drive or file exists;
// toLinux does that. With D: at \DATA, "d:A\..\B.TXT" starts from DATA, adds A, drops it again and
// ends as drive D with DATA and B.TXT.
Parsed parse(const QString& winPath, bool allowWildcardsInLast = false) {
    QString p = winPath;
    p.replace(u'/', u'\\');
    if (p.trimmed().isEmpty()) raise(ErrBadFileName, winPath);
    // Comes after the slashes are turned, so "//server/x" is caught as well.
    if (p.startsWith(u"\\\\")) raise(ErrBadFileName, winPath);  // UNC and \\?\, \\.\ names
    Parsed r;
    // One copy serves the whole parse, so the drive and its folder belong together even if another
    // thread changes them meanwhile.
    const CurrentDirs cur = current();
    QString rest;
    // "C:" alone leaves an empty rest and so names C:'s current folder. Something like "1:\X"
    // falls to the last branch, where its colon is refused.
    if (p.size() >= 2 && p[1] == u':' && isAsciiLetter(p[0])) {
        r.drive = p[0].toUpper();
        rest = p.mid(2);
        if (!rest.startsWith(u'\\')) r.parts = dirOf(cur, r.drive);  // "D:NAME": from D:'s own folder
    } else if (p.startsWith(u'\\')) {
        r.drive = cur.drive;
        rest = p;
    } else {
        r.drive = cur.drive;
        r.parts = dirOf(cur, cur.drive);
        rest = p;
    }
    applyComponents(r.parts, rest, allowWildcardsInLast, winPath);
    return r;
}

// True when the symlink at `link` ends, through every further link, inside `root`.
bool linkStaysInside(fs::path link, const fs::path& root) {
    // `root` must be canonical already, since the final comparison works on the text of the paths.
    // Any error on the way counts as outside.
    std::error_code ec;
    for (int depth = 0; depth < 40; ++depth) {
        const fs::path target = fs::read_symlink(link, ec);
        if (ec) return false;
        link = target.is_absolute() ? target : link.parent_path() / target;
        // This resolves the links in the part of the path that exists. A link whose target is
        // missing stays as it is, so the loop goes round and reads that one too.
        link = fs::weakly_canonical(link, ec);
        if (ec) return false;
        if (!fs::is_symlink(link, ec)) {
            // Compared by whole components: from root /m/c, the target /m/cc/X is "../cc/X" and is
            // refused although the text begins alike.
            const fs::path rel = link.lexically_relative(root);
            return !rel.empty() && *rel.begin() != "..";
        }
    }
    return false;  // a loop of links
}

// Plain ASCII bytes compared with A-Z folded onto a-z (never the locale's rules).
bool asciiEqualIgnoringCase(const char* a, const char* b, std::size_t n) {
    // Takes the byte as unsigned, so that bytes from 0x80 up don't become negative numbers.
    const auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    for (std::size_t i = 0; i < n; ++i)
        if (fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// The stored name in `folder` that matches `name` without regard to case, or "" for none.
QByteArray findCaseVariant(const fs::path& folder, const QString& name) {
    // A folder that can't be opened gives the same "" as one without a match.
    DIR* d = ::opendir(folder.c_str());
    if (!d) return {};
    std::vector<QByteArray> matches;
    // Names of plain ASCII letters and signs compare byte by byte; any other goes through the
    // full case folding.
    const auto ascii = [](const char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(p[i]) >= 0x80) return false;
        return true;
    };
    const QByteArray wanted = name.toUtf8();
    const bool wantedAscii = ascii(wanted.constData(), std::size_t(wanted.size()));
    while (const dirent* e = ::readdir(d)) {
        const std::size_t length = std::strlen(e->d_name);
        if ((length == 1 && e->d_name[0] == '.') || (length == 2 && e->d_name[0] == '.' && e->d_name[1] == '.')) continue;
        // Both names must be ASCII for the quick way, because full case folding can match a
        // non-ASCII letter with an ASCII one.
        if (wantedAscii && ascii(e->d_name, length)) {
            // The length is tested first because the comparison reads that many bytes from both
            // names.
            if (length == std::size_t(wanted.size()) && asciiEqualIgnoringCase(e->d_name, wanted.constData(), length))
                matches.emplace_back(e->d_name, qsizetype(length));
            continue;
        }
        const QByteArray stored(e->d_name, qsizetype(length));
        if (QString::fromUtf8(stored).compare(name, Qt::CaseInsensitive) == 0) matches.push_back(stored);
    }
    ::closedir(d);
    if (matches.empty()) return {};
    // Linux can hold README and Readme side by side. The first in byte order, README, is taken, so
    // the choice doesn't hang on the order readdir gives.
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// Walks the components from the drive folder down and swaps each for its stored spelling. A
// missing file is no error here, so that callers can create it. With a stored folder "Docs",
// C:\docs\NEW.TXT becomes <drive folder>/Docs/NEW.TXT whether or not NEW.TXT exists.
fs::path toLinux(const Parsed& p, const QString& whole, Access access) {
    const fs::path root = checkedDrive(p.drive, access, whole);
    std::error_code ec;
    // The drive's real place, needed only where a component is a link.
    fs::path rootCanon;
    const auto realRoot = [&]() -> const fs::path& {
        if (rootCanon.empty()) {
            rootCanon = fs::canonical(root, ec);
            if (ec) raise(ErrPathNotFound, whole);
        }
        return rootCanon;
    };
    fs::path cur = root;
    // Once one component is missing nothing below it can exist, so the rest is appended as typed
    // without looking at the disk.
    bool missing = false;
    for (const QString& comp : p.parts) {
        QByteArray name = comp.toUtf8();
        bool link = false;
        if (!missing) {
            struct stat st;
            const fs::path exact = cur / name.constData();
            // The exact spelling is tried first: it wins over a case variant and saves reading the
            // folder. lstat, not stat, so that a link is seen as a link.
            if (::lstat(exact.c_str(), &st) == 0) {
                link = S_ISLNK(st.st_mode);
            } else {
                // ENOTDIR means a file stands where a folder is needed. That counts as missing,
                // with no folder to search for variants; errors other than these two are raised.
                if (errno != ENOENT && errno != ENOTDIR) raiseErrno(errno, whole);
                const QByteArray variant = errno == ENOENT ? findCaseVariant(cur, comp) : QByteArray();
                if (variant.isEmpty()) missing = true;
                else {
                    name = variant;
                    link = fs::is_symlink(cur / name.constData(), ec);
                }
            }
        }
        cur /= name.constData();
        // Each link is checked as it is met, before the walk goes through it, and the last
        // component is no exception. The name is appended first because a relative target is read
        // from the link's own folder.
        if (link && !linkStaysInside(cur, realRoot())) raise(ErrPathFileAccess, whole);
    }
    return cur;
}

// A Windows wildcard (* any run, ? one character) as a whole-name, case-blind expression.
QRegularExpression wildcard(const QString& pattern) {
    QString re;
    for (QChar c : pattern) {
        if (c == u'*') re += QStringLiteral(".*");
        else if (c == u'?') re += u'.';
        else re += QRegularExpression::escape(QString(c));
    }
    return QRegularExpression(QRegularExpression::anchoredPattern(re),
                              QRegularExpression::CaseInsensitiveOption);
}

// Names with this prefix are left out of dir() listings and of short-name numbering. The
// comparison is by exact bytes, so letter case counts.
bool isHiddenWork(const QByteArray& name) {
    return name.startsWith(".~velnor");
}

}  // namespace

QString windowsPathOf(const fs::path& linuxPath) {
    std::error_code ec;
    // Both paths are resolved through their links before they are compared, so a machine folder
    // reached by a link still matches, and a path whose links lead elsewhere gives "".
    const fs::path machine = fs::weakly_canonical(fs::absolute(machineDir(), ec), ec);
    if (ec) return {};
    const fs::path rel = fs::weakly_canonical(fs::absolute(linuxPath, ec), ec).lexically_relative(machine);
    if (ec || rel.empty() || *rel.begin() == ".." || *rel.begin() == ".") return {};
    const std::string first = rel.begin()->string();
    // Drive folders are single lower-case letters; other entries of the machine, such as
    // platform.log, belong to no drive. <machine>/c/Docs/a.txt gives C:\Docs\a.txt, and
    // <machine>/c itself gives C:\.
    if (first.size() != 1 || first[0] < 'a' || first[0] > 'z') return {};
    QStringList parts;
    for (auto it = std::next(rel.begin()); it != rel.end(); ++it)
        if (!it->empty() && *it != ".") parts << QString::fromUtf8(it->c_str());
    return QString(QChar(first[0]).toUpper()) + QStringLiteral(":\\") + parts.join(u'\\');
}

// Builds the path without any check; checkedDrive adds those.
fs::path driveDir(QChar letter) {
    return machineDir() / std::string(1, static_cast<char>(letter.toLower().toLatin1()));
}

fs::path checkedDrive(QChar letter, Access access, const QString& whole) {
    if (!isAsciiLetter(letter)) raise(ErrBadFileName, whole);
    const QChar drive = letter.toUpper();
    const fs::path root = driveDir(drive);
    std::error_code ec;
    const bool present = fs::is_directory(root, ec);
    const QChar cd = machineConfig().cdrom;
    // Tested before the folder's presence, so a write to the CD drive is refused as such even with
    // no disc in. The configured letter is stored in upper case, hence the comparison with
    // `drive`.
    if (drive == cd && access == Access::Write) raise(ErrPermissionDenied, whole);
    // A: and the CD drive are known drives that may be empty, so a missing folder there means no
    // disc; for other letters it means there is no such drive.
    if (!present && (drive == u'A' || drive == cd)) raise(ErrDiskNotReady, whole);
    if (!present) raise(ErrPathNotFound, whole);
    return root;
}

namespace {

// Judges one single-byte character. Lower-case letters pass, so "readme.txt" counts as a short
// name too.
bool shortNameCharacter(unsigned char b) {
    if (b < 0x20 || b == ' ' || b == '.') return false;
    return !std::strchr("\"*+,/:;<=>?[\\]|", b);
}

// The first byte of a double-byte character in code page 932. The gap between the two ranges holds
// single-byte katakana.
bool leadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9f) || (b >= 0xe0 && b <= 0xfc); }

// At most `limit` bytes of a code page 932 text, never half a double-byte character.
QByteArray cutBytes(const QByteArray& bytes, qsizetype limit) {
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A lead byte at the very end has no partner and counts as one byte. Three double-byte
        // characters cut to 5 bytes give 4, because the third would end at 6.
        const qsizetype step = leadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        if (i + step > limit) break;
        i += step;
    }
    return bytes.left(i);
}

// True when the name already is a short name: 1-8 bytes, then at most one dot and 1-3 bytes,
// only characters a short name can hold.
bool isShortName(const QString& name) {
    const QByteArray b = toAnsi(name);
    if (b.isEmpty() || b.contains('?') != name.contains(u'?')) return false;
    const qsizetype dot = b.indexOf('.');
    // Without a dot both searches give -1 and agree; they differ as soon as there are two dots.
    if (dot != b.lastIndexOf('.')) return false;
    const QByteArray base = dot < 0 ? b : b.left(dot);
    const QByteArray ext = dot < 0 ? QByteArray() : b.mid(dot + 1);
    // LETTER.TXT passes with 6 and 3 bytes. LETTER.HTML has too long an extension, "A." an empty
    // one and ".TXT" an empty base.
    if (base.isEmpty() || base.size() > 8 || (dot >= 0 && (ext.isEmpty() || ext.size() > 3))) return false;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(b[i]);
        if (i == dot) continue;
        // The second byte is skipped untested, as it can have the value of a backslash or "|"
        // without being one.
        if (leadByte(c) && i + 1 < b.size()) {
            ++i;
            continue;
        }
        if (!shortNameCharacter(c)) return false;
    }
    return true;
}

// The bytes of a long name that its short name keeps: base (every byte a short name can hold, the
// others "_", blanks and dots dropped) and extension (after the last dot), in upper case.
void shortParts(const QString& name, QByteArray& base, QByteArray& ext) {
    // Leading dots go first, so ".profile" yields the base PROFIL and no extension. "My
    // Report.final.html" splits at its last dot: the base cleans to MYREPORTFINAL and is cut to
    // MYREPO, the extension to HTM.
    QByteArray b = toAnsi(name);
    while (b.startsWith('.')) b.remove(0, 1);
    const qsizetype dot = b.lastIndexOf('.');
    auto clean = [](const QByteArray& in) {
        QByteArray out;
        for (qsizetype i = 0; i < in.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(in[i]);
            if (leadByte(c) && i + 1 < in.size()) {
                // Both bytes are copied unchanged; upper-casing the second one could turn it into
                // another character.
                out += in.mid(i, 2);
                ++i;
            } else if (c == ' ' || c == '.') {
                continue;
            } else if (!shortNameCharacter(c)) {
                out += '_';
            } else {
                out += (c >= 'a' && c <= 'z') ? char(c - 32) : char(c);
            }
        }
        return out;
    };
    base = cutBytes(clean(dot < 0 ? b : b.left(dot)), 6);
    ext = cutBytes(clean(dot < 0 ? QByteArray() : b.mid(dot + 1)), 3);
    // Reached when nothing usable stands before the extension, as in a name of blanks.
    if (base.isEmpty()) base = "_";
}

// The number takes its room from the base so that the two stay within 8 bytes: MYREPO with 1 is
// MYREPO~1, with 10 it is MYREP~10.
QByteArray numberedName(const QByteArray& base, const QByteArray& ext, int n) {
    const QByteArray tail = '~' + QByteArray::number(n);
    QByteArray name = cutBytes(base, 8 - tail.size()) + tail;
    if (!ext.isEmpty()) name += '.' + ext;
    return name;
}

// The short name of the long name `stored` in `folder`: the long names that share its bytes are
// numbered from 1 in byte order, passing over numbers whose name a short name there already has.
QString generatedShortName(const fs::path& folder, const QByteArray& stored) {
    // With "Long Name A.txt", "Long Name B.txt" and a real LONGNA~1.TXT in the folder, number 1 is
    // taken, so A gets LONGNA~2.TXT and B gets LONGNA~3.TXT. The numbers follow from what the
    // folder holds now, so adding or removing a file can change them.
    QByteArray base, ext;
    shortParts(QString::fromUtf8(stored), base, ext);
    std::vector<QByteArray> sharing;
    QSet<QByteArray> taken;
    DIR* d = ::opendir(folder.c_str());
    if (d) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray n(e->d_name);
            if (n == "." || n == ".." || isHiddenWork(n)) continue;
            const QString name = QString::fromUtf8(n);
            if (isShortName(name)) {
                // Upper case here and in the lookup below, so a stored longna~1.txt blocks the
                // number as well.
                taken.insert(toAnsi(name).toUpper());
                continue;
            }
            QByteArray b, x;
            shortParts(name, b, x);
            if (b == base && x == ext) sharing.push_back(n);
        }
        ::closedir(d);
    }
    std::sort(sharing.begin(), sharing.end());
    int n = 0;
    for (const QByteArray& name : sharing) {
        // Steps at least once for each name, so no two long names get the same number.
        do ++n;
        while (taken.contains(numberedName(base, ext, n).toUpper()));
        if (name == stored) break;
    }
    // If the folder could not be read there is nothing to number and n is still 0; the name then
    // gets number 1.
    return fromAnsi(numberedName(base, ext, std::max(n, 1)));
}

}  // namespace

// Unlike resolve(), this needs every component to exist, since a short name depends on the stored
// names around it.
QString shortPathName(const QString& winPath) {
    const Parsed p = parse(winPath);
    toLinux(p, winPath, Access::Read);  // the checks of every path: links that leave the drive
    fs::path cur = checkedDrive(p.drive, Access::Read, winPath);
    QString out = QString(p.drive) + u':';
    for (const QString& comp : p.parts) {
        QByteArray stored = comp.toUtf8();
        struct stat st;
        if (::lstat((cur / stored.constData()).c_str(), &st) != 0) {
            stored = findCaseVariant(cur, comp);
            if (stored.isEmpty()) raise(ErrFileNotFound, winPath);
        }
        // A component that is already short stays as the caller typed it; a long one is numbered
        // by its stored name. The walk itself goes on by stored names.
        out += u'\\' + (isShortName(comp) ? comp : generatedShortName(cur, stored));
        cur /= stored.constData();
    }
    std::error_code ec;
    // Follows links, so a link at the end whose target is gone is reported as not found.
    if (!fs::exists(cur, ec)) raise(ErrFileNotFound, winPath);
    if (p.parts.isEmpty() || winPath.endsWith(u'\\') || winPath.endsWith(u'/')) out += u'\\';
    return out;
}

// Accepts wildcards in the last component and does not ask whether the drive exists.
QChar driveOf(const QString& winPath) { return parse(winPath, true).drive; }

// The way in for most functions here: wildcards are refused, and the result may name a file that
// does not exist yet.
fs::path resolve(const QString& winPath, Access access) {
    return toLinux(parse(winPath), winPath, access);
}

// At the root the joined list is empty and the result is just "C:\". The folder is not looked up
// again, so it may have been removed since.
QString currentDir() {
    const CurrentDirs c = current();
    return QString(c.drive) + QStringLiteral(":\\") + dirOf(c, c.drive).join(u'\\');
}

QString curDir(QChar drive) {
    // A null letter means the current drive, and this way skips the drive check below.
    if (drive.isNull()) return currentDir();
    const QString whole = QString(drive) + u':';
    const QChar letter = drive.toUpper();
    checkedDrive(letter, Access::Read, whole);
    return QString(letter) + QStringLiteral(":\\") + dirOf(current(), letter).join(u'\\');
}

void chDrive(const QString& drive) {
    if (drive.isEmpty()) return;  // no drive named: the current one stays
    // The first character decides and the rest is ignored: "D:\X" selects D:.
    const QChar letter = drive[0];
    // Tested ahead of checkedDrive, which would report a bad file name for the same letter.
    if (!isAsciiLetter(letter)) raise(ErrDeviceUnavailable, drive);
    const QChar upper = letter.toUpper();
    checkedDrive(upper, Access::Read, drive);
    // A drive whose folder has gone (another disc) comes back at its root.
    const Parsed remembered{upper, dirOf(current(), upper)};
    std::error_code ec;
    // Worked out before the lock is taken: the disk is touched here, and current() above takes the
    // same mutex.
    const bool stillThere = fs::is_directory(toLinux(remembered, drive, Access::Read), ec);
    std::lock_guard lock(currentMutex);
    CurrentDirs& c = currentState();
    c.drive = upper;
    if (!stillThere) c.dirs.erase(upper);
}

namespace {
// Raises before the callers touch the shared state, so a failed change of folder leaves the old
// one in force.
Parsed checkedFolder(const QString& winPath) {
    const Parsed p = parse(winPath);
    const fs::path linux = toLinux(p, winPath, Access::Read);
    std::error_code ec;
    if (!fs::is_directory(linux, ec)) raise(ErrPathNotFound, winPath);
    return p;
}
}  // namespace

// Moves the folder of the drive that is named but not the current drive: with C: current, changing
// to D:\DATA leaves C: current, and "D:X" then means D:\DATA\X.
void chDir(const QString& winPath) {
    const Parsed p = checkedFolder(winPath);
    std::lock_guard lock(currentMutex);
    currentState().dirs[p.drive] = p.parts;
}

// Like chDir, but the named drive becomes the current one too.
void setCurrentDir(const QString& winPath) {
    const Parsed p = checkedFolder(winPath);
    std::lock_guard lock(currentMutex);
    CurrentDirs& c = currentState();
    c.dirs[p.drive] = p.parts;
    c.drive = p.drive;
}

// The next use reads the process's working directory again and forgets the folders of all drives.
void resetCurrentDir() {
    std::lock_guard lock(currentMutex);
    currentState().ready = false;
}

// Folders count as well. A path that resolve() refuses, for a bad name or an absent drive, is
// answered with false instead of an error.
bool exists(const QString& winPath) {
    try {
        std::error_code ec;
        return fs::exists(resolve(winPath), ec);
    } catch (const RuntimeError&) {
        return false;
    }
}

// Gives one bare name, the first match in byte order, or "" for none; a path that is refused gives
// "" too.
QString dir(const QString& winPath, bool directories) {
    try {
        const Parsed p = parse(winPath, true);
        if (p.parts.isEmpty()) return {};
        const QString last = p.parts.last();
        std::error_code ec;
        auto fits = [&](const fs::path& path) {
            // With `directories` set, files and folders both fit; without it, regular files alone.
            return directories ? fs::exists(path, ec) : fs::is_regular_file(path, ec);
        };
        if (!last.contains(u'*') && !last.contains(u'?')) {
            const fs::path linux = toLinux(p, winPath, Access::Read);
            // The file name comes from toLinux, so the answer has the stored spelling, not the
            // typed one.
            return fits(linux) ? QString::fromUtf8(linux.filename().c_str()) : QString();
        }
        Parsed folder = p;
        folder.parts.removeLast();
        const fs::path linuxFolder = toLinux(folder, winPath, Access::Read);
        QString pattern = last;
        if (pattern.endsWith(u".*")) pattern.chop(2);  // "*.*" and "NAME.*" also match names without a dot
        const QRegularExpression re = wildcard(pattern);
        // For "NAME.*" the first expression matches NAME itself and this one NAME.TXT; it is used
        // only when the pattern ended in ".*".
        const QRegularExpression reDot = wildcard(pattern + QStringLiteral(".*"));
        const bool dotted = last.endsWith(u".*");
        DIR* d = ::opendir(linuxFolder.c_str());
        if (!d) return {};
        std::vector<QByteArray> names;
        while (const dirent* e = ::readdir(d)) {
            const QByteArray stored(e->d_name);
            if (stored == "." || stored == ".." || isHiddenWork(stored)) continue;
            const QString n = QString::fromUtf8(stored);
            if (!(re.match(n).hasMatch() || (dotted && reDot.match(n).hasMatch()))) continue;
            if (fits(linuxFolder / stored.constData())) names.push_back(stored);
        }
        ::closedir(d);
        if (names.empty()) return {};
        std::sort(names.begin(), names.end());
        return QString::fromUtf8(names.front());
    } catch (const RuntimeError&) {
        return {};
    }
}

void refuseReadOnly(const fs::path& linuxPath, const QString& whole) {
    struct stat st;
    // When stat fails nothing is raised; reporting a missing file is left to the caller.
    if (::stat(linuxPath.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) raise(ErrPathFileAccess, whole);
}

void kill(const QString& winPath) {
    const fs::path p = resolve(winPath, Access::Write);
    struct stat st;
    // lstat looks at a link itself, and the unlink below removes the link, not its target.
    if (::lstat(p.c_str(), &st) != 0) raise(errno == ENOENT ? ErrFileNotFound : errorFromErrno(errno), winPath);
    if (S_ISDIR(st.st_mode)) raise(ErrPathFileAccess, winPath);
    // Linux asks for write permission on the folder, not the file, to remove it, so the read-only
    // rule has to be applied here. For a link the test would look at its target, so it is skipped.
    if (!S_ISLNK(st.st_mode)) refuseReadOnly(p, winPath);
    if (::unlink(p.c_str()) != 0) raiseErrno(errno, winPath);
}

void mkDir(const QString& winPath) {
    const fs::path p = resolve(winPath, Access::Write);
    if (::mkdir(p.c_str(), 0777) != 0) {
        // The parent folder is missing or is a file. A name that exists in other letter case has
        // already been resolved to the stored one, so it ends in EEXIST below.
        if (errno == ENOENT || errno == ENOTDIR) raise(ErrPathNotFound, winPath);
        if (errno == EEXIST) raise(ErrPathFileAccess, winPath);
        raiseErrno(errno, winPath);
    }
}

void rmDir(const QString& winPath) {
    const Parsed parsed = parse(winPath);
    const fs::path p = toLinux(parsed, winPath, Access::Write);
    struct stat st;
    // A link to a folder is not a folder to lstat and is refused here.
    if (::lstat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) raise(ErrPathNotFound, winPath);
    // The drive folder itself is not removed, even when empty.
    if (parsed.parts.isEmpty()) raise(ErrPathFileAccess, winPath);
    if (::rmdir(p.c_str()) != 0) {
        // POSIX allows either code for a folder that is not empty.
        if (errno == ENOTEMPTY || errno == EEXIST) raise(ErrPathFileAccess, winPath);
        raiseErrno(errno, winPath);
    }
}

int getAttr(const QString& winPath) {
    const fs::path p = resolve(winPath);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) raise(missingError(p), winPath);
    // Read-only follows the owner's write bit alone, for folders as for files. Hidden and System
    // are not reported.
    const int readOnly = (st.st_mode & S_IWUSR) ? 0 : attr::ReadOnly;
    return (S_ISDIR(st.st_mode) ? attr::Directory : attr::Archive) | readOnly;
}

void setAttr(const QString& winPath, int attributes) {
    // Any other bit, Directory included, is refused before the path is looked at. Hidden and
    // System are accepted but change nothing.
    if (attributes & ~(attr::ReadOnly | attr::Hidden | attr::System | attr::Archive))
        raise(ErrInvalidCall, winPath);
    const fs::path p = resolve(winPath, Access::Write);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) raise(missingError(p), winPath);
    // A folder's read-only attribute keeps nobody from making files in it on Windows: its write
    // bits stay as they are.
    if (S_ISDIR(st.st_mode)) return;
    // Setting read-only clears the write bits of owner, group and others; clearing it gives back
    // the owner's alone. So 0664 becomes 0444 and then 0644.
    const mode_t mode = (attributes & attr::ReadOnly) ? (st.st_mode & 07777 & ~mode_t(0222))
                                                      : ((st.st_mode & 07777) | S_IWUSR);
    if (::chmod(p.c_str(), mode) != 0) raiseErrno(errno, winPath);
}

bool canOpenForReading(const QString& winPath) {
    try {
        const fs::path p = resolve(winPath);
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat st;
        // Linux lets a folder be opened for reading, so a successful open is not enough. Asking
        // the descriptor tests the very file that was opened.
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        return regular;
    } catch (const RuntimeError&) {
        return false;
    }
}

std::int64_t fileLen(const QString& winPath) {
    const fs::path p = resolve(winPath);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) raise(missingError(p), winPath);
    // A folder has a size on Linux too, but here it is reported as file not found.
    if (S_ISDIR(st.st_mode)) raise(ErrFileNotFound, winPath);
    return st.st_size;
}

QDateTime fileDateTime(const QString& winPath) {
    const fs::path p = resolve(winPath);
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) raise(missingError(p), winPath);
    // Whole seconds; the fraction of the file time is dropped.
    return QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec);
}

int missingError(const fs::path& p) {
    // Reads errno first, so call it right after the failed call, before anything else can change
    // it. For a missing C:\A\B.TXT the result is 53 when A exists and 76 when it does not.
    if (errno != ENOENT) return errorFromErrno(errno);
    std::error_code ec;
    return fs::is_directory(p.parent_path(), ec) ? ErrFileNotFound : ErrPathNotFound;
}

}  // namespace win
