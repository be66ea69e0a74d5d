// A second copy of a program hands over to the first one and ends.
#include "fixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Waits until the output contains the given text, and takes what it reads out of the process, so a
// later call sees only newer output. Pieces are collected in seen because a line can arrive in
// parts. The short waits let the loop notice a process that has ended and give up before ms is
// over.
bool waitForLine(QProcess& p, const QByteArray& line, int ms)
{
    QByteArray seen;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (p.canReadLine() || p.waitForReadyRead(100)) {
            seen += p.readAll();
            if (seen.contains(line)) return true;
        }
        if (p.state() == QProcess::NotRunning) return seen.contains(line);
    }
    return false;
}

}  // namespace

TEST(SingleInstance, SecondCopyActivatesAndRestoresTheFirstAndEnds)
{
    win::testing::TempMachine machine;
    QProcess first;
    first.start(FORMS_INSTANCE_PROBE, {"first"});
    ASSERT_TRUE(waitForLine(first, "listening", 20000));

    QProcess second;
    second.start(FORMS_INSTANCE_PROBE, {"second"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();

    ASSERT_TRUE(waitForLine(first, "restored", 20000));
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);

    // With the first copy gone, the next one is a first copy again.
    QProcess third;
    third.start(FORMS_INSTANCE_PROBE, {"second"});
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_EQ(third.exitCode(), 2);
}

TEST(SingleInstance, ABusyFirstCopyTakesTheRequestAtOnceAndCarriesItOutLater)
{
    win::testing::TempMachine machine;
    // The first copy stays busy until the wake file exists, which is made only after the second
    // copy has ended: the second copy must not wait for the first one's event loop.
    const QString wake = QDir(machine.path()).filePath("wake");
    QProcess first;
    // It answers "queued" after a short wait for its busy thread instead of the usual one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELNOR_INSTANCE_GUI_WAIT_MS", "100");
    first.setProcessEnvironment(env);
    first.start(FORMS_INSTANCE_PROBE, {"busy", wake});
    ASSERT_TRUE(waitForLine(first, "listening", 20000));

    QProcess second;
    second.start(FORMS_INSTANCE_PROBE, {"second"});
    const bool secondEnded = second.waitForFinished(20000);
    QFile wakeFile(wake);
    ASSERT_TRUE(wakeFile.open(QIODevice::WriteOnly));
    ASSERT_TRUE(secondEnded) << "the second copy waited for the busy first one";
    EXPECT_EQ(second.exitCode(), 0);

    ASSERT_TRUE(waitForLine(first, "restored", 20000));
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitCode(), 0);
}

TEST(SingleInstance, CopiesOnOtherMachinesDoNotMeet)
{
    QString a, b;
    {
        win::testing::TempMachine one;
        a = forms::instanceServerName("QL6LIVE");
    }
    {
        win::testing::TempMachine two;
        b = forms::instanceServerName("QL6LIVE");
    }
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith("velnor-ql6live-u"));
}
