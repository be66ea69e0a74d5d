// The conversation between TEMUXAPI and the temux daemon: one request, one reply, over the
// machine's Unix socket. Internal to platform/temux; nothing here crosses into the programs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace temux {

constexpr std::uint32_t RequestMagic = 0x31584D54;  // "TMX1"
constexpr std::uint32_t ReplyMagic = 0x52584D54;    // "TMXR"
constexpr int MaxHandles = 8;
constexpr int MaxSendLength = 4097;
constexpr std::uint32_t MaxData = 8192;

enum class Op : std::uint16_t {
    Ping = 1,
    Open,
    Close,
    Connect,      // flags: ConnTextGiven; data: the connection path
    Disconnect,
    Check,        // is the handle a session of this daemon
    Send,         // arg: mode, wait, key, field, arg1, arg2; data: the bytes to send
    Recv,         // arg: mode, wait; reply: value head, extra flag; data: the screen
    Sense,        // reply value 0: the sense flag
    ScreenStart,  // the calling connection shows the emulator screen of the session
    ScreenEnd,
    ScreenUserEnd,  // the user closed the emulator screen
    Watch,        // arg: known serial, known state, known lock, timeout ms; reply: state, serial, lock
};

enum RequestFlags : std::uint16_t {
    ConnTextGiven = 1,  // Connect: the caller passed a connection text (not used by this emulator)
    FromScreen = 2,     // Send: a key pressed on the emulator screen
};

// Session states as Watch reports them.
enum WatchState : std::int32_t { WatchGone = 0, WatchOpen = 1, WatchConnected = 2 };

#pragma pack(push, 1)
struct RequestHead {
    std::uint32_t magic = RequestMagic;
    std::uint16_t op = 0;
    std::uint16_t flags = 0;
    std::int32_t handle = 0;
    std::int32_t arg[6] = {};
    std::uint32_t dataLength = 0;
};

struct ReplyHead {
    std::uint32_t magic = ReplyMagic;
    std::int32_t code = 0;
    std::int32_t value[6] = {};
    std::uint32_t dataLength = 0;
};
#pragma pack(pop)

// Whole reads and writes on a stream socket. readAll gives up after timeoutMs without data
// (negative: no limit) and on end of stream.
bool writeAll(int fd, const void* data, std::size_t length);
bool readAll(int fd, void* data, std::size_t length, int timeoutMs);

// The machine directory, as the platform layer names it.
std::filesystem::path machineDirectory();
std::filesystem::path temuxDirectory(const std::filesystem::path& machine);
inline constexpr const char* SocketName = "temux.sock";
inline constexpr const char* LockName = "temux.lock";
inline constexpr const char* PidName = "temux.pid";
inline constexpr const char* LogName = "temux.log";

// Makes <machine>/temux with mode 0700 when missing (and the machine, mode 0700, as
// win::ensureMachine prepares it); false when it exists but belongs to another user or cannot be
// made private.
bool preparePrivateDirectory(const std::filesystem::path& dir);

// A connected stream socket to the daemon of the machine, or -1 (errno set).
int connectDaemon(const std::filesystem::path& machine);

}  // namespace temux
