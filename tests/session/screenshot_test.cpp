// A picture for people: QL6LIVE under a real X server (Xvfb), the emulator screen above its black
// cover, showing the simulated host's job screen. A white root window (-wr) shows where the
// cover is. Runs only when VELNOR_SCREENSHOT names the PNG
// to write and DISPLAY is set, e.g.
//   xvfb-run -a -s "-screen 0 1280x800x24 -wr" env VELNOR_SCREENSHOT=/tmp/ql6live.png
//       build/bin/session_tests --gtest_filter='Screenshot.*'
#include "session_test_util.h"

#include <QProcess>

#include <chrono>
#include <iostream>
#include <cstdlib>
#include <thread>

using namespace sessiontest;
using testsupport::BridgeClient;
using testsupport::InstalledMachine;

namespace {

TEST(Screenshot, Ql6LiveAboveItsCover)
{
    const char* out = std::getenv("VELNOR_SCREENSHOT");
    if (!out || !std::getenv("DISPLAY"))
        GTEST_SKIP() << "set VELNOR_SCREENSHOT and run under Xvfb";
    InstalledMachine m;
    m.setEnv(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    ASSERT_EQ(m.run(QStringLiteral("QL6BEGIN")).exitCode, 0);
    BridgeClient bridge;
    ASSERT_EQ(bridge.logOn(1, m.options().hostUser, m.options().hostPassword), 0);

    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(m.waitFor([&] { return m.temuxLog().contains(QStringLiteral("screen-start handle 1: code 0")); }));
    std::this_thread::sleep_for(std::chrono::seconds(2));  // let the windows paint
    // The windows on the screen, top first: the emulator screen, then the cover over the whole
    // screen.
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")});
    info.waitForFinished(10000);
    const QString windows = QString::fromUtf8(info.readAllStandardOutput());
    std::cout << windows.toStdString();
    const qsizetype screen = windows.indexOf(QStringLiteral("\"TEMUX"));
    const qsizetype cover = windows.indexOf(QStringLiteral("\"ＱＬ６Ｏｎｌｉｎｅ\""));
    EXPECT_NE(screen, -1);
    EXPECT_NE(cover, -1);
    EXPECT_LT(screen, cover) << "the emulator screen is not above the cover";
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                           QString::fromLocal8Bit(out)}),
              0);
    EXPECT_EQ(bridge.disconnect(1), 0);
    EXPECT_EQ(m.finish(live).exitCode, 0);
    EXPECT_EQ(bridge.close(), 0);
}

}  // namespace
