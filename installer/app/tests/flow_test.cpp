// The real Install program on temporary machines, run from a small CD of the test's own with
// scripted message boxes and a key script: which screens follow each other, what is installed,
// and the exit code (the final screen's status, or 1 after a box that ends the installer).
#include "fixture.h"

#include "forms/automation.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Qt::StringLiterals;
using installer::testing::InstallerMachine;
namespace fs = std::filesystem;

// What one run of the program left behind. A run that crashed or was killed after the time limit
// has -1, which is no status of the installer, so it can't be taken for a normal end.
struct RunResult {
    int exitCode = -1;
    QByteArray err;
    std::vector<forms::automation::RecordedBox> boxes;
};

// The script of the CD: a check file, the disk thresholds, the directories, the copy lists of
// both editions and the floppy list; `dirListEnded` false lets the [DIR] list run to the file's end.
QStringList cdScript(int single, const QString& date, int minimumMb, int fullMb, bool dirListEnded = true)
{
    QStringList s = {u"[SYS]"_s, u"SYS=%1"_s.arg(single), u"[CHECK]"_s, u"FILE=C:\\VELNOR\\APLI\\MAIN.EXE"_s};
    // A null date leaves the DATE= line out altogether, which is a case of its own in the date
    // test; an empty but non-null string would still write a bare DATE=.
    if (!date.isNull()) s << u"DATE="_s + date;
    // Both thresholds are in megabytes: below EXE= the installation ends, below DATA= the user
    // gets the warning of Form11.
    s << u"[DISK]"_s << u"EXE=%1"_s.arg(minimumMb) << u"DATA=%1"_s.arg(fullMb) << u"[MODEMFIL]"_s
      << u"PLUSE=C:\\VELNOR\\SETFIL\\PLUSE.FIL"_s << u"TONE=C:\\VELNOR\\SETFIL\\TONE.FIL"_s << u""_s;
    // Both edition lists write to the same C:\VELNOR\CAT.DAT from different folders of the CD, so
    // the content of that file tells a test which edition was installed.
    s << u"[COPYFILE]"_s << u"U APLI\\MAIN.EXE C:\\VELNOR\\APLI\\MAIN.EXE"_s
      << u"  DATA\\DENSETUP.FIL C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s << u"[BUHIN]"_s
      << u"U BUHIN\\CAT.DAT C:\\VELNOR\\CAT.DAT"_s << u""_s << u"[KYOHAN]"_s << u"U KYOHAN\\CAT.DAT C:\\VELNOR\\CAT.DAT"_s
      << u""_s << u"[SETUP]"_s << u"LOGON.FIL C:\\VELNOR\\SETFIL\\LOGON.FIL"_s << u""_s;
    s << u"[DIR]"_s << u"C:\\VELNOR"_s << u"C:\\VELNOR\\APLI"_s << u"C:\\VELNOR\\SETFIL"_s;
    if (dirListEnded) s << u""_s << u"[END]"_s;
    return s;
}

// One machine for one run. layOutCd comes first, then installedOn or freeOnC where the case needs
// them, and run last, since the program sees the drives as they are when it starts.
struct FlowRun {
    InstallerMachine im;
    QTemporaryDir work;

