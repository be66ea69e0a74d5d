// QL6LIVE as a real process against the real daemon and simulated host. The emulator screen runs
// in QL6LIVE's process; the tests end it as another program does: by disconnecting the session.
#include "session_test_util.h"

#include <QProcess>

#include <csignal>

namespace session {
namespace {

using namespace test;

using testsupport::BridgeClient;
using testsupport::InstalledMachine;

// A machine whose session 1 is open and connected, as QL6BEGIN leaves it.
struct LiveMachine {
    // The session must exist before QL6LIVE starts, because the handle file holds 1 and KC_ESTART
    // is made with that number. Recording is switched on last: the tests compare the whole list of
    // calls, and it has to begin with QL6LIVE's own KC_ESTART.
    LiveMachine()
    {
        openConnected(other);
        m.writeFile(HandleFile, {QStringLiteral(" 1 ")});
        m.useRecordingBridge();
    }
    // Waits until the emulator screen runs (a successful KC_ESTART was recorded).
    bool screenStarted()
    {
        // Looks through the recorded KC_ESTART calls again and again until one has code 0. A
        // failed start does not count, so a test that injects a failure waits here for the retried
        // start.
        return m.waitFor([&] {
            for (const QString& c : m.bridgeCalls(QStringLiteral("KC_ESTART")))
                if (field(c, "code") == "0")
                    return true;
            return false;
        });
    }
    // Another program takes the session away: the emulator screen's wait returns, QL6LIVE ends.
    testsupport::ProcessResult endSession(QProcess* live)
    {
        // The disconnect has to come before finish, since QL6LIVE sits in KC_EWAIT until its
        // session goes away. EXPECT is used because ASSERT cannot stand in a function that returns
        // a value.
        EXPECT_EQ(other.disconnect(1), 0);
        return m.finish(live);
    }
    // Declared before the client, so the machine is built first and destroyed last: the client
    // never outlives it.
    InstalledMachine m;
    BridgeClient other;
};

TEST(Ql6Live, MarkerSetWhileTheScreenRunsAndClearedAtTheEnd)
{
    LiveMachine lm;
    auto& m = lm.m;
    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(lm.screenStarted()) << m.bridgeCalls().join(u'\n').toStdString();
    // Safe to read at this point without waiting again: the marker is written before KC_ESTART is
    // called, and a successful KC_ESTART has just been seen.
    EXPECT_EQ(m.readFile(OnlineMarker), Set);
    // Absent before: written in the spelling of the load.
    EXPECT_EQ(m.machine().list(QStringLiteral("C:\\VELNOR\\WORK")), QStringList({"Oncheck.VBD"}));

    // Another program takes the session away: the wait returns; the sense flag is 0, no PF3.
    const auto r = lm.endSession(live);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectNoBoxes(m);
    const QStringList calls = m.bridgeCalls();
    // The complete list also shows what is absent: no KC_SEND after the sense, and no
    // KC_DISCONNECT or KC_CLOSE, as the session does not belong to QL6LIVE.
    EXPECT_EQ(callNames(calls), QStringList({"KC_ESTART 1", "KC_EWAIT 1", "KC_SENSE 1", "KC_EEND 1"}))
        << calls.join(u'\n').toStdString();
    EXPECT_EQ(field(calls.value(0), "text"), "\"\"");
    EXPECT_EQ(field(calls.value(0), "option"), "0");
    EXPECT_EQ(field(calls.value(1), "option"), "0");
    EXPECT_EQ(field(calls.value(2), "flag"), "0");
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

TEST(Ql6Live, EndedFromOutsideClearsTheMarker)
{
    LiveMachine lm;
    auto& m = lm.m;
    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(lm.screenStarted());
    EXPECT_EQ(m.readFile(OnlineMarker), Set);
    live->terminate();  // SIGTERM, as at a log-off
    const auto r = m.finish(live, 10000);
    EXPECT_FALSE(r.timedOut);
    // SIGTERM is 15, so the code is 143. The signal's default action would end the process without
    // clearing the marker, so the program has to catch it and finish in order.
    EXPECT_EQ(r.exitCode, 128 + SIGTERM);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
    // The session stays for the terminal and QL6STOP.
    EXPECT_EQ(lm.other.disconnect(1), 0);
}

// The marker as found at the start: written "1" when it reads as clear, left alone otherwise;
// cleared at the end in every case.
struct MarkerCase {
    const char* name;
    // The raw bytes of the file, line end included, so that an empty file and a blank line are
    // separate cases.
    QByteArray before;
    // Whether the load replaces the file; the end of the program blanks it either way.
    bool written;
};

// GoogleTest finds this by argument type and prints the case's name in a failure message instead
// of the struct's bytes.
void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }

class Ql6LiveMarker : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(Ql6LiveMarker, AtLoadAndAtTheEnd)
{
    const MarkerCase& c = GetParam();
    LiveMachine lm;
    auto& m = lm.m;
    // Created in capitals on purpose. The folder listing at the end must still show ONCHECK.VBD
    // alone: a rewrite keeps the spelling it finds and adds no second file beside it.
    m.writeBytes(QStringLiteral("c:\\VELNOR\\work\\ONCHECK.VBD"), c.before);
    const auto file = m.machine().linuxPath(OnlineMarker);
    // Content alone cannot tell a rewrite from no write when the file already holds "1". A rewrite
    // puts a new file in place, so the inode number changes; it must be read before QL6LIVE
    // starts.
    const ino_t before = inode(file);

    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(lm.screenStarted());
    if (c.written) {
        EXPECT_EQ(m.readFile(OnlineMarker), Set);
        EXPECT_NE(inode(file), before);
    } else {
        EXPECT_EQ(m.readFile(OnlineMarker), c.before);
        EXPECT_EQ(inode(file), before) << "the marker was rewritten";
    }
    const auto r = lm.endSession(live);
    EXPECT_EQ(r.exitCode, 0);
    expectNoBoxes(m);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
    EXPECT_EQ(m.machine().list(QStringLiteral("C:\\VELNOR\\WORK")), QStringList({"ONCHECK.VBD"}));
}

// Blank and empty read as clear. Any other text here counts as set, even "0": that file stays as
// it is during the run and is blanked at the end.
INSTANTIATE_TEST_SUITE_P(Cases, Ql6LiveMarker,
                         ::testing::Values(MarkerCase{"Blank", " \r\n", true},
                                           MarkerCase{"EmptyFile", "", true},
                                           MarkerCase{"LeftAtOne", "1\r\n", false},
                                           MarkerCase{"OtherText", "0\r\n", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// PF3 goes to the host only when the sense succeeds with the flag at 1.
struct SenseCase {
    const char* name;
    int injectedCode;  // -1: the emulator's own answer
    bool pf3;
};

void PrintTo(const SenseCase& c, std::ostream* os) { *os << c.name; }

class Ql6LiveSense : public ::testing::TestWithParam<SenseCase> {};

TEST_P(Ql6LiveSense, Pf3OnlyWhenAsked)
{
    const SenseCase& c = GetParam();
    LiveMachine lm;
    auto& m = lm.m;
    // Zero is injected too: it makes KC_SENSE succeed with the flag at 1, which is the FlagOne
    // case. Only -1 leaves the call alone.
    if (c.injectedCode >= 0)
        m.injectBridgeFailure(QStringLiteral("KC_SENSE"), c.injectedCode, 1);  // answers with the flag at 1
    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(lm.screenStarted());
    const auto r = lm.endSession(live);
    EXPECT_EQ(r.exitCode, 0);
    const QStringList sends = m.bridgeCalls(QStringLiteral("KC_SEND"));
    if (c.pf3) {
        // ASSERT, because the lines below index the first entry, which an empty list does not
        // have.
        ASSERT_EQ(sends.size(), 1);
        EXPECT_EQ(field(sends[0], "control"), "1,0,10");
        EXPECT_EQ(field(sends[0], "args"), "0,1");
        EXPECT_EQ(field(sends[0], "key"), "243");
        EXPECT_EQ(field(sends[0], "field"), "-1");
        EXPECT_EQ(field(sends[0], "arg5"), "0");
        EXPECT_EQ(field(sends[0], "len"), "0");
    } else {
        EXPECT_TRUE(sends.isEmpty()) << sends.join(u'\n').toStdString();
    }
    // The screen is ended last on every path, also after a failed sense or a sent PF3.
    EXPECT_EQ(callNames(m.bridgeCalls()).last(), "KC_EEND 1");
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

// SenseFails delivers the flag at 1 together with code 0x11, so a program that looked at the flag
// without the code would send PF3 and fail here.
INSTANTIATE_TEST_SUITE_P(Cases, Ql6LiveSense,
                         ::testing::Values(SenseCase{"FlagZero", -1, false}, SenseCase{"SenseFails", 0x11, false},
                                           SenseCase{"FlagOne", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Ql6Live, CancelInTheStartFailureBoxCallsNothingMore)
{
    InstalledMachine m;
    BridgeClient other;  // the daemon runs with session 1 only
    int16_t h = 0;
    ASSERT_EQ(other.open(h), 0);
    m.writeFile(HandleFile, {QStringLiteral(" 5 ")});  // no such session
    m.useRecordingBridge();
    m.queueBoxAnswers({4, 2, 1});  // Retry, Cancel, OK

    const auto r = m.run(QStringLiteral("QL6LIVE"));
    EXPECT_EQ(r.exitCode, 0);
    const auto boxes = m.shownBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("画面ＯＰＥＮ失敗 ERROR-CODE = 11"));
    EXPECT_EQ(boxes[0].style, 4133);
    EXPECT_EQ(boxes[0].title, QStringLiteral("TEMUX"));
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_EQ(boxes[2].text, QStringLiteral("エミュレータは起動されませんでした"));
    EXPECT_EQ(boxes[2].style, 4144);
    // One start for the first try and one for Retry. After Cancel there is no KC_EWAIT, KC_SENSE
    // or KC_EEND, since no screen was started.
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_ESTART 5", "KC_ESTART 5"}));
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

TEST(Ql6Live, RetryAfterAFailedStartGoesOn)
{
    LiveMachine lm;
    auto& m = lm.m;
    m.injectBridgeFailure(QStringLiteral("KC_ESTART"), 0x18, 1);
    m.queueBoxAnswers({4});
    QProcess* live = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(lm.screenStarted());
    const auto r = lm.endSession(live);
    EXPECT_EQ(r.exitCode, 0);
    const auto boxes = m.shownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    // The box shows the code in hexadecimal: the injected 0x18 is 24 in decimal and appears as 18.
    EXPECT_EQ(boxes[0].text, QStringLiteral("画面ＯＰＥＮ失敗 ERROR-CODE = 18"));
    // Retry repeats only KC_ESTART, with the same handle, and then the normal course follows. The
    // session is neither closed nor opened again in between.
    EXPECT_EQ(callNames(m.bridgeCalls()),
              QStringList({"KC_ESTART 1", "KC_ESTART 1", "KC_EWAIT 1", "KC_SENSE 1", "KC_EEND 1"}));
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

TEST(Ql6Live, SecondCopyHandsOverAndEnds)
{
    LiveMachine lm;
    auto& m = lm.m;
    QProcess* first = m.start(QStringLiteral("QL6LIVE"));
    ASSERT_TRUE(lm.screenStarted());
    const auto file = m.machine().linuxPath(OnlineMarker);
    // Taken while the first copy runs, so that a rewrite by the second copy with the same "1"
    // would still be noticed.
    const ino_t marker = inode(file);

    // run waits for the end of the process, so the second copy has to finish by itself while the
    // first still shows its screen.
    const auto second = m.run(QStringLiteral("QL6LIVE"), {}, 20000);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    expectNoBoxes(m);
    // The second copy touched neither the marker nor the session.
    EXPECT_EQ(inode(file), marker);
    EXPECT_EQ(m.readFile(OnlineMarker), Set);
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_ESTART 1"}));
    EXPECT_EQ(first->state(), QProcess::Running);

    const auto r = lm.endSession(first);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

// Steps without handling of their own: a clear box, the marker cleared, no crash.
struct LiveFailure {
    const char* name;
    std::function<void(InstalledMachine&)> arrange;
    const char* mentions;
};

void PrintTo(const LiveFailure& c, std::ostream* os) { *os << c.name; }

class Ql6LiveFailure : public ::testing::TestWithParam<LiveFailure> {};

TEST_P(Ql6LiveFailure, BoxAndMarkerCleared)
{
    const LiveFailure& c = GetParam();
    InstalledMachine m;
    // Written before arrange runs, because two of the cases remove or empty this very file.
    m.writeFile(HandleFile, {QStringLiteral(" 1 ")});
    c.arrange(m);
    m.queueBoxAnswers({1});

    const auto r = m.run(QStringLiteral("QL6LIVE"));
    expectFailureBox(m, r, c.mentions, QStringLiteral("エミュレータは起動されませんでした"));
    // No marker was put there beforehand, so the blank one comes from QL6LIVE itself, even though
    // it failed.
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ql6LiveFailure,
    ::testing::Values(
        LiveFailure{"NoHandleFile",
                    [](InstalledMachine& m) { std::filesystem::remove(m.machine().linuxPath(HandleFile)); },
                    "TXHNDL.VBD"},
        LiveFailure{"EmptyHandleFile", [](InstalledMachine& m) { m.writeBytes(HandleFile, ""); }, "TXHNDL.VBD"},
        LiveFailure{"NoBridge",
                    [](InstalledMachine& m) {
                        std::filesystem::remove(m.machine().linuxPath("C:\\VELNOR\\APLI\\TXBRIDGE.dll"));
                    },
                    "TXBRIDGE.dll"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ql6Live, MarkerThatCannotBeWrittenEndsWithABox)
{
    InstalledMachine m;
    m.writeFile(HandleFile, {QStringLiteral(" 1 ")});
    // With a plain file in the folder's place the marker cannot be created under any account,
    // whereas removed write permission would not stop root.
    std::filesystem::remove_all(m.machine().linuxPath(QStringLiteral("C:\\VELNOR\\WORK")));
    m.writeBytes(QStringLiteral("C:\\VELNOR\\WORK"), "a file where the folder should be");
    m.useRecordingBridge();
    m.queueBoxAnswers({1});
    const auto r = m.run(QStringLiteral("QL6LIVE"));
    expectFailureBox(m, r, "Oncheck.VBD", QStringLiteral("エミュレータは起動されませんでした"));
    // The marker comes before the first bridge call, so a failure there leaves the session
    // untouched.
    EXPECT_TRUE(m.bridgeCalls().isEmpty());
}

}  // namespace
}  // namespace session
