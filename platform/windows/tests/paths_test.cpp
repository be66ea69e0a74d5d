// Windows paths onto the machine: case-blind components, clamping, and every way out refused.
#include "error_of.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace fs = std::filesystem;
using win::testing::errorOf;
using win::testing::TempMachine;

namespace {

// Gives each test a machine with three files in mixed case, and a folder outside the machine that
// no Windows path may reach.
class Paths : public ::testing::Test {
protected:
    void SetUp() override {
        // writeFile takes lines and ends each with CR LF, so this file holds "1\r\n", three bytes.
        // The names of the three files differ in their use of case, which lets the tests tell the
        // stored spelling from the typed one.
        m.writeFile("C:\\VELNOR\\work\\duble.vbd", {"1"});
        m.writeFile("C:\\VELNOR\\work\\Oncheck.VBD", {" "});
        m.writeFile("C:\\VELNOR\\work\\ONCHECK.TXT", {"log"});
        // Beside the machine and not in it, so that links can lead out to it. It must therefore be
        // removed separately in TearDown.
        outside = m.path().parent_path() / (m.path().filename().string() + "-outside");
        fs::create_directories(outside);
        std::ofstream(outside / "secret.txt") << "secret";
    }
    void TearDown() override { fs::remove_all(outside); }

    // Compares path text alone, without asking the disk or following links, so results that name
    // files not yet made can be checked too.
    std::string rel(const fs::path& p) const { return p.lexically_relative(m.path()).string(); }

