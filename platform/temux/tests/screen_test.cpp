// The emulator screen: a window of the calling program that takes the user's keys, and a wait that
// ends when the user closes it or the session goes, whoever ends it.
#include "support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <csignal>
#include <functional>
#include <vector>

using namespace temuxtests;

namespace {

QWidget* emulatorWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle().startsWith(QLatin1String("TEMUX")))
            return w;
    return nullptr;
}

int senseFlag(int handle, int32_t* code)
{
    unsigned char area[10] = {};
    TemuxSense(static_cast<int16_t>(handle), code, area, area + 2);
    return area[4];
}

// Runs the action from inside the wait's event loop; a guard closes the window should the wait
// not end, which the test then sees.
void duringWait(std::function<void()> action)
{
    QTimer::singleShot(200, qApp, std::move(action));
}

struct Ending {
    const char* name;
    std::function<void(const Machine&, QWidget*)> act;
    bool sessionStays;  // the session is still connected afterwards
    int flag;           // the sense flag after the wait
};

void typeLogon(QWidget* w)
{
    QTest::keyClicks(w, QString::fromStdString(logonLine()));
    QTest::keyClick(w, Qt::Key_Return);
}

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << e.name;
}

class ScreenEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(ScreenEnding, WaitReturns)
{
    const Ending& e = GetParam();
    Machine m;
    int16_t h = -1;
    ASSERT_EQ(openSession(h), 0);
    ASSERT_EQ(connectSession(h), 0);
    QWidget cover;  // the caller's own window, as the online program's black cover
    cover.show();
    int32_t code = -1;
    ASSERT_EQ(TemuxScreenStart(h, &code, "", 0), 0);
    EXPECT_EQ(TemuxScreenStart(h, &code, "", 0), TEMUX_E_SCREEN);
    QWidget* w = emulatorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->parentWidget(), &cover);  // transient for the caller's window

    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        if (QWidget* x = emulatorWindow())
            x->close();
    });
    guard.start(20000);
    duringWait([&, w] { e.act(m, w); });
    TemuxScreenWait(h, &code, 0);
    guard.stop();
    EXPECT_FALSE(guardFired) << e.name;

    code = -1;
    const int flag = senseFlag(h, &code);
    if (e.sessionStays) {
        EXPECT_EQ(code, 0);
        EXPECT_EQ(flag, e.flag) << e.name;
    }
    TemuxScreenEnd(h, &code);
    TemuxScreenEnd(h, &code);  // more than once does no harm
    EXPECT_EQ(emulatorWindow(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Screen, ScreenEnding,
    ::testing::Values(
        Ending{"another program disconnects",
               [](const Machine&, QWidget*) { probe({QStringLiteral("disconnect:1"), QStringLiteral("close")}); },
               false, 0},
        Ending{"the daemon goes away",
               [](const Machine& m, QWidget*) { temuxtest::stopDaemon(m.dir(), SIGKILL); }, false, 0},
        Ending{"the user closes it untouched", [](const Machine&, QWidget* w) { w->close(); }, true, 0},
        Ending{"the user logs on and closes it",
               [](const Machine&, QWidget* w) {
                   typeLogon(w);
                   w->close();
               },
               true, 1},
        Ending{"the user logs on and closes it with Alt F4",
               [](const Machine&, QWidget* w) {
                   typeLogon(w);
                   QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier);
               },
               true, 1},
        Ending{"the user goes back with PF3 and closes it",
               [](const Machine&, QWidget* w) {
                   typeLogon(w);
                   QTest::keyClick(w, Qt::Key_F3);
                   w->close();
               },
               true, 0}),
    [](const auto& info) {
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return n;
    });

TEST(Screen, ShowsTheHostAndSendsWhatTheUserTypes)
{
    Machine m;
    int16_t h = -1;
    ASSERT_EQ(openSession(h), 0);
    ASSERT_EQ(connectSession(h), 0);
    int32_t code = -1;
    ASSERT_EQ(TemuxScreenStart(h, &code, "", 0), 0);
    QWidget* w = emulatorWindow();
    ASSERT_NE(w, nullptr);
    auto shows = [w](const char* text) {
        for (int i = 0; i < 1000 && !w->property("screenText").toByteArray().contains(text); ++i)
            QTest::qWait(10);
        return w->property("screenText").toByteArray().contains(text);
    };
    EXPECT_TRUE(shows("LOGON"));  // the host's logon screen
    EXPECT_FALSE(w->property("screenText").toByteArray().contains("JOB="));
    EXPECT_EQ(w->property("screenText").toByteArray().size(), 1920);

    QTest::keyClicks(w, QStringLiteral("LOGOFX"));
    QTest::keyClick(w, Qt::Key_Backspace);
    EXPECT_EQ(w->property("typed").toString(), QStringLiteral("LOGOF"));
    QTest::keyClick(w, Qt::Key_Escape);  // Clear takes the typed text with it
    EXPECT_EQ(w->property("typed").toString(), QString());
    // A typed password never shows.
    QTest::keyClicks(w, QString::fromStdString(logonLine()));
    const QString shown = w->property("typedShown").toString();
    EXPECT_FALSE(shown.contains(QLatin1String(HostPassword))) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QLatin1String("LOGON HOX,USER1   ,*"))) << shown.toStdString();
    QTest::keyClick(w, Qt::Key_Return);
    // The typed logon reached the host, and its job screen comes back to the window.
    EXPECT_NE(readScreen(h).find("JOB="), std::string::npos);
    EXPECT_TRUE(shows("JOB="));
    TemuxScreenEnd(h, &code);
    EXPECT_EQ(emulatorWindow(), nullptr);
    // Started again after its end: allowed.
    EXPECT_EQ(TemuxScreenStart(h, &code, "", 0), 0);
    TemuxScreenEnd(h, &code);
}

