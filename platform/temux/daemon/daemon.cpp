// temux: the emulator daemon of one machine. It owns the host sessions, so that a session opened
// and connected by one program is used by the next one and closed by a third; TEMUXAPI makes one
// request per call over the machine's socket. A thread serves each client, so a client that waits
// for the host never holds up the others. The daemon ends by itself a short while after it holds
// no session and serves no client, and at once when its socket disappears (the machine was
// removed). Nothing it writes ever holds the data of a send: a logon line carries a password.
#include "simhost.h"
#include "temuxapi.h"
#include "wire.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <string>
#include <system_error>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace {

using namespace temux;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto IdleEnd = 2500ms;     // no session, no client: end after this long
// Tests that wait for the daemon's end may shorten that time (milliseconds).
const char* const IdleEndVariable = "TEMUX_IDLE_END_MS";
constexpr auto PollStep = 10ms;      // how often a waiting request looks at the host again
constexpr int MaxConnPath = 259;

// One unit of a ControlWait is a second. Tests that must not spend whole seconds on the waits set
// TEMUX_TEST_SECOND_MS (milliseconds, 1 to 1000) in the environment the daemon starts with; read
// once at the start.
long secondMs = 1000;

std::chrono::milliseconds waitUnits(int wait)
{
    return std::chrono::milliseconds(static_cast<long>(std::max(wait, 0)) * secondMs);
}

// ---------------------------------------------------------------------------------------------
// The daemon's own log: what happened to which handle, never the data of a send.
class Log {
public:
    void open(const std::filesystem::path& file)
    {
        std::error_code ec;
        if (std::filesystem::file_size(file, ec) > 1024 * 1024)
            std::filesystem::remove(file, ec);
        fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (fd_ < 0)
            return;
        char text[512];
        std::time_t t = std::time(nullptr);
        std::tm tm {};
        ::localtime_r(&t, &tm);
        int n = static_cast<int>(std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S ", &tm));
        va_list ap;
        va_start(ap, format);
        int m = std::vsnprintf(text + n, sizeof text - static_cast<std::size_t>(n) - 1, format, ap);
        va_end(ap);
        n = std::min<int>(n + std::max(m, 0), static_cast<int>(sizeof text) - 2);
        text[n++] = '\n';
        std::lock_guard lock(mutex_);
        [[maybe_unused]] ssize_t w = ::write(fd_, text, static_cast<std::size_t>(n));
    }

private:
    int fd_ = -1;
    std::mutex mutex_;
};

Log logger;

// ---------------------------------------------------------------------------------------------
struct Session {
    enum class State { Open, Connecting, Connected };

    explicit Session(int h) : handle(h) {}
    const int handle;

    // Guarded by the daemon's table mutex.
    State state = State::Open;
    bool closed = false;
    std::shared_ptr<simhost::HostLink> host;  // while connected
    std::uint64_t epoch = 0;                  // counts connections; waiters of an older one give up
    std::uint64_t screenOwner = 0;            // the client connection showing the emulator screen
    bool userEnded = false;                   // the user closed the emulator screen
    bool movedAway = false;                   // see Sense below

    // Guarded by hostMutex: the host link is used by one thread at a time.
    std::mutex hostMutex;
    std::string cachedScreen;          // the last screen read, for the emulator screen's watch
    unsigned long cachedSerial = 0;
    bool cacheValid = false;
};

// For the requests that need a connected session: TEMUX_E_HANDLE when the handle names none,
// TEMUX_E_NOTCONNECTED when its session is not connected, TEMUX_OK otherwise. With the table
// mutex held.
std::int32_t connectedCode(const Session* s)
{
    if (!s)
        return TEMUX_E_HANDLE;
    if (s->state != Session::State::Connected)
        return TEMUX_E_NOTCONNECTED;
    return TEMUX_OK;
}

// One look at a connected session's host.
struct HostView {
    bool connected = false;
    unsigned long serial = 0;
    bool locked = false;
};

class Daemon {
public:
    explicit Daemon(std::filesystem::path machine) : machine_(std::move(machine)) {}

    void serve(int fd, std::uint64_t id);
    bool idle()
    {
        if (clients_.load() > 0)
            return false;
        std::lock_guard lock(m_);
        for (int h = 1; h <= MaxHandles; ++h)
            if (table_[h])
                return false;
        return true;
    }
    void clientArrived() { ++clients_; }
    void clientLeft() { --clients_; }

private:
    void dispatch(std::uint64_t id, const RequestHead& rq, const std::string& data, ReplyHead& rp,
                  std::string& out);

