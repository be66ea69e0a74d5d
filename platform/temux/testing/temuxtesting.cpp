/*
 * Finds and stops a machine's daemon by asking the system afresh on each round. daemonPid reads
 * the pid file and lets a pid through only when the process's command line names the machine and
 * running sees it alive; the waiting and stopping loops poll it until it gives 0 or the deadline
 * passes.
 */
#include "temuxtesting.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <sys/wait.h>

#ifndef TEMUX_DAEMON_PROGRAM
#error "TEMUX_DAEMON_PROGRAM must name the built daemon"
#endif

namespace temuxtest {

namespace {

std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True when the process runs the temux program for this machine.
bool isDaemonOf(pid_t pid, const std::filesystem::path& machine)
{
    const std::string cmdline = readFile("/proc/" + std::to_string(pid) + "/cmdline");
    // /proc ends each argument with a zero byte. With both zeros in the search text, machine
    // /tmp/m does not match a daemon started for /tmp/m2.
    const std::string expected = std::string("--machine") + '\0' + std::filesystem::absolute(machine).string() + '\0';
    if (cmdline.find(expected) == std::string::npos)
        return false;
    return running(pid);
}

}  // namespace

bool running(pid_t pid)
{
    if (pid <= 0)
        return false;
    int status = 0;
    // For a process that is not our child waitpid fails, and for a live child it returns 0; both
    // go on to /proc.
    if (::waitpid(pid, &status, WNOHANG) == pid)
        return false;
    // The state follows the command name in parentheses, which may itself hold a ')'.
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 2 >= stat.size())
        return false;
    // In "12 (a) b) S 1" the last ')' is followed by a space and then the state, S.
    const char state = stat[close + 2];
    return state != 'Z' && state != 'X';
}

pid_t daemonPid(const std::filesystem::path& machine)
{
    const std::string text = readFile(machine / "temux" / "temux.pid");
    pid_t pid = 0;
    try {
        // A missing or empty file gives empty text, on which stol throws, so it counts as no
        // daemon.
        pid = static_cast<pid_t>(std::stol(text));
    } catch (...) {
        return 0;
    }
    return pid > 0 && isDaemonOf(pid, machine) ? pid : 0;
}

bool waitDaemonGone(const std::filesystem::path& machine, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (daemonPid(machine) == 0)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool stopDaemon(const std::filesystem::path& machine, int signal, int timeoutMs)
{
    // A daemon that was waiting to serve the machine may take over from the one stopped: stop it too.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Looked up again each round, so that a successor's pid gets the signal.
        pid_t pid = daemonPid(machine);
        if (pid == 0)
            return true;
        ::kill(pid, signal);
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

bool endDaemon(const std::filesystem::path& machine, int graceMs)
{
    // graceMs applies to each stage, so the call can take about twice that long.
    return stopDaemon(machine, SIGTERM, graceMs) || stopDaemon(machine, SIGKILL, graceMs);
}

std::filesystem::path daemonProgram()
{
    return TEMUX_DAEMON_PROGRAM;
}

}  // namespace temuxtest