    void layOutCd(const QStringList& script)
    {
        im.script(script);
        im.cdFile(u"APLI\\MAIN.EXE"_s, "main program");
        im.cdFile(u"DATA\\DENSETUP.FIL"_s, QByteArray(50, '9'));
        im.cdFile(u"BUHIN\\CAT.DAT"_s, "dealer catalog");
        im.cdFile(u"KYOHAN\\CAT.DAT"_s, "joint-sales catalog");
        im.insertCd();
        QTemporaryDir floppy;
        QFile f(floppy.filePath(u"LOGON.FIL"_s));
        f.open(QIODevice::WriteOnly);
        f.write("LOGN");
        f.close();
        im.machine.insertDiskette(fs::path(floppy.path().toStdString()));
    }
    // An installation that is there already, its check file dated.
    void installedOn(const QDate& date)
    {
        im.machine.writeBytes(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s, "old program");
        QFile f(QString::fromStdString(im.machine.linuxPath(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s).string()));
        // setFileTime needs an open file, and ReadWrite keeps the contents where WriteOnly would
        // truncate them; the date test reads "old program" back.
        f.open(QIODevice::ReadWrite);
        // Noon is twelve hours from either midnight, so a time-zone shift of a few hours can't
        // move the file to another day. When the ASSERT fails it leaves just this helper; the test
        // itself goes on.
        ASSERT_TRUE(f.setFileTime(QDateTime(date, QTime(12, 0)), QFileDevice::FileModificationTime));
    }
    // Drive C: with exactly `freeBytes` free.
    void freeOnC(std::int64_t freeBytes)
    {
        // Adds up the files on the drive at this moment, so whatever is written to C: after this
        // call takes away from the free space.
        std::int64_t used = 0;
        for (const auto& e : fs::recursive_directory_iterator(im.machine.drive(u'c')))
            if (e.is_regular_file()) used += std::int64_t(e.file_size());
        constexpr std::int64_t MB = 1048576;
        const std::int64_t capacity = (used / MB + 1) * MB + (freeBytes / MB) * MB;
        im.machine.writeBytes(u"C:\\FILL.BIN"_s, QByteArray(int(capacity - used - freeBytes), 'f'));
        im.machine.setDiskCapacity(u'C', double(capacity / MB));
    }

    // Starts the program as a separate process, steered through files named in its environment:
    // answers for the boxes and keys for the screens go in, the record of the boxes comes out.
    RunResult run(const QStringList& keys, const std::vector<int>& answers = {})
    {
        auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(work.filePath(name));
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
            return work.filePath(name);
        };
        QByteArray answerText;
        for (int a : answers) answerText += QByteArray::number(a) + '\n';
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"VELNOR_INSTALL_PAUSE_MS"_s, u"0"_s);
        env.insert(u"VELNOR_BOX_RECORD"_s, work.filePath(u"boxes.rec"_s));
        env.insert(u"VELNOR_BOX_ANSWERS"_s, write(u"answers"_s, answerText));
        env.insert(u"VELNOR_KEY_SCRIPT"_s, write(u"keys"_s, keys.join(u'\n').toUtf8() + '\n'));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QString::fromStdString(im.machine.drive(u'd').string()));
        p.start(QString::fromLocal8Bit(INSTALL_PROGRAM), {});
        RunResult r;
        // After a minute the process is killed, so a screen that waits for a key which isn't in
        // the script fails its test instead of hanging the whole run. The second wait lets the
        // kill take effect before the status is read.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
        }
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = p.readAllStandardError();
        r.boxes = forms::automation::readBoxRecord(work.filePath(u"boxes.rec"_s));
        return r;
    }
    QByteArray c(const QString& path) const { return im.machine.readFile(path); }
};

// The keys from the edition screen to the end, as a person presses them.
const QString ChooseFirst = u"key Return"_s;
// On a machine with neither line file the focus starts on the push button; two Tabs carry it past
// the dial button to the confirming one.
const QStringList ConfirmPushLine = {u"expect Form7"_s, u"key Tab"_s, u"key Tab"_s, u"key Return"_s};
const QStringList FloppyCopy = {u"expect Form8"_s, u"key Return"_s};
const QStringList FloppySkip = {u"expect Form8"_s, u"key Tab"_s, u"key Return"_s};
// With status 0 the first button restarts Windows, so a Tab goes to the second one, which ends
// without it.
const QStringList EndWithoutRestart = {u"expect Form9"_s, u"key Tab"_s, u"key Return"_s};
const QStringList EndConfirmed = {u"expect Form9"_s, u"key Return"_s};

TEST(Flow, AFreshPartsDealerInstallationGoesThroughEveryScreen) {
    FlowRun t;
    t.layOutCd(cdScript(0, u"1999-03-31"_s, 1, 2));
    const RunResult r = t.run(QStringList{u"expect Form1"_s, ChooseFirst} + ConfirmPushLine + FloppyCopy + EndWithoutRestart);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.boxes.empty());
    EXPECT_EQ(t.c(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s), "main program");
    EXPECT_EQ(t.c(u"C:\\VELNOR\\CAT.DAT"_s), "dealer catalog");
    // Index 27 is byte 28, the platform byte: '0' on the 95 family, while the CD's copy has '9'
    // there.
    EXPECT_EQ(t.c(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s).at(27), '0');
    // One digit for the line, eight for the date, CR and LF make 11 bytes. The size is checked and
    // not the text, as the date is that of the day the test runs.
    EXPECT_EQ(t.c(u"C:\\VELNOR\\SETFIL\\TONE.FIL"_s).size(), 11);
    EXPECT_EQ(t.c(u"C:\\VELNOR\\SETFIL\\LOGON.FIL"_s), "LOGN");
}

