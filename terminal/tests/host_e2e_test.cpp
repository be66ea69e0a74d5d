// The terminal's start-up and host exchange against the real bridge, temux daemon and simulated
// host in an installed temporary machine; the screens are real widgets (offscreen) in this
// process. A tap in front of the library bridge lists every call the terminal makes.
#include "frame/screen_frame.h"
#include "installed_machine.h"
#include "session/files.h"
#include "simhost.h"
#include "startup/screens.h"
#include "startup/startup.h"
#include "tests/fake_bridge.h"
#include "tests/terminal_settings.h"

#include "forms/testing.h"

#include <gtest/gtest.h>

namespace term {
namespace {

using forms::test::FakeMessageBoxes;
using forms::test::FakeServices;

// Records each call in the FakeBridge's form, then lets the library bridge do it.
class Tap : public HostBridge {
public:
    // Being a fixture member, the tap is installed before SetUp runs, so the logon that Main sends
    // is recorded too.
    Tap() { setBridgeForTesting(this); }
    ~Tap() override { setBridgeForTesting(nullptr); }
    std::int32_t send(std::int32_t handle, std::int32_t* code, ::SendControl* control, std::int32_t arg1,
                      std::int32_t arg2, std::int16_t key, std::int16_t arg4, std::int32_t arg5, ::SendRecord* record,
                      std::int32_t* apiReturn) override
    {
        test::Call c;
        c.send = true;
        c.handle = handle;
        c.mode = control->ControlMode;
        c.wait = control->ControlWait;
        c.key = key;
        c.arg4 = arg4;
        c.length = record->SendLength;
        // The length is signed. Clamping it at 0 keeps a negative value from turning into a huge
        // std::size_t; -1, for instance, is recorded as empty data.
        c.data = win::fromAnsi(record->SendText, std::size_t(std::max<int>(0, record->SendLength)));
        const auto r = libraryBridge().send(handle, code, control, arg1, arg2, key, arg4, arg5, record, apiReturn);
        // The code is an output of the call, so it is read after the bridge returns, while the
        // request fields above were copied before it.
        codes.push_back(*code);
        calls.push_back(c);
        return r;
    }
    std::int32_t recv(std::int16_t handle, std::int32_t* code, ::SendControl* control, std::int16_t arg1,
                      std::int32_t arg2, void* a1, void* a2, std::int32_t arg5, ::ScreenRecord* record,
                      std::int32_t* apiReturn) override
    {
        test::Call c;
        c.handle = handle;
        c.mode = control->ControlMode;
        c.wait = control->ControlWait;
        // The screen that comes back is not recorded. Tests see its effect through the terminal's
        // current screen.
        const auto r = libraryBridge().recv(handle, code, control, arg1, arg2, a1, a2, arg5, record, apiReturn);
        codes.push_back(*code);
        calls.push_back(c);
        return r;
    }
    // Each call in brief, the data of the requests cut to their job code.
    QStringList briefs() const
    {
        QStringList out;
        for (const test::Call& c : calls) {
            QString b = c.brief();
            // The cut keeps the bracket and the three characters after it, so a request whose data
            // starts with I78 ends in [I78] whatever part data follows. Logon texts have another
            // arg4 and stay whole.
            if (c.send && c.arg4 == 6) b = b.left(b.indexOf(u'[') + 4) + u']';
            out << b;
        }
        return out;
    }
    std::vector<test::Call> calls;
    // Filled in step with calls, so an index names the same call in both until a test clears calls
    // alone.
    std::vector<int> codes;
};

// Holds the user and password that SetUp copies from the machine's options, so a change there must
// be repeated here.
const QString Logon = QStringLiteral("send 1/5 key 125 -1 [LOGON HOX,VELNOR01,PW4711]");
const QString Request = QStringLiteral("send 2/0 key 125 6 [I78]");
const QString Reply = QStringLiteral("read 1/1");

class HostExchange : public ::testing::Test {
protected:
    // Leaves the machine ready for Main: a connected handle in the settings, a blank run marker
    // and a hand-over for job I78 with one part, quantity 1. A failed ASSERT here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        installScreens();
        resetTerminal();
        unloadBridge();
        testsupport::BridgeClient client;
        std::int16_t handle = 0;
        ASSERT_EQ(client.open(handle), 0);
        ASSERT_EQ(client.connect(handle), 0);
        settings.user = m.options().hostUser;
        settings.password = m.options().hostPassword;
        settings.delay = QStringLiteral("1");
        settings.handle = handle;
        test::writeSettings(m.machine(), settings);
        // A blank marker means no terminal is running. With "1" in it the program ends at once, as
        // SecondTerminalEndsAtOnce shows.
        m.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        const auto& part = simhost::sampleParts().at(0);
        test::writeHandOver(m.machine(), QStringLiteral("I78"),
                            {test::catalogItem("1", QString::fromStdString(part.h1), QString::fromStdString(part.h2),
                                               QString::fromStdString(part.h3), "1")});
    }
    void TearDown() override
    {
        // There is no screen when the logon failed or the test ran the terminal as its own
        // process. The screen goes first, while the tap and the fakes it may call still exist.
        if (TerminalScreen* s = currentScreen()) s->unload();
        forms::test::flushDeletes();
        unloadBridge();
    }
    // May be called in the middle of a test; the next exchange then meets the new behaviour.
    void setSwitch(const char* name, const char* value) { simhost::setSwitch(m.path(), name, value); }
    // Starts the terminal; true when it shows its input screen.
    bool start()
    {
        try {
            Main();
        } catch (const ProgramEnded&) {
            return false;
        }
        return currentScreen() != nullptr;
    }
    // Presses F10 on the current screen; false when that ended the program. Recorded ends add up
    // over the test, so after one end every later call returns false as well.
    bool execute()
    {
        try {
            currentScreen()->dispatchFunctionKey(forms::keys::F10);
        } catch (const ProgramEnded&) {
            return false;
        }
        return services.ends.empty();
    }

