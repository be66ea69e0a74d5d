// QL6BEGIN as a real process against the real daemon and simulated host.
#include "session_test_util.h"

namespace session {
namespace {

using namespace test;

using testsupport::BridgeClient;
using testsupport::InstalledMachine;

InstalledMachine::Options noEmu()
{
    InstalledMachine::Options o;
    o.writeEmu = false;
    return o;
}

TEST(Ql6Begin, ClearsMarkersOpensStoresAndConnects)
{
    InstalledMachine m;
    m.useRecordingBridge();
    m.writeFile(RunMarker, {QStringLiteral("1")});
    m.writeFile(QStringLiteral("c:\\VELNOR\\work\\Oncheck.VBD"), {QStringLiteral("1")});

    const auto r = m.run(QStringLiteral("QL6BEGIN"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    expectNoBoxes(m);
    EXPECT_EQ(m.readFile(RunMarker), Blank);
    EXPECT_EQ(m.readFile(OnlineMarker), Blank);
    // One file, whatever spelling wrote it.
    EXPECT_EQ(m.machine().list(QStringLiteral("C:\\VELNOR\\WORK")), QStringList({"Oncheck.VBD", "duble.vbd"}));
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 1 \r\n"));
    const QStringList calls = m.bridgeCalls();
    ASSERT_EQ(callNames(calls), QStringList({"KC_OPEN", "KC_CONNECT 1"}));
    EXPECT_EQ(field(calls[1], "text"), "null");
    EXPECT_EQ(field(calls[1], "path"), "\"SIM\"");
    EXPECT_EQ(field(calls[1], "code"), "0");

    // The session outlives the program: another process finds it connected.
    BridgeClient bridge;
    EXPECT_EQ(bridge.disconnect(1), 0);
}

// The connection path as taken from C:\TEMUX\EMU.emd; the connect is made in every case.
struct EmuCase {
    const char* name;
    const char* storedAs;  // nullptr: no file
    QStringList lines;
    const char* path;      // as KC_CONNECT got it
};

void PrintTo(const EmuCase& c, std::ostream* os) { *os << c.name; }

class Ql6BeginEmu : public ::testing::TestWithParam<EmuCase> {};

TEST_P(Ql6BeginEmu, ConnectionPath)
{
    const EmuCase& c = GetParam();
    InstalledMachine m(noEmu());
    m.useRecordingBridge();
    if (c.storedAs)
        m.writeFile(QStringLiteral("C:\\TEMUX\\") + QString::fromLatin1(c.storedAs), c.lines);

    const auto r = m.run(QStringLiteral("QL6BEGIN"));
    EXPECT_EQ(r.exitCode, 0);
    expectNoBoxes(m);
    const QStringList connects = m.bridgeCalls(QStringLiteral("KC_CONNECT"));
    ASSERT_EQ(connects.size(), 1);
    EXPECT_EQ(field(connects[0], "path"), QStringLiteral("\"%1\"").arg(QString::fromLatin1(c.path)));
    EXPECT_EQ(field(connects[0], "code"), "0");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ql6BeginEmu,
    ::testing::Values(
        EmuCase{"Absent", nullptr, {}, ""},
        EmuCase{"OtherLetterCase", "emu.emd", {"ConnPathName=COM2"}, ""},
        EmuCase{"UpperCaseName", "EMU.EMD", {"ConnPathName=COM2"}, ""},
        EmuCase{"KeyAndSeparatorOnly", "EMU.emd", {"ConnPathName="}, ""},
        EmuCase{"SeparatorNotExamined", "EMU.emd", {"ConnPathName:SIM"}, "SIM"},
        EmuCase{"ValueCutAtComma", "EMU.emd", {"ConnPathName=SIM,COM2"}, "SIM"},
        EmuCase{"SecondItemOfALine", "EMU.emd", {"[TEMUX]", "Port=1,ConnPathName=SIM"}, "SIM"},
        EmuCase{"LeadingBlanks", "EMU.emd", {"   ConnPathName=SIM"}, "SIM"},
        EmuCase{"KeyCaseMatters", "EMU.emd", {"connpathname=COM2", "ConnPathName=SIM"}, "SIM"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Ql6Begin, RetriedConnectReleasesTheFailedSessionAndStoresTheNewHandle)
{
    // The host named by COM2 does not answer: every connect fails.
    InstalledMachine::Options o;
    o.connPath = QStringLiteral("COM2");
    InstalledMachine m(o);
    // Two sessions of other programs are open and connected: QL6BEGIN gets handle 3.
    BridgeClient other;
    int16_t h1 = 0, h2 = 0;
    ASSERT_EQ(other.open(h1), 0);
    ASSERT_EQ(other.connect(h1), 0);
    ASSERT_EQ(other.open(h2), 0);
    ASSERT_EQ(other.connect(h2), 0);
    ASSERT_EQ(h2, 2);
    m.useRecordingBridge();
    m.queueBoxAnswers({4, 2, 1});  // Retry, then Cancel, then OK

    const auto r = m.run(QStringLiteral("QL6BEGIN"));
    EXPECT_EQ(r.exitCode, 0);
    const auto boxes = m.shownBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("TEMUX CONNECT失敗 Error Code = 15"));
    EXPECT_EQ(boxes[0].style, 4133);
    EXPECT_EQ(boxes[0].title, QStringLiteral("TEMUX"));
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_EQ(boxes[2].text, QStringLiteral("インターフェイスは起動されませんでした"));
    EXPECT_EQ(boxes[2].style, 4144);
    for (const auto& b : boxes)
        EXPECT_FALSE(b.unanswered);

    // The disconnect of 3 fails, the search from handle 1 stops at the first success (another
    // program's session, as the search does), the close hands over the last handle tried; the new
    // open takes the lowest free handle and the handle file is rewritten with it. After Cancel
    // nothing is disconnected or closed.
    const QStringList calls = m.bridgeCalls();
    EXPECT_EQ(callNames(calls), QStringList({"KC_OPEN", "KC_CONNECT 3", "KC_DISCONNECT 3", "KC_DISCONNECT 1",
                                             "KC_CLOSE 1", "KC_OPEN", "KC_CONNECT 1"}))
        << calls.join(u'\n').toStdString();
    EXPECT_EQ(field(calls.value(0), "handle"), "3");
    EXPECT_EQ(field(calls.value(3), "code"), "0");
    EXPECT_EQ(field(calls.value(5), "handle"), "1");
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 1 \r\n"));
    // The cancelled session stays open, the other program's second session connected.
    EXPECT_EQ(other.disconnect(2), 0);
    EXPECT_NE(other.disconnect(1), 0);
    EXPECT_EQ(other.close(), 0);
}

TEST(Ql6Begin, FailedOpenRetriesAndCancelStoresNothing)
{
    InstalledMachine m;
    m.writeFile(HandleFile, {QStringLiteral(" 7 ")});
    // Every handle of the emulator is taken: the open fails.
    BridgeClient other;
    for (int i = 0; i < 8; ++i) {
        int16_t h = 0;
        ASSERT_EQ(other.open(h), 0);
    }
    m.useRecordingBridge();
    m.queueBoxAnswers({4, 2, 1});

    const auto r = m.run(QStringLiteral("QL6BEGIN"));
    EXPECT_EQ(r.exitCode, 0);
    const auto boxes = m.shownBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("TEMUX OPEN失敗 Error Code = 1B"));
    EXPECT_EQ(boxes[0].style, 4133);
    EXPECT_EQ(boxes[1].text, boxes[0].text);
    EXPECT_EQ(boxes[2].text, QStringLiteral("インターフェイスは起動されませんでした"));
    EXPECT_EQ(boxes[2].style, 4144);
    EXPECT_EQ(callNames(m.bridgeCalls()), QStringList({"KC_OPEN", "KC_OPEN"}));
    EXPECT_EQ(m.readFile(HandleFile), QByteArray(" 7 \r\n"));
    EXPECT_EQ(other.close(), 0);
}

// Steps without handling of their own end with a clear box, never a crash.
struct FailureCase {
    const char* name;
    std::function<void(InstalledMachine&)> arrange;
    const char* mentions;  // in the box's text
    bool storesHandle;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class Ql6BeginFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(Ql6BeginFailure, EndsWithABox)
{
    const FailureCase& c = GetParam();
    InstalledMachine m;
    c.arrange(m);
    m.queueBoxAnswers({1});

    const auto r = m.run(QStringLiteral("QL6BEGIN"));
    expectFailureBox(m, r, c.mentions, QStringLiteral("インターフェイスは起動されませんでした"));
    EXPECT_EQ(m.fileExists(HandleFile), c.storesHandle);
    BridgeClient other;
    other.close();  // the opened session, if any
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Ql6BeginFailure,
    ::testing::Values(
        FailureCase{"NoBridge",
                    [](InstalledMachine& m) { std::filesystem::remove(m.machine().linuxPath("C:\\VELNOR\\APLI\\TXBRIDGE.dll")); },
                    "TXBRIDGE.dll", false},
        FailureCase{"BridgeNotALibrary",
                    [](InstalledMachine& m) { m.writeBytes("C:\\VELNOR\\APLI\\TXBRIDGE.dll", "MZ not a library"); },
                    "TXBRIDGE.dll", false},
        FailureCase{"EmuWithoutKey",
                    [](InstalledMachine& m) { m.writeFile("C:\\TEMUX\\EMU.emd", {"[TEMUX]", "Port=COM2"}); },
                    "ConnPathName", true},
        FailureCase{"EmuEmpty", [](InstalledMachine& m) { m.writeBytes("C:\\TEMUX\\EMU.emd", ""); }, "ConnPathName",
                    true},
        FailureCase{"KeyWithoutSeparator",
                    [](InstalledMachine& m) { m.writeFile("C:\\TEMUX\\EMU.emd", {"ConnPathName"}); },
                    "ConnPathName", true},
        FailureCase{"MarkerNotWritable",
                    [](InstalledMachine& m) {
                        std::filesystem::remove_all(m.machine().linuxPath("C:\\VELNOR\\WORK"));
                        m.writeBytes("C:\\VELNOR\\WORK", "a file where the folder should be");
                    },
                    "duble.vbd", false},
        FailureCase{"HandleNotWritable",
                    [](InstalledMachine& m) {
                        std::filesystem::remove_all(m.machine().linuxPath("C:\\VELNOR\\QL6DATA"));
                    },
                    "TXHNDL.VBD", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace session