// The window on displays of several sizes (the offscreen platform's screen set by a file), in a
// program of its own for each.
TEST(Screen, OpensAtTwoThirdsOfTheDisplayWidthWithCellsInProportion)
{
    Machine m;
    int16_t h = -1;
    ASSERT_EQ(openSession(h), 0);
    ASSERT_EQ(connectSession(h), 0);
    struct Display { int width, height; bool heightLimits; };
    const Display displays[] = {{1920, 1080, false}, {1024, 768, false}, {3840, 800, true}};
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    std::vector<double> aspects;
    for (const Display& d : displays) {
        const std::string config = (m.dir() / "screen.json").string();
        QFile file(QString::fromStdString(config));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral(R"({"screens":[{"name":"s","x":0,"y":0,"width":%1,"height":%2}]})")
                       .arg(d.width).arg(d.height).toUtf8());
        file.close();
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.c_str());
        const int n = h;
        Probe probe({QStringLiteral("start:%1").arg(n), QStringLiteral("window"), QStringLiteral("end:%1").arg(n)}, true);
        const QString line = probe.line(QStringLiteral("window"));
        probe.finish();
        qputenv("QT_QPA_PLATFORM", platform);

        const QStringList v = line.split(u' ');
        ASSERT_EQ(v.size(), 11) << line.toStdString();
        const int width = v[3].toInt(), height = v[4].toInt();
        const int cellWidth = v[7].toInt(), cellHeight = v[8].toInt();
        const int x = v[9].toInt(), y = v[10].toInt();
        const std::string shown = line.toStdString();
        EXPECT_EQ(v[5].toInt(), d.width) << shown;
        EXPECT_EQ(v[6].toInt(), d.height) << shown;
        EXPECT_LE(width, d.width) << shown;
        EXPECT_LE(height, d.height) << shown;
        EXPECT_GE(width, 80 * cellWidth) << shown;
        EXPECT_GE(height, 25 * cellHeight) << shown;
        if (d.heightLimits)
            EXPECT_LT(width, d.width * 2 / 3 - 80) << shown;
        else  // two thirds, less what does not make a whole cell in each column
            EXPECT_GT(width, d.width * 2 / 3 - 80) << shown;
        EXPECT_LE(width, d.width * 2 / 3) << shown;
        EXPECT_LE(std::abs(x - (d.width - width) / 2), 3) << shown;  // in the middle (the frame aside)
        EXPECT_LE(std::abs(y - (d.height - height) / 2), 3) << shown;
        aspects.push_back(double(cellHeight) / cellWidth);
    }
    // The cells keep the font's proportions (within the rounding to whole pixels).
    for (double a : aspects)
        EXPECT_NEAR(a, aspects.front(), 0.15);
}

TEST(Screen, StartNeedsAConnectedSession)
{
    Machine m;
    int16_t h = -1;
    ASSERT_EQ(openSession(h), 0);
    int32_t code = -1;
    EXPECT_EQ(TemuxScreenStart(h, &code, "", 0), TEMUX_E_NOTCONNECTED);
    EXPECT_EQ(TemuxScreenStart(h + 1, &code, "", 0), TEMUX_E_HANDLE);
    EXPECT_EQ(emulatorWindow(), nullptr);
}

TEST(Screen, WaitWithoutAWindowEndsWhenAnotherProgramDisconnects)
{
    Machine m;
    int16_t h = -1;
    ASSERT_EQ(openSession(h), 0);
    ASSERT_EQ(connectSession(h), 0);
    Probe headless({QStringLiteral("start:1"), QStringLiteral("wait:1"), QStringLiteral("sense:1"), QStringLiteral("end:1")});
    ASSERT_EQ(headless.line(QStringLiteral("start")), QStringLiteral("start 0 0"));
    EXPECT_EQ(disconnect(h), 0);
    const QStringList lines = headless.finish();
    EXPECT_EQ(lines.value(1), QStringLiteral("wait 0 0"));
    EXPECT_EQ(lines.value(2), QStringLiteral("sense 0 0 0"));
}

TEST(Screen, ScreenOfAProgramThatEndedCanBeStartedAgain)
{
    Machine m;
    int16_t h = -1;
    ASSERT_EQ(openSession(h), 0);
    ASSERT_EQ(connectSession(h), 0);
    // The probe starts the screen and ends without taking it down.
    EXPECT_EQ(probe({QStringLiteral("start:1")}), QStringList{QStringLiteral("start 0 0")});
    int32_t code = -1;
    EXPECT_EQ(TemuxScreenStart(h, &code, "", 0), 0);
    TemuxScreenEnd(h, &code);
}

}  // namespace
