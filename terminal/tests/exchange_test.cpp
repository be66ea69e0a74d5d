// The job-screen wait and the transaction exchange, call by call, with a recording bridge.
#include "host/exchange.h"
#include "session/files.h"
#include "temp_machine.h"
#include "tests/fake_bridge.h"

#include "forms/testing.h"

#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>

#include <deque>

namespace term {
namespace {

using forms::test::FakeMessageBoxes;
using forms::test::FakeServices;

// The tests script completion codes and host screens on a FakeBridge, run the exchange functions
// against it and compare the recorded calls, in order, as one-line texts. A send reads "send
// mode/wait key k a [data]" and a read "read mode/wait", so 1/10 carries the fixture's WaitValue
// of 10. RunMarker in the shared terminal state decides the path: "2" makes a transaction wait for
// the job screen first, "3" lets it send at once. Each test therefore has to set marker, codes and
// screens before its first call.
const QString Logon = QStringLiteral("send 1/10 key 125 -1 [LOGON HOX,DEALER01,PASS1234]");
// A re-logon is four sends in this order: Clear, LOGOFF, Clear, logon. The escape character of the
// Clear data shows as the letters ESC because brief() replaces it.
const QStringList Relogon = {QStringLiteral("send 1/10 key 109 -1 [ESCQ]"), QStringLiteral("send 1/10 key 125 -1 [LOGOFF]"),
                             QStringLiteral("send 1/10 key 109 -1 [ESCQ]"), Logon};
// One pass without a job screen: a send with key 96, then three reads. With the opening "read 0/0"
// that makes four reads before the first re-logon.
const QStringList NoJobPass = {QStringLiteral("send 1/10 key 96 -1 [ESCQ]"), QStringLiteral("read 1/10"),
                               QStringLiteral("read 1/10"), QStringLiteral("read 1/10")};

// An input screen as the exchange sees it.
class Screen : public TransactionScreen {
public:
    // Counts its calls, so a test can prove that a transaction turned away early did not even
    // build its request.
    QString buildRequest() override
    {
        ++built;
        // FixedText fills the 10 characters up to 204, the length that the bridge must be given.
        return FixedText<204>(QStringLiteral("C40REQUEST")).str();
    }
    void accepted() override { ++acceptedCount; }
    void focusFirstField() override { events << QStringLiteral("focus first"); }
    QStringList jobNotStartedTexts() const override { return texts; }
    bool writesEstimateNote() const override { return estimate; }
    bool executeVisible() const override { return execute; }
    // Visibility and focus changes go into one list, so the tests check their order and not just
    // the final state. setCancelVisible stays out of that list and is checked through its field.
    void setExecuteVisible(bool v) override
    {
        execute = v;
        events << (v ? QStringLiteral("show execute") : QStringLiteral("hide execute"));
    }
    void setCancelVisible(bool v) override { cancel = v; }
    void focusMenuButton() override { events << QStringLiteral("focus menu"); }
    void showWarning(const QString& w) override { warning = w; }
    void showJobNotStarted(const QString& m) override { error = m; }

    int built = 0, acceptedCount = 0;
    // execute has to start as true: RunTransaction takes a hidden execute button as a transaction
    // already running and returns Busy.
    bool execute = true, cancel = true, estimate = false;
    QStringList texts{QStringLiteral("指定のジョブが起動されていません")};
    QStringList events;
    QString warning, error;
};

// Gives each test a fresh terminal state, a temporary machine, scripted message boxes and a
// recording bridge. The bridge registers itself on construction and withdraws on destruction, so
// the functions under test reach it without being handed it.
class Exchange : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The terminal state is shared by the whole process, so values left by an earlier test
        // must go before this one sets its own.
        resetTerminal();
        // "2" means logged on with the job screen still to be awaited; a successful wait turns it
        // into "3".
        st.RunMarker = QStringLiteral("2");
        st.SessionHandle = 1;
        st.WaitValue = 10;
        st.HostUser = QStringLiteral("DEALER01");
        st.HostPassword = QStringLiteral("PASS1234");
        machine.makeDir(QStringLiteral("C:\\VELNOR\\WORK"));
    }
    // Turns the ProgramEnded exception into false, so a test can go on to check calls, boxes and
    // the marker file after the program has ended.
    bool await()
    {
        try {
            AwaitJobScreen();
            return true;
        } catch (const ProgramEnded&) {
            return false;
        }
    }
    // 1920 blanks fill the whole screen buffer that the fake read writes, so no job text is found
    // in it.
    QString blank() const { return QString(1920, u' '); }

