// The machine's settings, system information, errors, libraries and command files.
#include "error_of.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>

#include <functional>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using win::testing::errorOf;
using win::testing::TempMachine;

namespace {

// Checks the platform layer by planting files and settings in a temporary machine, making win::
// calls on them, and reading the result back through the layer or straight from the Linux file
// system. Tests that touch files or settings build a TempMachine first, because VELNOR_MACHINE
// names it until it goes out of scope and the win:: calls find their files through that variable.
// A path such as C:\VELNOR\work stands for c/VELNOR/work below the machine's directory. The
// library tests also use the current directory, the last error and the message box hook, which
// belong to the whole process, so they set these before relying on them.
TEST(Machine, TempMachineOwnsVelnorMachineWhileItLives) {
    const QByteArray before = qgetenv("VELNOR_MACHINE");
    // Declared outside the block so that the path can still be checked once the machine is gone.
    fs::path dir;
    {
        TempMachine m;
        dir = m.path();
        EXPECT_EQ(win::machineDir(), dir);
        EXPECT_TRUE(fs::is_directory(dir / "c"));
        m.writeFile("C:\\VELNOR\\work\\duble.vbd", {"1"});
        EXPECT_TRUE(fs::exists(dir / "c" / "VELNOR" / "work" / "duble.vbd"));
        // The lookup ignores case, and the line written as "1" is stored with CR LF after it.
        EXPECT_EQ(m.readFile("c:\\velnor\\work\\DUBLE.VBD"), QByteArray("1\r\n"));
    }
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_EQ(qgetenv("VELNOR_MACHINE"), before);
}

using win::testing::modeOf;

// ensureMachine has to leave mode 0700 whether it creates the directory or finds one, since the
// machine can hold a password file.
TEST(Machine, MachineDirectoryIsPrivateAndLooserOnesAreTightened) {
    TempMachine m;
    EXPECT_EQ(modeOf(m.path()), 0700u);

    // A fresh machine below folders that do not exist yet, and an old one left mode 0755.
    const fs::path fresh = m.path() / "home" / "machine";
    const fs::path old = m.path() / "old";
    // The mode create_directory gives depends on the umask, so the chmod after it sets exactly
    // 0755.
    fs::create_directory(old);
    ::chmod(old.c_str(), 0755);
    for (const fs::path& dir : {fresh, old}) {
        win::ensureMachine(dir);
        EXPECT_EQ(modeOf(dir), 0700u) << dir;
        EXPECT_TRUE(fs::is_directory(dir / "c")) << dir;
    }

    // The machine named by VELNOR_MACHINE, tightened when it is prepared.
    ::chmod(m.path().c_str(), 0777);
    win::ensureMachine();
    EXPECT_EQ(modeOf(m.path()), 0700u);

    // A file where the machine should be is not made into one.
    std::ofstream(m.path() / "file") << "x";
    EXPECT_EQ(errorOf([&] { win::ensureMachine(m.path() / "file"); }), win::ErrPathFileAccess);
}

// Runs each way of writing LOGON.FIL twice, once with no file there and once over a file loosened
// to 0644, and expects 0600 both times.
TEST(Machine, TheHostPasswordFileIsMode0600WhoeverWritesIt) {
    TempMachine m;
    m.makeDir("C:\\VELNOR\\SETFIL");
    m.makeDir("C:\\VELNOR\\WORK");
    const QString logon = "C:\\VELNOR\\SETFIL\\LOGON.FIL";
    const fs::path setfil = m.linuxPath("C:\\VELNOR\\SETFIL");

    // std::function lets the TempMachine entry capture m and logon beside entries that capture
    // nothing. The entries spell the path in different cases, so the password rule can't depend on
    // one spelling.
    const struct {
        const char* what;
        std::function<void()> write;
    } writers[] = {
        {"writeLine", [] { win::writeLine("c:\\velnor\\setfil\\logon.fil", "LOGNUSER0001PASS0001"); }},
        {"writeBytes", [] { win::writeBytes("C:\\VELNOR\\SETFIL\\Logon.Fil", "LOGN\r\n"); }},
        {"appendLine", [] { win::appendLine("C:\\VELNOR\\SETFIL\\LOGON.FIL", "LOGN"); }},
        {"fileCopy",
         [] {
             win::writeLine("C:\\VELNOR\\WORK\\LOGON.NEW", "LOGNUSER0001PASS0001");
             win::fileCopy("C:\\VELNOR\\WORK\\LOGON.NEW", "C:\\VELNOR\\SETFIL\\LOGON.FIL");
         }},
        {"TempMachine", [&] { m.writeFile(logon, {"LOGNUSER0001PASS0001"}); }},
    };
    for (const auto& w : writers) {
        // Empties the folder so that the first write of this entry creates the file instead of
        // replacing the previous entry's.
        for (const auto& e : fs::directory_iterator(setfil)) fs::remove(e.path());
        w.write();  // a new file, in the spelling of the writer
        // Asked for after the write, because the name on disk has the writer's spelling, for
        // example Logon.Fil, and linuxPath has to find that file.
        const fs::path file = m.linuxPath(logon);
        EXPECT_EQ(modeOf(file), 0600u) << w.what << " (new)";
        ::chmod(file.c_str(), 0644);
        w.write();  // one left mode 0644
        EXPECT_EQ(modeOf(file), 0600u) << w.what << " (replaced)";
        // A count of one shows that the second write replaced the file and left no differently
        // spelled or temporary file beside it. The source for fileCopy lies in WORK and is not
        // counted.
        EXPECT_EQ(m.list("C:\\VELNOR\\SETFIL").size(), 1) << w.what;
    }

    // Other files keep the usual mode; a replaced one keeps its own.
    const QString setup = "C:\\VELNOR\\SETFIL\\DENSETUP.FIL";
    win::writeLine(setup, "00001");
    // Only the owner's bits are compared, since the umask decides the rest for an ordinary new
    // file.
    EXPECT_EQ(modeOf(m.linuxPath(setup)) & 0600, 0600u);
    ::chmod(m.linuxPath(setup).c_str(), 0640);
    win::writeLine(setup, "00000");
    EXPECT_EQ(modeOf(m.linuxPath(setup)), 0640u);

    // Takes a Linux path and ignores the case of folders and name.
    EXPECT_TRUE(win::holdsPassword(m.path() / "c" / "velnor" / "SetFil" / "logon.FIL"));
    // One part is wrong in each path: the folder, the drive, the end of the name, or the root,
    // which is not the machine's.
    for (const fs::path& p : {m.path() / "c" / "VELNOR" / "WORK" / "LOGON.FIL",
                              m.path() / "d" / "VELNOR" / "SETFIL" / "LOGON.FIL",
                              m.path() / "c" / "VELNOR" / "SETFIL" / "LOGON.FIL.BAK",
                              fs::path("/c/VELNOR/SETFIL/LOGON.FIL")})
        EXPECT_FALSE(win::holdsPassword(p)) << p;
}

TEST(Machine, IniAndPlatformFamily) {
    TempMachine m;
    // Only platform 1 uses WINNT and SYSTEM32; 0, 2 and 3 share the other pair of folders.
    const struct {
        int platform;
        const char* windows;
        const char* system;
    } cases[] = {{2, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"},
                 {1, "C:\\WINNT", "C:\\WINNT\\SYSTEM32"},
                 {0, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"},
                 {3, "C:\\WINDOWS", "C:\\WINDOWS\\SYSTEM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        // The same machine is switched four times, so the calls below must follow the current
        // setting and not a value kept from an earlier pass.
        m.setPlatform(c.platform);
        EXPECT_EQ(win::winPlatform(), c.platform);
        EXPECT_EQ(win::windowsDir(), c.windows);
        EXPECT_EQ(win::systemDir(), c.system);
    }
    EXPECT_EQ(win::userName(), "tester");

    // Keys in any case, comments, other sections ignored.
    std::ofstream(m.path() / "machine.ini")
        << "; set by hand\n[other]\nplatform=9\n[Machine]\n PLATFORM = 1 \nNtShell=0\nuser=山田\ncdrom=e\n";
    // platform=9 stands in another section and must not win. The blanks around " PLATFORM = 1 "
    // are dropped, and the drive letter e comes back as E.
    const win::MachineConfig c = win::machineConfig();
    EXPECT_EQ(c.platform, 1);
    EXPECT_FALSE(c.ntShell);
    EXPECT_EQ(c.user, "山田");
    EXPECT_EQ(c.cdrom, u'E');

    // With no machine.ini the defaults apply: platform 2, the NT shell on, drive D for the CD, and
    // a user name that is not empty.
    fs::remove(m.path() / "machine.ini");
    const win::MachineConfig d = win::machineConfig();
    EXPECT_EQ(d.platform, 2);
    EXPECT_TRUE(d.ntShell);
    EXPECT_EQ(d.cdrom, u'D');
    EXPECT_FALSE(d.user.isEmpty());
}

// The drive letter works in either case. A and Q both fail, but with different errors: no disk in
// the drive for A, no such path for Q.
TEST(Machine, FreeBytes) {
    TempMachine m;
    EXPECT_GT(win::freeBytes(u'C'), 0);
    EXPECT_GT(win::freeBytes(u'c'), 0);
    EXPECT_EQ(errorOf([] { win::freeBytes(u'A'); }), win::ErrDiskNotReady);
    EXPECT_EQ(errorOf([] { win::freeBytes(u'Q'); }), win::ErrPathNotFound);
}

// Several errno values share one number, such as EACCES and EROFS with 70, so the number alone
// does not give back the errno.
TEST(Errors, NumbersTextsAndErrno) {
    const struct {
        int err;
        int number;
    } cases[] = {{ENOENT, 53}, {ENOTDIR, 76}, {EACCES, 70}, {EROFS, 70}, {ENOSPC, 61},
                 {EIO, 57},    {EISDIR, 75},  {EEXIST, 75}, {ENAMETOOLONG, 52}};
    for (const auto& c : cases) EXPECT_EQ(win::errorFromErrno(c.err), c.number) << c.err;

    try {
        win::raise(win::ErrFileNotFound, "C:\\X");
        // Reached only if raise returns, which it must not do.
        FAIL();
    } catch (const win::RuntimeError& e) {
        EXPECT_EQ(e.number(), 53);
        EXPECT_EQ(e.text(), "File not found");
        EXPECT_EQ(e.detail(), "C:\\X");
        // what() holds the number too, for handlers that print just that text.
        EXPECT_NE(std::string(e.what()).find("53"), std::string::npos);
    }
    EXPECT_EQ(win::errorText(62), "Input past end of file");
    EXPECT_EQ(win::errorText(71), "Disk not ready");
}

TEST(Library, LoadedByItsWindowsPath) {
    TempMachine m;
    m.makeDir("C:\\VELNOR\\APLI");
    fs::copy_file(WIN_TESTLIB, m.path() / "c" / "VELNOR" / "APLI" / "TXTEST.dll");
    {
        win::Library lib("c:\\velnor\\apli\\txtest.DLL");
        // 42 is what testlib.cpp returns, so the call really reached the copied library, though
        // the file is named TXTEST.dll and was asked for as txtest.DLL.
        EXPECT_EQ(lib.function<int (*)()>("velnor_test_answer")(), 42);
        EXPECT_EQ(errorOf([&] { lib.symbol("KC_NONE"); }), win::ErrRoutineNotFound);
    }
    // A bare name is looked for in the system directory.
    m.setPlatform(1);
    // Platform 1 moves the system directory to C:\WINNT\SYSTEM32, so the copy has to go there to
    // be found by its bare name.
    m.makeDir("C:\\WINNT\\SYSTEM32");
    fs::copy_file(WIN_TESTLIB, m.path() / "c" / "WINNT" / "SYSTEM32" / "rbtlib.dll");
    // The temporary Library lives to the end of the full expression, so it still exists while the
    // function runs.
    EXPECT_EQ(win::Library("RBTLIB.DLL").function<int (*)()>("velnor_test_answer")(), 42);

    m.writeBytes("C:\\VELNOR\\APLI\\BROKEN.dll", "not a library");
    // A damaged file, a missing file, a folder and an unknown bare name all give "file not found";
    // the network path below is refused as a bad name instead.
    EXPECT_EQ(errorOf([] { win::Library("C:\\VELNOR\\APLI\\BROKEN.dll"); }), win::ErrFileNotFound);
    EXPECT_EQ(errorOf([] { win::Library("C:\\VELNOR\\APLI\\NONE.dll"); }), win::ErrFileNotFound);
    EXPECT_EQ(errorOf([] { win::Library("C:\\VELNOR\\APLI"); }), win::ErrFileNotFound);
    EXPECT_EQ(errorOf([] { win::Library("none.dll"); }), win::ErrFileNotFound);
    EXPECT_EQ(errorOf([] { win::Library("\\\\host\\share\\x.dll"); }), win::ErrBadFileName);
}

TEST(Library, ABareNameIsSearchedInTheProgramsCurrentSystemAndWindowsFolders) {
    // The probe program, copied into the machine, runs from there (its RUNPATH finds the layer)
    // and starts in D:\ as its working directory is <machine>/d.
    TempMachine m;
    m.insertCd();
    // Listed in the order of the search: the program's folder, the current directory, the system
    // folder, the Windows folder. The loop below depends on this order.
    const QStringList places = {"C:\\APP\\X.DLL", "D:\\X.DLL", "C:\\WINDOWS\\SYSTEM\\X.DLL",
                                "C:\\WINDOWS\\X.DLL"};
    m.makeDir("C:\\APP");
    fs::copy_file(WIN_PROBE, m.linuxPath("C:\\APP\\PROBE.EXE"));
    for (const QString& p : places) {
        m.makeDir(p.left(p.lastIndexOf(u'\\')));
        fs::copy_file(WIN_TESTLIB, m.linuxPath(p));
    }
    // Runs the probe in its own process, because the search starts in the program's folder and
    // this test program lies outside the machine. The result is the probe's output by lines: its
    // current directory, then the path found or the error number.
    auto probe = [&](const QString& name) {
        QProcess run;
        run.setWorkingDirectory(QString::fromStdString((m.path() / "d").string()));
        run.start(QString::fromStdString(m.linuxPath("C:\\APP\\PROBE.EXE").string()), {name});
        EXPECT_TRUE(run.waitForFinished(20000));
        EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
        return QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    };
    for (const QString& p : places) {
        // The path reported ends in x.dll as it was asked for, not in X.DLL as the file is named.
        EXPECT_EQ(probe("x.dll"), (QStringList{"D:\\", p.left(p.lastIndexOf(u'\\')) + "\\x.dll"}));
        // Removing the copy just found makes the next pass fall through to the next place. After
        // the fourth pass none is left, and the probe prints 53.
        fs::remove(m.linuxPath(p));
    }
    EXPECT_EQ(probe("x.dll"), (QStringList{"D:\\", "53"}));

    // In this program, outside the machine: the current directory comes first.
    fs::copy_file(WIN_TESTLIB, m.linuxPath("C:\\WINDOWS\\X.DLL"));
    m.makeDir("C:\\WORK");
    fs::copy_file(WIN_TESTLIB, m.linuxPath("C:\\WORK\\X.DLL"));
    win::setCurrentDir("C:\\WORK");
    EXPECT_EQ(win::programDir(), "");
    EXPECT_EQ(win::Library("X.DLL").path(), "C:\\WORK\\X.DLL");
    win::setCurrentDir("C:\\");
    EXPECT_EQ(win::Library("X.DLL").path(), "C:\\WINDOWS\\X.DLL");
}

// recordBox is a plain function without captures, so it leaves what it saw here for the test to
// read.
QStringList shownBoxes;

// The answer 7 travels back through velnor_test_shared, which returns the box's answer, and so
// proves that this hook was called.
int recordBox(const QString& text, const QString& title, int style) {
    shownBoxes << QStringLiteral("%1|%2|%3").arg(text, title).arg(style);
    return 7;
}

TEST(Library, ALoadedLibrarySharesTheProgramsCurrentDirectoryLastErrorAndBoxHook) {
    TempMachine m;
    m.makeDir("C:\\VELNOR\\APLI");
    m.makeDir("C:\\WORK");
    fs::copy_file(WIN_SHAREDLIB, m.linuxPath("C:\\VELNOR\\APLI\\SHARED.DLL"));
    win::Library lib("C:\\VELNOR\\APLI\\SHARED.DLL");
    const auto shared = lib.function<int (*)(char*, int, const char*)>("velnor_test_shared");
    EXPECT_EQ(errorOf([&] { lib.symbol("currentDir"); }), win::ErrRoutineNotFound);

    // Sets the state on the program's side; the library then reports the directory it sees and
    // changes both values, which are read back here after the call.
    win::setCurrentDir("C:\\VELNOR\\APLI");
    win::setLastError(0);
    shownBoxes.clear();
    const win::SystemMessageBoxHook old = win::setSystemMessageBoxHook(recordBox);
    char dir[64];
    EXPECT_EQ(shared(dir, sizeof dir, "C:\\WORK"), 7);
    // Put back before the checks, so that later tests do not get recordBox.
    win::setSystemMessageBoxHook(old);
    EXPECT_STREQ(dir, "C:\\VELNOR\\APLI");
    EXPECT_EQ(win::currentDir(), "C:\\WORK");
    // The library sets this error before it shows the box, so the value also has to survive the
    // box.
    EXPECT_EQ(win::getLastError(), win::winerr::NotAllAssigned);
    // The library passed an empty title; the layer had filled in the default before the hook was
    // called.
    EXPECT_EQ(shownBoxes, QStringList{"from the library|エラー|64"});
}

TEST(CommandFile, StartedDetachedInItsFolderAndRecorded) {
    TempMachine m;
    // The command file is run as a shell script: it writes its working directory, then each
    // argument followed by a bar.
    m.writeBytes("C:\\VELNOR\\APLI\\MONSTART.PIF", "pwd > out.txt\nprintf '%s|' \"$@\" >> out.txt\n");
    win::startCommandFile("c:\\velnor\\apli\\monstart.pif", {"a b", "$HOME;x"});
    const fs::path out = m.path() / "c" / "VELNOR" / "APLI" / "out.txt";
    // The script runs detached, so its output is polled for up to 200 times 25 ms, or 5 seconds.
    // Two bars mean that both arguments have been written.
    for (int i = 0; i < 200 && win::fromAnsi(m.readFile("C:\\VELNOR\\APLI\\out.txt")).count(u'|') < 2; ++i)
        QThread::msleep(25);
    const QString text = win::fromAnsi(m.readFile("C:\\VELNOR\\APLI\\out.txt"));
    // Compared in canonical form, so symbolic links in the path of the temporary directory make no
    // difference.
    EXPECT_EQ(text.section(u'\n', 0, 0), QString::fromStdString(fs::canonical(out.parent_path()).string()));
    EXPECT_EQ(text.section(u'\n', 1), "a b|$HOME;x|");  // arguments passed as given, no shell string
    EXPECT_EQ(m.platformLog(), QStringList{"start c:\\velnor\\apli\\monstart.pif a b $HOME;x"});

    EXPECT_EQ(errorOf([] { win::startCommandFile("C:\\VELNOR\\APLI\\NONE.PIF"); }), win::ErrFileNotFound);
    // The failed start added no line to the log.
    EXPECT_EQ(m.platformLog().size(), 1);
}

// A line break inside the text becomes a blank, so one act stays one line in the log.
TEST(Machine, PlatformLogAppendsOneLinePerAct) {
    TempMachine m;
    win::logPlatform("restart");
    win::logPlatform("regsvr32 C:\\WINDOWS\\SYSTEM\\X.OCX\nsecond");
    EXPECT_EQ(m.platformLog(), (QStringList{"restart", "regsvr32 C:\\WINDOWS\\SYSTEM\\X.OCX second"}));
}

}  // namespace
