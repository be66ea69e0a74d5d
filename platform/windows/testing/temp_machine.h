// A fresh machine directory for one test: made in the temporary folder (mode 0700), named by
// VELNOR_MACHINE while the object lives (the old value comes back afterwards), removed at the end.
//
//   win::testing::TempMachine m;                 // machine.ini with platform=2, drive C: made
//   m.writeFile("C:\\VELNOR\\work\\duble.vbd", {"1"});   // CP932, CR LF, folders made
//   EXPECT_EQ(m.readFile("c:\\velnor\\WORK\\Duble.vbd"), QByteArray("1\r\n"));
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace win::testing {

class TempMachine {
public:
    explicit TempMachine(int platform = 2);
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    // The machine directory.
    std::filesystem::path path() const { return root_; }
    // The folder of a drive ("c" for C:), made when missing (for A: that inserts the diskette).
    std::filesystem::path drive(QChar letter) const;

    // machine.ini [machine]: platform=, ntshell=, user=, cdrom= (or any other key); written at once.
    void setPlatform(int platform);
    void setIni(const QString& key, const QString& value);
    // machine.ini [disks]: the drive's capacity in megabytes (a negative value removes it).
    void setDiskCapacity(QChar drive, double megabytes);

    // The family's Windows tree with the emulator product installed (win::layOutFreshMachine).
    void makeFresh() const;

    // Diskette in A: (the folder a/ exists) or not. With a folder, the diskette holds a copy of
    // it (in place of what was in the drive), dates and modes kept.
    void insertDiskette();
    void insertDiskette(const std::filesystem::path& contents);
    void ejectDiskette();
    // The CD drive's folder (a disc in the drive), for the letter in machine.ini. With a folder,
    // the disc is a copy of it (in place of the one in the drive): dates kept, every file read-only.
    std::filesystem::path insertCd();
    std::filesystem::path insertCd(const std::filesystem::path& contents);

    // The Linux path of a Windows path (through the platform's own resolution).
    std::filesystem::path linuxPath(const QString& winPath) const;
    // Writes lines in CP932, each ended by CR LF, making missing folders; replaces the file.
    // A file that holds the host password (win::holdsPassword) is written mode 0600.
    void writeFile(const QString& winPath, const QStringList& lines) const;
    void writeBytes(const QString& winPath, const QByteArray& bytes) const;
    // Makes a folder and its parents.
    void makeDir(const QString& winPath) const;
    // The bytes of a file ("" when missing; see fileExists).
    QByteArray readFile(const QString& winPath) const;
    bool fileExists(const QString& winPath) const;
    // The names stored in a folder, sorted (to see that one file, not two case variants, is there).
    QStringList list(const QString& winFolder) const;
    // The lines of platform.log.
    QStringList platformLog() const;

private:
    void writeIni() const;

    std::filesystem::path root_;
    std::optional<std::string> oldMachine_;
    std::map<QString, QString> ini_;
    std::map<QChar, QString> disks_;
};

// The permission bits of a file or folder (0 when it is not there).
unsigned modeOf(const std::filesystem::path& path);

}  // namespace win::testing