    win::testing::TempMachine machine;
    FakeMessageBoxes boxes;
    FakeServices services;
    test::FakeBridge host;
    TerminalState& st = terminal();
};

TEST_F(Exchange, JobScreenAtTheFirstReadSendsNothing)
{
    host.screens = {test::FakeBridge::jobScreen()};
    ASSERT_TRUE(await());
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("read 0/0")});
    EXPECT_EQ(st.RunMarker, QStringLiteral("3"));
    // Once per run.
    ASSERT_TRUE(await());
    // The second wait makes no call because the first one left RunMarker at "3".
    EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(Exchange, JobScreenAtTheFourthRead)
{
    // The opening read takes the first blank screen; the three reads after the key 96 send take
    // the other two and then the job screen, so no re-logon is needed.
    host.screens = {blank(), blank(), blank(), test::FakeBridge::jobScreen()};
    ASSERT_TRUE(await());
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("read 0/0")} + NoJobPass);
}

TEST_F(Exchange, JobScreenAfterOneRelogon)
{
    // Four blank screens use up the opening read and the whole pass. The job screen is then met by
    // the single read after the re-logon, and no further pass starts.
    host.screens = {blank(), blank(), blank(), blank(), test::FakeBridge::jobScreen()};
    ASSERT_TRUE(await());
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("read 0/0")} + NoJobPass + Relogon +
                                 QStringList{QStringLiteral("read 1/10")});
}

TEST_F(Exchange, NoJobScreenEverIsBoundedThenTheRelogonBox)
{
    // The fake keeps its last screen, so this one blank screen answers every read however long the
    // wait goes on.
    host.screens = {blank()};
    boxes.answer(forms::mb::Cancel);
    EXPECT_FALSE(await());
    QStringList expected = QStringList{QStringLiteral("read 0/0")} + NoJobPass;
    // Each silent re-logon is followed by one read and a full pass. MaxSilentRelogons bounds these
    // rounds; without a bound the wait would loop for as long as the host shows no job screen.
    for (int i = 0; i < MaxSilentRelogons; ++i) expected += Relogon + QStringList{QStringLiteral("read 1/10")} + NoJobPass;
    // After the last round comes one more re-logon with no read behind it, and Cancel then ends in
    // the key 243 send of the return to the host menu.
    expected += Relogon;
    expected += QStringLiteral("send 1/10 key 243 -1 []");
    EXPECT_EQ(host.briefs(), expected);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("ホストの業務画面が表示されません。"));
    EXPECT_EQ(boxes.boxes()[0].style, 4117);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("ファイルエラー"));
    // A blank in the marker file shows the run as released; a "1" left there would still mark it
    // as active.
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

TEST_F(Exchange, RefusedRelogonRetryRepeatsTheWholeSequence)
{
    host.screens = {blank(), blank(), blank(), blank(), test::FakeBridge::jobScreen()};
    // The pass's no-key send, then the first re-logon: Clear, LOGOFF, Clear, logon refused.
    host.sendCodes = {0, 0, 0, 0, 0x16};
    boxes.answer(forms::mb::Retry);
    ASSERT_TRUE(await());
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("LOGON 出来ません ERROR＿CODE =16"));
    // Retry repeats all four sends, not just the refused logon. The code list is empty by then, so
    // the second round gets code 0 and the next read finds the job screen.
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("read 0/0")} + NoJobPass + Relogon + Relogon +
                                 QStringList{QStringLiteral("read 1/10")});
}