    // Declared first and so destroyed last, after the tap has taken itself out of the bridge.
    testsupport::InstalledMachine m;
    test::TerminalSettings settings;
    FakeMessageBoxes boxes;
    FakeServices services;
    Tap tap;
    TerminalState& st = terminal();
};

TEST_F(HostExchange, LogonRightJobScreenAtOnceNoSendBeforeTheRequest)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(currentScreen()->name(), QStringLiteral("frmGAMEN5"));
    EXPECT_EQ(tap.briefs(), QStringList{Logon});
    EXPECT_EQ(tap.codes, std::vector<int>{0});
    EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray("1\r\n"));
    ASSERT_TRUE(execute());
    // The first transaction reads once before its request; later ones do not.
    EXPECT_EQ(tap.briefs(), (QStringList{Logon, QStringLiteral("read 0/0"), Request, Reply}));
    EXPECT_EQ(currentScreen()->name(), QStringLiteral("frmGAMEN6"));
    // F3 on the confirmation screen: PF3 and the blank marker.
    try {
        // Whether the end arrives as an exception does not matter here, because the recorded end
        // is checked below.
        currentScreen()->dispatchFunctionKey(forms::keys::F3);
    } catch (const ProgramEnded&) {
    }
    EXPECT_EQ(tap.briefs().last(), QStringLiteral("send 1/1 key 243 -1 []"));
    EXPECT_EQ(services.ends.size(), 1u);
    EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

TEST_F(HostExchange, LogonWrongShowsTheStageFBoxWithTheCode)
{
    // SetUp has already written the right password, so the settings must be written again before
    // Main reads them.
    settings.password = QStringLiteral("WRONG");
    test::writeSettings(m.machine(), settings);
    // One answer per failed logon: Retry leads to ESCQ and a second logon, Cancel to key 243 and
    // the end of the program.
    boxes.answer(forms::mb::Retry).answer(forms::mb::Cancel);
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes.boxes().size(), 2u);
    const int code = tap.codes.at(0);
    EXPECT_NE(code, 0);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("LOGON 出来ません ERROR＿CODE =") + win::hexCode(code));
    EXPECT_EQ(boxes.boxes()[0].style, 4117);
    const QString wrong = QStringLiteral("send 1/5 key 125 -1 [LOGON HOX,VELNOR01,WRONG]");
    EXPECT_EQ(tap.briefs(), (QStringList{wrong, QStringLiteral("send 1/10 key 109 -1 [ESCQ]"), wrong,
                                         QStringLiteral("send 1/1 key 243 -1 []")}));
    EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
    EXPECT_FALSE(m.fileExists(paths::Interface));  // consumed before the logon
}