TEST(Flow, ASingleEditionInstallsTheJointSalesEditionWithoutTheLineType) {
    FlowRun t;
    t.layOutCd(cdScript(1, u"1999-03-31"_s, 1, 2));
    const RunResult r = t.run(QStringList{u"expect Form1"_s, ChooseFirst} + FloppySkip + EndWithoutRestart);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(t.c(u"C:\\VELNOR\\CAT.DAT"_s), "joint-sales catalog");
    EXPECT_FALSE(t.im.machine.fileExists(u"C:\\VELNOR\\SETFIL\\TONE.FIL"_s));
    EXPECT_FALSE(t.im.machine.fileExists(u"C:\\VELNOR\\SETFIL\\LOGON.FIL"_s));
}

TEST(Flow, AnInstallationAsOldAsTheReleaseIsOfferedAgainWithoutTheSpaceCheck) {
    FlowRun t;
    // Thresholds of 100000 and 200000 MB are there to disturb the run if the space were checked;
    // the keys expect Form10 and then Form7, with no Form11.
    t.layOutCd(cdScript(0, u"1999-03-31"_s, 100000, 200000));
    t.installedOn(QDate(1999, 3, 31));
    const RunResult r = t.run(QStringList{u"expect Form1"_s, ChooseFirst, u"expect Form10"_s, u"key Return"_s} + ConfirmPushLine
                      + FloppyCopy + EndConfirmed);
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    EXPECT_EQ(t.c(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s), "main program");
}

TEST(Flow, ANewerInstallationEndsTheInstallerAfterItsBox) {
    struct Case {
        const char* what;
        QString date;  // null: no DATE= line
    };
    // The installed file is dated 31 March. A DATE= of 30 March makes it newer by one day, and a
    // script without DATE= is treated the same way.
    for (const Case& cs : {Case{"one day later", u"1999-03-30"_s}, Case{"no DATE=", QString()}}) {
        SCOPED_TRACE(cs.what);
        FlowRun t;
        t.layOutCd(cdScript(0, cs.date, 1, 2));
        t.installedOn(QDate(1999, 3, 31));
        const RunResult r = t.run({u"expect Form1"_s, ChooseFirst}, {1});
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        ASSERT_EQ(r.boxes.size(), 1u);
        EXPECT_EQ(r.boxes[0].text, u"既に最新バージョンのシステムがインストールされています。処理を終了します。"_s);
        EXPECT_EQ(r.boxes[0].style, 0);
        EXPECT_EQ(r.boxes[0].title, u"VELNOR 電子カタログ インストール"_s);
        EXPECT_EQ(t.c(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s), "old program");
    }
}

TEST(Flow, ExactlyTheMinimumIsEnoughAndTheWarningScreenKeepsAFreshInstallation) {
    FlowRun t;
    // Minimum 2 MB, full 3 MB, free 2 MB: not below the minimum, but below the full size, so
    // Form11 comes up. Going on from it leaves the status at 0, the one for a fresh installation.
    t.layOutCd(cdScript(0, u"1999-03-31"_s, 2, 3));
    t.freeOnC(2 * 1048576);
    const RunResult r = t.run(QStringList{u"expect Form1"_s, ChooseFirst, u"expect Form11"_s, u"key Return"_s} + ConfirmPushLine
                      + FloppyCopy + EndWithoutRestart);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(t.c(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s), "main program");
}

TEST(Flow, OneByteLessThanTheMinimumEndsWithNoSpace) {
    FlowRun t;
    t.layOutCd(cdScript(0, u"1999-03-31"_s, 2, 3));
    t.freeOnC(2 * 1048576 - 1);
    const RunResult r = t.run({u"expect Form1"_s, ChooseFirst, u"expect Form9"_s, u"key Return"_s});
    EXPECT_EQ(r.exitCode, 4) << r.err.toStdString();
    // The space is checked before the directory step, so not even the top folder has been made.
    EXPECT_FALSE(fs::exists(t.im.machine.linuxPath(u"C:\\VELNOR"_s)));
}