TEST_F(Exchange, AcceptedRequest)
{
    // The job-screen wait takes the first screen and the reply read the second. A blank warning is
    // what makes the reply an accepted one.
    host.screens = {test::FakeBridge::jobScreen(), test::FakeBridge::reply(QString(), QStringLiteral("OK"))};
    Screen screen;
    EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Accepted);
    EXPECT_EQ(host.briefs(), (QStringList{QStringLiteral("read 0/0"),
                                          QStringLiteral("send 2/0 key 125 6 [%1]").arg(FixedText<204>("C40REQUEST").str()),
                                          QStringLiteral("read 1/10")}));
    EXPECT_EQ(host.calls[1].length, 204);
    EXPECT_EQ(screen.acceptedCount, 1);
    // After an accepted request the execute button stays hidden; the screen does not offer the
    // same entry for sending again.
    EXPECT_EQ(screen.events, (QStringList{"focus menu", "hide execute"}));

    // The second transaction of the run sends without reading first, whatever the host shows.
    host.calls.clear();
    host.screens = {test::FakeBridge::reply(QStringLiteral("W1"), QStringLiteral("誤り"))};
    Screen again;
    EXPECT_EQ(RunTransaction(again), TransactionOutcome::Warning);
    // The first recorded call is a send, which shows that the job-screen wait was skipped.
    EXPECT_FALSE(host.calls[0].send == false);
    // The warning reaches the screen at its fixed width of 10: "W1" and eight blanks.
    EXPECT_EQ(again.warning, QStringLiteral("W1        "));
    // The warning is cleared from the shared state once shown, so it cannot be taken for the
    // answer to a later request.
    EXPECT_TRUE(st.ReplyWarning.isBlank());
    EXPECT_EQ(again.events, (QStringList{"focus menu", "hide execute", "focus first", "show execute"}));
}

TEST_F(Exchange, RefusedRequestIsRetriedOnceThenLeavesTheScreen)
{
    host.screens = {test::FakeBridge::jobScreen()};
    // The job-screen wait succeeds at its first read and sends nothing, so both codes fall to the
    // request: the first try and its one retry.
    host.sendCodes = {0x16, 0x16};
    Screen screen;
    screen.estimate = true;
    EXPECT_EQ(RunTransaction(screen), TransactionOutcome::NotSent);
    // mid(1) drops the opening read. Two sends remain and no read, since a refused request has no
    // reply to fetch.
    EXPECT_EQ(host.briefs().mid(1).size(), 2);
    // The retry goes out with mode 1 and wait 10, where the first try used 2/0.
    EXPECT_TRUE(host.briefs()[2].startsWith(QStringLiteral("send 1/10 key 125 6 [C40REQUEST")));
    EXPECT_EQ(screen.events, (QStringList{"focus menu", "hide execute", "focus first", "show execute"}));
    // An unsent estimate leaves an empty line in the note file, so no character of an earlier
    // result remains there.
    EXPECT_EQ(machine.readFile(paths::EstimateNote), QByteArray("\r\n"));
    EXPECT_EQ(screen.acceptedCount, 0);

    // Refused once: the second try goes through.
    host.calls.clear();
    host.sendCodes = {0x16, 0};
    host.screens = {test::FakeBridge::reply(QString(), QString())};
    Screen retried;
    EXPECT_EQ(RunTransaction(retried), TransactionOutcome::Accepted);
    // Refused send, second send, reply read. The marker is "3" from the first transaction, so no
    // job-screen read precedes them.
    EXPECT_EQ(host.calls.size(), 3u);
}