    std::int32_t open(ReplyHead& rp);
    std::int32_t close(std::int32_t selector);
    std::int32_t connect(int h, const std::string& path);
    std::int32_t disconnect(int h);
    std::int32_t send(int h, std::uint16_t flags, int mode, int wait, int key, int field, const std::string& data);
    std::int32_t recv(int h, int mode, int wait, ReplyHead& rp, std::string& out);
    std::int32_t watch(int h, const RequestHead& rq, ReplyHead& rp, std::string& out);
    std::int32_t screenStart(int h, std::uint64_t id);
    std::int32_t screenEnd(int h);
    std::int32_t screenUserEnd(int h);
    std::int32_t sense(int h, ReplyHead& rp);
    std::int32_t check(int h);
    void releaseScreens(std::uint64_t id);
    bool clientGone(std::uint64_t id) const;

    // The session of a handle (null when none); with the table mutex held.
    std::shared_ptr<Session> find(int h)
    {
        return h >= 1 && h <= MaxHandles ? table_[h] : nullptr;
    }
    // Looks at the host of a session connected in the given epoch; false when it is no longer.
    bool look(const std::shared_ptr<Session>& s, std::uint64_t epoch, HostView& view);
    // Runs fn on the host of a session connected in the given epoch, one thread at a time.
    template <typename F>
    bool withHost(const std::shared_ptr<Session>& s, std::uint64_t epoch, F fn)
    {
        std::shared_ptr<simhost::HostLink> host;
        {
            std::lock_guard lock(m_);
            if (s->closed || s->state != Session::State::Connected || s->epoch != epoch)
                return false;
            host = s->host;
        }
        std::lock_guard hostLock(s->hostMutex);
        fn(*host);
        return true;
    }
    // Sleeps until something changes or the step has passed, at most until the deadline.
    void pause(Clock::time_point deadline)
    {
        std::unique_lock lock(m_);
        changed_.wait_until(lock, std::min(deadline, Clock::now() + PollStep));
    }

