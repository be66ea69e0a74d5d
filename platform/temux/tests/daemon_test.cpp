// The daemon and TEMUXAPI with real processes: the daemon started by the first open, probe programs
// as the session programs, the emulator screen as real widgets on the offscreen platform.
#include "support.h"
#include "simhost.h"
#include "wire.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace temuxtests;

namespace {

// The daemons started while it lives end after a short idle time instead of the usual one.
struct ShortIdleEnd {
    // A process takes its environment when it starts, so this must be in place before the open
    // that starts the daemon; the tests declare it ahead of the Machine.
    ShortIdleEnd() { ::setenv("TEMUX_IDLE_END_MS", "200", 1); }
    ~ShortIdleEnd() { ::unsetenv("TEMUX_IDLE_END_MS"); }
    ShortIdleEnd(const ShortIdleEnd&) = delete;
    ShortIdleEnd& operator=(const ShortIdleEnd&) = delete;
};

QStringList list(std::initializer_list<const char*> items)
{
    QStringList l;
    for (const char* i : items)
        l << QString::fromUtf8(i);
    return l;
}

QString logonSend(int handle)
{
    // Mode 1 with a wait of 5, key 125 and field -1. The logon text is filled in last, so a
    // percent sign in it is not taken for a placeholder.
    return QStringLiteral("send:%1:1:5:125:-1:%2").arg(handle).arg(QString::fromStdString(logonLine()));
}

// ---------------------------------------------------------------------------------------------
TEST(Sessions, OpenedByOneProgramUsedByASecondEndedByAThird)
{
    Machine m;
    // Each probe call is a program of its own, so the session must outlive the program that opened
    // it. The last number of the open line is the handle, which the later programs use as 1.
    EXPECT_EQ(probe(list({"open", "connect:1:SIM"})), list({"open 0 0 1", "connect 0 0"}));
    EXPECT_EQ(probe({logonSend(1), QStringLiteral("recv:1:0:0")}), list({"send 0 0", "recv 0 0 JOB="}));
    EXPECT_EQ(probe(list({"disconnect:1", "close"})), list({"disconnect 0 0", "close 0 0"}));
    EXPECT_EQ(disconnect(1), TEMUX_E_HANDLE);
}

TEST(Sessions, HandlesAreGivenLowestFreeFirstAndCloseTakesTheUnconnected)
{
    Machine m;
    int16_t h[3] = {};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(openSession(h[i]), 0);
        // Handles count from 1; 0 is refused as a handle below.
        EXPECT_EQ(h[i], i + 1);
    }
    ASSERT_EQ(connectSession(1), 0);
    ASSERT_EQ(connectSession(3), 0);
    EXPECT_EQ(connectSession(3), TEMUX_E_CONNECTED);
    // Sessions 1 and 3 are connected and stay. The second call finds sessions but none it may
    // close, and reports that as no session.
    EXPECT_EQ(closeAll(), 0);  // closes 2 only
    EXPECT_EQ(closeAll(), TEMUX_E_NOSESSION);
    int16_t again = 0;
    ASSERT_EQ(openSession(again), 0);
    EXPECT_EQ(again, 2);

    // Disconnect: only a connected handle succeeds; a 32-bit slot counts by its low 16 bits.
    struct Case {
        // The order of the cases matters. 0x10003 has 3 in its low 16 bits, so it disconnects
        // session 3, and the plain 3 after it then finds the session open but no longer connected.
        int32_t handle;
        int32_t code;
    } cases[] = {{0, TEMUX_E_HANDLE},     {-1, TEMUX_E_HANDLE}, {5, TEMUX_E_HANDLE},
                 {9, TEMUX_E_HANDLE},     {2, TEMUX_E_NOTCONNECTED}, {0x10003, TEMUX_OK},
                 {3, TEMUX_E_NOTCONNECTED}, {1, TEMUX_OK}};
    for (const auto& c : cases)
        EXPECT_EQ(disconnect(c.handle), c.code) << "handle " << c.handle;
    // Disconnecting does not free a handle: 1, 2 and 3 are all still open here, now unconnected,
    // and one call takes them all. Only then does handle 1 become unknown.
    EXPECT_EQ(closeAll(), 0);
    EXPECT_EQ(disconnect(1), TEMUX_E_HANDLE);
    EXPECT_EQ(closeAll(), TEMUX_E_NOSESSION);
}