// A plain refusal such as 0x16 means the request was not taken and may be retried. Once a send may
// have reached the host and no reply can be read, the outcome is Unknown, and sending again could
// enter the request twice. So the operator is asked first.
TEST_F(Exchange, SendWithoutAReadableAnswerIsUnknownAndNeverResentUnasked)
{
    const QString sent = QStringLiteral("send 2/0 key 125 6 [%1]").arg(FixedText<204>("C40REQUEST").str());
    const QString retried = QStringLiteral("send 1/10 key 125 6 [%1]").arg(FixedText<204>("C40REQUEST").str());
    struct Case {
        const char* name;
        std::deque<int> sendCodes, readCodes;
        QStringList calls;
        bool readRaises = false;
    } cases[] = {
        {"reply read fails", {0}, {0x17}, {sent, "read 1/10"}},
        {"first send lost on the way", {SendUnconfirmed}, {}, {sent}},
        {"retry lost on the way", {0x16, SendUnconfirmed}, {}, {sent, retried}},
        {"retry goes out, no reply", {0x16, 0}, {0x12}, {sent, retried, "read 1/10"}},
        {"the read cannot be made", {0}, {}, {sent}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetTerminal();
        st.RunMarker = QStringLiteral("3");
        st.WaitValue = 10;
        host.calls.clear();
        host.sendCodes = c.sendCodes;
        host.readCodes = c.readCodes;
        host.throwOnRecv = c.readRaises;
        // The screen the terminal holds shows an accepted reply from before.
        host.screens = {test::FakeBridge::reply(QString(), QStringLiteral("NEW"))};
        // A failed read leaves the screen record untouched. If the exchange judged the record
        // anyway, this old accepted reply would pass for the answer to the new request.
        st.ScreenRecord.ScreenText = test::FakeBridge::reply(QString(), QStringLiteral("OLD"));
        // A recorder of its own for each case, so the box counts start at zero.
        FakeMessageBoxes told;
        told.answer(forms::mb::OK);
        Screen screen;
        screen.estimate = true;
        EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Unknown);
        EXPECT_EQ(host.briefs(), c.calls);
        EXPECT_EQ(screen.acceptedCount, 0);
        EXPECT_EQ(screen.events, (QStringList{"focus menu", "hide execute", "focus first", "show execute"}));
        ASSERT_EQ(told.boxes().size(), 1u);
        EXPECT_EQ(told.boxes()[0].text, NoReplyText);
        EXPECT_EQ(told.boxes()[0].style, 48);
        EXPECT_EQ(told.boxes()[0].title, QStringLiteral("ホスト応答なし"));
        EXPECT_EQ(machine.readFile(paths::EstimateNote), QByteArray("\r\n"));

        // The same request again from this screen: asked first; No sends nothing.
        host.calls.clear();
        screen.events.clear();
        told.answer(forms::mb::No);
        // The same Screen object is used again because the unknown requests are remembered per
        // screen. No gives Withheld, sends nothing and shows the execute button again.
        EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Withheld);
        EXPECT_TRUE(host.calls.empty());
        ASSERT_EQ(told.boxes().size(), 2u);
        EXPECT_EQ(told.boxes()[1].text, QStringLiteral("前回の送信結果が不明です。同じ内容をもう一度送信しますか？"));
        EXPECT_EQ(told.boxes()[1].style, 292);
        EXPECT_EQ(screen.events, (QStringList{"focus menu", "hide execute", "focus first", "show execute"}));

        // Yes sends it once more; a warning answer leaves the earlier send unknown.
        host.throwOnRecv = false;
        host.sendCodes = {};
        host.readCodes = {};
        host.screens = {test::FakeBridge::reply(QStringLiteral("W1"), QStringLiteral("誤り"))};
        told.answer(forms::mb::Yes);
        EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Warning);
        EXPECT_EQ(host.briefs(), (QStringList{sent, "read 1/10"}));
        told.answer(forms::mb::No);
        // The warning answered the second send only. The first one is still unresolved, so the
        // question comes again.
        EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Withheld);
        // In order: no reply, question answered No, question answered Yes, question answered No.
        EXPECT_EQ(told.boxes().size(), 4u);
    }
}

TEST_F(Exchange, ChangedRequestAfterAnUnknownSendGoesWithoutAsking)
{
    st.RunMarker = QStringLiteral("3");
    // Just the first read fails; later reads find the list empty and get code 0.
    host.readCodes = {0x17};
    host.screens = {test::FakeBridge::reply(QString(), QStringLiteral("OK"))};
    boxes.answer(forms::mb::OK);
    class Changing : public Screen {
    public:
        QString buildRequest() override { return FixedText<204>(text).str(); }
        QString text = QStringLiteral("A01FIRST");
    } screen;
    EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Unknown);
    screen.text = QStringLiteral("A01SECOND");
    // The text differs from the remembered request, so it counts as a new entry and no question is
    // asked.
    EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Accepted);
    EXPECT_EQ(boxes.boxes().size(), 1u);  // only the no-reply box
    EXPECT_EQ(host.sends().size(), 2u);

    // Another screen with the same request as an unknown one: its own entry, sent at once.
    host.calls.clear();
    host.readCodes = {0x17};
    boxes.answer(forms::mb::OK);
    Changing first;
    EXPECT_EQ(RunTransaction(first), TransactionOutcome::Unknown);
    Changing second;
    // The text equals the unknown request of the other screen, yet it goes out unasked: the memory
    // belongs to the screen object, not to the terminal.
    EXPECT_EQ(RunTransaction(second), TransactionOutcome::Accepted);
    EXPECT_EQ(host.sends().size(), 2u);
}

