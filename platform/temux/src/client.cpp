// TEMUXAPI: every function is one request to the machine's temux daemon, which holds the sessions.
// The completion code goes through the second argument (0 = success) and is also the function's
// result, so a non-zero result never comes with a block. Handles passed in a 32-bit slot are taken
// from its low 16 bits. Nothing here writes beyond the caller's areas, and nothing ever logs or
// shows the data of a send.
#include "client.h"
#include "screen.h"
#include "temuxapi.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace temux::client {

namespace {

// The daemon link of one thread, reused from request to request. The pid tells which process
// opened it: a forked child inherits the descriptor and would otherwise mix its requests into the
// parent's stream.
struct Connection {
    int fd = -1;
    pid_t pid = 0;
    std::filesystem::path machine;  // the connection is to this machine's daemon
    ~Connection()
    {
        if (fd >= 0 && pid == ::getpid())
            ::close(fd);
    }
};

// One per thread, so a thread waiting long for its reply does not hold up the others, and replies
// cannot be mixed up on one socket. It is closed when the thread ends.
thread_local Connection connection;

void drop()
{
    // In a forked child the inherited descriptor is only forgotten, not closed.
    if (connection.fd >= 0 && connection.pid == ::getpid())
        ::close(connection.fd);
    connection.fd = -1;
}

// The daemon never speaks unasked: a connection with something to read has been hung up.
bool alive(int fd)
{
    pollfd pfd{fd, POLLIN, 0};
    // The zero timeout makes this a look without waiting. Hang-up and error are reported by poll
    // though only POLLIN is asked for, so both count as dead, as does a failing poll.
    return ::poll(&pfd, 1, 0) == 0;
}

// Finds the library that holds TemuxOpen in this process and names the program "temux" in the same
// directory. An empty path means that the library could not be located.
std::filesystem::path daemonPath()
{
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&TemuxOpen), &info) == 0 || !info.dli_fname)
        return {};
    std::error_code ec;
    // Symbolic links are resolved first, so the program is looked for beside the real library file
    // and not beside a link to it.
    auto lib = std::filesystem::canonical(info.dli_fname, ec);
    if (ec)
        return {};
    return lib.parent_path() / "temux";
}

// Starts the daemon detached from this process (its own session, no inherited descriptors).
// Its standard error goes nowhere, unless TEMUX_DAEMON_STDERR names a file to append it to (the
// sanitized test run collects the daemon's findings so).
bool startDaemon(const std::filesystem::path& machine)
{
    const std::filesystem::path program = daemonPath();
    if (program.empty() || ::access(program.c_str(), X_OK) != 0)
        return false;
    std::string prog = program.string();
    std::string dir = machine.string();
    const char* errors = std::getenv("TEMUX_DAEMON_STDERR");
    const std::string errorFile = errors ? errors : "";
    char arg1[] = "--machine";
    char* argv[] = {prog.data(), arg1, dir.data(), nullptr};
    pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        if (!errorFile.empty()) {
            int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0)
                ::dup2(err, 2);
        }
        ::close_range(3, ~0U, 0);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return true;
}

// Leaves this thread with a usable connection or returns false. Without start it tries once; with
// start it launches the daemon and keeps trying.
bool ensureConnected(bool start)
{
    // Looked up afresh for each request, so a changed machine directory leads to a new connection
    // instead of the old daemon.
    const std::filesystem::path machine = std::filesystem::absolute(machineDirectory());
    if (connection.fd >= 0 && connection.pid == ::getpid() && connection.machine == machine && alive(connection.fd))
        return true;
    drop();
    int fd = connectDaemon(machine);
    if (fd < 0 && start) {
        if (!preparePrivateDirectory(temuxDirectory(machine)) || !startDaemon(machine))
            return false;
        // The daemon needs time before it listens: 500 tries, each after 10 ms, give it about 5
        // seconds.
        for (int i = 0; i < 500 && fd < 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            fd = connectDaemon(machine);
        }
    }
    if (fd < 0)
        return false;
    // All three are set together, because the reuse test above compares them all.
    connection.fd = fd;
    connection.pid = ::getpid();
    connection.machine = machine;
    return true;
}