    const std::filesystem::path machine_;
    std::mutex m_;
    std::condition_variable changed_;
    std::shared_ptr<Session> table_[MaxHandles + 1];
    std::atomic<int> clients_{0};
    std::unordered_map<std::uint64_t, int> clientFds_;  // guarded by m_: each client's connection
};

const char* opName(std::uint16_t op)
{
    switch (static_cast<Op>(op)) {
    case Op::Ping: return "ping";
    case Op::Open: return "open";
    case Op::Close: return "close";
    case Op::Connect: return "connect";
    case Op::Disconnect: return "disconnect";
    case Op::Check: return "check";
    case Op::Send: return "send";
    case Op::Recv: return "recv";
    case Op::Sense: return "sense";
    case Op::ScreenStart: return "screen-start";
    case Op::ScreenEnd: return "screen-end";
    case Op::ScreenUserEnd: return "screen-user-end";
    case Op::Watch: return "watch";
    }
    return "unknown";
}

bool resetsKeyboard(const std::string& data)
{
    return data.size() >= 2 && data[0] == 27 && data[1] == 'Q';
}

void Daemon::serve(int fd, std::uint64_t id)
{
    {
        std::lock_guard lock(m_);
        clientFds_[id] = fd;
    }
    std::string data;
    std::string reply;
    for (;;) {
        RequestHead rq;
        if (!readAll(fd, &rq, sizeof rq, -1))
            break;
        if (rq.magic != RequestMagic || rq.dataLength > MaxData) {
            logger.line("client %llu: garbled request, connection dropped", static_cast<unsigned long long>(id));
            break;
        }
        data.assign(rq.dataLength, '\0');
        if (rq.dataLength > 0 && !readAll(fd, data.data(), data.size(), 5000))
            break;
        ReplyHead rp;
        std::string out;
        try {
            dispatch(id, rq, data, rp, out);
        } catch (const std::exception& e) {
            // Nothing a request carries may end the daemon; the text never holds send data.
            logger.line("%s: failed: %s", opName(rq.op), e.what());
            rp = ReplyHead{};
            rp.code = TEMUX_E_HOST;
            out.clear();
        }
        rp.dataLength = static_cast<std::uint32_t>(out.size());
        reply.assign(reinterpret_cast<const char*>(&rp), sizeof rp);
        reply += out;
        if (!writeAll(fd, reply.data(), reply.size()))
            break;
    }
    // The screens go first: while a client owns a screen its connection is still open.
    releaseScreens(id);
    ::close(fd);
    --clients_;
}

void Daemon::dispatch(std::uint64_t id, const RequestHead& rq, const std::string& data, ReplyHead& rp,
                      std::string& out)
{
    const int h = static_cast<std::int16_t>(rq.handle & 0xFFFF);
    std::int32_t code = TEMUX_E_UNSUPPORTED;
    switch (static_cast<Op>(rq.op)) {
    case Op::Ping: code = TEMUX_OK; break;
    case Op::Open: code = open(rp); break;
    case Op::Close: code = close(rq.arg[0]); break;
    case Op::Connect: code = connect(h, data); break;
    case Op::Disconnect: code = disconnect(h); break;
    case Op::Check: code = check(h); break;
    case Op::Send: code = send(h, rq.flags, rq.arg[0], rq.arg[1], rq.arg[2], rq.arg[3], data); break;
    case Op::Recv: code = recv(h, rq.arg[0], rq.arg[1], rp, out); break;
    case Op::Sense: code = sense(h, rp); break;
    case Op::ScreenStart: code = screenStart(h, id); break;
    case Op::ScreenEnd: code = screenEnd(h); break;
    case Op::ScreenUserEnd: code = screenUserEnd(h); break;
    case Op::Watch: code = watch(h, rq, rp, out); break;
    }
    rp.code = code;
    // Reads, sends and watches are too many to log one by one; their failures are logged.
    const auto op = static_cast<Op>(rq.op);
    if ((op != Op::Recv && op != Op::Send && op != Op::Watch && op != Op::Ping && op != Op::Check) || code != 0)
        logger.line("%s handle %d: code %d", opName(rq.op), op == Op::Open ? rp.value[0] : h, code);
}

std::int32_t Daemon::open(ReplyHead& rp)
{
    std::lock_guard lock(m_);
    for (int h = 1; h <= MaxHandles; ++h) {
        if (!table_[h]) {
            table_[h] = std::make_shared<Session>(h);
            rp.value[0] = h;
            return TEMUX_OK;
        }
    }
    return TEMUX_E_NOSESSION;
}

// Selector 1 (the only one the bridge passes) closes every session that is open and not connected:
// the one just disconnected by the end-of-day program, or a failed one before a new open.
std::int32_t Daemon::close(std::int32_t selector)
{
    if (selector != 1)
        return TEMUX_E_UNSUPPORTED;
    int closed = 0;
    {
        std::lock_guard lock(m_);
        for (int h = 1; h <= MaxHandles; ++h) {
            auto& s = table_[h];
            if (s && s->state == Session::State::Open) {
                s->closed = true;
                s.reset();
                ++closed;
            }
        }
    }
    changed_.notify_all();
    return closed > 0 ? TEMUX_OK : TEMUX_E_NOSESSION;
}

std::int32_t Daemon::connect(int h, const std::string& path)
{
    std::shared_ptr<Session> s;
    {
        std::lock_guard lock(m_);
        s = find(h);
        if (!s)
            return TEMUX_E_HANDLE;
        if (s->state != Session::State::Open)
            return TEMUX_E_CONNECTED;
        // The connection path is data naming a host link; anything but a short printable text is refused.
        if (path.size() > MaxConnPath)
            return TEMUX_E_HOST;
        for (unsigned char c : path)
            if (c < 0x20 || c == 0x7F)
                return TEMUX_E_HOST;
        s->state = Session::State::Connecting;
    }
    std::unique_ptr<simhost::HostLink> link;
    try {
        link = simhost::connectHost(machine_, path);
    } catch (const std::exception& e) {
        logger.line("connect handle %d: host failed: %s", h, e.what());
    }
    {
        std::lock_guard lock(m_);
        if (!link) {
            s->state = Session::State::Open;
            return TEMUX_E_HOST;
        }
        {
            std::lock_guard hostLock(s->hostMutex);
            s->cacheValid = false;
        }
        s->host = std::move(link);
        s->state = Session::State::Connected;
        ++s->epoch;
    }
    changed_.notify_all();
    return TEMUX_OK;
}

// Hangs up: the session stays open under its handle. Waiting sends, reads and emulator screens of
// the session give up.
std::int32_t Daemon::disconnect(int h)
{
    {
        std::lock_guard lock(m_);
        auto s = find(h);
        if (const std::int32_t code = connectedCode(s.get()))
            return code;
        s->state = Session::State::Open;
        s->host.reset();
        ++s->epoch;
    }
    changed_.notify_all();
    return TEMUX_OK;
}

std::int32_t Daemon::check(int h)
{
    std::lock_guard lock(m_);
    return find(h) ? TEMUX_OK : TEMUX_E_HANDLE;
}

bool Daemon::look(const std::shared_ptr<Session>& s, std::uint64_t epoch, HostView& view)
{
    view = HostView{};
    return withHost(s, epoch, [&](simhost::HostLink& host) {
        view.connected = true;
        view.serial = host.screenSerial();
        view.locked = host.keyboardLocked();
    });
}

// The session of a handle and its connection epoch, for the requests that need a connected one.
#define CONNECTED_SESSION(h, s, epoch)                                   \
    std::shared_ptr<Session> s;                                          \
    std::uint64_t epoch = 0;                                             \
    {                                                                    \
        std::lock_guard lock_(m_);                                       \
        s = find(h);                                                     \
        if (const std::int32_t code_ = connectedCode(s.get()))           \
            return code_;                                                \
        epoch = s->epoch;                                                \
    }

// Data, then the attention key. Mode 2 sends at once and fails while the keyboard is locked; any
// other mode waits up to `wait` seconds for the keyboard, sends, and waits up to `wait` seconds for
// the host's answer. A send that reached the host succeeds even when the answer is late (the next
// read waits for it), so that a caller's retry never hands the host the same data twice. ESC "Q"
// at the start of the data is the keyboard reset: it is taken while the keyboard is locked.
std::int32_t Daemon::send(int h, std::uint16_t flags, int mode, int wait, int key, int field,
                          const std::string& data)
{
    if (data.size() > static_cast<std::size_t>(MaxSendLength))
        return TEMUX_E_LENGTH;
    CONNECTED_SESSION(h, s, epoch)
    const auto waitFor = waitUnits(wait);
    const bool reset = resetsKeyboard(data);
    HostView view;
    if (!look(s, epoch, view))
        return TEMUX_E_NOTCONNECTED;
    if (view.locked && !reset) {
        if (mode == 2)
            return TEMUX_E_LOCKED;
        const auto deadline = Clock::now() + waitFor;
        while (view.locked) {
            if (Clock::now() >= deadline)
                return TEMUX_E_TIMEOUT;
            pause(deadline);
            if (!look(s, epoch, view))
                return TEMUX_E_NOTCONNECTED;
        }
    }
    bool taken = false;
    if (!withHost(s, epoch, [&](simhost::HostLink& host) { taken = host.send(data, key, field); }))
        return TEMUX_E_NOTCONNECTED;
    if (!taken)
        return TEMUX_E_HOST;
    if (flags & FromScreen) {
        // The sense flag: see Sense below.
        std::lock_guard lock(m_);
        if (key == simhost::AidPf3)
            s->movedAway = false;
        else if (key != simhost::AidNone)
            s->movedAway = true;
    }
    changed_.notify_all();
    if (mode != 2) {
        const auto deadline = Clock::now() + waitFor;
        while (look(s, epoch, view) && view.locked && Clock::now() < deadline)
            pause(deadline);
    }
    return TEMUX_OK;
}

// Mode 0 reads the current screen at once. Any other mode is the read of a reply: it succeeds
// once the host has answered the session's last send (at once when it already has), and gives
// TEMUX_E_TIMEOUT with nothing handed out when the wait runs out first, so that the screen shown
// before the send is never taken for the answer. A read that the host fails hands out nothing.
std::int32_t Daemon::recv(int h, int mode, int wait, ReplyHead& rp, std::string& out)
{
    CONNECTED_SESSION(h, s, epoch)
    if (mode != 0) {
        const auto deadline = Clock::now() + waitUnits(wait);
        for (;;) {
            HostView view;
            if (!look(s, epoch, view))
                return TEMUX_E_NOTCONNECTED;
            if (!view.locked)
                break;
            if (Clock::now() >= deadline)
                return TEMUX_E_TIMEOUT;
            pause(deadline);
        }
    }
    bool good = false;
    if (!withHost(s, epoch, [&](simhost::HostLink& host) {
            unsigned long serial = host.screenSerial();
            std::string screen = host.readScreen();
            if (screen.size() != static_cast<std::size_t>(simhost::ScreenBytes))
                return;
            good = true;
            s->cachedScreen = screen;
            s->cachedSerial = serial;
            s->cacheValid = true;
            out = std::move(screen);
        }))
        return TEMUX_E_NOTCONNECTED;
    if (!good) {
        out.clear();
        return TEMUX_E_HOST;
    }
    rp.value[0] = 0;  // BlockHead
    rp.value[1] = 0;  // no extra fields
    return TEMUX_OK;
}

// For the emulator screen: waits up to the given time until the session's state, screen or
// keyboard differs from what the screen knows, then tells the current ones (with the screen).
std::int32_t Daemon::watch(int h, const RequestHead& rq, ReplyHead& rp, std::string& out)
{
    const auto knownSerial = static_cast<std::uint32_t>(rq.arg[0]);
    const int knownState = rq.arg[1];
    const bool knownLock = rq.arg[2] != 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::clamp(rq.arg[3], 0, 5000));
    for (;;) {
        std::shared_ptr<Session> s;
        std::uint64_t epoch = 0;
        int state = WatchGone;
        {
            std::lock_guard lock(m_);
            s = find(h);
            if (s) {
                state = s->state == Session::State::Connected ? WatchConnected : WatchOpen;
                epoch = s->epoch;
            }
        }
        HostView view;
        if (state == WatchConnected && !look(s, epoch, view))
            continue;  // disconnected meanwhile: look again
        const bool differs = state != knownState ||
                             (state == WatchConnected &&
                              (static_cast<std::uint32_t>(view.serial) != knownSerial || view.locked != knownLock));
        if (differs || Clock::now() >= deadline) {
            rp.value[0] = state;
            rp.value[1] = static_cast<std::int32_t>(static_cast<std::uint32_t>(view.serial));
            rp.value[2] = view.locked ? 1 : 0;
            if (state == WatchConnected) {
                withHost(s, epoch, [&](simhost::HostLink& host) {
                    if (!s->cacheValid || s->cachedSerial != view.serial) {
                        std::string screen = host.readScreen();
                        if (screen.size() != static_cast<std::size_t>(simhost::ScreenBytes))
                            return;
                        s->cachedScreen = std::move(screen);
                        s->cachedSerial = view.serial;
                        s->cacheValid = true;
                    }
                    out = s->cachedScreen;
                });
            }
            return state == WatchGone ? TEMUX_E_HANDLE : TEMUX_OK;
        }
        pause(deadline);
    }
}