TEST_F(Exchange, EveryUnknownRequestOfTheScreenIsAskedAboutUntilOneIsAccepted)
{
    st.RunMarker = QStringLiteral("3");
    class Changing : public Screen {
    public:
        QString buildRequest() override { return FixedText<204>(text).str(); }
        QString text;
    } screen;
    // Sets entry, read codes and reply for one transaction. A read code of 0x17 makes the outcome
    // Unknown; an empty list lets the reply be read, and its warning decides.
    const auto send = [&](const char* text, std::deque<int> readCodes, const QString& warning) {
        screen.text = QString::fromLatin1(text);
        host.readCodes = readCodes;
        host.screens = {test::FakeBridge::reply(warning, QStringLiteral("OK"))};
        return RunTransaction(screen);
    };
    // A goes out unknown; the changed entry A2 is refused with a warning; back to A: asked.
    boxes.answer(forms::mb::OK);
    EXPECT_EQ(send("A01FIRST", {0x17}, QString()), TransactionOutcome::Unknown);
    EXPECT_EQ(send("A01SECOND", {}, QStringLiteral("W1")), TransactionOutcome::Warning);
    boxes.answer(forms::mb::No);
    EXPECT_EQ(send("A01FIRST", {}, QString()), TransactionOutcome::Withheld);
    // A2 goes out unknown too: both are asked about.
    boxes.answer(forms::mb::OK);
    // No question here: the earlier send of this text was answered with a warning, so its outcome
    // was known.
    EXPECT_EQ(send("A01SECOND", {0x17}, QString()), TransactionOutcome::Unknown);
    boxes.answer(forms::mb::No);
    EXPECT_EQ(send("A01FIRST", {}, QString()), TransactionOutcome::Withheld);
    boxes.answer(forms::mb::No);
    EXPECT_EQ(send("A01SECOND", {}, QString()), TransactionOutcome::Withheld);
    // A01FIRST once and A01SECOND twice; the three withheld tries sent nothing.
    EXPECT_EQ(host.sends().size(), 3u);
    // Yes sends A once more; accepted, the screen's entry is done.
    boxes.answer(forms::mb::Yes);
    EXPECT_EQ(send("A01FIRST", {}, QString()), TransactionOutcome::Accepted);
    EXPECT_EQ(host.sends().size(), 4u);
    // One accepted request clears the whole list, A01SECOND included, although that one was never
    // answered.
    EXPECT_TRUE(screen.uncertainRequests.isEmpty());
    const auto shown = boxes.boxes();
    // The no-reply box after each unknown send, the question before each send of an unknown one.
    ASSERT_EQ(shown.size(), 6u);
    for (std::size_t i : {0u, 2u}) EXPECT_EQ(shown[i].text, NoReplyText) << i;
    for (std::size_t i : {1u, 3u, 4u, 5u}) EXPECT_EQ(shown[i].text, ResendText) << i;
}