// One request and its reply on a connection; TEMUX_E_UNREACHABLE when the daemon does not answer.
// `written` tells whether the whole request went out (the daemon may have acted on it).
Reply exchange(int fd, const RequestHead& rq, const std::string& data, int timeoutMs, bool* written = nullptr)
{
    Reply reply;
    reply.code = TEMUX_E_UNREACHABLE;
    std::string message(reinterpret_cast<const char*>(&rq), sizeof rq);
    message += data;
    ReplyHead rp;
    const bool out = writeAll(fd, message.data(), message.size());
    if (written)
        *written = out;
    if (!out || !readAll(fd, &rp, sizeof rp, timeoutMs) || rp.magic != ReplyMagic || rp.dataLength > MaxData)
        return reply;
    std::string body(rp.dataLength, '\0');
    if (rp.dataLength > 0 && !readAll(fd, body.data(), rp.dataLength, 5000))
        return reply;
    reply.code = rp.code;
    std::memcpy(reply.value, rp.value, sizeof reply.value);
    reply.data = std::move(body);
    return reply;
}

// The head of a request without its data length; arguments past the sixth are dropped.
RequestHead request(Op op, std::int32_t handle, std::initializer_list<std::int32_t> args, std::uint16_t flags = 0)
{
    RequestHead rq;
    rq.op = static_cast<std::uint16_t>(op);
    rq.flags = flags;
    rq.handle = handle;
    int i = 0;
    for (std::int32_t a : args)
        if (i < 6)
            rq.arg[i++] = a;
    return rq;
}

}  // namespace

Reply call(Op op, std::int32_t handle, std::initializer_list<std::int32_t> args, const std::string& data,
           std::uint16_t flags, int timeoutMs, bool start)
{
    RequestHead rq = request(op, handle, args, flags);
    rq.dataLength = static_cast<std::uint32_t>(data.size());
    if (!ensureConnected(start)) {
        Reply r;
        r.code = TEMUX_E_UNREACHABLE;
        return r;
    }
    bool written = false;
    Reply r = exchange(connection.fd, rq, data, timeoutMs, &written);
    if (r.code == TEMUX_E_UNREACHABLE && written && op == Op::Send) {
        // The daemon had the send and never said what became of it: the host may have taken
        // it, so it is neither a success nor "not sent", and it is never sent again from here.
        drop();
        r.code = TEMUX_E_UNCONFIRMED;
        return r;
    }
    if (r.code == TEMUX_E_UNREACHABLE) {
        drop();
        // A daemon that was just ending (idle) drops the connection unanswered: an open starts another.
        if (start && ensureConnected(true)) {
            r = exchange(connection.fd, rq, data, timeoutMs);
            if (r.code == TEMUX_E_UNREACHABLE)
                drop();
        }
    }
    return r;
}

// The descriptor is not kept in this thread's connection: the caller owns it and must close it.
int openConnection()
{
    return connectDaemon(std::filesystem::absolute(machineDirectory()));
}

// Does not reconnect, retry or close. After TEMUX_E_UNREACHABLE the caller decides what becomes of
// the descriptor.
Reply callOn(int fd, Op op, std::int32_t handle, std::initializer_list<std::int32_t> args, int timeoutMs)
{
    return exchange(fd, request(op, handle, args), {}, timeoutMs);
}

}  // namespace temux::client

// ---------------------------------------------------------------------------------------------
namespace {

using temux::Op;
using temux::client::call;

// The common exit of the exported functions: it keeps the result and the written code equal and
// allows a null code address.
std::int32_t finish(std::int32_t* code, std::int32_t value)
{
    if (code)
        *code = value;
    return value;
}

// A handle in a 32-bit slot: its low 16 bits.
std::int16_t low16(std::int32_t value)
{
    // For example 0x00010002 gives 2, while 0x0000FFFF gives -1, which the callers refuse as not
    // positive.
    return static_cast<std::int16_t>(value & 0xFFFF);
}

// The blocks handed out by TemuxRecv, until TemuxRelease takes them back.
struct Block {
    // BlockText points into the text below, so both live and die together. The object stays at one
    // heap address, as only its unique_ptr is moved.
    TemuxRecvBlock block{};
    std::string text;
};

// Guards the map below, since one thread may release a block that another received.
std::mutex blocksMutex;
std::unordered_map<const void*, std::unique_ptr<Block>> blocks;

constexpr int WaitMargin = 30000;  // beyond the host wait, before a silent daemon counts as gone

// In milliseconds. The wait counts twice because a send may wait once for the keyboard and again
// for the answer: 10 seconds give 10 * 2000 + 30000 = 50000. A negative wait counts as 0 and
// leaves the margin.
int replyTimeout(int waitSeconds)
{
    return std::max(waitSeconds, 0) * 2000 + WaitMargin;
}

}  // namespace

