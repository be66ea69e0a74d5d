// For tests: the temux daemon of a machine, found through its pid file and checked in /proc, so
// that a stale pid file never makes a test signal some other process. A daemon that has ended but
// is not yet reaped (a zombie) counts as gone: its sessions and socket went with it.
#pragma once

#include <filesystem>
#include <sys/types.h>

namespace temuxtest {

// The pid of the daemon serving the machine, or 0 when none runs.
pid_t daemonPid(const std::filesystem::path& machine);
// Sends the signal to the machine's daemon and waits (up to timeoutMs) until it has ended.
// True when no daemon of the machine runs afterwards.
bool stopDaemon(const std::filesystem::path& machine, int signal = 9, int timeoutMs = 5000);
// Asks the machine's daemon to end (SIGTERM) and kills it when it has not ended within graceMs.
// True when no daemon of the machine runs afterwards.
bool endDaemon(const std::filesystem::path& machine, int graceMs = 3000);
// Waits up to timeoutMs for the machine's daemon to end by itself.
bool waitDaemonGone(const std::filesystem::path& machine, int timeoutMs);
// True while the process runs: false once it has ended, zombie or reaped (a child of ours is
// reaped here).
bool running(pid_t pid);
// The daemon program beside the TEMUXAPI library of the build.
std::filesystem::path daemonProgram();

}  // namespace temuxtest