TEST_F(Exchange, BusyPointerDuringEveryWaitingCall)
{
    QStringList seen;
    // Runs inside the fake call, the one moment at which the pointer shown during the wait can be
    // seen.
    host.onCall = [&] {
        const QCursor* c = QGuiApplication::overrideCursor();
        seen << (c && c->shape() == Qt::WaitCursor ? QStringLiteral("busy") : QStringLiteral("idle"));
    };
    host.screens = {test::FakeBridge::jobScreen(), test::FakeBridge::reply(QString(), QStringLiteral("OK"))};
    Screen screen;
    EXPECT_EQ(RunTransaction(screen), TransactionOutcome::Accepted);
    // The first read of the job-screen wait does not wait; the send and the reply read do.
    EXPECT_EQ(seen, (QStringList{"idle", "busy", "busy"}));
    // The override must be taken off again, or the busy pointer would stay after the transaction.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(Exchange, JobNotStartedLeavesOnlyPrintAndMenu)
{
    // The message may run on after the text: the added "（C40）" still counts as a match. A message
    // one character shorter than the 16-character text does not, and several texts are tried in
    // turn.
    struct Case {
        QStringList texts;
        QString warning, message;
        TransactionOutcome outcome;
    } cases[] = {
        {{QStringLiteral("指定のジョブが起動されていません")}, QStringLiteral("E"),
         QStringLiteral("指定のジョブが起動されていません（C40）"), TransactionOutcome::JobNotStarted},
        {{QStringLiteral("指定のジョブが起動されていません")}, QStringLiteral("E"),
         QStringLiteral("指定のジョブが起動されていませ"), TransactionOutcome::Warning},  // 15 characters only
        {{QStringLiteral("指定のジョ"), QStringLiteral("現在，ＣＡ")}, QStringLiteral("E"),
         QStringLiteral("現在，ＣＡＴ停止中"), TransactionOutcome::JobNotStarted},
        // A blank warning is accepted: the message is never looked at.
        {{QStringLiteral("指定のジョ")}, QString(), QStringLiteral("指定のジョブ"), TransactionOutcome::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        resetTerminal();
        st.RunMarker = QStringLiteral("3");
        st.WaitValue = 10;
        host.screens = {test::FakeBridge::reply(c.warning, c.message)};
        Screen screen;
        screen.texts = c.texts;
        EXPECT_EQ(RunTransaction(screen), c.outcome);
        const bool notStarted = c.outcome == TransactionOutcome::JobNotStarted;
        // Only a warning gives the execute button back. After an accepted reply or a job not
        // started it stays hidden.
        EXPECT_EQ(screen.execute, c.outcome == TransactionOutcome::Warning);
        EXPECT_EQ(screen.cancel, !notStarted);
        EXPECT_EQ(screen.error, notStarted ? c.message : QString());
    }
}

TEST_F(Exchange, BusyGuardAndEstimateNote)
{
    Screen busy;
    busy.execute = false;
    EXPECT_EQ(RunTransaction(busy), TransactionOutcome::Busy);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(busy.built, 0);

    st.RunMarker = QStringLiteral("3");
    host.screens = {test::FakeBridge::reply(QStringLiteral("ERR"), QStringLiteral("品番エラー"))};
    Screen estimate;
    estimate.estimate = true;
    EXPECT_EQ(RunTransaction(estimate), TransactionOutcome::Warning);
    // The note takes just the first character of the message, 品 out of 品番エラー, in the ANSI code
    // page.
    EXPECT_EQ(machine.readFile(paths::EstimateNote), win::toAnsi(QStringLiteral("品\r\n")));
}

TEST_F(Exchange, ReturnToHostMenu)
{
    win::writeLine(session::RunMarkerFile, QStringLiteral("1"));
    // The send fails on purpose: leaving must go on, with the completion code back at 0 and the
    // marker blank in state and file.
    host.sendCodes = {0x11};
    ReturnToHostMenu();
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("send 1/10 key 243 -1 []")});
    EXPECT_EQ(host.calls[0].length, 0);
    EXPECT_EQ(st.CompletionCode, 0);
    EXPECT_EQ(st.RunMarker, QStringLiteral(" "));
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray(" \r\n"));

    // A bridge that cannot be reached still releases the marker.
    win::writeLine(session::RunMarkerFile, QStringLiteral("1"));
    host.throwOnCall = true;
    ReturnToHostMenu();
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

TEST_F(Exchange, DoubleByteRequestIsSentWithLength204)
{
    st.RunMarker = QStringLiteral("3");
    host.screens = {test::FakeBridge::reply(QString(), QString())};
    class Kanji : public Screen {
        QString buildRequest() override { return FixedText<204>(QStringLiteral("A01漢字")).str(); }
    } screen;
    RunTransaction(screen);
    // The length stays 204 even though each kanji takes two bytes in the ANSI text.
    EXPECT_EQ(host.calls[0].length, 204);
    EXPECT_TRUE(host.calls[0].data.startsWith(QStringLiteral("A01漢字")));
}

}  // namespace
}  // namespace term
