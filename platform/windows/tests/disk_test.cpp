// Attributes with read-only kept by the layer, writes into a file, folders removed, the short
// path names, and drives with a capacity: on real files in a temporary machine (as root too).
#include "error_of.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace fs = std::filesystem;
using win::testing::errorOf;
using win::testing::TempMachine;

namespace {

using win::testing::modeOf;

// A file's date a day back, so that a copy that takes the time of the copy shows.
void dateBack(const fs::path& p) {
    fs::last_write_time(p, fs::last_write_time(p) - std::chrono::hours(24));
}

TEST(Attributes, ReadOnlyIsKeptByTheLayerForEveryWriter) {
    TempMachine m;
    const QString file = "C:\\VELNOR\\SETFIL\\DENSETUP.FIL";
    m.writeBytes(file, "0123456789");
    m.writeBytes("C:\\OTHER.FIL", "other");
    EXPECT_EQ(win::getAttr(file), win::attr::Archive);
    EXPECT_EQ(win::getAttr("c:\\velnor\\setfil"), win::attr::Directory);
    EXPECT_EQ(win::getAttr("C:\\"), win::attr::Directory);

    win::setAttr("c:\\velnor\\setfil\\densetup.fil", win::attr::ReadOnly | win::attr::Archive);
    EXPECT_EQ(win::getAttr(file), win::attr::ReadOnly | win::attr::Archive);
    EXPECT_EQ(modeOf(m.linuxPath(file)) & 0222, 0u);

    const struct {
        const char* what;
        std::function<void()> write;
    } writers[] = {
        {"writeLine", [&] { win::writeLine(file, "x"); }},
        {"writeBytes", [&] { win::writeBytes(file, "x"); }},
        {"appendLine", [&] { win::appendLine(file, "x"); }},
        {"writeAt", [&] { win::writeAt(file, 2, "x"); }},
        {"fileCopy onto", [&] { win::fileCopy("C:\\OTHER.FIL", file); }},
        {"kill", [&] { win::kill(file); }},
    };
    for (const auto& w : writers) {
        EXPECT_EQ(errorOf(w.write), win::ErrPathFileAccess) << w.what;
        EXPECT_EQ(m.readFile(file), "0123456789") << w.what;
    }
    EXPECT_EQ(m.list("C:\\VELNOR\\SETFIL"), QStringList{"DENSETUP.FIL"});  // no temporary file left

    // Reading is not refused, and the AND 254 of the installer makes it writable again.
    EXPECT_EQ(win::readBytes(file), "0123456789");
    win::setAttr(file, win::getAttr(file) & 254);
    EXPECT_EQ(win::getAttr(file), win::attr::Archive);
    win::writeAt(file, 2, "x");
    EXPECT_EQ(m.readFile(file), "01x3456789");

    EXPECT_EQ(errorOf([] { win::getAttr("C:\\NONE.FIL"); }), win::ErrFileNotFound);
    EXPECT_EQ(errorOf([] { win::getAttr("C:\\NONE\\X.FIL"); }), win::ErrPathNotFound);
    EXPECT_EQ(errorOf([] { win::setAttr("C:\\NONE.FIL", 0); }), win::ErrFileNotFound);
    for (int bad : {win::attr::Directory, 8, 64, -1})
        EXPECT_EQ(errorOf([&] { win::setAttr(file, bad); }), win::ErrInvalidCall) << bad;
    win::setAttr("C:\\VELNOR\\SETFIL", win::attr::ReadOnly);  // a folder stays open for new files
    win::writeLine("C:\\VELNOR\\SETFIL\\NEW.FIL", "1");
    EXPECT_EQ(win::getAttr("C:\\VELNOR\\SETFIL"), win::attr::Directory);
    m.insertCd();
    m.writeBytes("D:\\SETUP.INI", "[DIR]");
    EXPECT_EQ(errorOf([] { win::setAttr("D:\\SETUP.INI", 0); }), win::ErrPermissionDenied);
}

TEST(Attributes, ACopyKeepsTheDateTheReadOnlyAndTheExecBits) {
    TempMachine m;
    m.writeBytes("C:\\MEDIA\\PROG.EXE", "elf");
    m.writeBytes("C:\\MEDIA\\DATA.FIL", "data");
    const fs::path prog = m.linuxPath("C:\\MEDIA\\PROG.EXE");
    ::chmod(prog.c_str(), 0555);
    dateBack(prog);
    m.makeDir("C:\\APP");

    win::fileCopy("C:\\MEDIA\\PROG.EXE", "C:\\APP\\PROG.EXE");
    const fs::path copy = m.linuxPath("C:\\APP\\PROG.EXE");
    EXPECT_EQ(win::getAttr("C:\\APP\\PROG.EXE"), win::attr::ReadOnly | win::attr::Archive);
    EXPECT_EQ(modeOf(copy) & 0700, 0500u);
    EXPECT_EQ(modeOf(copy) & 0222, 0u);
    EXPECT_EQ(fs::last_write_time(copy), fs::last_write_time(prog));

    // Over a target made writable: a plain file leaves it writable and without exec bits.
    win::setAttr("C:\\APP\\PROG.EXE", 0);
    win::fileCopy("C:\\MEDIA\\DATA.FIL", "C:\\APP\\PROG.EXE");
    EXPECT_EQ(win::getAttr("C:\\APP\\PROG.EXE"), win::attr::Archive);
    EXPECT_EQ(modeOf(copy) & 0111, 0u);
    EXPECT_EQ(m.readFile("C:\\APP\\PROG.EXE"), "data");
}

TEST(Files, WriteAtPutsBytesIntoAnExistingFile) {
    TempMachine m;
    const QString file = "C:\\VELNOR\\SETFIL\\DENSETUP.FIL";
    const struct {
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {QByteArray(40, 'a'), QByteArray(27, 'a') + '1' + QByteArray(12, 'a')},
        {"0123456789", "0123456789" + QByteArray(17, '\0') + '1'},
        {"", QByteArray(27, '\0') + '1'},
    };
    for (const auto& c : cases) {
        m.writeBytes(file, c.before);
        win::writeAt(file, 27, "1");
        EXPECT_EQ(m.readFile(file), c.after) << c.before.size();
    }
    m.writeBytes(file, "ab");
    win::writeAt(file, 4, "");
    EXPECT_EQ(m.readFile(file), QByteArray("ab\0\0", 4));

    EXPECT_EQ(errorOf([] { win::writeAt("C:\\VELNOR\\SETFIL\\NONE.FIL", 0, "1"); }), win::ErrFileNotFound);
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\NONE.FIL"));
    EXPECT_EQ(errorOf([] { win::writeAt("C:\\NONE\\X.FIL", 0, "1"); }), win::ErrPathNotFound);
    EXPECT_EQ(errorOf([] { win::writeAt("C:\\VELNOR\\SETFIL", 0, "1"); }), win::ErrPathFileAccess);
    EXPECT_EQ(errorOf([&] { win::writeAt(file, -1, "1"); }), win::ErrInvalidCall);
}

TEST(Files, RmDirRemovesOnlyAnEmptyFolder) {
    TempMachine m;
    m.writeBytes("C:\\FULL\\X.TXT", "x");
    m.makeDir("C:\\EMPTY");
    win::rmDir("c:\\empty");
    EXPECT_FALSE(fs::exists(m.path() / "c" / "EMPTY"));
    const struct {
        const char* path;
        int error;
    } refused[] = {{"C:\\FULL", win::ErrPathFileAccess}, {"C:\\", win::ErrPathFileAccess},
                   {"C:\\EMPTY", win::ErrPathNotFound},  {"C:\\FULL\\X.TXT", win::ErrPathNotFound},
                   {"C:\\NONE\\SUB", win::ErrPathNotFound}};
    for (const auto& r : refused) EXPECT_EQ(errorOf([&] { win::rmDir(r.path); }), r.error) << r.path;
    EXPECT_EQ(m.readFile("C:\\FULL\\X.TXT"), "x");
}

TEST(Files, CanOpenForReadingOnlyARegularFile) {
    TempMachine m;
    m.writeBytes("C:\\VELNOR\\SETUP95.INI", "[DIR]");
    const struct {
        const char* path;
        bool open;
    } cases[] = {{"C:\\VELNOR\\SETUP95.INI", true}, {"c:\\velnor\\setup95.ini", true},
                 {"C:\\VELNOR", false},             {"C:\\VELNOR\\NONE.INI", false},
                 {"", false},                       {"\\\\host\\share\\SETUP95.INI", false},
                 {"Q:\\SETUP95.INI", false},        {"A:\\SETUP95.INI", false}};
    for (const auto& c : cases) EXPECT_EQ(win::canOpenForReading(c.path), c.open) << c.path;
}

TEST(Files, ShortPathNames) {
    TempMachine m;
    m.makeDir("C:\\Program Files\\Velnor Catalog");
    m.writeBytes("C:\\Program Files\\Velnor Catalog\\Setup.exe", "x");
    m.makeDir("C:\\Program Files Old");
    m.makeDir("C:\\WINDOWS\\SYSTEM");
    for (const char* name : {"readme.html", "a+b.txt", "ｶﾀﾛｸﾞ ﾃﾞｰﾀ", "販売管理システム.txt", "ab販売管理",
                             "abc販売管", ".profile"})
        m.writeBytes(QStringLiteral("C:\\N\\") + QString::fromUtf8(name), "x");
    for (int i = 0; i < 10; ++i) m.makeDir(QStringLiteral("C:\\L\\Long Name %1").arg(i));

    const struct {
        const char* path;
        const char* shortPath;
    } cases[] = {
        {"c:\\windows\\system", "C:\\windows\\system"},  // short names keep their spelling
        {"C:\\Program Files\\Velnor Catalog\\Setup.exe", "C:\\PROGRA~1\\VELNOR~1\\Setup.exe"},
        {"c:\\program files\\velnor catalog\\", "C:\\PROGRA~1\\VELNOR~1\\"},
        {"C:\\Program Files Old", "C:\\PROGRA~2"},
        {"C:\\", "C:\\"},
        {"C:\\N\\readme.html", "C:\\N\\README~1.HTM"},
        {"C:\\N\\a+b.txt", "C:\\N\\A_B~1.TXT"},
        {"C:\\N\\ｶﾀﾛｸﾞ ﾃﾞｰﾀ", "C:\\N\\ｶﾀﾛｸﾞﾃ~1"},
        {"C:\\N\\販売管理システム.txt", "C:\\N\\販売管~1.TXT"},
        {"C:\\N\\ab販売管理", "C:\\N\\AB販売~1"},
        {"C:\\N\\abc販売管", "C:\\N\\ABC販~1"},  // never half a character
        {"C:\\N\\.profile", "C:\\N\\PROFIL~1"},
        {"C:\\L\\Long Name 0", "C:\\L\\LONGNA~1"},
        {"C:\\L\\Long Name 8", "C:\\L\\LONGNA~9"},
        {"C:\\L\\Long Name 9", "C:\\L\\LONGN~10"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::shortPathName(QString::fromUtf8(c.path)), QString::fromUtf8(c.shortPath)) << c.path;

    EXPECT_EQ(errorOf([] { win::shortPathName("C:\\Program Files\\None.exe"); }), win::ErrFileNotFound);
    EXPECT_EQ(errorOf([] { win::shortPathName("C:\\None\\Setup.exe"); }), win::ErrFileNotFound);
}

class Capacity : public ::testing::Test {
protected:
    void SetUp() override {
        m.makeDir("C:\\DATA");
        m.writeBytes("C:\\DATA\\USED.BIN", QByteArray(100 * 1024, 'u'));
        m.setDiskCapacity(u'C', 1);
    }
    static constexpr std::int64_t mb = 1048576;
    TempMachine m;
};

TEST_F(Capacity, FreeSpaceIsTheCapacityLessTheFilesOfTheDrive) {
    EXPECT_EQ(win::freeBytes(u'c'), mb - 100 * 1024);
    win::writeBytes("C:\\DATA\\MORE.BIN", QByteArray(200 * 1024, 'm'));
    EXPECT_EQ(win::freeBytes(u'C'), mb - 300 * 1024);
    m.setDiskCapacity(u'C', 0.25);
    EXPECT_EQ(win::freeBytes(u'C'), 0);  // more used than the capacity: nothing free, not less

    // Without the key, or with more than the file system has: the file system's free space.
    m.insertCd();
    m.setDiskCapacity(u'D', 1e9);
    const std::int64_t system = win::freeBytes(u'D');
    m.setDiskCapacity(u'C', -1);
    EXPECT_GT(system, 0);
    EXPECT_LT(system, std::int64_t(1e9) * mb);
    EXPECT_GT(win::freeBytes(u'C'), 0);
}

TEST_F(Capacity, AWriteThatWouldPassItFailsWith61AndLeavesNoPartialFile) {
    const QByteArray big(600 * 1024, 'b');
    win::writeBytes("C:\\DATA\\BIG.BIN", big);
    m.writeBytes("C:\\DATA\\ALSO.BIN", QByteArray(400 * 1024, 'a'));  // written past the layer
    const QStringList files = m.list("C:\\DATA");

    EXPECT_EQ(errorOf([&] { win::fileCopy("C:\\DATA\\BIG.BIN", "C:\\DATA\\COPY.BIN"); }), win::ErrDiskFull);
    EXPECT_EQ(errorOf([&] { win::writeBytes("C:\\DATA\\NEW.BIN", big); }), win::ErrDiskFull);
    EXPECT_EQ(errorOf([&] { win::writeLines("C:\\DATA\\NEW.TXT", {QString(600 * 1024, u'x')}); }),
              win::ErrDiskFull);
    EXPECT_EQ(m.list("C:\\DATA"), files);  // no partial copy, no temporary file

    // Growth is what counts: a file replaced by one as long, or shorter, still fits.
    win::writeBytes("C:\\DATA\\BIG.BIN", QByteArray(600 * 1024, 'c'));
    win::writeBytes("C:\\DATA\\BIG.BIN", QByteArray(500 * 1024, 'd'));
    EXPECT_EQ(win::freeBytes(u'C'), mb - 1000 * 1024);
    EXPECT_EQ(errorOf([] { win::writeAt("C:\\DATA\\BIG.BIN", 500 * 1024, QByteArray(30 * 1024, 'e')); }),
              win::ErrDiskFull);
    EXPECT_EQ(win::fileLen("C:\\DATA\\BIG.BIN"), 500 * 1024);
    win::writeAt("C:\\DATA\\BIG.BIN", 500 * 1024, QByteArray(24 * 1024, 'e'));  // exactly full
    EXPECT_EQ(win::freeBytes(u'C'), 0);
    EXPECT_EQ(errorOf([] { win::appendLine("C:\\DATA\\LOG.TXT", "x"); }), win::ErrDiskFull);
    EXPECT_FALSE(m.fileExists("C:\\DATA\\LOG.TXT"));
    win::writeBytes("C:\\DATA\\BIG.BIN", "");  // shrinking always works
    win::appendLine("C:\\DATA\\LOG.TXT", "x");
    EXPECT_EQ(m.readFile("C:\\DATA\\LOG.TXT"), "x\r\n");
}

}  // namespace