TEST(Flow, EveryCancelEndsWithStatusThree) {
    struct Case {
        const char* what;
        int minimumMb, fullMb;
        bool installed;
        QStringList keys;
    };
    // Each case reaches a different cancel button. The last has a minimum of 0 MB, so that the run
    // can't end with status 4, and a full size of 100,000,000 MB to bring up Form11.
    const std::vector<Case> cases = {
        {"edition screen", 1, 2, false, {u"expect Form1"_s, u"key Tab"_s, u"key Tab"_s, u"key Return"_s}},
        {"already installed", 1, 2, true, {u"expect Form1"_s, ChooseFirst, u"expect Form10"_s, u"key Tab"_s, u"key Return"_s}},
        {"space warning", 0, 100000000, false, {u"expect Form1"_s, ChooseFirst, u"expect Form11"_s, u"key Tab"_s, u"key Return"_s}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        FlowRun t;
        t.layOutCd(cdScript(0, u"1999-03-31"_s, cs.minimumMb, cs.fullMb));
        if (cs.installed) t.installedOn(QDate(1999, 3, 31));
        const RunResult r = t.run(cs.keys + EndConfirmed);
        EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
        // CAT.DAT and not MAIN.EXE, because the already installed case has an old MAIN.EXE on the
        // drive from the start.
        EXPECT_FALSE(t.im.machine.fileExists(u"C:\\VELNOR\\CAT.DAT"_s));
    }
}

// The window's close button on a screen before the final one cuts the run short: the exit code is 1,
// never the status of an installation that was not finished. On the final screen it is the status.
TEST(Flow, ClosingAScreenBeforeTheFinalOneEndsWithOne) {
    struct Case {
        const char* what;
        QStringList keys;
        int exitCode;
    };
    // The third case closes Form8, by which time the copy step is over, yet the exit code is still
    // 1.
    const std::vector<Case> cases = {
        {"edition screen", {u"expect Form1"_s, u"close"_s}, 1},
        {"line type", QStringList{u"expect Form1"_s, ChooseFirst, u"expect Form7"_s, u"close"_s}, 1},
        {"floppy", QStringList{u"expect Form1"_s, ChooseFirst} + ConfirmPushLine + QStringList{u"expect Form8"_s, u"close"_s}, 1},
        {"final screen", QStringList{u"expect Form1"_s, ChooseFirst} + ConfirmPushLine + FloppyCopy
                             + QStringList{u"expect Form9"_s, u"close"_s}, 0},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        FlowRun t;
        t.layOutCd(cdScript(0, u"1999-03-31"_s, 1, 2));
        const RunResult r = t.run(cs.keys);
        EXPECT_EQ(r.exitCode, cs.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.boxes.empty());
    }
}

TEST(Flow, AnErrorInTheDirectoryStepStopsEveryLaterStep) {
    FlowRun t;
    t.layOutCd(cdScript(0, u"1999-03-31"_s, 1, 2, /*dirListEnded=*/false));
    const RunResult r = t.run(QStringList{u"expect Form1"_s, ChooseFirst} + EndConfirmed);
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
    EXPECT_TRUE(r.boxes.empty());
    // The folders made before the error stay; nothing is copied.
    EXPECT_TRUE(fs::is_directory(t.im.machine.linuxPath(u"C:\\VELNOR\\SETFIL"_s)));
    EXPECT_FALSE(t.im.machine.fileExists(u"C:\\VELNOR\\APLI\\MAIN.EXE"_s));
}

TEST(Flow, AMissingToolkitEndsOnTheFinalScreenWithItsError) {
    FlowRun t;
    // layOutCd isn't used here, because the toolkit which the fixture's constructor put in the
    // staging folder has to be removed before the CD is inserted.
    t.im.script(cdScript(0, u"1999-03-31"_s, 1, 2));
    fs::remove(fs::path(t.im.staging.path().toStdString()) / "STKIT432.DLL");
    t.im.insertCd();
    const RunResult r = t.run(EndConfirmed);
    EXPECT_EQ(r.exitCode, 6) << r.err.toStdString();
}

}  // namespace
