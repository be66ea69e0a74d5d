// The four utilities as real programs on temporary machines: each started with the platform value
// of its machine, a key script as the person's keys and the message boxes answered from a file;
// what they started is read from platform.log and from the trace of the command files.
#include "installed_machine.h"
#include "qt_printers.h"
#include "utility_machine.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <optional>

namespace {

using namespace Qt::StringLiterals;
using testsupport::InstalledMachine;
using utilitytest::equip;

const QString Apli = u"C:\\VELNOR\\APLI\\"_s;
const QString Confirm = u"確認メッセージ"_s;

InstalledMachine::Options optionsFor(int platform) {
    InstalledMachine::Options o;
    o.platform = platform;
    o.installBridge = false;
    o.writeEmu = false;
    o.seedHost = false;
    return o;
}

// A machine equipped for the utilities, with a key script that the programs it runs follow.
struct UtilityRun {
    explicit UtilityRun(int platform, bool withToolkit = true, const QStringList& files = utilitytest::commandFiles())
        : m(optionsFor(platform)) {
        equip(m.machine(), withToolkit, files);
    }
    testsupport::ProcessResult run(const QString& program, const QStringList& keys) {
        if (!keys.isEmpty()) {
            QFile script(scripts.filePath(u"keys"_s));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(keys.join(u'\n').toUtf8() + '\n');
            script.close();
            m.setEnv(u"VELNOR_KEY_SCRIPT"_s, script.fileName());
        } else {
            m.setEnv(u"VELNOR_KEY_SCRIPT"_s, QString());
        }
        return m.run(program);
    }
    QStringList startsLogged() { return m.machine().platformLog(); }
    QTemporaryDir scripts;
    InstalledMachine m;
};

struct Action {
    const char* name;
    QString program;
    QStringList keys;
    QString win95;           // the command line on the 95 family ("" when none)
    QString nt;              // on NT
    QString box95, boxNt;    // the confirmation after each family's start
    QString boxAlways;       // the confirmation whatever the platform
};

const Action actions[] = {
    {"DialPrep", u"DialPrep"_s, {}, u"MODEM95.PIF"_s, u"MODEMNT.PIF"_s, {}, {}, {}},
    {"lnswapDial", u"lnswap"_s, {u"key Tab"_s, u"key Tab"_s, u"key Space"_s}, u"MODEM95.PIF"_s, u"MODEMNT.PIF"_s,
     {}, {}, u"ダイヤル回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。"_s},
    {"lnswapPush", u"lnswap"_s, {u"key Tab"_s, u"key Space"_s, u"key Tab"_s, u"key Space"_s}, u"MODEM95.PIF"_s,
     u"MODEMNT.PIF"_s, {}, {}, u"プッシュ回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。"_s},
    {"MonStartStart", u"MonStart"_s, {u"key Space"_s}, u"MONSTA95.PIF"_s, u"MONSTANT.PIF"_s, {}, {},
     u"トレースを開始します。"_s},
    {"MonStartCancel", u"MonStart"_s, {u"key Tab"_s, u"key Space"_s}, {}, {}, {}, {}, {}},
    {"MonStopPrinter", u"MonStop"_s, {u"key Space"_s}, u"MONSTP95.PIF -p"_s, u"MONSTPNT.PIF -p"_s, {}, {}, {}},
    {"MonStopScreen", u"MonStop"_s, {u"key Tab"_s, u"key Space"_s}, u"MONSTP95.BAT -d"_s, u"MONSTPNT.BAT -d"_s, {},
     {}, {}},
    {"MonStopFile", u"MonStop"_s, {u"key Tab"_s, u"key Tab"_s, u"key Space"_s}, u"MONSTP95.BAT -f"_s,
     u"MONSTPNT.BAT -f"_s, u"「MON95OUT.DAT」に書き込まれました。"_s, u"「MONNTOUT.DAT」に書き込まれました。"_s, {}},
};

class EveryActionOnEveryPlatform : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Each family's command is started when its own bit is set: none on 0, NT on 1, the 95 family on
// 2, both on 3; the boxes follow.
TEST_P(EveryActionOnEveryPlatform, StartsTheFamilysCommandsAndConfirms) {
    const Action& a = actions[std::get<0>(GetParam())];
    const int platform = std::get<1>(GetParam());
    UtilityRun u(platform);
    const QDate before = QDate::currentDate();
    const auto r = u.run(a.program, a.keys);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();

    QStringList logged, traced;
    QStringList boxes;
    if (platform & 2 && !a.win95.isEmpty()) {
        logged << u"start "_s + Apli + a.win95;
        traced << a.win95;
        if (!a.box95.isEmpty()) boxes << a.box95;
    }
    if (platform & 1 && !a.nt.isEmpty()) {
        logged << u"start "_s + Apli + a.nt;
        traced << a.nt;
        if (!a.boxNt.isEmpty()) boxes << a.boxNt;
    }
    if (!a.boxAlways.isEmpty()) boxes << a.boxAlways;
    EXPECT_EQ(u.startsLogged(), logged);
    ASSERT_TRUE(utilitytest::waitForTrace(u.m.machine(), int(traced.size())));
    traced.sort();
    EXPECT_EQ(utilitytest::traceLines(u.m.machine()), traced);

    QStringList shown;
    for (const auto& box : u.m.shownBoxes()) {
        EXPECT_EQ(box.style, 0) << box.text.toStdString();
        EXPECT_EQ(box.title, Confirm);
        shown << box.text;
    }
    EXPECT_EQ(shown, boxes);

    if (a.program == u"lnswap") {
        const bool push = QString::fromLatin1(a.name).endsWith(u"Push");
        const QString file = push ? u"C:\\VELNOR\\SETFIL\\TONE.FIL"_s : u"C:\\VELNOR\\SETFIL\\PLUSE.FIL"_s;
        const QByteArray content = u.m.readFile(file);
        EXPECT_TRUE(content == (push ? "1" : "2") + before.toString(u"yyyyMMdd").toLatin1() + "\r\n"
                    || content == (push ? "1" : "2") + QDate::currentDate().toString(u"yyyyMMdd").toLatin1() + "\r\n")
            << content.toStdString();
        EXPECT_EQ(u.m.machine().list(u"C:\\VELNOR\\SETFIL"_s).size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, EveryActionOnEveryPlatform,
                         ::testing::Combine(::testing::Range(0, int(std::size(actions))), ::testing::Range(0, 4)),
                         [](const auto& info) {
                             return std::string(actions[std::get<0>(info.param)].name) + "_platform"
                                    + std::to_string(std::get<1>(info.param));
                         });

// A command file that cannot be started: a stop box names it, no confirmation follows, and the
// program ends with 1 (lnswap has recorded the line type by then).
TEST(MissingCommandFile, IsNamedInAStopBoxAndEndsTheProgramWithOne) {
    struct Case {
        QString program;
        QStringList keys;
        QString missing;
    };
    for (const Case& c : {Case{u"DialPrep"_s, {}, u"MODEM95.PIF"_s},
                          Case{u"lnswap"_s, {u"key Tab"_s, u"key Tab"_s, u"key Space"_s}, u"MODEMNT.PIF"_s},
                          Case{u"MonStart"_s, {u"key Space"_s}, u"MONSTA95.PIF"_s},
                          Case{u"MonStop"_s, {u"key Tab"_s, u"key Tab"_s, u"key Space"_s}, u"MONSTP95.BAT"_s}}) {
        SCOPED_TRACE(c.program.toStdString());
        QStringList present = utilitytest::commandFiles();
        present.removeAll(c.missing);
        UtilityRun u(3, true, present);
        const auto r = u.run(c.program, c.keys);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        const auto boxes = u.m.shownBoxes();
        ASSERT_FALSE(boxes.empty());
        const auto& last = boxes.back();
        EXPECT_EQ(last.title, u"エラー"_s);
        EXPECT_EQ(last.style, 16);
        EXPECT_TRUE(last.text.contains(Apli + c.missing)) << last.text.toStdString();
        for (const auto& box : boxes) EXPECT_NE(box.title, Confirm) << box.text.toStdString();
        for (const QString& line : u.startsLogged()) EXPECT_FALSE(line.contains(c.missing));
    }
}

// Without the toolkit the platform tests raise: DialPrep, MonStart and MonStop end with 1 after a
// stop box naming it, without their confirmation; lnswap takes the tests as false and confirms.
TEST(MissingToolkit, EndsTheMonitorAndModemProgramsWithOneButNotLnswap) {
    struct Case {
        QString program;
        QStringList keys;
        bool reported;
    };
    for (const Case& c : {Case{u"DialPrep"_s, {}, true}, Case{u"MonStart"_s, {u"key Space"_s}, true},
                          Case{u"MonStop"_s, {u"key Tab"_s, u"key Tab"_s, u"key Space"_s}, true},
                          Case{u"lnswap"_s, {u"key Tab"_s, u"key Tab"_s, u"key Space"_s}, false}}) {
        SCOPED_TRACE(c.program.toStdString());
        UtilityRun u(3, false);
        const auto r = u.run(c.program, c.keys);
        EXPECT_EQ(r.exitCode, c.reported ? 1 : 0) << r.err.toStdString();
        const auto boxes = u.m.shownBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (c.reported) {
            EXPECT_EQ(boxes[0].title, u"エラー"_s);
            EXPECT_EQ(boxes[0].style, 16);
            EXPECT_TRUE(boxes[0].text.contains(u"STKIT432.DLL"_s)) << boxes[0].text.toStdString();
        } else {
            EXPECT_EQ(boxes[0].title, Confirm);
        }
        EXPECT_TRUE(u.startsLogged().isEmpty());
    }
}

// The program ends while the command file it started still runs.
TEST(SleepingCommandFile, DoesNotHoldTheProgram) {
    struct Case {
        QString program;
        QStringList keys;
        QString file;
    };
    for (const Case& c : {Case{u"DialPrep"_s, {}, u"MODEM95.PIF"_s},
                          Case{u"MonStart"_s, {u"key Space"_s}, u"MONSTA95.PIF"_s}}) {
        SCOPED_TRACE(c.program.toStdString());
        UtilityRun u(2);
        utilitytest::writeCommandFile(u.m.machine(), c.file, "echo $$ > SLEEPER.PID\nexec sleep 120\n");
        // Were the program to wait for the command file (two minutes), the run would be cut off.
        const auto r = u.run(c.program, c.keys);
        std::optional<int> sleeper;
        u.m.waitFor([&] { return !u.m.readFile(Apli + u"SLEEPER.PID"_s).trimmed().isEmpty(); });
        bool ok = false;
        const int pid = u.m.readFile(Apli + u"SLEEPER.PID"_s).trimmed().toInt(&ok);
        if (ok && pid > 1) sleeper = pid;
        ASSERT_TRUE(sleeper.has_value());
        const bool stillSleeping = ::kill(*sleeper, 0) == 0;
        ::kill(*sleeper, SIGTERM);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(stillSleeping);
    }
}

}  // namespace
