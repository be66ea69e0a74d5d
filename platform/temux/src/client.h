// The request side of TEMUXAPI, shared by the exported functions and the emulator screen.
#pragma once

#include "wire.h"

#include <cstdint>
#include <string>

namespace temux::client {

struct Reply {
    std::int32_t code = 0;
    std::int32_t value[6] = {};
    std::string data;
};

// One request to the daemon of the machine, on this thread's connection. A daemon that does not
// answer gives TEMUX_E_UNREACHABLE, or TEMUX_E_UNCONFIRMED for a send that it had been handed. With `start`, a daemon that none answers is started first from
// the fixed path beside this library.
Reply call(Op op, std::int32_t handle, std::initializer_list<std::int32_t> args = {}, const std::string& data = {},
           std::uint16_t flags = 0, int timeoutMs = 30000, bool start = false);

// A connection of its own to the machine's daemon (-1 when none answers), and one request on it;
// the emulator screen's watcher uses these, so that its window can wake it by shutting it down.
int openConnection();
Reply callOn(int fd, Op op, std::int32_t handle, std::initializer_list<std::int32_t> args, int timeoutMs);

}  // namespace temux::client
