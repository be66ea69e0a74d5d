// The command files of the CD, installed in C:\VELNOR\APLI of a temporary machine and started
// the way the utilities start them; each leaves its trace beside itself.
#include "media_files.h"

#include "qt_printers.h"
#include "temp_machine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace media::test {
namespace {

using win::testing::TempMachine;

const QString Apli = QStringLiteral("C:\\VELNOR\\APLI\\");

// A machine with the CD's command files installed as the installer copies them (read-only).
struct Installed {
    explicit Installed(int platform = 2) : m(platform)
    {
        m.insertCd(cdDir());
        m.makeDir(Apli);
        for (const char* name : {"MODEM95.PIF", "MODEMNT.PIF", "MONSTA95.PIF", "MONSTANT.PIF", "MONSTP95.PIF",
                                 "MONSTPNT.PIF", "MONSTP95.BAT", "MONSTPNT.BAT"})
            win::fileCopy(QStringLiteral("D:\\APLI\\") + QString::fromLatin1(name), Apli + QString::fromLatin1(name));
    }
    QByteArray file(const char* name) const { return m.readFile(Apli + QString::fromLatin1(name)); }
    bool has(const char* name) const { return m.fileExists(Apli + QString::fromLatin1(name)); }
    TempMachine m;
};

// Waits for a detached command file to have done its work (a bound, not a speed goal).
bool eventually(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > 20000) return false;
        QThread::msleep(20);
    }
    return true;
}

TEST(CommandFiles, ModemSetUpNotesTheFamilyAndTheRecordedLineType)
{
    struct Case {
        const char* file;
        std::vector<const char*> lineFiles;  // in C:\VELNOR\SETFIL
        const char* expected;
    } cases[] = {
        {"MODEM95.PIF", {"TONE.FIL"}, "modem 95 tone"},
        {"MODEMNT.PIF", {"PLUSE.FIL"}, "modem NT pulse"},
        {"MODEM95.PIF", {"TONE.FIL", "PLUSE.FIL"}, "modem 95 tone"},  // the push line first, as readers take it
        {"MODEMNT.PIF", {}, "modem NT none"},
        {"MODEM95.PIF", {"setfil\\pluse.fil"}, "modem 95 pulse"},     // stored in another letter case
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.expected);
        Installed in;
        in.m.makeDir(QStringLiteral("C:\\VELNOR\\SETFIL"));
        for (const char* f : c.lineFiles) {
            const QString name = QString::fromLatin1(f);
            if (name.contains(u'\\')) {
                std::filesystem::rename(in.m.path() / "c" / "VELNOR" / "SETFIL", in.m.path() / "c" / "VELNOR" / "setfil");
                in.m.writeFile(QStringLiteral("C:\\VELNOR\\") + name, {QStringLiteral("219990305")});
            } else {
                in.m.writeFile(QStringLiteral("C:\\VELNOR\\SETFIL\\") + name, {QStringLiteral("119990305")});
            }
        }
        // Started from elsewhere: the trace still lands beside the command file.
        win::setCurrentDir(QStringLiteral("C:\\"));
        win::startCommandFile(Apli + QString::fromLatin1(c.file));
        ASSERT_TRUE(eventually([&] { return in.has("MODEM.LOG"); }));
        win::startCommandFile(Apli + QString::fromLatin1(c.file));
        const QByteArray twice = QByteArray(c.expected) + "\r\n" + c.expected + "\r\n";
        ASSERT_TRUE(eventually([&] { return in.file("MODEM.LOG").size() >= twice.size(); }));
        EXPECT_EQ(in.file("MODEM.LOG").toStdString(), twice.toStdString());  // appended, not replaced
        EXPECT_TRUE(in.m.platformLog().contains(QStringLiteral("start ") + Apli + QString::fromLatin1(c.file)));
    }
}

TEST(CommandFiles, ModemSetUpOnAMachineWithoutTheSettingsFolder)
{
    Installed in(1);
    win::startCommandFile(Apli + QStringLiteral("MODEMNT.PIF"));
    ASSERT_TRUE(eventually([&] { return in.file("MODEM.LOG").endsWith("\r\n"); }));
    EXPECT_EQ(in.file("MODEM.LOG").toStdString(), "modem NT none\r\n");
}

TEST(CommandFiles, MonitorStartsAndStopsWithTheUtilitiesCommandLines)
{
    for (const char* family : {"95", "NT"}) {
        SCOPED_TRACE(family);
        Installed in;
        const QString f = QString::fromLatin1(family);
        win::startCommandFile(Apli + QStringLiteral("MONSTA%1.PIF").arg(f));
        ASSERT_TRUE(eventually([&] { return in.has("MONITOR.ON"); }));

        // Printer, screen, then file output, as MonStop's three buttons start them.
        const QStringList lines = {QStringLiteral("MONSTP%1.PIF -p").arg(f), QStringLiteral("MONSTP%1.BAT -d").arg(f),
                                   QStringLiteral("MONSTP%1.BAT -f").arg(f)};
        for (qsizetype i = 0; i < lines.size(); ++i) {
            win::shell(Apli + lines[i], 2);
            ASSERT_TRUE(eventually([&] { return in.file("MONITOR.LOG").count("\r\n") == i + 1; }));
            if (i == 0) {
                EXPECT_FALSE(in.has("MONITOR.ON"));  // the monitor stopped
                EXPECT_FALSE(in.has("MON95OUT.DAT") || in.has("MONNTOUT.DAT"));
            }
        }
        const QList<QByteArray> logged = in.file("MONITOR.LOG").split('\n');
        ASSERT_EQ(logged.size(), 4);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            // "$0 $*": the command file's own path, then its switch.
            const QByteArray expected = "/c/VELNOR/APLI/" + lines[i].toLatin1() + "\r";
            EXPECT_TRUE(logged[i].startsWith(in.m.path().string().c_str())) << logged[i].toStdString();
            EXPECT_TRUE(logged[i].endsWith(expected)) << logged[i].toStdString();
        }
        const char* out = f == u"95" ? "MON95OUT.DAT" : "MONNTOUT.DAT";
        const char* other = f == u"95" ? "MONNTOUT.DAT" : "MON95OUT.DAT";
        ASSERT_TRUE(eventually([&] { return in.file(out).count("\r\n") == 2; }));
        EXPECT_TRUE(in.file(out).startsWith("LINE MONITOR TRACE " + f.toLatin1() + "\r\n"));
        EXPECT_FALSE(in.has(other));
    }
}

}  // namespace
}  // namespace media::test