std::int32_t Daemon::screenStart(int h, std::uint64_t id)
{
    std::lock_guard lock(m_);
    auto s = find(h);
    if (const std::int32_t code = connectedCode(s.get()))
        return code;
    // A program that ended without taking its screen down has lost it, even when its connection
    // thread has not yet seen the end.
    if (s->screenOwner != 0 && (s->screenOwner == id || !clientGone(s->screenOwner)))
        return TEMUX_E_SCREEN;
    s->screenOwner = id;
    s->userEnded = false;
    s->movedAway = false;
    return TEMUX_OK;
}

std::int32_t Daemon::screenEnd(int h)
{
    std::lock_guard lock(m_);
    auto s = find(h);
    if (!s)
        return TEMUX_E_HANDLE;
    s->screenOwner = 0;
    return TEMUX_OK;
}

std::int32_t Daemon::screenUserEnd(int h)
{
    std::lock_guard lock(m_);
    auto s = find(h);
    if (!s)
        return TEMUX_E_HANDLE;
    s->userEnded = true;
    return TEMUX_OK;
}

// The sense flag (byte 2 of the sense body) is 1 = "send PF3 before ending": the user closed the
// emulator screen while the session was still connected, had pressed attention keys on it (the
// last one not PF3), and the host is not at its business menu, so the user left the host inside
// its work. It stays readable after the wait returned and until the screen is started again.
std::int32_t Daemon::sense(int h, ReplyHead& rp)
{
    std::shared_ptr<Session> s;
    std::uint64_t epoch = 0;
    bool flag = false;
    {
        std::lock_guard lock(m_);
        s = find(h);
        if (!s)
            return TEMUX_E_HANDLE;
        flag = s->userEnded && s->movedAway && s->state == Session::State::Connected;
        epoch = s->epoch;
    }
    if (flag && !withHost(s, epoch, [&](simhost::HostLink& host) { flag = !host.atMenu(); }))
        flag = false;
    rp.value[0] = flag ? 1 : 0;
    return TEMUX_OK;
}

