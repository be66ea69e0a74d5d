/*
 * Gives tests two ways to reach the daemon: calls made in the test process, and calls made by a
 * child process whose printed lines are collected. The in-process helpers return the call's code
 * rather than its result, starting from -1. A Machine has to exist before either is used, since it
 * seeds the host account that logonLine refers to, and its end stops the daemon.
 */
#include "support.h"

#include "simhost.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdlib>

#ifndef TEMUX_PROBE_PROGRAM
#error "TEMUX_PROBE_PROGRAM must name the probe program"
#endif

namespace temuxtests {

const char* const HostPassword = "TESTPW77";

// Uses the constant the account is seeded with, so the two cannot drift apart. The user name is
// padded to eight characters, and the screen test compares the line up to the comma after it.
std::string logonLine()
{
    return std::string("LOGON HOX,USER1   ,") + HostPassword;
}

static void seedHost(const std::filesystem::path& machine)
{
    simhost::seedHost(machine, "USER1", HostPassword);
}

Machine::Machine()
{
    seedHost(dir());
}

// The body runs before machine_ is destroyed, so the daemon is stopped while its directory still
// exists.
Machine::~Machine()
{
    temuxtest::stopDaemon(dir());
}

Probe::Probe(const QStringList& calls, bool gui)
{
    QStringList args = calls;
    // The option must come first, as the probe looks for it only in its first argument.
    if (gui)
        args.prepend(QStringLiteral("--gui"));
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(QStringLiteral(TEMUX_PROBE_PROGRAM), args);
    process_.waitForStarted(10000);
}

Probe::~Probe()
{
    // Reached when a test leaves early or finish timed out, for instance with the probe still in a
    // screen wait.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

// Lines passed over on the way are kept for finish. Output is drained before the state is checked,
// so a line already received is found even if the probe has ended. A timeout gives an empty text
// too.
QString Probe::line(const QString& prefix, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        while (process_.canReadLine()) {
            QString l = QString::fromUtf8(process_.readLine()).trimmed();
            seen_ << l;
            if (l.startsWith(prefix))
                return l;
        }
        if (process_.state() == QProcess::NotRunning || timer.elapsed() > timeoutMs)
            return {};
        process_.waitForReadyRead(100);
    }
}

// Includes the lines that line() has already returned, so indexes count from the probe's first
// call. A timeout does not end the process; the destructor does.
QStringList Probe::finish(int timeoutMs)
{
    process_.waitForFinished(timeoutMs);
    while (process_.canReadLine())
        seen_ << QString::fromUtf8(process_.readLine()).trimmed();
    const QByteArray rest = process_.readAllStandardOutput().trimmed();
    if (!rest.isEmpty())
        seen_ << QString::fromUtf8(rest);
    return seen_;
}

QStringList probe(const QStringList& calls)
{
    Probe p(calls);
    QStringList lines = p.finish();
    // The check does not stop the test: the lines are returned either way.
    EXPECT_EQ(p.exitCode(), 0) << lines.join(QLatin1Char('|')).toStdString();
    return lines;
}

int32_t openSession(int16_t& handle)
{
    int32_t code = -1;
    TemuxOpen(&handle, &code);
    return code;
}

int32_t connectSession(int handle, const char* path)
{
    int32_t code = -1;
    TemuxConnect(static_cast<int16_t>(handle), &code, nullptr, path);
    return code;
}

int32_t sendText(int handle, int mode, int wait, int key, const std::string& text, int field)
{
    int32_t code = -1;
    TemuxSendControl control{static_cast<int16_t>(mode), 0, static_cast<int16_t>(wait)};
    TemuxSendDescriptor desc{static_cast<int16_t>(text.size()), text.c_str()};
    TemuxSend(handle, &code, &control, 0, 1, static_cast<int16_t>(key), static_cast<int16_t>(field), 0, &desc);
    return code;
}

std::string readScreen(int handle, int mode, int wait, int32_t* code)
{
    int32_t c = -1;
    TemuxSendControl control{static_cast<int16_t>(mode), 0, static_cast<int16_t>(wait)};
    const TemuxRecvBlock* block = nullptr;
    std::string screen;
    if (TemuxRecv(static_cast<int16_t>(handle), &c, &control, 0, 1, nullptr, nullptr, 0, &block) == 0 && block) {
        // Copied before the release, after which the block must not be used; rc keeps the release
        // from overwriting the code of the read.
        screen.assign(block->BlockText, block->BlockLength);
        int32_t rc = -1;
        TemuxRelease(static_cast<int16_t>(handle), &rc, block);
    }
    if (code)
        *code = c;
    return screen;
}

int32_t disconnect(int handle)
{
    int32_t code = -1;
    TemuxDisconnect(handle, &code, 1, 5);
    return code;
}

int32_t closeAll()
{
    int32_t code = -1;
    TemuxClose(1, &code);
    return code;
}

// The steps build on each other: the logon needs a connected session, and the read checks that the
// job screen came up. A failed step is reported but the handle is still returned, -1 if the open
// did not set it.
int16_t loggedOnSession()
{
    int16_t h = -1;
    EXPECT_EQ(openSession(h), 0);
    EXPECT_EQ(connectSession(h), 0);
    EXPECT_EQ(sendText(h, 1, 5, 125, logonLine()), 0);
    EXPECT_NE(readScreen(h).find("JOB="), std::string::npos);
    return h;
}

}  // namespace temuxtests