    TempMachine m;
    fs::path outside;
};

// One Windows path and what becomes of it. An error of 0 means that it resolves; otherwise error
// is the number that must be raised, and linux is left unused.
struct PathCase {
    const char* winPath;
    const char* linux;  // relative to the machine; "" when refused
    int error;
};

TEST_F(Paths, ResolvesOrRefuses) {
    // Makes D: ready for its row in the table. A: stays empty, which is what its row needs to get
    // 71.
    m.insertCd();
    // Existing parts take the spelling on disk, new ones keep the typed one:
    // c:\velnor\NewDir\x.TXT gives c/VELNOR/NewDir/x.TXT. A ".." at the root stays there, so
    // c:\..\..\..\etc\passwd ends as c/etc/passwd. Trailing dots and blanks are dropped. A device
    // name is refused in any position, with or without an extension, and also with a trailing
    // blank, as in "aux \x". A digit is no drive letter (52), Q is one without a drive (76), and A
    // has no diskette (71).
    const PathCase cases[] = {
        {"c:\\VELNOR\\work\\duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"C:\\velnor\\WORK\\Duble.VBD", "c/VELNOR/work/duble.vbd", 0},
        {"c:/VELNOR/work/duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"C:\\VELNOR\\WORK\\Oncheck.VBD", "c/VELNOR/work/Oncheck.VBD", 0},
        {"c:\\VELNOR\\work\\ONCHECK.vbd", "c/VELNOR/work/Oncheck.VBD", 0},
        {"c:\\VELNOR\\work\\oncheck.txt", "c/VELNOR/work/ONCHECK.TXT", 0},
        {"c:\\VELNOR\\work\\NewName.Txt", "c/VELNOR/work/NewName.Txt", 0},
        {"c:\\velnor\\NewDir\\x.TXT", "c/VELNOR/NewDir/x.TXT", 0},
        {"c:\\VELNOR\\\\work\\duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"c:\\VELNOR\\work\\duble.vbd. ", "c/VELNOR/work/duble.vbd", 0},
        {"c:\\VELNOR\\.\\work\\..\\work\\duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"c:\\..\\..\\..\\etc\\passwd", "c/etc/passwd", 0},
        {"c:\\VELNOR\\..\\..\\..\\VELNOR\\work\\duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"c:..\\x", "c/x", 0},
        {"\\VELNOR\\work\\duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"VELNOR\\work\\duble.vbd", "c/VELNOR/work/duble.vbd", 0},
        {"c:\\", "c", 0},
        {"D:\\SETUP95.INI", "d/SETUP95.INI", 0},
        // refused
        {"", "", 52},
        {"\\\\server\\share\\x", "", 52},
        {"//server/share/x", "", 52},
        {"\\\\?\\C:\\VELNOR", "", 52},
        {"\\\\.\\PhysicalDrive0", "", 52},
        {"c:\\VELNOR\\CON", "", 52},
        {"c:\\nul.txt", "", 52},
        {"C:\\LPT1", "", 52},
        {"c:\\VELNOR\\COM3.log", "", 52},
        {"c:\\VELNOR\\aux \\x", "", 52},
        {"c:\\a<b", "", 52},
        {"c:\\x.txt:stream", "", 52},
        {"c:\\a*b", "", 52},
        {"c:\\a\"b", "", 52},
        {"1:\\x", "", 52},
        {"Q:\\x", "", 76},
        {"A:\\x", "", 71},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.winPath);
        if (c.error == 0) {
            // The file need not exist: resolve only says where it would be, as with NewName.Txt.
            EXPECT_EQ(rel(win::resolve(QString::fromUtf8(c.winPath))), c.linux);
        } else {
            // The exact number matters, because programs branch on it; any other error fails the
            // row.
            EXPECT_EQ(errorOf([&] { win::resolve(QString::fromUtf8(c.winPath)); }), c.error);
        }
    }
}

TEST_F(Paths, DrivesAndDevices) {
    // No diskette, no disc: not ready. A diskette in A: is a folder a/.
    EXPECT_EQ(errorOf([] { win::resolve("A:\\DENSETUP.FIL"); }), win::ErrDiskNotReady);
    EXPECT_EQ(errorOf([] { win::resolve("d:\\SETUP95.INI"); }), win::ErrDiskNotReady);
    m.insertDiskette();
    // The drive letter may be typed in either case; the drive's folder on the machine is lower
    // case.
    EXPECT_EQ(rel(win::resolve("a:\\DENSETUP.FIL")), "a/DENSETUP.FIL");
    m.ejectDiskette();
    EXPECT_EQ(errorOf([] { win::readBytes("A:\\DENSETUP.FIL"); }), win::ErrDiskNotReady);

    // The CD refuses every write, also through the writers; its letter comes from machine.ini.
    m.insertCd();
    // The test helper can put a file on the CD, while the win calls below are refused. That gives
    // kill an existing file, so its error cannot be a missing one.
    m.writeBytes("D:\\SETUP95.INI", "x");
    // resolve itself refuses once it is asked for write access; the same path resolves for
    // reading.
    EXPECT_EQ(errorOf([] { win::resolve("D:\\SETUP95.INI", win::Access::Write); }), win::ErrPermissionDenied);
    EXPECT_EQ(errorOf([] { win::writeLine("D:\\NEW.TXT", "x"); }), win::ErrPermissionDenied);
    EXPECT_EQ(errorOf([] { win::kill("D:\\SETUP95.INI"); }), win::ErrPermissionDenied);
    EXPECT_EQ(errorOf([] { win::mkDir("D:\\NEWDIR"); }), win::ErrPermissionDenied);
    // The refusal has to come before the file is created, or an empty NEW.TXT would be left
    // behind.
    EXPECT_FALSE(fs::exists(m.path() / "d" / "NEW.TXT"));
    // The change takes effect at once: from here on E: is the protected drive and D: is not.
    m.setIni("cdrom", "E");
    // E: has to be a drive of the machine first; a letter without one gives ErrPathNotFound, as Q:
    // does, and not the refusal wanted here.
    m.drive(u'E');
    EXPECT_EQ(errorOf([] { win::writeLine("e:\\NEW.TXT", "x"); }), win::ErrPermissionDenied);
    win::writeLine("D:\\NEW.TXT", "x");  // D: is a plain drive now
    EXPECT_TRUE(fs::exists(m.path() / "d" / "NEW.TXT"));
}

TEST_F(Paths, LinksLeavingTheDriveAreRefused) {
    // The links are made with Linux paths, directly on the disk under drive C:.
    const fs::path work = m.path() / "c" / "VELNOR" / "work";
    fs::create_directory_symlink(outside, work / "out");                 // absolute, outside
    // A relative target counts from the folder that holds the link: from c/VELNOR/work three steps
    // up reach the machine and the fourth its parent.
    fs::create_directory_symlink("../../../..", work / "up");           // relative, above the machine
    // Still inside the machine, yet refused: the limit is the drive on which the path began.
    fs::create_directory_symlink("../../../d", work / "tocd");          // another drive
    fs::create_symlink(outside / "secret.txt", work / "secret.lnk");    // a file outside
    // The target does not exist, so a check that looks only at existing files would miss it, and a
    // write would then create the file outside.
    fs::create_symlink(outside / "nothing.txt", work / "dangling.lnk"); // dangling, outside
    // The two links name each other, so following them has no end; the answer must be an error and
    // not a hang.
    fs::create_symlink("loop2", work / "loop1");
    fs::create_symlink("loop1", work / "loop2");
    fs::create_directory_symlink("..", work / "parent");                 // inside: C:\VELNOR
    fs::create_symlink("duble.vbd", work / "run.lnk");                   // inside
    // Gives the link "tocd" a real folder to point to, so its refusal is not just a missing
    // target.
    m.drive(u'D');

    // A link is caught in the middle of a path as well as at its end, and also when reached
    // through another spelling, as OUT for out.
    for (const char* p : {"c:\\VELNOR\\work\\out\\secret.txt", "c:\\VELNOR\\work\\OUT\\new.txt",
                          "c:\\VELNOR\\work\\up\\etc\\passwd", "c:\\VELNOR\\work\\tocd\\x",
                          "c:\\VELNOR\\work\\secret.lnk", "c:\\VELNOR\\work\\dangling.lnk",
                          "c:\\VELNOR\\work\\loop1"}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(errorOf([&] { win::resolve(p); }), win::ErrPathFileAccess);
        EXPECT_EQ(errorOf([&] { win::readBytes(p); }), win::ErrPathFileAccess);
        EXPECT_EQ(errorOf([&] { win::writeLine(p, "evil"); }), win::ErrPathFileAccess);
        // exists and dir do not raise the error; they answer as if nothing were there.
        EXPECT_FALSE(win::exists(p));
        EXPECT_EQ(win::dir(p), "");
    }
    // kill refuses too, although removing a link would leave its target alone: the path is checked
    // before anything is deleted.
    EXPECT_EQ(errorOf([&] { win::kill("c:\\VELNOR\\work\\secret.lnk"); }), win::ErrPathFileAccess);
    // Nothing outside was read, made or changed.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1);
    EXPECT_EQ(win::fromAnsi(m.readFile("c:\\VELNOR\\work\\duble.vbd")), "1\r\n");

    // Links that stay on the drive work, and a write through one lands on its target.
    EXPECT_EQ(win::readFirstItem("c:\\VELNOR\\work\\parent\\work\\duble.vbd"), "1");
    // run.lnk has a target on the same drive, so the write goes to duble.vbd. The link itself must
    // survive: writing a new file and renaming it over the link would break that.
    win::writeLine("c:\\VELNOR\\work\\run.lnk", " ");
    EXPECT_TRUE(fs::is_symlink(work / "run.lnk"));
    EXPECT_EQ(m.readFile("c:\\VELNOR\\work\\duble.vbd"), QByteArray(" \r\n"));
}

TEST_F(Paths, WritesReuseTheStoredSpellingAndNewFilesKeepTheirs) {
    win::writeLine("c:\\VELNOR\\work\\ONCHECK.vbd", "1");
    win::writeLine("c:\\velnor\\Work\\NewName.TXT", "n");
    // The typed ONCHECK.vbd made no second file beside Oncheck.VBD. The list is in byte order,
    // capitals before small letters, which puts duble.vbd last.
    EXPECT_EQ(m.list("C:\\VELNOR\\work"),
              (QStringList{"NewName.TXT", "ONCHECK.TXT", "Oncheck.VBD", "duble.vbd"}));
    EXPECT_EQ(m.readFile("c:\\VELNOR\\work\\Oncheck.VBD"), QByteArray("1\r\n"));

    // With two case variants on disk, the exact name wins, then the first in byte order.
    std::ofstream(m.path() / "c" / "abc.txt") << "lower";
    std::ofstream(m.path() / "c" / "ABC.txt") << "upper";
    EXPECT_EQ(win::readBytes("C:\\abc.txt"), "lower");
    EXPECT_EQ(win::readBytes("C:\\ABC.txt"), "upper");
    // Neither name matches exactly, so byte order decides: "A" (65) comes before "a" (97), which
    // gives ABC.txt.
    EXPECT_EQ(win::readBytes("C:\\aBc.TXT"), "upper");
    EXPECT_EQ(win::dir("C:\\ABC.TXT"), "ABC.txt");
    EXPECT_EQ(win::dir("C:\\Abc.txt"), "ABC.txt");
}

TEST_F(Paths, JapaneseNamesAreStoredAsGiven) {
    m.setPlatform(2);
    // mkDir makes one level at a time and fails without the parent, so WINDOWS must come before
    // the folder in it.
    win::mkDir("C:\\WINDOWS");
    win::mkDir("C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ");
    win::writeLine("C:\\windows\\ｽﾀｰﾄ ﾒﾆｭｰ\\部品.txt", "x");
    // Looked up by its Linux name, so half-width katakana must reach the disk unchanged and not be
    // widened to full-width letters.
    EXPECT_TRUE(fs::exists(m.path() / "c" / "WINDOWS" / "ｽﾀｰﾄ ﾒﾆｭｰ" / "部品.txt"));
    EXPECT_EQ(win::dir("C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ", true), "ｽﾀｰﾄ ﾒﾆｭｰ");
}

TEST_F(Paths, DirectorySearch) {
    m.makeDir("C:\\VELNOR\\QL6DATA");
    // With directories false a folder is not found even under its exact name; with true it is, in
    // its stored spelling. Where several names fit, the first in byte order is returned: *.vbd
    // fits both Oncheck.VBD and duble.vbd, and "O" comes before "d". For *.* ONCHECK.TXT wins over
    // Oncheck.VBD, as "N" comes before "n". A refused path or an empty drive gives an empty
    // result, not an error.
    const struct {
        const char* path;
        bool directories;
        const char* found;
    } cases[] = {
        {"c:\\VELNOR\\work\\oncheck.vbd", false, "Oncheck.VBD"},
        {"c:\\VELNOR\\work\\ONCHECK.vbd", false, "Oncheck.VBD"},
        {"c:\\VELNOR\\work\\ONCHECK", false, ""},  // whole names only
        {"c:\\VELNOR\\work\\missing.vbd", false, ""},
        {"c:\\VELNOR\\nowhere\\missing.vbd", false, ""},
        {"c:\\VELNOR\\work\\*.vbd", false, "Oncheck.VBD"},
        {"c:\\VELNOR\\work\\*.*", false, "ONCHECK.TXT"},
        {"c:\\VELNOR\\work\\d?ble.*", false, "duble.vbd"},
        {"c:\\VELNOR\\QL6DATA", false, ""},
        {"c:\\velnor\\ql6data", true, "QL6DATA"},
        {"\\\\server\\x", false, ""},
        {"A:\\x", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(win::dir(QString::fromUtf8(c.path), c.directories), QString::fromUtf8(c.found));
    }
}

TEST_F(Paths, FileOperations) {
    EXPECT_TRUE(win::exists("C:\\VELNOR\\WORK"));
    EXPECT_FALSE(win::exists("C:\\VELNOR\\none"));
    // The digit, the CR and the LF.
    EXPECT_EQ(win::fileLen("c:\\velnor\\work\\DUBLE.VBD"), 3);

    // The rows follow one scheme. 53 means that the folder is there but the file is not; 76 that a
    // folder on the way is missing, and a file used as a folder counts as that; 75 that the name
    // exists but does not suit the call, such as a folder to be read or deleted, or one to be made
    // again.
    const struct {
        const char* what;
        std::function<void()> call;
        int error;
    } cases[] = {
        {"kill missing", [] { win::kill("c:\\VELNOR\\work\\none.vbd"); }, 53},
        {"kill a folder", [] { win::kill("c:\\VELNOR\\work"); }, 75},
        {"mkdir existing", [] { win::mkDir("c:\\velnor\\WORK"); }, 75},
        {"mkdir without parent", [] { win::mkDir("c:\\VELNOR\\a\\b"); }, 76},
        {"len missing", [] { win::fileLen("c:\\VELNOR\\none"); }, 53},
        {"len without folder", [] { win::fileLen("c:\\none\\none"); }, 76},
        {"read missing", [] { win::readBytes("c:\\VELNOR\\none"); }, 53},
        {"read a folder", [] { win::readBytes("c:\\VELNOR"); }, 75},
        {"write a folder", [] { win::writeLine("c:\\VELNOR\\work", "x"); }, 75},
        {"write without folder", [] { win::writeLine("c:\\VELNOR\\none\\x.txt", "x"); }, 76},
        {"write under a file", [] { win::writeLine("c:\\VELNOR\\work\\duble.vbd\\x", "x"); }, 76},
        {"copy missing", [] { win::fileCopy("c:\\none.txt", "c:\\x.txt"); }, 53},
        {"date missing", [] { win::fileDateTime("c:\\none.txt"); }, 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.error);
    }

    win::fileCopy("c:\\VELNOR\\WORK\\DUBLE.VBD", "c:\\copy.vbd");
    EXPECT_EQ(m.readFile("c:\\copy.vbd"), QByteArray("1\r\n"));
    // A copy keeps the date of its source and does not take the time of copying.
    EXPECT_EQ(win::fileDateTime("c:\\copy.vbd"), win::fileDateTime("c:\\VELNOR\\work\\duble.vbd"));
    win::kill("C:\\COPY.VBD");
    EXPECT_FALSE(win::exists("c:\\copy.vbd"));
    win::mkDir("c:\\VELNOR\\APLI");
    EXPECT_TRUE(fs::is_directory(m.path() / "c" / "VELNOR" / "APLI"));
}

TEST_F(Paths, CurrentDirectory) {
    m.insertCd();
    m.writeFile("D:\\SETUP\\SETUP95.INI", {"[DIR]"});
    // Sets the drive and its folder in one call, unlike chDir, which leaves the current drive as
    // it is.
    win::setCurrentDir("d:\\setup");
    // The drive letter is made a capital, but the folder keeps the typed spelling although the
    // disk has SETUP.
    EXPECT_EQ(win::currentDir(), "D:\\setup");
    EXPECT_EQ(win::readFirstItem("SETUP95.INI"), "[DIR]");
    // From D:\setup the first ".." reaches the root and the second stays there, so x lands in the
    // root of D: and not outside it.
    EXPECT_EQ(rel(win::resolve("..\\..\\x")), "d/x");
    EXPECT_EQ(rel(win::resolve("\\x")), "d/x");
    // A drive letter without a backslash counts from that drive's own current folder, which is
    // still the root for C:.
    EXPECT_EQ(rel(win::resolve("c:x")), "c/x");
    EXPECT_EQ(errorOf([] { win::setCurrentDir("d:\\none"); }), win::ErrPathNotFound);
    // A failed change leaves the previous folder in force.
    EXPECT_EQ(win::currentDir(), "D:\\setup");
    win::setCurrentDir("C:\\");
}

TEST_F(Paths, EachDriveKeepsItsOwnCurrentDirectory) {
    m.insertCd();
    m.makeDir("D:\\SETUP");
    win::setCurrentDir("D:\\SETUP");
    win::chDir("c:\\velnor\\WORK");  // C:'s folder changes, the current drive stays D:
    EXPECT_EQ(win::currentDir(), "D:\\SETUP");
    EXPECT_EQ(win::curDir(u'c'), "C:\\velnor\\WORK");
    // curDir reports the folder as typed, but resolving a name against it gives the spelling on
    // disk, VELNOR/work.
    EXPECT_EQ(rel(win::resolve("c:duble.vbd")), "c/VELNOR/work/duble.vbd");
    EXPECT_EQ(rel(win::resolve("x.ini")), "d/SETUP/x.ini");

    win::chDrive("c:\\anything");  // the first character names the drive
    EXPECT_EQ(win::currentDir(), "C:\\velnor\\WORK");
    EXPECT_EQ(win::readFirstItem("DUBLE.VBD"), "1");
    win::chDrive("d");
    EXPECT_EQ(win::currentDir(), "D:\\SETUP");
    // An empty string names no drive and changes nothing; it is not an error.
    win::chDrive("");
    EXPECT_EQ(win::currentDir(), "D:\\SETUP");

    // Three reasons, three errors: Q is a letter without a drive, A is a drive without a diskette,
    // and 1 is not a drive letter at all. After each, the current drive and its folder are as
    // before.
    const struct {
        const char* drive;
        int error;
    } refused[] = {{"Q:", win::ErrPathNotFound}, {"a", win::ErrDiskNotReady}, {"1", win::ErrDeviceUnavailable}};
    for (const auto& r : refused) {
        EXPECT_EQ(errorOf([&] { win::chDrive(r.drive); }), r.error) << r.drive;
        EXPECT_EQ(win::currentDir(), "D:\\SETUP") << r.drive;
    }
    EXPECT_EQ(errorOf([] { win::chDir("C:\\NONE"); }), win::ErrPathNotFound);
    EXPECT_EQ(win::curDir(u'C'), "C:\\velnor\\WORK");
    EXPECT_EQ(errorOf([] { win::curDir(u'Q'); }), win::ErrPathNotFound);

    // Another disc: D:'s folder is gone, so D: comes back at its root.
    win::chDrive("C");
    // Removed while C: is current, so the loss is noticed on the way back to D:, where the
    // remembered folder is checked again.
    fs::remove_all(m.path() / "d" / "SETUP");
    win::chDrive("D");
    EXPECT_EQ(win::currentDir(), "D:\\");
}

TEST_F(Paths, TheProcessStartsInItsWorkingDirectoryWhenThatIsInADrive) {
    m.makeDir("C:\\VELNOR\\APLI");
    m.insertCd();
    // The Linux working directory belongs to the whole process, so the test has to put it back for
    // those that follow.
    const fs::path before = fs::current_path();
    // Each row starts the process in a Linux folder and names the Windows folder that must result.
    // A place outside the drives falls back to C:\.
    const struct {
        fs::path cwd;
        const char* current;
    } cases[] = {
        {m.path() / "d", "D:\\"},
        {m.path() / "c" / "VELNOR" / "APLI", "C:\\VELNOR\\APLI"},
        {m.path(), "C:\\"},  // the machine itself is no drive
        {outside, "C:\\"},
    };
    for (const auto& c : cases) {
        fs::current_path(c.cwd);
        // Takes the current folder anew from the process's working directory, as at program start.
        win::resetCurrentDir();
        EXPECT_EQ(win::currentDir(), c.current) << c.cwd;
    }
    // The last row left the process standing in the outside folder, which TearDown is about to
    // delete; the test leaves it first.
    fs::current_path(before);
    win::resetCurrentDir();
    EXPECT_EQ(win::currentDir(), "C:\\");
}

}  // namespace