TEST(Sessions, OpenFailsWhenEveryHandleIsTaken)
{
    Machine m;
    int16_t h = 0;
    for (int i = 1; i <= temux::MaxHandles; ++i)
        ASSERT_EQ(openSession(h), 0);
    // A value no open could give: if it is still there after the ninth open, the failed call left
    // the caller's handle alone.
    h = 77;
    int32_t code = -1;
    EXPECT_NE(TemuxOpen(&h, &code), 0);
    EXPECT_EQ(code, TEMUX_E_NOSESSION);
    EXPECT_EQ(h, 77);
}

TEST(Sessions, ConnectionPathNamesTheHost)
{
    Machine m;
    int16_t h = 0;
    ASSERT_EQ(openSession(h), 0);
    EXPECT_EQ(connectSession(h, "COM1"), TEMUX_E_HOST);
    // The path must be refused as a whole, although it begins with a valid name. A refusal leaves
    // the session unconnected, so the same handle can still connect on the next line.
    EXPECT_EQ(connectSession(h, "SIM\n;rm -rf /"), TEMUX_E_HOST);
    EXPECT_EQ(connectSession(h, ""), TEMUX_OK);  // empty: the simulated host
    EXPECT_EQ(connectSession(9, "SIM"), TEMUX_E_HANDLE);
}

TEST(Sessions, ConcurrentFirstOpensShareOneDaemon)
{
    Machine m;
    std::vector<std::unique_ptr<Probe>> probes;
    // All four probes are created before the first is finished, so that their opens can overlap
    // while no daemon runs yet.
    for (int i = 0; i < 4; ++i)
        probes.push_back(std::make_unique<Probe>(list({"open"})));
    QStringList handles;
    for (auto& p : probes) {
        const QStringList lines = p->finish();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith(QLatin1String("open 0 0 "))) << lines[0].toStdString();
        handles << lines[0].section(QLatin1Char(' '), 3);
    }
    // Which probe gets which handle is a matter of timing, so only the set is compared. Two
    // daemons would show up as a handle given twice, since each would start from 1.
    handles.sort();
    EXPECT_EQ(handles, list({"1", "2", "3", "4"}));
}

TEST(Sessions, DaemonEndsByItselfWhenNothingIsLeft)
{
    ShortIdleEnd idle;
    Machine m;
    EXPECT_EQ(probe(list({"open", "close"})), list({"open 0 0 1", "close 0 0"}));
    // Far longer than the 200 ms of idle time, to leave room for a loaded computer.
    EXPECT_TRUE(temuxtest::waitDaemonGone(m.dir(), 15000));
}

TEST(Sessions, MachineDeepInTheFileSystemStillWorks)
{
    Machine m;
    // The two names and their separators add 122 characters, more than the 108 bytes of a Unix
    // socket address on Linux, so connectDaemon has to go through /proc/self/fd.
    std::filesystem::path deep = m.dir() / std::string(60, 'd') / std::string(60, 'e');
    std::filesystem::create_directories(deep);
    ::setenv("VELNOR_MACHINE", deep.c_str(), 1);
    int16_t h = 0;
    EXPECT_EQ(openSession(h), 0);
    EXPECT_EQ(h, 1);
    // The daemon serves the deep directory and keeps its pid file there, so it must be looked up
    // by that path and not by m.dir().
    EXPECT_TRUE(temuxtest::stopDaemon(deep));
}