extern "C" {

// Asks with start = true, so a missing daemon is launched here. The handle is written only on
// success.
int32_t TemuxOpen(int16_t* handle, int32_t* code)
{
    if (!handle)
        return finish(code, TEMUX_E_ARGUMENT);
    auto r = call(Op::Open, 0, {}, {}, 0, WaitMargin, true);
    if (r.code == TEMUX_OK)
        *handle = static_cast<int16_t>(r.value[0]);
    return finish(code, r.code);
}

int32_t TemuxClose(int32_t selector, int32_t* code)
{
    return finish(code, call(Op::Close, 0, {selector}).code);
}

int32_t TemuxConnect(int16_t handle, int32_t* code, const char* connText, const char* connPath)
{
    if (handle <= 0)
        return finish(code, TEMUX_E_HANDLE);
    std::string path;
    // The length is bounded, so an unterminated path is read for at most MaxData bytes. A null
    // path is sent as an empty one. Of the connection text only its presence is passed on, as a
    // flag.
    if (connPath)
        path.assign(connPath, ::strnlen(connPath, temux::MaxData));
    auto r = call(Op::Connect, handle, {}, path, connText ? temux::ConnTextGiven : 0);
    return finish(code, r.code);
}

int32_t TemuxDisconnect(int32_t handle, int32_t* code, int32_t, int32_t)
{
    const int16_t h = low16(handle);
    if (h <= 0)
        return finish(code, TEMUX_E_HANDLE);
    return finish(code, call(Op::Disconnect, h).code);
}

// Goes by the block address alone; the handle is not looked at. The address is only looked up,
// never read through, so an unknown, null or already released one gives TEMUX_E_BLOCK.
int32_t TemuxRelease(int16_t, int32_t* code, const void* block)
{
    // Declared outside the locked scope, so the memory is freed after the mutex has been let go.
    std::unique_ptr<Block> taken;
    {
        std::lock_guard lock(blocksMutex);
        auto it = block ? blocks.find(block) : blocks.end();
        if (it == blocks.end())
            return finish(code, TEMUX_E_BLOCK);
        taken = std::move(it->second);
        blocks.erase(it);
    }
    return finish(code, TEMUX_OK);
}

int32_t TemuxSend(int32_t handle, int32_t* code, TemuxSendControl* control, int32_t, int32_t, int16_t key,
                  int16_t field, int32_t, const TemuxSendDescriptor* descriptor)
{
    const int16_t h = low16(handle);
    if (h <= 0)
        return finish(code, TEMUX_E_HANDLE);
    if (!control || !descriptor)
        return finish(code, TEMUX_E_ARGUMENT);
    // The field is signed, so a negative length must be refused before it is turned into a size
    // below.
    const int length = descriptor->DescLength;
    if (length < 0 || length > temux::MaxSendLength)
        return finish(code, TEMUX_E_LENGTH);
    if (length > 0 && !descriptor->DescText)
        return finish(code, TEMUX_E_ARGUMENT);
    // Copied by length, not up to a terminator, so zero bytes in the data are kept. A null text
    // gets here only with length 0.
    std::string data(descriptor->DescText ? descriptor->DescText : "", static_cast<std::size_t>(length));
    const int mode = control->ControlMode;
    const int wait = control->ControlWait;
    auto r = call(Op::Send, h, {mode, wait, key, field}, data, 0, replyTimeout(wait));
    return finish(code, r.code);
}

int32_t TemuxRecv(int16_t handle, int32_t* code, TemuxSendControl* control, int16_t, int32_t, void*, void*, int32_t,
                  const TemuxRecvBlock** block)
{
    if (handle <= 0)
        return finish(code, TEMUX_E_HANDLE);
    if (!control || !block)
        return finish(code, TEMUX_E_ARGUMENT);
    const int mode = control->ControlMode;
    const int wait = control->ControlWait;
    auto r = call(Op::Recv, handle, {mode, wait}, {}, 0, replyTimeout(wait));
    if (r.code != TEMUX_OK)
        return finish(code, r.code);
    // Built only after the daemon reported success; on each failure above the caller's block
    // pointer stays as it was.
    auto b = std::make_unique<Block>();
    b->text = std::move(r.data);
    b->block.BlockHead = static_cast<int16_t>(r.value[0]);
    b->block.BlockLength = static_cast<uint16_t>(b->text.size());
    b->block.BlockText = b->text.data();
    b->block.BlockExtraFlag = 0;
    b->block.BlockExtra = nullptr;
    // Taken before b is moved into the map. This address is both the caller's block and the key
    // under which TemuxRelease finds it.
    const TemuxRecvBlock* out = &b->block;
    {
        std::lock_guard lock(blocksMutex);
        // Registered before the address is handed out, so a release can find it from the start.
        blocks.emplace(out, std::move(b));
    }
    *block = out;
    return finish(code, TEMUX_OK);
}

// Either area may be null and is then skipped. On failure neither is written.
int32_t TemuxSense(int16_t handle, int32_t* code, void* senseHead, void* senseBody)
{
    if (handle <= 0)
        return finish(code, TEMUX_E_HANDLE);
    auto r = call(Op::Sense, handle);
    if (r.code == TEMUX_OK) {
        // Head: 2 bytes, body: 8 bytes; byte 2 of the body is the sense flag.
        if (senseHead)
            std::memset(senseHead, 0, 2);
        if (senseBody) {
            // Filled locally and copied as bytes, so the caller's area needs no particular
            // alignment. Any non-zero value from the daemon becomes 1.
            unsigned char body[8] = {};
            body[2] = static_cast<unsigned char>(r.value[0] ? 1 : 0);
            std::memcpy(senseBody, body, sizeof body);
        }
    }
    return finish(code, r.code);
}

int32_t TemuxInform(int16_t handle, int32_t* code, int32_t, void*)
{
    // The record is input only and carries nothing this emulator uses.
    if (handle <= 0)
        return finish(code, TEMUX_E_HANDLE);
    return finish(code, call(Op::Check, handle).code);
}

// The start text and the option are ignored. The screen module does the work and its result is
// passed on as the completion code.
int32_t TemuxScreenStart(int32_t handle, int32_t* code, const char*, int32_t)
{
    const int16_t h = low16(handle);
    if (h <= 0)
        return finish(code, TEMUX_E_HANDLE);
    return finish(code, temux::screen::start(h));
}

int32_t TemuxScreenWait(int32_t handle, int32_t* code, int32_t)
{
    const int16_t h = low16(handle);
    if (h <= 0)
        return finish(code, TEMUX_E_HANDLE);
    return finish(code, temux::screen::wait(h));
}

int32_t TemuxScreenEnd(int32_t handle, int32_t* code)
{
    const int16_t h = low16(handle);
    if (h <= 0)
        return finish(code, TEMUX_E_HANDLE);
    return finish(code, temux::screen::end(h));
}

// The families this emulator does not offer: they write nothing but the code.
int32_t TemuxStatus(int32_t, int32_t* code, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
// Neither the handle is checked nor the daemon asked: handle 0 also gives TEMUX_E_UNSUPPORTED
// here, not TEMUX_E_HANDLE.
int32_t TemuxScreenStatus(int32_t, int32_t* code, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxScreen(int32_t, int32_t* code, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDcOpen(int32_t, int32_t* code) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDcClose(int32_t, int32_t* code) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDcRead(int16_t, int32_t* code, int32_t, int32_t, TemuxDcReadBlock*) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDcWrite(int16_t, int32_t* code, int32_t, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDfOpen(int32_t, int32_t* code) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDfClose(int32_t, int32_t* code) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDfWaitStart(int16_t, int32_t* code, int32_t, int32_t, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDfSetPara(int16_t, int32_t* code, int32_t, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDfWhatIs(int32_t, int32_t* code, int32_t, int32_t, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }
int32_t TemuxDfCancel(int32_t, int32_t* code, int32_t) { return finish(code, TEMUX_E_UNSUPPORTED); }

}  // extern "C"