// A client that goes away takes its emulator screens with it.
void Daemon::releaseScreens(std::uint64_t id)
{
    {
        std::lock_guard lock(m_);
        clientFds_.erase(id);
        for (int h = 1; h <= MaxHandles; ++h)
            if (table_[h] && table_[h]->screenOwner == id)
                table_[h]->screenOwner = 0;
    }
    changed_.notify_all();
}

// Whether a client's program has closed its end of the connection (called with m_ held).
bool Daemon::clientGone(std::uint64_t id) const
{
    const auto it = clientFds_.find(id);
    if (it == clientFds_.end())
        return true;
    pollfd p{it->second, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// ---------------------------------------------------------------------------------------------
bool takeLock(const std::filesystem::path& machine, const std::filesystem::path& file)
{
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    // A daemon that is ending may still hold it for a moment; one that answers serves the machine.
    for (int i = 0; i < 300; ++i) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;  // held for the life of the process
        int other = connectDaemon(machine);
        if (other >= 0) {
            ::close(other);
            break;
        }
        std::this_thread::sleep_for(10ms);
    }
    ::close(fd);
    return false;
}

int usage()
{
    std::fprintf(stderr, "usage: temux --machine DIRECTORY\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    std::filesystem::path machine;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--machine") == 0 && i + 1 < argc)
            machine = argv[++i];
        else
            return usage();
    }
    if (machine.empty())
        machine = machineDirectory();
    machine = std::filesystem::absolute(machine);
    ::signal(SIGPIPE, SIG_IGN);
    if (const char* unit = std::getenv("TEMUX_TEST_SECOND_MS")) {
        const long ms = std::strtol(unit, nullptr, 10);
        if (ms >= 1 && ms <= 1000)
            secondMs = ms;
    }

    const std::filesystem::path dir = temuxDirectory(machine);
    if (!preparePrivateDirectory(dir)) {
        std::fprintf(stderr, "temux: cannot use %s as a private directory\n", dir.c_str());
        return 1;
    }
    if (!takeLock(machine, dir / LockName))
        return 1;  // another daemon serves this machine
    if (::chdir(dir.c_str()) != 0)
        return 1;
    logger.open(LogName);

    ::unlink(SocketName);
    int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, SocketName);
    const mode_t oldMask = ::umask(0077);
    bool bound = listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::umask(oldMask);
    if (!bound || ::listen(listener, 64) != 0) {
        logger.line("cannot listen: %s", std::strerror(errno));
        return 1;
    }
    struct stat own {};
    ::stat(SocketName, &own);
    {
        FILE* pid = std::fopen(PidName, "w");
        if (pid) {
            std::fprintf(pid, "%d\n", static_cast<int>(::getpid()));
            std::fclose(pid);
        }
    }
    logger.line("started, pid %d", static_cast<int>(::getpid()));

    Daemon daemon(machine);
    std::uint64_t nextId = 1;
    auto idleEnd = std::chrono::duration_cast<Clock::duration>(IdleEnd);
    if (const char* v = std::getenv(IdleEndVariable); v && *v) {
        char* end = nullptr;
        const long ms = std::strtol(v, &end, 10);
        if (*end == '\0' && ms >= 0 && ms <= 3600000)
            idleEnd = std::chrono::milliseconds(ms);
    }
    auto idleSince = Clock::now();
    bool wasIdle = true;
    for (;;) {
        pollfd pfd{listener, POLLIN, 0};
        int r = ::poll(&pfd, 1, 200);
        if (r > 0 && (pfd.revents & POLLIN)) {
            int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ucred cred{};
                socklen_t len = sizeof cred;
                if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
                    logger.line("refused a client of user %d", static_cast<int>(cred.uid));
                    ::close(fd);
                } else {
                    daemon.clientArrived();
                    try {
                        std::thread([&daemon, fd, id = nextId++] { daemon.serve(fd, id); }).detach();
                    } catch (const std::system_error&) {
                        logger.line("no thread for a client, connection dropped");
                        ::close(fd);
                        daemon.clientLeft();
                    }
                }
            }
        }
        // The machine (or just our socket) was removed or replaced: nobody can reach us any more.
        struct stat now {};
        if (::stat(SocketName, &now) != 0 || now.st_ino != own.st_ino || now.st_dev != own.st_dev) {
            logger.line("socket gone, ending");
            ::_exit(0);
        }
        if (daemon.idle()) {
            if (!wasIdle)
                idleSince = Clock::now();
            wasIdle = true;
            if (Clock::now() - idleSince >= idleEnd) {
                ::unlink(SocketName);
                ::close(listener);
                ::unlink(PidName);
                logger.line("idle, ending");
                ::_exit(0);
            }
        } else {
            wasIdle = false;
        }
    }
}