// ---------------------------------------------------------------------------------------------
TEST(Exchange, SendLengthsAndArguments)
{
    Machine m;
    const int16_t h = loggedOnSession();
    EXPECT_EQ(sendText(h, 1, 5, 243, ""), 0);  // the key alone
    // The limit is inclusive: 4097 bytes, temux::MaxSendLength, still go out and one more is
    // refused.
    EXPECT_EQ(sendText(h, 2, 0, 125, std::string(4097, 'x')), 0);
    EXPECT_EQ(sendText(h, 2, 0, 125, std::string(4098, 'x')), TEMUX_E_LENGTH);

    int32_t code = -1;
    TemuxSendControl control{2, 0, 0};
    TemuxSendDescriptor negative{-1, "x"};
    EXPECT_NE(TemuxSend(h, &code, &control, 0, 1, 125, -1, 0, &negative), 0);
    EXPECT_EQ(code, TEMUX_E_LENGTH);
    // A length of 5 with no text behind it must fail before the text is read.
    TemuxSendDescriptor nullText{5, nullptr};
    EXPECT_NE(TemuxSend(h, &code, &control, 0, 1, 125, -1, 0, &nullText), 0);
    EXPECT_NE(TemuxSend(h, &code, nullptr, 0, 1, 125, -1, 0, &negative), 0);
    EXPECT_EQ(sendText(0, 2, 0, 125, "x"), TEMUX_E_HANDLE);
    EXPECT_EQ(sendText(h + 1, 2, 0, 125, "x"), TEMUX_E_HANDLE);
    ASSERT_EQ(disconnect(h), 0);
    // After a disconnect the handle is still known, so the code differs from the one for a handle
    // that was never opened.
    EXPECT_EQ(sendText(h, 2, 0, 125, "x"), TEMUX_E_NOTCONNECTED);
}

TEST(Exchange, ReceivedBlockLivesUntilReleased)
{
    Machine m;
    const int16_t h = loggedOnSession();
    int32_t code = -1;
    TemuxSendControl control{0, 0, 0};
    const TemuxRecvBlock* block = nullptr;
    ASSERT_EQ(TemuxRecv(h, &code, &control, 0, 1, nullptr, nullptr, 0, &block), 0);
    ASSERT_NE(block, nullptr);
    // 24 rows of 80 characters. The text is taken by its length and not as a zero-terminated
    // string.
    EXPECT_EQ(block->BlockLength, 1920);
    EXPECT_EQ(block->BlockExtraFlag, 0);
    EXPECT_NE(std::string(block->BlockText, block->BlockLength).find("JOB="), std::string::npos);
    EXPECT_EQ(TemuxRelease(h, &code, block), 0);
    EXPECT_EQ(code, 0);
    EXPECT_NE(TemuxRelease(h, &code, block), 0);  // already taken back
    EXPECT_EQ(code, TEMUX_E_BLOCK);
    // An address that TemuxRecv never handed out must be refused as well, and not freed.
    int dummy = 0;
    EXPECT_NE(TemuxRelease(h, &code, &dummy), 0);

    // A failed read hands out nothing.
    ASSERT_EQ(disconnect(h), 0);
    // Serves as a marker only: it is compared and never read through, so it does not matter that
    // an int lies there.
    const TemuxRecvBlock* untouched = reinterpret_cast<const TemuxRecvBlock*>(&dummy);
    block = untouched;
    EXPECT_NE(TemuxRecv(h, &code, &control, 0, 1, nullptr, nullptr, 0, &block), 0);
    EXPECT_EQ(code, TEMUX_E_NOTCONNECTED);
    EXPECT_EQ(block, untouched);
}

// The host takes a minute to answer a send: a probe reads the screen, then waits for the answer.
Probe waitingForASlowAnswer(Machine& m, int16_t h)
{
    // The switch must be set before the send it is to slow down. The send uses mode 2 and returns
    // without the answer; the probe's first read, in mode 0, takes the screen as it is, and its
    // second, in mode 1, waits up to 60 seconds. Callers wait for the first line before they
    // disturb the session, so that the probe has got past its first read.
    simhost::setSwitch(m.dir(), "slow", "60000");
    EXPECT_EQ(sendText(h, 2, 0, 125, ""), 0);
    return Probe({QStringLiteral("recv:%1:0:0").arg(h), QStringLiteral("recv:%1:1:60").arg(h)});
}

