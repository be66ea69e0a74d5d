// QL6LIVE's form run inside the test process, so that the test can act as the user on the
// emulator screen (which lives in the caller's process): keys typed on it, then the screen closed.
// The real bridge copy, daemon and simulated host answer; the sense flag is the emulator's own.
#include "session_test_util.h"
#include "forms/application.h"
#include "forms/testing.h"
#include "frmonline.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace session {
namespace {

using namespace test;

using testsupport::BridgeClient;
using testsupport::InstalledMachine;

QWidget* emulatorScreen()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "temux::EmulatorWindow")
            return w;
    return nullptr;
}

struct UserCase {
    const char* name;
    bool pressesEnter;  // works on the host before closing the screen
    bool pf3;           // QL6LIVE brings the host back to its menu
};
void PrintTo(const UserCase& c, std::ostream* os) { *os << c.name; }

class Ql6LiveUser : public ::testing::TestWithParam<UserCase> {};

TEST_P(Ql6LiveUser, ClosesTheEmulatorScreen)
{
    const UserCase& c = GetParam();
    InstalledMachine m;
    BridgeClient other;
    int16_t h = 0;
    ASSERT_EQ(other.open(h), 0);
    ASSERT_EQ(other.connect(h), 0);
    ASSERT_EQ(other.logOn(h, m.options().hostUser, m.options().hostPassword), 0);
    ASSERT_TRUE(other.screen(h).contains(QStringLiteral("JOB=")));
    m.writeFile(HandleFile, {QStringLiteral(" 1 ")});
    m.useRecordingBridge();

    forms::test::FakeMessageBoxes boxes;
    forms::test::FakeServices services;
    forms::setExeName(QStringLiteral("QL6LIVE"));

    // The user: once the emulator screen shows, optionally Enter on the job screen, then close it.
    bool acted = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QWidget* screen = emulatorScreen();
        if (!screen || acted)
            return;
        acted = true;
        if (c.pressesEnter) {
            QTest::keyClick(screen, Qt::Key_Return);
            QTest::qWait(300);
        }
        screen->close();
    });
    user.start(50);

    QPointer<live::FrmOnline> form = new live::FrmOnline;
    form->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form || !form->loaded(); }, 20000));
    user.stop();
    forms::test::flushDeletes();

    EXPECT_TRUE(acted);
    EXPECT_TRUE(boxes.boxes().empty());
    const QStringList calls = m.bridgeCalls();
    QStringList expected{"KC_ESTART 1", "KC_EWAIT 1", "KC_SENSE 1"};
    if (c.pf3)
        expected << "KC_SEND 1";
    expected << "KC_EEND 1";
    EXPECT_EQ(callNames(calls), expected) << calls.join(u'\n').toStdString();
    EXPECT_EQ(field(calls.value(2), "flag"), c.pf3 ? "1" : "0");
    if (c.pf3) {
        EXPECT_EQ(field(calls.value(3), "key"), "243");
        EXPECT_EQ(field(calls.value(3), "code"), "0");
        // PF3 took the host back to its business menu.
        EXPECT_FALSE(other.screen(1).contains(QStringLiteral("JOB=")));
    }
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
    // The session is still there for the terminal.
    EXPECT_EQ(other.disconnect(1), 0);
    EXPECT_EQ(other.close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, Ql6LiveUser,
                         ::testing::Values(UserCase{"ClosesAtOnce", false, false},
                                           UserCase{"LeavesTheHostInAJob", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace session
