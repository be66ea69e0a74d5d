// A fresh machine of either family, programs started by Shell on it, and the CD and diskette put
// into the drives.
#include "error_of.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using win::testing::errorOf;
using win::testing::TempMachine;

namespace {

using win::testing::modeOf;

// Every folder and file under a folder, as UTF-8 paths relative to it ("d/" for a folder).
std::set<std::string> tree(const fs::path& root) {
    // A set, because the directory iterator promises no order; two trees compare equal whatever
    // order the file system lists them in.
    std::set<std::string> out;
    // Folders are reported at every level, not only the leaves, so an expected set has to name
    // each parent too. Links to folders are not followed, which is the iterator's default.
    for (const auto& e : fs::recursive_directory_iterator(root))
        out.insert(fs::relative(e.path(), root).string() + (e.is_directory() ? "/" : ""));
    return out;
}

TEST(FreshMachine, EachFamilyHasTheWindowsTreeAndTheEmulatorInstalled) {
    // The comparison is for equality: a folder or file too many fails as surely as a missing one.
    // The start menu and desktop names are in half-width katakana and must match byte for byte.
    const std::set<std::string> win95 = {
        "TEMUX/", "TEMUX/EMU.emd", "WINDOWS/", "WINDOWS/SYSTEM/", "WINDOWS/SYSTEM/REGSVR32.EXE",
        "WINDOWS/ｽﾀｰﾄ ﾒﾆｭｰ/", "WINDOWS/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/", "WINDOWS/ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/ｽﾀｰﾄｱｯﾌﾟ/",
        "WINDOWS/ﾃﾞｽｸﾄｯﾌﾟ/"};
    std::set<std::string> nt = {"TEMUX/", "TEMUX/EMU.emd", "WINNT/", "WINNT/SYSTEM32/",
                                "WINNT/SYSTEM32/REGSVR32.EXE", "WINNT/ProFiles/"};
    // On NT the start menu and the desktop belong to a profile, so the same five folders are
    // expected twice: for the user and for "All Users".
    for (const char* user : {"tester", "All Users"}) {
        const std::string p = std::string("WINNT/ProFiles/") + user + "/";
        nt.insert({p, p + "ｽﾀｰﾄ ﾒﾆｭｰ/", p + "ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/", p + "ｽﾀｰﾄ ﾒﾆｭｰ/ﾌﾟﾛｸﾞﾗﾑ/ｽﾀｰﾄｱｯﾌﾟ/",
                   p + "ﾃﾞｽｸﾄｯﾌﾟ/"});
    }
    // Platform 3 shares the tree of platform 2; only platform 1 has WINNT and profiles.
    for (const auto& [platform, expected] : {std::pair{2, win95}, std::pair{1, nt}, std::pair{3, win95}}) {
        SCOPED_TRACE(platform);
        TempMachine m(platform);
        m.makeFresh();
        EXPECT_EQ(tree(m.path() / "c"), expected);
        EXPECT_EQ(m.readFile("C:\\TEMUX\\EMU.emd"), "[TEMUX]\r\nConnPathName=SIM\r\n");
        // REGSVR32.EXE is an empty file. It is there to be found, since Shell records such a start
        // and does not run it.
        EXPECT_EQ(win::fileLen(win::systemDir() + "\\REGSVR32.EXE"), 0);
        // The start menu hangs from the Windows folder itself on the 95 family and from the user's
        // profile on NT, so the prefix is extended for platform 1 only.
        const QString profile = win::windowsDir() + (platform == 1 ? "\\ProFiles\\tester" : "");
        EXPECT_EQ(win::getAttr(profile + QString::fromUtf8("\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ")),
                  win::attr::Directory);

        // Laid out again, it keeps what is there.
        m.writeFile("C:\\TEMUX\\EMU.emd", {"ConnPathName=OTHER"});
        m.makeFresh();
        EXPECT_EQ(m.readFile("C:\\TEMUX\\EMU.emd"), "ConnPathName=OTHER\r\n");
        // The second run must also add nothing: the tree is the same as after the first.
        EXPECT_EQ(tree(m.path() / "c"), expected);
    }
}

TEST(FreshMachine, TheToolMakesOneWithTheHostsAccountAndKeepsAnExistingOne) {
    TempMachine scratch;
    // A folder inside the scratch machine's own, which the first run of the tool has to create.
    const fs::path dir = scratch.path() / "demo";
    // Runs the real program in its own process with the target folder as last argument, and hands
    // back its exit code: 0 for done, 1 when a machine is already there, 2 for a platform it does
    // not know. The wait ends after 20 seconds, so a hanging tool fails the test instead of
    // blocking it.
    auto tool = [&](const QStringList& args) {
        QProcess run;
        run.start(WIN_FRESH_MACHINE, args + QStringList{QString::fromStdString(dir.string())});
        EXPECT_TRUE(run.waitForFinished(20000));
        return run.exitCode();
    };
    EXPECT_EQ(tool({"--platform", "1", "--user", "yamada", "--host-user", "VELNOR01", "--host-password", "PW4711"}), 0);
    EXPECT_TRUE(fs::is_directory(dir / "c" / "WINNT" / "ProFiles" / "yamada" / "ﾃﾞｽｸﾄｯﾌﾟ"));
    EXPECT_TRUE(fs::is_regular_file(dir / "c" / "TEMUX" / "EMU.emd"));
    std::ifstream accounts(dir / "host" / "accounts.csv");
    const std::string text((std::istreambuf_iterator<char>(accounts)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("VELNOR01,PW4711"), std::string::npos);
    // Only the owner may enter the folder: the accounts file just read keeps the password as plain
    // text.
    EXPECT_EQ(modeOf(dir), 0700u);

    EXPECT_EQ(tool({"--platform", "2"}), 1);  // an existing machine is not replaced by accident
    // The refused run must stop before it lays out anything; a WINDOWS folder beside WINNT would
    // show that it had begun.
    EXPECT_FALSE(fs::exists(dir / "c" / "WINDOWS"));
    EXPECT_EQ(tool({"--platform", "7"}), 2);
    // The same arguments that gave 1 above now pass, so --force alone makes the difference.
    EXPECT_EQ(tool({"--platform", "2", "--force"}), 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "c" / "WINDOWS" / "SYSTEM" / "REGSVR32.EXE"));
}

TEST(Shell, Regsvr32IsRecordedAndNothingElseOfWindowsRuns) {
    TempMachine m;
    m.makeFresh();
    m.writeBytes("C:\\WINDOWS\\SYSTEM\\CATALOG.OCX", "not run");
    // A result above 0 is Shell's sign of success. Nothing is registered; the command line is only
    // written to the platform log.
    EXPECT_GT(win::shell("regsvr32 /s C:\\WINDOWS\\SYSTEM\\CATALOG.OCX", 0), 0);
    EXPECT_GT(win::shell("C:\\WINDOWS\\SYSTEM\\regsvr32.exe  /s  C:\\X.OCX"), 0);
    // The program is logged as plain "regsvr32", without its folder or extension, and one blank
    // follows it. Blanks further on are kept as typed: "regsvr32.exe  /s  C:\X.OCX" becomes
    // "regsvr32 /s  C:\X.OCX".
    EXPECT_EQ(m.platformLog(), (QStringList{"regsvr32 /s C:\\WINDOWS\\SYSTEM\\CATALOG.OCX",
                                            "regsvr32 /s  C:\\X.OCX"}));

    m.writeBytes("C:\\WINDOWS\\NOTEPAD.EXE", "");
    // The last two rows are bad calls and not missing files: an empty line, and window style 7,
    // which is refused even for regsvr32, a program that starts with style 0 above.
    const struct {
        const char* line;
        int style;
        int error;
    } refused[] = {
        {"notepad C:\\X.TXT", 1, win::ErrFileNotFound},  // found, but no program of Windows runs here
        {"C:\\NONE.EXE", 1, win::ErrFileNotFound},
        {"none /x", 1, win::ErrFileNotFound},
        {"C:\\NONE\\X.BAT", 1, win::ErrFileNotFound},
        {"", 1, win::ErrInvalidCall},
        {"regsvr32 /s X", 7, win::ErrInvalidCall},
    };
    for (const auto& r : refused) EXPECT_EQ(errorOf([&] { win::shell(r.line, r.style); }), r.error) << r.line;
    // Still the two lines from before: a refused start leaves no record.
    EXPECT_EQ(m.platformLog().size(), 2);

    // Without REGSVR32.EXE the start really fails.
    fs::remove(m.linuxPath("C:\\WINDOWS\\SYSTEM\\REGSVR32.EXE"));
    EXPECT_EQ(errorOf([] { win::shell("regsvr32 /s C:\\X.OCX"); }), win::ErrFileNotFound);
    EXPECT_EQ(m.platformLog().size(), 2);
}

TEST(Shell, CommandFilesStartWithoutAShellString) {
    TempMachine m(1);
    m.makeFresh();
    // The file is named .BAT but holds a Linux shell script. It writes each argument followed by
    // "|" into a file named after the argument count, so the run with two arguments makes
    // out2.txt, the run with one makes out1.txt, and they cannot overwrite each other.
    m.writeBytes("C:\\VELNOR\\APLI\\MONSTART.BAT", "printf '%s|' \"$@\" > \"out$#.txt\"\n");
    m.writeBytes("C:\\WINNT\\DIALPREP.PIF", "printf '%s|' \"$@\" > dial.txt\n");
    // The semicolon and $HOME would be acted on by a shell that was given the whole line; here
    // both must arrive as ordinary text.
    EXPECT_GT(win::shell("C:\\VELNOR\\APLI\\MONSTART.BAT a;b  $HOME", 1), 0);
    // Quotes around the program are taken off, and the path is matched without regard to case.
    EXPECT_GT(win::shell("\"c:\\velnor\\apli\\monstart.bat\" x"), 0);
    EXPECT_GT(win::shell("dialprep.pif 1"), 0);  // a bare name, from the Windows directory
    // The scripts write to relative names, so finding the files here also shows that each command
    // file is started in its own folder.
    const QStringList outputs = {"C:\\VELNOR\\APLI\\out2.txt", "C:\\VELNOR\\APLI\\out1.txt", "C:\\WINNT\\dial.txt"};
    // The redirection creates an empty file before printf writes to it, so existence alone proves
    // nothing; the closing "|" shows that the text is there.
    auto allThere = [&] {
        for (const QString& o : outputs)
            if (!m.readFile(o).endsWith("|")) return false;
        return true;
    };
    // Shell returns without waiting for the program, so the results are polled, 200 times 25 ms or
    // 5 seconds at most. After that the comparisons below fail on their own.
    for (int i = 0; i < 200 && !allThere(); ++i) QThread::msleep(25);
    EXPECT_EQ(m.readFile(outputs[0]), "a;b|$HOME|");  // split at blanks, never through a shell
    EXPECT_EQ(m.readFile(outputs[1]), "x|");
    EXPECT_EQ(m.readFile(outputs[2]), "1|");
    // Unlike the regsvr32 lines, these are put together from the split arguments: the two blanks
    // before $HOME become one and the quotes are gone. A full path is logged as typed, a bare name
    // with the folder in which it was found.
    EXPECT_EQ(m.platformLog(), (QStringList{"start C:\\VELNOR\\APLI\\MONSTART.BAT a;b $HOME",
                                            "start c:\\velnor\\apli\\monstart.bat x",
                                            "start C:\\WINNT\\dialprep.pif 1"}));
}

TEST(Media, TheCdIsACopyWithDatesKeptAndEveryFileReadOnlyTheDisketteAsItIs) {
    TempMachine m;
    // Lies beside the machine and carries its name, so machines with different names do not share
    // media. The machine's folder does not contain it, which is why the test deletes it at the
    // end.
    const fs::path media = m.path().parent_path() / (m.path().filename().string() + "-media");
    fs::create_directories(media / "SETUP");
    std::ofstream(media / "SETUP" / "SETUP95.INI") << "[DIR]\r\n";
    std::ofstream(media / "DENSETUP.FIL") << "0123";
    // Two days back, so a copy stamped with the present time cannot pass the date checks by
    // chance.
    const auto date = fs::last_write_time(media / "DENSETUP.FIL") - std::chrono::hours(48);
    fs::last_write_time(media / "DENSETUP.FIL", date);

    EXPECT_EQ(errorOf([] { win::readBytes("D:\\DENSETUP.FIL"); }), win::ErrDiskNotReady);
    m.insertCd(media);
    EXPECT_EQ(win::readFirstItem("d:\\setup\\setup95.ini"), "[DIR]");
    // The source file was written as an ordinary one; the read-only attribute comes from being on
    // the CD. The same kind of file on the diskette below has Archive alone.
    EXPECT_EQ(win::getAttr("D:\\DENSETUP.FIL"), win::attr::ReadOnly | win::attr::Archive);
    EXPECT_EQ(fs::last_write_time(m.linuxPath("D:\\DENSETUP.FIL")), date);

    m.insertDiskette(media / "SETUP");
    EXPECT_EQ(win::getAttr("A:\\SETUP95.INI"), win::attr::Archive);
    EXPECT_FALSE(win::exists("A:\\DENSETUP.FIL"));
    m.insertDiskette(media);  // another diskette: only its files
    EXPECT_FALSE(win::exists("A:\\SETUP95.INI"));
    EXPECT_EQ(fs::last_write_time(m.linuxPath("A:\\DENSETUP.FIL")), date);
    m.ejectDiskette();
    EXPECT_EQ(errorOf([] { win::readBytes("A:\\DENSETUP.FIL"); }), win::ErrDiskNotReady);
    fs::remove_all(media);
}

}  // namespace