TEST(Exchange, WaitingClientDoesNotHoldUpOthersAndDisconnectEndsTheWait)
{
    Machine m;
    const int16_t h = loggedOnSession();
    Probe waiting = waitingForASlowAnswer(m, h);
    ASSERT_EQ(waiting.line(QStringLiteral("recv")), QStringLiteral("recv 0 0 JOB="));
    EXPECT_EQ(probe(list({"open"})), list({"open 0 0 2"}));  // served meanwhile
    // The session being waited on can itself be read meanwhile, not just other sessions.
    EXPECT_EQ(readScreen(h).find("JOB=") != std::string::npos, true);
    EXPECT_EQ(disconnect(h), 0);
    const QStringList lines = waiting.finish();
    // value(1) gives an empty string when the line is missing, so a probe that ended early fails
    // the comparison and does not index past the list.
    EXPECT_EQ(lines.value(1), QStringLiteral("recv %1 %1").arg(TEMUX_E_NOTCONNECTED));
}

TEST(Exchange, StubbedFunctionsWriteNothingButTheCode)
{
    // No daemon needed: they never ask it.
    struct Stub {
        const char* name;
        std::function<int32_t(int32_t*)> call;
    };
    TemuxDcReadBlock dc;
    // Filled with a pattern so that any byte the read stub writes shows up in the comparison at
    // the end.
    std::memset(&dc, 0xAB, sizeof dc);
    const std::vector<Stub> stubs = {
        {"TemuxStatus", [](int32_t* c) { return TemuxStatus(1, c, 0); }},
        {"TemuxScreenStatus", [](int32_t* c) { return TemuxScreenStatus(1, c, 0); }},
        {"TemuxScreen", [](int32_t* c) { return TemuxScreen(1, c, 0); }},
        {"TemuxDcOpen", [](int32_t* c) { return TemuxDcOpen(1, c); }},
        {"TemuxDcClose", [](int32_t* c) { return TemuxDcClose(1, c); }},
        {"TemuxDcRead", [&dc](int32_t* c) { return TemuxDcRead(1, c, 0, 0, &dc); }},
        {"TemuxDcWrite", [](int32_t* c) { return TemuxDcWrite(1, c, 0, 0); }},
        {"TemuxDfOpen", [](int32_t* c) { return TemuxDfOpen(1, c); }},
        {"TemuxDfClose", [](int32_t* c) { return TemuxDfClose(1, c); }},
        {"TemuxDfWaitStart", [](int32_t* c) { return TemuxDfWaitStart(1, c, 0, 0, 0); }},
        {"TemuxDfSetPara", [](int32_t* c) { return TemuxDfSetPara(1, c, 0, 0); }},
        {"TemuxDfWhatIs", [](int32_t* c) { return TemuxDfWhatIs(1, c, 0, 0, 0); }},
        {"TemuxDfCancel", [](int32_t* c) { return TemuxDfCancel(1, c, 0); }},
    };
    for (const auto& s : stubs) {
        // Starts as success, so the expected code can only come from the stub itself.
        int32_t code = 0;
        EXPECT_NE(s.call(&code), 0) << s.name;
        EXPECT_EQ(code, TEMUX_E_UNSUPPORTED) << s.name;
    }
    unsigned char pattern[sizeof dc];
    std::memset(pattern, 0xAB, sizeof pattern);
    EXPECT_EQ(std::memcmp(&dc, pattern, sizeof dc), 0);
}

