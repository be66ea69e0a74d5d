// QL6LIVE under a real X server (an Xvfb of the test's own, with a white root window so that
// the cover shows): the emulator screen above the black cover that fills the screen, showing the
// simulated host's job screen; and still above it after a second copy handed over to the first.
// Skipped where Xvfb or xwininfo is not installed. With VELNOR_SCREENSHOT naming a PNG file, the
// screen is also written there for people to look at (ImageMagick's import).
#include "session_test_util.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

namespace session {
namespace {

using namespace test;

using testsupport::BridgeClient;
using testsupport::InstalledMachine;

// The server's screen argument and the geometry expected of the cover are both built from these
// two, giving "1024x768x24" and "1024x768+0+0".
constexpr int ScreenWidth = 1024;
constexpr int ScreenHeight = 768;

// Owns one Xvfb process for the length of a test. A start that fails leaves display_ at -1, which
// running() reports, so the fixture can skip instead of failing.
class XServer {
public:
    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        for (int attempt = 0; attempt < 20 && display_ < 0; ++attempt) {
            // The process id spreads parallel test programs over displays 300 to 899, and each
            // attempt moves on by 131. With pid 1000 the first tries are 700, 831 and 362. As 131
            // and 600 share no factor, the 20 attempts try different numbers.
            const int n = 300 + int((::getpid() * 7 + attempt * 131) % 600);
            // A lock file marks the number as taken, so the next one is tried without starting a
            // server.
            if (QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            process_.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                  QStringLiteral("%1x%2x24").arg(ScreenWidth).arg(ScreenHeight), QStringLiteral("-wr"),
                                  QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!process_.waitForStarted(5000))
                return;
            // The socket is the sign that clients can connect; 100 steps of 50 ms give the server
            // about 5 seconds to create it.
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            for (int i = 0; i < 100 && process_.state() == QProcess::Running && !QFileInfo::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (process_.state() == QProcess::Running && QFileInfo::exists(socket))
                display_ = n;
            else {
                // The same QProcess is used for the next attempt, and it can't start again until
                // the old process has ended.
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    ~XServer()
    {
        if (process_.state() != QProcess::NotRunning) {
            // A polite end first lets the server remove its lock file and socket; the kill is for
            // one that does not react within 3 seconds.
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
    }
    bool running() const { return display_ >= 0; }
    QString name() const { return QStringLiteral(":%1").arg(display_); }

    // The top-level windows, top first: one line each, as xwininfo gives them.
    QStringList windows() const
    {
        QProcess info;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the query to this test's own server, whatever display the test program itself was
        // started on.
        env.insert(QStringLiteral("DISPLAY"), name());
        info.setProcessEnvironment(env);
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
        info.waitForFinished(10000);
        QStringList out;
        // Only the lines of child windows begin with their id; the heading lines are dropped. If
        // xwininfo gives no output, the list is empty and the searches in it return -1.
        for (const QString& line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
            if (line.trimmed().startsWith(QStringLiteral("0x")))
                out << line.trimmed();
        return out;
    }

private:
    QProcess process_;
    int display_ = -1;
};

// The position of the first window line holding the text (-1 when none).
int windowIndex(const QStringList& windows, const QString& text)
{
    for (int i = 0; i < windows.size(); ++i)
        if (windows[i].contains(text))
            return i;
    return -1;
}

// The ASSERT lines leave only this function: after a failure the calling test goes on to its own
// clean-up.
void expectScreenAboveCover(const QStringList& windows)
{
    // The opening quote ties the match to the start of a window title. The cover's title is given
    // with both quotes and must match whole.
    const int screen = windowIndex(windows, QStringLiteral("\"TEMUX"));
    const int cover = windowIndex(windows, QStringLiteral("\"ＱＬ６Ｏｎｌｉｎｅ\""));
    ASSERT_NE(screen, -1) << windows.join(u'\n').toStdString();
    ASSERT_NE(cover, -1) << windows.join(u'\n').toStdString();
    // The list runs from top to bottom, so a smaller index means a higher window: screen 0 and
    // cover 1 pass, the reverse fails.
    EXPECT_LT(screen, cover) << "the emulator screen is not above the cover\n" << windows.join(u'\n').toStdString();
    EXPECT_TRUE(windows[cover].contains(QStringLiteral("%1x%2+0+0").arg(ScreenWidth).arg(ScreenHeight)))
        << "the cover does not fill the screen: " << windows[cover].toStdString();
}

struct XFixture : ::testing::Test {
    void SetUp() override
    {
        if (!x.running() || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty())
            GTEST_SKIP() << "needs Xvfb and xwininfo";
        // These must be set before the first program starts. They replace the offscreen platform
        // that environment() sets by default.
        m.setEnv(QStringLiteral("DISPLAY"), x.name());
        m.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        ASSERT_EQ(m.run(QStringLiteral("QL6BEGIN")).exitCode, 0);
        ASSERT_EQ(bridge.logOn(1, m.options().hostUser, m.options().hostPassword), 0);
    }
    // Polls until an emulator window is listed, up to waitFor()'s default of 15 seconds. It does
    // not look for the cover, which may come later.
    bool screenShown()
    {
        return m.waitFor([&] { return windowIndex(x.windows(), QStringLiteral("\"TEMUX")) >= 0; });
    }
    // Declared first and so destroyed last: the programs that m started are ended while their
    // display still exists.
    XServer x;
    InstalledMachine m;
    BridgeClient bridge;
};

TEST_F(XFixture, EmulatorScreenAboveTheCover)
{
    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(screenShown());
    std::this_thread::sleep_for(std::chrono::seconds(1));  // let the windows paint
    const QStringList windows = x.windows();
    expectScreenAboveCover(windows);
    if (const char* out = std::getenv("VELNOR_SCREENSHOT")) {
        std::cout << windows.join(u'\n').toStdString() << "\n";
        QProcess shot;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.name());
        shot.setProcessEnvironment(env);
        shot.start(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), QString::fromLocal8Bit(out)});
        EXPECT_TRUE(shot.waitForFinished(20000) && shot.exitCode() == 0);
    }
    // Ending the session from this process is what lets QL6LIVE finish by itself; finish() then
    // collects its exit code.
    EXPECT_EQ(bridge.disconnect(1), 0);
    EXPECT_EQ(m.finish(live).exitCode, 0);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
    EXPECT_EQ(bridge.close(), 0);
}

TEST_F(XFixture, HandOverKeepsTheEmulatorScreenAbove)
{
    QProcess* first = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(screenShown());
    // The second copy has to end by itself within 20 seconds; on a time-out run() would return -1
    // as its exit code.
    const auto second = m.run(QStringLiteral("QL6LIVE"), {}, 20000);
    EXPECT_EQ(second.exitCode, 0);
    // Gives the first copy time to restack its windows after the hand-over before their order is
    // read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    expectScreenAboveCover(x.windows());
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(bridge.disconnect(1), 0);
    EXPECT_EQ(m.finish(first).exitCode, 0);
    EXPECT_EQ(bridge.close(), 0);
}

}  // namespace
}  // namespace session