TEST_F(HostExchange, JobScreenAtTheFourthRead)
{
    // The first three reads are held back: the 0/0 read and, after ESCQ, two of the 1/1 reads. The
    // third 1/1 read is the fourth in all and brings the job screen, so the request follows.
    setSwitch("holdjob", "3");
    ASSERT_TRUE(start());
    ASSERT_TRUE(execute());
    EXPECT_EQ(tap.briefs(), (QStringList{Logon, QStringLiteral("read 0/0"), QStringLiteral("send 1/10 key 96 -1 [ESCQ]"),
                                         QStringLiteral("read 1/1"), QStringLiteral("read 1/1"),
                                         QStringLiteral("read 1/1"), Request, Reply}));
    EXPECT_EQ(currentScreen()->name(), QStringLiteral("frmGAMEN6"));
}

TEST_F(HostExchange, NoJobScreenEverEndsInItsOwnBox)
{
    setSwitch("holdjob", "forever");
    ASSERT_TRUE(start());
    // Queued after start, since the logon itself succeeds and the box comes up during execute.
    boxes.answer(forms::mb::Cancel);
    EXPECT_FALSE(execute());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("ホストの業務画面が表示されません。"));
    EXPECT_EQ(boxes.boxes()[0].style, 4117);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("ファイルエラー"));
    const QStringList calls = tap.briefs();
    // The rounds of logging off and on again pass without a box; the user sees a single one after
    // the last round.
    EXPECT_EQ(calls.count(QStringLiteral("send 1/1 key 125 -1 [LOGOFF]")), MaxSilentRelogons + 1);
    EXPECT_FALSE(calls.contains(Request));
    EXPECT_EQ(calls.last(), QStringLiteral("send 1/1 key 243 -1 []"));
    EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

TEST_F(HostExchange, SecondTransactionSendsWithoutReadingAndRefusedRequestsLeaveTheScreen)
{
    setSwitch("refuse", "1");
    ASSERT_TRUE(start());
    ASSERT_TRUE(execute());
    TerminalScreen* s = currentScreen();
    ASSERT_EQ(s->name(), QStringLiteral("frmGAMEN5"));  // the host refused: a warning
    EXPECT_FALSE(s->lblWar()->caption().trimmed().isEmpty());
    EXPECT_TRUE(s->button(Role::Execute)->visible());

    // The bridge refuses the request twice: no read, the screen as it was.
    tap.calls.clear();
    setSwitch("failsend", "2");
    ASSERT_TRUE(execute());
    // The second attempt goes out as 1/1 instead of 2/0. With both refused there is no reply to
    // wait for, and the program keeps running.
    EXPECT_EQ(tap.briefs(), (QStringList{Request, QStringLiteral("send 1/1 key 125 6 [I78]")}));
    // Compares the pointers, so a newly loaded screen of the same name would fail.
    EXPECT_EQ(currentScreen(), s);
    EXPECT_TRUE(s->button(Role::Execute)->visible());

    // A reply that cannot be read is not taken for the host's answer: the outcome is unknown.
    tap.calls.clear();
    setSwitch("failread", "1");
    boxes.answer(forms::mb::OK);
    ASSERT_TRUE(execute());
    EXPECT_EQ(tap.briefs(), (QStringList{Request, Reply}));
    EXPECT_EQ(currentScreen(), s);
    EXPECT_TRUE(s->button(Role::Execute)->visible());
    EXPECT_EQ(boxes.boxes().back().text, NoReplyText);

    // The same request again is asked first; Yes goes through, again without a read first.
    tap.calls.clear();
    boxes.answer(forms::mb::Yes);
    ASSERT_TRUE(execute());
    EXPECT_EQ(boxes.boxes().back().text, ResendText);
    // An exact list: a 0/0 read before the request would show up here.
    EXPECT_EQ(tap.briefs(), (QStringList{Request, Reply}));
    EXPECT_EQ(currentScreen()->name(), QStringLiteral("frmGAMEN6"));
}

TEST_F(HostExchange, SecondTerminalEndsAtOnce)
{
    m.writeFile(session::RunMarkerFile, {QStringLiteral("1")});
    // Runs as a separate process, so neither the tap nor the fake boxes see it; the machine's own
    // records are checked instead.
    const auto r = m.run(QStringLiteral("QL6TERM"), {}, 20000);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(r.timedOut);
    EXPECT_TRUE(m.shownBoxes().empty());
    // The marker belongs to the terminal already running, so the second one must leave it set.
    EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray("1\r\n"));
    // The hand-over is left in place too, whereas a normal start consumes it before the logon.
    EXPECT_TRUE(m.fileExists(paths::Interface));
}

}  // namespace
}  // namespace term