TEST(Exchange, SenseAndInformCheckTheHandle)
{
    Machine m;
    const int16_t h = loggedOnSession();
    unsigned char area[12];
    std::memset(area, 0xEE, sizeof area);
    int32_t code = -1;
    // The head takes the first two bytes and the body starts at area + 2, so area[4] is the third
    // byte of the body. It held 0xEE before, so a 0 there was written by the call.
    EXPECT_EQ(TemuxSense(h, &code, area, area + 2), 0);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(area[4], 0);      // the sense flag: nothing asked of the caller
    EXPECT_EQ(area[10], 0xEE);  // nothing beyond head and body
    EXPECT_EQ(area[11], 0xEE);
    EXPECT_NE(TemuxSense(h + 1, &code, area, area + 2), 0);
    int32_t inform[3] = {1, -1, 1};
    EXPECT_EQ(TemuxInform(h, &code, 1, inform), 0);
    EXPECT_NE(TemuxInform(h + 1, &code, 1, inform), 0);
    EXPECT_EQ(inform[1], -1);
}

// ---------------------------------------------------------------------------------------------
TEST(BadInput, DaemonKilledMidSessionGivesCodesAndAStaleHandleIsRefused)
{
    Machine m;
    const int16_t h = loggedOnSession();
    Probe waiting = waitingForASlowAnswer(m, h);
    ASSERT_EQ(waiting.line(QStringLiteral("recv")), QStringLiteral("recv 0 0 JOB="));
    // SIGKILL leaves the daemon no chance to end its sessions or answer the waiting probe, which
    // can only notice that the connection broke.
    ASSERT_TRUE(temuxtest::stopDaemon(m.dir(), SIGKILL));
    EXPECT_EQ(waiting.finish().value(1), QStringLiteral("recv %1 %1").arg(TEMUX_E_UNREACHABLE));

    // These calls must report the missing daemon and not start a new one: a fresh daemon would
    // answer TEMUX_E_HANDLE, as it does further down.
    EXPECT_EQ(sendText(h, 1, 5, 125, "LOGOFF"), TEMUX_E_UNREACHABLE);
    int32_t code = -1;
    const TemuxRecvBlock* block = nullptr;
    TemuxSendControl control{1, 0, 5};
    EXPECT_NE(TemuxRecv(h, &code, &control, 0, 1, nullptr, nullptr, 0, &block), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(disconnect(h), TEMUX_E_UNREACHABLE);
    EXPECT_NE(TemuxScreenStart(h, &code, "", 0), 0);

    // A daemon started again knows nothing of the old session.
    QProcess::startDetached(QString::fromStdString(temuxtest::daemonProgram().string()),
                            {QStringLiteral("--machine"), QString::fromStdString(m.dir().string())});
    // Until it answers on its socket.
    for (int i = 0; i < 500; ++i) {
        const int fd = temux::connectDaemon(m.dir());
        if (fd >= 0) {
            ::close(fd);
            break;
        }
        QTest::qWait(10);
    }
    // The code changes from unreachable to unknown handle: the daemon is there, but no session has
    // been opened in it.
    EXPECT_EQ(sendText(h, 1, 5, 125, "LOGOFF"), TEMUX_E_HANDLE);
    EXPECT_EQ(disconnect(h), TEMUX_E_HANDLE);
    EXPECT_NE(TemuxSense(h, &code, nullptr, nullptr), 0);
    EXPECT_NE(TemuxScreenWait(h, &code, 0), 0);
}

TEST(BadInput, GarbledRequestsAreDroppedAndTheDaemonGoesOn)
{
    Machine m;
    int16_t h = 0;
    ASSERT_EQ(openSession(h), 0);
    // 18 characters and 40 zeros make 58 bytes, more than the 40 of a RequestHead, so the daemon
    // gets a complete head to judge and does not just wait for the rest.
    const std::string junk[] = {std::string("GET / HTTP/1.0\r\n\r\n") + std::string(40, '\0'),
                                [] {
                                    temux::RequestHead rq;
                                    rq.op = static_cast<uint16_t>(temux::Op::Send);
                                    rq.handle = 1;
                                    // The magic and operation are valid, but the head announces
                                    // 2147483647 bytes where MaxData allows 8192, and none follow.
                                    // A daemon that believed the number would wait or allocate for
                                    // them.
                                    rq.dataLength = 0x7FFFFFFF;
                                    return std::string(reinterpret_cast<const char*>(&rq), sizeof rq);
                                }(),
                                [] {
                                    temux::RequestHead rq;
                                    // A well-formed head whose operation is not in Op.
                                    rq.op = 999;
                                    return std::string(reinterpret_cast<const char*>(&rq), sizeof rq);
                                }()};
    for (const auto& j : junk) {
        int fd = temux::connectDaemon(m.dir());
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(temux::writeAll(fd, j.data(), j.size()));
        char buf[64];
        ::recv(fd, buf, sizeof buf, 0);  // hung up, or an unsupported answer
        ::close(fd);
    }
    // The session opened before the junk is still there and usable, so the same daemon survived
    // all three requests.
    ASSERT_EQ(connectSession(h), 0);
    EXPECT_EQ(sendText(h, 1, 5, 125, logonLine()), 0);
}

TEST(BadInput, PasswordOfTheLogonLineIsWrittenNowhere)
{
    ShortIdleEnd idle;
    Machine m;
    // One logon with the right password and one with a wrong one, since a refused logon could be
    // logged along another path.
    Probe p({QStringLiteral("open"), QStringLiteral("connect:1:SIM"), logonSend(1),
             QStringLiteral("send:1:1:5:125:-1:LOGON HOX,USER1   ,WRONGPW9"), QStringLiteral("recv:1:0:0"),
             QStringLiteral("disconnect:1"), QStringLiteral("close")});
    const QStringList out = p.finish();
    ASSERT_EQ(out.size(), 7);
    // Only after the daemon has ended are its files final; a search before that could miss what it
    // writes on its way out.
    ASSERT_TRUE(temuxtest::waitDaemonGone(m.dir(), 15000));
    for (const auto& e : std::filesystem::recursive_directory_iterator(m.dir() / "temux")) {
        if (!e.is_regular_file())
            continue;
        std::ifstream in(e.path(), std::ios::binary);
        const std::string text(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(text.find(HostPassword), std::string::npos) << e.path();
        EXPECT_EQ(text.find("WRONGPW9"), std::string::npos) << e.path();
    }
    // The probe's own output must not repeat the password either.
    EXPECT_FALSE(out.join(QLatin1Char('\n')).contains(QLatin1String(HostPassword)));
}

TEST(BadInput, SecondUserCannotReachTheSocket)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody";
    Machine m;
    int16_t h = 0;
    ASSERT_EQ(openSession(h), 0);
    // The machine itself is readable by everyone, only the daemon's folder is private.
    for (auto p = m.dir(); p != p.root_path() && p != std::filesystem::temp_directory_path(); p = p.parent_path())
        ::chmod(p.c_str(), 0755);

    // 0: reached and answered; 1: no connection; 2: connected but hung up on.
    auto attempt = [&] {
        // The attempt runs in a child because giving up root cannot be undone. The child leaves by
        // _exit, so that it does not run the exit handlers or flush the buffers it shares in copy
        // with the test program.
        pid_t child = ::fork();
        if (child == 0) {
            // The group goes first: once the user is no longer root, setgid would be refused.
            if (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)
                ::_exit(9);
            int fd = temux::connectDaemon(m.dir());
            if (fd < 0)
                ::_exit(1);
            temux::RequestHead rq;
            rq.op = static_cast<uint16_t>(temux::Op::Open);
            temux::ReplyHead rp;
            if (!temux::writeAll(fd, &rq, sizeof rq) || !temux::readAll(fd, &rp, sizeof rp, 10000))
                ::_exit(2);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // -1 stands for a child ended by a signal, which matches neither expected result.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    // The directories above were opened up, so what stops the connection is the daemon folder's
    // mode 0700.
    EXPECT_EQ(attempt(), 1);
    // Even with the folder and socket opened up, the daemon serves its own user only.
    const auto dir = m.dir() / "temux";
    ::chmod(dir.c_str(), 0777);
    ::chmod((dir / "temux.sock").c_str(), 0777);
    EXPECT_EQ(attempt(), 2);
    int16_t next = 0;
    EXPECT_EQ(openSession(next), 0);
    // Handle 1 is the session opened at the start. Had the other user's request been served, it
    // would have taken 2 and this open would give 3.
    EXPECT_EQ(next, 2);  // the other user's open never happened
}

// ---------------------------------------------------------------------------------------------
// The host misbehaving, by its test switches.
TEST(HostSwitches, FailedReadHandsOutNoBlockAndFailedSendIsReported)
{
    Machine m;
    const int16_t h = loggedOnSession();
    // The switch makes one read fail: the first one below does, and the one after it succeeds.
    simhost::setSwitch(m.dir(), "failread", "1");
    int32_t code = -1;
    TemuxSendControl control{0, 0, 0};
    int sentinel = 0;
    const auto* untouched = reinterpret_cast<const TemuxRecvBlock*>(&sentinel);
    const TemuxRecvBlock* block = untouched;
    EXPECT_NE(TemuxRecv(h, &code, &control, 0, 1, nullptr, nullptr, 0, &block), 0);
    EXPECT_NE(code, 0);
    EXPECT_EQ(block, untouched);
    EXPECT_NE(readScreen(h).find("JOB="), std::string::npos);  // the next read is good again

    simhost::setSwitch(m.dir(), "failsend", "1");
    // The failed send must not have reached the session: the same LOGOFF is sent again, succeeds,
    // and only then is JOB= gone from the screen.
    EXPECT_EQ(sendText(h, 2, 0, 125, "LOGOFF"), TEMUX_E_HOST);
    EXPECT_EQ(sendText(h, 1, 5, 125, "LOGOFF"), 0);
    EXPECT_EQ(readScreen(h).find("JOB="), std::string::npos);
}

TEST(HostSwitches, SlowHostHoldsTheKeyboardUntilItAnswers)
{
    Machine m;
    const int16_t h = loggedOnSession();
    std::string request = "I78";
    request.resize(204, ' ');
    simhost::setSwitch(m.dir(), "slow", "500");
    EXPECT_EQ(sendText(h, 2, 0, 125, request, 6), 0);
    // The first request is still unanswered for 500 ms. Mode 2 does not wait for the keyboard and
    // reports it locked, while mode 1 on the next line waits, here for 0 seconds, and reports a
    // timeout.
    EXPECT_EQ(sendText(h, 2, 0, 125, request, 6), TEMUX_E_LOCKED);
    EXPECT_EQ(sendText(h, 1, 0, 125, request, 6), TEMUX_E_TIMEOUT);  // no time to wait for the keyboard
    // A reply read whose wait runs out before the answer hands out nothing, never the screen
    // shown before the send; the next one waits for the answer.
    int32_t code = -1;
    EXPECT_EQ(readScreen(h, 1, 0, &code), "");
    EXPECT_EQ(code, TEMUX_E_TIMEOUT);
    // Ten seconds are ample for the 500 ms answer. The timed-out read before it must not have used
    // the answer up.
    std::string screen = readScreen(h, 1, 10, &code);
    EXPECT_EQ(code, 0);
    ASSERT_EQ(screen.size(), 1920u);
    // 1760 is 22 x 80, the first character of row 23 when rows count from 1.
    EXPECT_EQ(screen[1760], '/');
    // A waiting send waits for the keyboard, then for the answer.
    EXPECT_EQ(sendText(h, 2, 0, 125, "LOGOFF"), 0);
    EXPECT_EQ(sendText(h, 1, 10, 125, logonLine()), 0);
    EXPECT_NE(readScreen(h).find("JOB="), std::string::npos);
    // The keyboard reset is taken while the keyboard is locked.
    EXPECT_EQ(sendText(h, 2, 0, 109, "\x1bQ"), 0);
    EXPECT_EQ(sendText(h, 2, 0, 96, "\x1bQ"), 0);
}

TEST(HostSwitches, AnsweredSendIsReadAtOnce)
{
    // A host that answered before the read starts: the read does not wait for anything newer.
    Machine m;
    const int16_t h = loggedOnSession();
    std::string request = "I78";
    request.resize(204, ' ');
    ASSERT_EQ(sendText(h, 2, 0, 125, request, 6), 0);
    int32_t code = -1;
    // This first read may have to wait for the answer, so that the timed one below starts with the
    // answer surely there.
    ASSERT_EQ(readScreen(h, 1, 30, &code).substr(1760, 1), "/");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(readScreen(h, 1, 30, &code).substr(1760, 1), "/");  // the same answer, read again
    EXPECT_EQ(code, 0);
    // A read that waited for a newer answer would use up its 30 seconds, so a limit of 10 tells
    // the two apart even on a slow computer.
    EXPECT_LT(clock.elapsed(), 10000);
}

TEST(BadInput, DaemonLostDuringASendIsNotReportedAsNotSent)
{
    Machine m;
    const int16_t h = loggedOnSession();
    simhost::setSwitch(m.dir(), "slow", "60000");
    // A waiting send: the host takes the data at once and answers a minute later.
    Probe sending({QStringLiteral("send:%1:1:60:125:-1:LOGOFF").arg(h)});
    const auto log = simhost::hostDir(m.dir()) / "host.log";
    // The host's log shows when the data has arrived. Killing the daemon earlier could leave the
    // send undelivered, which is a different case with a different code.
    auto hostHasIt = [&] {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("logoff") != std::string::npos;
    };
    for (int i = 0; i < 1000 && !hostHasIt(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(hostHasIt());
    ASSERT_TRUE(temuxtest::stopDaemon(m.dir(), SIGKILL));
    // The host has the data but the answer is lost, so the caller must learn that the outcome is
    // unknown. An unreachable code would invite it to send again and do the work twice.
    EXPECT_EQ(sending.finish().value(0), QStringLiteral("send %1 %1").arg(TEMUX_E_UNCONFIRMED));
    // With the daemon gone before the send, nothing went out.
    EXPECT_EQ(sendText(h, 1, 5, 125, "LOGOFF"), TEMUX_E_UNREACHABLE);
}

}  // namespace

namespace {

// The daemon helper of the tests: an ended process counts as gone at once, reaped or not.
TEST(DaemonHelper, EndedProcessesCountAsGoneReapedOrNot)
{
    // A child of ours that has ended: reaped by the check.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    // running reaps the child as soon as it has ended, so no waitpid is needed here. The check
    // after the loop finds it already reaped and has to rely on /proc, where it no longer appears.
    for (int i = 0; i < 500 && temuxtest::running(child); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(temuxtest::running(child));

    // A zombie that is not ours: its parent lives on without reaping it.
    int pipeFds[2];
    // Brings the grandchild's pid back to the test, which cannot learn it otherwise.
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        // The grandchild ends at once while its parent stays in pause, so nobody collects it and
        // it remains a zombie.
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ::_exit(0);
        (void)!::write(pipeFds[1], &grandchild, sizeof grandchild);
        ::pause();
        ::_exit(0);
    }
    pid_t zombie = 0;
    // Blocks until the pid has arrived, so the loop below never starts with pid 0, which running
    // would report as ended.
    ASSERT_EQ(::read(pipeFds[0], &zombie, sizeof zombie), static_cast<ssize_t>(sizeof zombie));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    for (int i = 0; i < 500 && temuxtest::running(zombie); ++i)
        QTest::qWait(10);
    // waitpid cannot reap another process's child, so this result rests on the state Z in /proc.
    EXPECT_FALSE(temuxtest::running(zombie));
    // The parent is asleep and not ended, which must count as running; it also shows that the
    // zombie was not reaped by its parent's end.
    EXPECT_TRUE(temuxtest::running(parent));
    ::kill(parent, SIGKILL);
    ::waitpid(parent, nullptr, 0);
    EXPECT_FALSE(temuxtest::running(parent));
}

}  // namespace
