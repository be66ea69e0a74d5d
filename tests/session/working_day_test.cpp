// A working day: QL6BEGIN, then QL6LIVE on the same session from another process, then QL6STOP.
// The real bridge copy, the real daemon and the simulated host all the way.
#include "session_test_util.h"

#include <QProcess>

namespace session {
namespace {

using namespace test;

using testsupport::BridgeClient;
using testsupport::InstalledMachine;

TEST(WorkingDay, BeginLiveStop)
{
    InstalledMachine m;
    m.writeFile(RunMarker, {QStringLiteral("1")});  // left over from yesterday
    m.writeFile(OnlineMarker, {QStringLiteral("1")});

    const auto begin = m.run(QStringLiteral("QL6BEGIN"));
    ASSERT_EQ(begin.exitCode, 0) << begin.err.toStdString();
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 1 \r\n"));
    EXPECT_EQ(m.readFile(RunMarker), Blank);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);

    // The user logs on from the emulator screen's session; here the test does it through the
    // bridge, as the terminal would.
    BridgeClient bridge;
    ASSERT_EQ(bridge.logOn(1, m.options().hostUser, m.options().hostPassword), 0);
    const QString screen = bridge.screen(1);
    EXPECT_TRUE(screen.contains(QStringLiteral("JOB="))) << screen.toStdString();

    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(m.waitFor([&] { return m.temuxLog().contains(QStringLiteral("screen-start handle 1: code 0")); }))
        << m.temuxLog().toStdString();
    EXPECT_EQ(m.readFile(OnlineMarker), Set);

    // The end of the day while the online screen is still up: its wait ends with the session.
    const auto stop = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(stop.exitCode, 0);
    const auto liveEnd = m.finish(live);
    EXPECT_EQ(liveEnd.exitCode, 0) << liveEnd.err.toStdString();
    expectNoBoxes(m);

    EXPECT_EQ(m.readFile(RunMarker), Blank);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 1 \r\n"));
    expectNoSession(bridge);
    // The password of the logon reached no log.
    EXPECT_FALSE(m.temuxLog().contains(m.options().hostPassword));
}

}  // namespace
}  // namespace session
