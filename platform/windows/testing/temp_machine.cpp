#include "temp_machine.h"

#include <sys/stat.h>

#include "win/win.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <stdexcept>

namespace fs = std::filesystem;

namespace win::testing {

TempMachine::TempMachine(int platform) {
    if (const char* old = std::getenv("VELNOR_MACHINE")) oldMachine_ = old;
    std::string tmpl = (fs::temp_directory_path() / "velnor-machine-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("TempMachine: mkdtemp failed");
    root_ = tmpl;
    ::setenv("VELNOR_MACHINE", root_.c_str(), 1);
    win::ensureMachine(root_);  // mode 0700 and drive C:, as the platform prepares every machine
    ini_[QStringLiteral("platform")] = QString::number(platform);
    ini_[QStringLiteral("ntshell")] = QStringLiteral("1");
    ini_[QStringLiteral("user")] = QStringLiteral("tester");
    ini_[QStringLiteral("cdrom")] = QStringLiteral("D");
    writeIni();
    win::resetCurrentDir();
    win::setCurrentDir(QStringLiteral("C:\\"));
}

TempMachine::~TempMachine() {
    std::error_code ec;
    fs::remove_all(root_, ec);
    if (oldMachine_) ::setenv("VELNOR_MACHINE", oldMachine_->c_str(), 1);
    else ::unsetenv("VELNOR_MACHINE");
    win::resetCurrentDir();
}

fs::path TempMachine::drive(QChar letter) const {
    const fs::path d = root_ / std::string(1, static_cast<char>(letter.toLower().toLatin1()));
    fs::create_directories(d);
    return d;
}

void TempMachine::setPlatform(int platform) { setIni(QStringLiteral("platform"), QString::number(platform)); }

void TempMachine::setIni(const QString& key, const QString& value) {
    // The map is the full content of machine.ini: each change rewrites the file from it, so text
    // written there by other means is lost.
    ini_[key] = value;
    writeIni();
}

void TempMachine::setDiskCapacity(QChar drive, double megabytes) {
    if (megabytes < 0) disks_.erase(drive.toUpper());
    else disks_[drive.toUpper()] = QString::number(megabytes, 'g', 15);
    writeIni();
}

void TempMachine::writeIni() const {
    QByteArray text = "[machine]\n";
    for (const auto& [k, v] : ini_) text += (k + u'=' + v).toUtf8() + '\n';
    if (!disks_.empty()) text += "[disks]\n";
    for (const auto& [d, mb] : disks_) text += (QString(d) + u'=' + mb).toUtf8() + '\n';
    QFile f(QString::fromStdString((root_ / "machine.ini").string()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
        throw std::runtime_error("TempMachine: cannot write machine.ini");
}

void TempMachine::makeFresh() const { win::layOutFreshMachine(); }

namespace {
// Copies a folder's files and folders into `to` (made fresh), keeping dates and modes; read-only
// takes every write bit away from the files.
void copyMedium(const fs::path& from, const fs::path& to, bool readOnly) {
    if (!fs::is_directory(from)) throw std::runtime_error("TempMachine: no folder " + from.string());
    fs::remove_all(to);
    fs::create_directories(to);
    for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path target = to / fs::relative(it->path(), from);
        if (it->is_directory()) {
            fs::create_directories(target);
        } else if (it->is_regular_file()) {
            fs::copy_file(it->path(), target);
            fs::perms perms = fs::status(it->path()).permissions();
            if (readOnly) perms &= ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
            fs::permissions(target, perms);
            fs::last_write_time(target, fs::last_write_time(it->path()));
        }
    }
}
}  // namespace

void TempMachine::insertDiskette() { drive(u'A'); }

void TempMachine::insertDiskette(const fs::path& contents) { copyMedium(contents, root_ / "a", false); }

fs::path TempMachine::insertCd(const fs::path& contents) {
    const fs::path cd = root_ / std::string(1, static_cast<char>(win::machineConfig().cdrom.toLower().toLatin1()));
    copyMedium(contents, cd, true);
    return cd;
}

void TempMachine::ejectDiskette() {
    std::error_code ec;
    fs::remove_all(root_ / "a", ec);
}

// Asks the platform for the letter, so after setIni("cdrom", "E") this makes e/ and not d/.
fs::path TempMachine::insertCd() { return drive(win::machineConfig().cdrom); }

fs::path TempMachine::linuxPath(const QString& winPath) const { return win::resolve(winPath); }

void TempMachine::makeDir(const QString& winPath) const {
    // One level at a time, so that each level finds an existing folder in another letter case.
    QString p = winPath;
    p.replace(u'/', u'\\');
    const QStringList parts = p.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return;
    QString cur = parts[0];
    drive(cur[0]);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        cur += u'\\' + parts[i];
        const fs::path l = win::resolve(cur);
        if (!fs::is_directory(l)) fs::create_directory(l);
    }
}

void TempMachine::writeBytes(const QString& winPath, const QByteArray& bytes) const {
    QString p = winPath;
    p.replace(u'/', u'\\');
    const qsizetype cut = p.lastIndexOf(u'\\');
    if (cut > 2) makeDir(p.left(cut));
    else drive(p[0]);
    const fs::path l = win::resolve(p);
    QFile f(QString::fromStdString(l.string()));
    // A file that holds the host password is private before anything is written to it.
    const QFile::Permissions secret = QFile::ReadOwner | QFile::WriteOwner;
    const bool ok = win::holdsPassword(l)
                        ? f.open(QIODevice::WriteOnly | QIODevice::Truncate, secret) && f.setPermissions(secret)
                        : f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!ok || f.write(bytes) != bytes.size())
        throw std::runtime_error("TempMachine: cannot write " + l.string());
}

void TempMachine::writeFile(const QString& winPath, const QStringList& lines) const {
    QByteArray bytes;
    for (const QString& l : lines) bytes += win::toAnsi(l) + "\r\n";
    writeBytes(winPath, bytes);
}

QByteArray TempMachine::readFile(const QString& winPath) const {
    QFile f(QString::fromStdString(win::resolve(winPath).string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

bool TempMachine::fileExists(const QString& winPath) const {
    try {
        return fs::is_regular_file(win::resolve(winPath));
    } catch (const win::RuntimeError&) {
        // A path the platform refuses counts as absent.
        return false;
    }
}

QStringList TempMachine::list(const QString& winFolder) const {
    QStringList names;
    std::error_code ec;
    // With ec, a folder that can't be read gives an empty list.
    for (const auto& e : fs::directory_iterator(win::resolve(winFolder), ec))
        names << QString::fromStdString(e.path().filename().string());
    // Directory order is unspecified, so tests could not compare the names unsorted.
    names.sort();
    return names;
}

QStringList TempMachine::platformLog() const {
    QFile f(QString::fromStdString((root_ / "platform.log").string()));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

unsigned modeOf(const std::filesystem::path& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace win::testing
