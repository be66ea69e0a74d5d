// QL6STOP as a real process against the real daemon and simulated host.
#include "session_test_util.h"

namespace session {
namespace {

using namespace test;

using testsupport::BridgeClient;
using testsupport::InstalledMachine;

// Three sessions are open, only handle 2 is connected; the handle file says 3.
void threeSessionsSecondConnected(InstalledMachine& m, BridgeClient& other)
{
    // The tests name sessions by number, so each handle is checked against the order of opening. A
    // different numbering would make the call lists below meaningless.
    for (int i = 1; i <= 3; ++i) {
        int16_t h = 0;
        ASSERT_EQ(other.open(h), 0);
        ASSERT_EQ(h, i);
    }
    ASSERT_EQ(other.connect(2), 0);
    // Handle 3 is open but not connected, so the disconnect of the stored handle fails and the
    // search has to begin.
    m.writeFile(HandleFile, {QStringLiteral(" 3 ")});
}

// Cleared means a line with one blank, not a deleted file. This holds as well for tests that never
// wrote the markers themselves.
void expectMarkersCleared(const InstalledMachine& m)
{
    EXPECT_EQ(m.readFile(RunMarker), Blank);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
}

TEST(Ql6Stop, DisconnectsClosesAndClearsTheMarkers)
{
    InstalledMachine m;
    BridgeClient other;
    openConnected(other);
    m.writeFile(HandleFile, {QStringLiteral(" 1 ")});
    m.writeFile(RunMarker, {QStringLiteral("1")});
    // Written under another letter case than OnlineMarker; the folder list below shows that
    // clearing reused this file instead of adding a second one.
    m.writeFile(QStringLiteral("c:\\VELNOR\\work\\Oncheck.VBD"), {QStringLiteral("1")});
    m.useRecordingBridge();

    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_DISCONNECT 1", "KC_CLOSE 1"}));
    EXPECT_EQ(field(m.bridgeCalls().value(0), "options"), "1,5");
    expectMarkersCleared(m);
    EXPECT_EQ(m.machine().list(QStringLiteral("C:\\VELNOR\\WORK")), QStringList({"Oncheck.VBD", "duble.vbd"}));
    // Stopping leaves the handle file as it was, although the session it names is gone.
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 1 \r\n"));
    expectNoSession(other);
}

TEST(Ql6Stop, SearchesTheHandlesFromOneUp)
{
    InstalledMachine m;
    BridgeClient other;
    threeSessionsSecondConnected(m, other);
    m.useRecordingBridge();

    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 0);
    const QStringList calls = m.bridgeCalls();
    // 3 is not connected, neither is 1; 2 is. The close then takes every open session away.
    EXPECT_EQ(callNames(calls), QStringList({"KC_DISCONNECT 3", "KC_DISCONNECT 1", "KC_DISCONNECT 2", "KC_CLOSE 2"}))
        << calls.join(u'\n').toStdString();
    // The search stops at the first disconnect that succeeds, and the close is given that handle,
    // 2, rather than the stored 3. The handle found is not written back: the file still says 3.
    EXPECT_NE(field(calls.value(0), "code"), "0");
    EXPECT_NE(field(calls.value(1), "code"), "0");
    EXPECT_EQ(field(calls.value(2), "code"), "0");
    EXPECT_EQ(field(calls.value(3), "code"), "0");
    expectMarkersCleared(m);
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 3 \r\n"));
    expectNoSession(other);
}

TEST(Ql6Stop, FailedCloseAfterTheSearchIsRepeatedFromOneUp)
{
    InstalledMachine m;
    BridgeClient other;
    threeSessionsSecondConnected(m, other);
    m.useRecordingBridge();
    // Two failures use up the close of 2 and the first close of the repeat, handle 1. The next
    // one, handle 2, reaches the real bridge and succeeds, which ends the repeat.
    m.injectBridgeFailure(QStringLiteral("KC_CLOSE"), 0x1B, 2);

    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(callNames(m.bridgeCalls()),
              QStringList({"KC_DISCONNECT 3", "KC_DISCONNECT 1", "KC_DISCONNECT 2", "KC_CLOSE 2", "KC_CLOSE 1",
                           "KC_CLOSE 2"}));
    expectMarkersCleared(m);
    expectNoSession(other);
}

TEST(Ql6Stop, FailedCloseWithoutASearchIsNotRepeated)
{
    InstalledMachine m;
    BridgeClient other;
    int16_t h1 = 0, h2 = 0;
    ASSERT_EQ(other.open(h1), 0);
    ASSERT_EQ(other.open(h2), 0);
    ASSERT_EQ(other.connect(h2), 0);
    m.writeFile(HandleFile, {QStringLiteral(" 2 ")});
    m.useRecordingBridge();
    // Five failures are more than QL6STOP uses: a repeat of the close would fail as well and show
    // up as extra calls. The stored handle 2 is connected, so its disconnect succeeds and no
    // search takes place.
    m.injectBridgeFailure(QStringLiteral("KC_CLOSE"), 0x1B, 5);

    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_DISCONNECT 2", "KC_CLOSE 2"}));
    expectMarkersCleared(m);
    // The client's close succeeds, so the sessions were still open after QL6STOP, which
    // nevertheless ended with status 0.
    EXPECT_EQ(other.close(), 0);
}

// A handle of 0 or below: the first disconnect fails, nothing is searched, one close.
class Ql6StopNoSearch : public ::testing::TestWithParam<const char*> {};

TEST_P(Ql6StopNoSearch, OneDisconnectOneClose)
{
    InstalledMachine m;
    BridgeClient other;
    // Session 1 is there to be found: a search from 1 up would disconnect it and add a
    // KC_DISCONNECT 1 to the record.
    openConnected(other);
    m.writeFile(HandleFile, {QString::fromLatin1(GetParam())});
    m.useRecordingBridge();

    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 0);
    // callNames gives the handle without blanks, so " 0 " has to be compared as "0" and "-2 " as
    // "-2".
    const QString stored = QString::fromLatin1(GetParam()).trimmed();
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_DISCONNECT " + stored, "KC_CLOSE " + stored}));
    expectMarkersCleared(m);
    // The connected session was not found.
    EXPECT_EQ(other.disconnect(1), 0);
    EXPECT_EQ(other.close(), 0);
}

INSTANTIATE_TEST_SUITE_P(Handles, Ql6StopNoSearch, ::testing::Values(" 0 ", "-2 "),
                         [](const auto& info) { return std::string(info.index == 0 ? "Zero" : "Negative"); });

// Steps without handling of their own: nothing is shown, the markers are still cleared, and the
// exit status tells that something failed.
struct StopFailure {
    const char* name;
    std::function<void(InstalledMachine&)> arrange;
    const char* calls;  // the recorded calls, joined by "|"
};

void PrintTo(const StopFailure& c, std::ostream* os) { *os << c.name; }

class Ql6StopFailure : public ::testing::TestWithParam<StopFailure> {};

TEST_P(Ql6StopFailure, SilentAndMarkersCleared)
{
    const StopFailure& c = GetParam();
    InstalledMachine m;
    // Both markers start as set, so that a blank one at the end can only come from QL6STOP.
    m.writeFile(RunMarker, {QStringLiteral("1")});
    m.writeFile(OnlineMarker, {QStringLiteral("1")});
    m.useRecordingBridge();
    // arrange runs after the recording is set up, so NoBridge takes the library away last and
    // nothing puts it back.
    c.arrange(m);

    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
    expectMarkersCleared(m);
    // A handle that cannot be read does not stop the program: it goes on with 0, makes one
    // disconnect and one close, and reports the failure through its status. The stored 40000 is
    // treated this way too; it exceeds 32767, the largest value of the int16_t handles used here.
    EXPECT_EQ(callNames(m.bridgeCalls()).join(u'|'), QString::fromLatin1(c.calls));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ql6StopFailure,
    ::testing::Values(
        StopFailure{"NoHandleFile", [](InstalledMachine&) {}, "KC_DISCONNECT 0|KC_CLOSE 0"},
        StopFailure{"EmptyHandleFile", [](InstalledMachine& m) { m.writeBytes(HandleFile, ""); },
                    "KC_DISCONNECT 0|KC_CLOSE 0"},
        StopFailure{"HandleOutOfRange", [](InstalledMachine& m) { m.writeFile(HandleFile, {" 40000 "}); },
                    "KC_DISCONNECT 0|KC_CLOSE 0"},
        StopFailure{"NoBridge",
                    [](InstalledMachine& m) {
                        // A valid handle, so that the missing library is the only failure.
                        m.writeFile(HandleFile, {" 1 "});
                        std::filesystem::remove(m.machine().linuxPath("C:\\VELNOR\\APLI\\TXBRIDGE.dll"));
                    },
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ql6Stop, HandleFileWithoutANumberReadsAsZero)
{
    InstalledMachine m;
    m.writeFile(HandleFile, {QStringLiteral("abc")});
    m.useRecordingBridge();
    const auto r = m.run(QStringLiteral("QL6STOP"));
    // Text without a number counts as 0 and not as a failure. The calls are the same as for a
    // missing handle file, but there the status is 1.
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_DISCONNECT 0", "KC_CLOSE 0"}));
    expectMarkersCleared(m);
}

TEST(Ql6Stop, MarkerThatCannotBeWrittenIsSilent)
{
    InstalledMachine m;
    m.writeFile(HandleFile, {QStringLiteral(" 1 ")});
    // Both markers live in this folder, so neither can be written once a plain file has its name.
    // QL6LIVE shows a box in this situation; here the status alone tells of it.
    std::filesystem::remove_all(m.machine().linuxPath(QStringLiteral("C:\\VELNOR\\WORK")));
    m.writeBytes(QStringLiteral("C:\\VELNOR\\WORK"), "a file where the folder should be");
    const auto r = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.isEmpty());
}

}  // namespace
}  // namespace session
