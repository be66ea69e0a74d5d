// The cost of one host exchange as the terminal makes it: one KC_SEND of a 204-byte request
// (mode 2, wait 0, Enter, field 6) and one KC_RECV of the reply (mode 1), through TXBRIDGE,
// TEMUXAPI, the temux daemon and the simulated host; beside it a bare Unix-socket round trip of
// the same sizes between two processes (204 bytes out, a 1,920-byte screen back), and the same
// two-message pattern the exchange uses. The closing lines give the figures and the ratio.
// Wake-ups between processors dominate both figures on a virtual machine; for steady figures run
// it on one processor: taskset -c 3 build/bin/velnor_bench_exchange
#include "temuxtesting.h"

#include "txbridge.h"
#include "simhost.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int RequestBytes = 204;
constexpr int ScreenBytes = 1920;

std::filesystem::path root;
std::filesystem::path machine;
int16_t sessionHandle = 0;
std::string barePath;
pid_t bareServer = 0;

// A stream socket may accept fewer bytes than offered, so the loop advances by what each write
// took. An error or a zero return gives false, with part of the data possibly already sent.
bool fullWrite(int fd, const void* data, std::size_t n)
{
    auto p = static_cast<const char*>(data);
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// The mirror of fullWrite: it gathers exactly n bytes from however many pieces arrive. A read of
// zero means the other end has closed, which also gives false; that is how bareServe notices that
// a benchmark is done with its connection.
bool fullRead(int fd, void* data, std::size_t n)
{
    auto p = static_cast<char*>(data);
    while (n > 0) {
        ssize_t r = ::read(fd, p, n);
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// The bare peer: each message is {length, answer length} and the bytes; it answers that many.
struct BareHead {
    // Both fields cross the socket as raw memory in the machine's own byte order. That holds
    // because the two ends are one program split by fork.
    uint32_t length;
    uint32_t answer;
};

// Runs in the forked child and never returns. It serves one connection at a time, so a client has
// to close its socket before the next one gets an answer. A failed accept ends the process;
// otherwise tearDown kills it.
void bareServe(int listener)
{
    std::string in(8192, '\0');
    std::string out(8192, 'x');
    for (;;) {
        int fd = ::accept(listener, nullptr, nullptr);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be flushed twice.
        if (fd < 0)
            ::_exit(0);
        BareHead h{};
        // The whole exchange happens in the condition, and its order matters: both sizes are
        // checked against the 8,192-byte buffers before the body is read into one and the answer
        // sent from the other. An oversized head ends the connection.
        while (fullRead(fd, &h, sizeof h) && h.length <= in.size() && h.answer <= out.size() &&
               fullRead(fd, in.data(), h.length) && fullWrite(fd, out.data(), h.answer)) {
        }
        ::close(fd);
    }
}

// The socket is bound and listening before the fork, so a benchmark can connect through the
// backlog even if the child has not reached accept yet. The path lies under root, so setUpSession
// must have run first.
void startBareServer()
{
    barePath = (root / "bare.sock").string();
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", barePath.c_str());
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 4) != 0) {
        std::perror("bare socket");
        std::exit(1);
    }
    bareServer = ::fork();
    // The child stays in bareServe for good, so only the parent goes on to close its own copy of
    // the listener.
    if (bareServer == 0)
        bareServe(listener);
    ::close(listener);
}

int bareConnect()
{
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", barePath.c_str());
    // One check covers both failures: if socket gave -1, connect fails on that descriptor too.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        return -1;
    return fd;
}

// Sends one message and waits for an answer of the stated size, reusing the caller's buffer for
// it.
bool bareCall(int fd, const std::string& message, uint32_t answer, std::string& back)
{
    BareHead h{static_cast<uint32_t>(message.size()), answer};
    // Head and message are joined so that they can leave in one write: 8 + 204 = 212 bytes for the
    // full request. Two writes could wake the peer twice and inflate the figure.
    std::string m(reinterpret_cast<const char*>(&h), sizeof h);
    m += message;
    back.resize(answer);
    return fullWrite(fd, m.data(), m.size()) && fullRead(fd, back.data(), answer);
}

void BM_BareRoundTrip(benchmark::State& state)
{
    int fd = bareConnect();
    if (fd < 0) {
        state.SkipWithError("no bare peer");
        return;
    }
    const std::string request(RequestBytes, 'r');
    std::string back;
    // Only the loop is timed; connecting and building the request stay outside it.
    for (auto _ : state) {
        if (!bareCall(fd, request, ScreenBytes, back)) {
            state.SkipWithError("bare peer failed");
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
    ::close(fd);
}
// Much of the work happens in another process, so wall-clock time is measured rather than this
// process's processor time. The library also adds a suffix to the benchmark's name for this, which
// main allows for.
BENCHMARK(BM_BareRoundTrip)->UseRealTime();

// The same messages as the exchange: the request and a short answer, then a short read request
// and the screen.
void BM_BareTwoRoundTrips(benchmark::State& state)
{
    int fd = bareConnect();
    if (fd < 0) {
        state.SkipWithError("no bare peer");
        return;
    }
    const std::string request(RequestBytes, 'r');
    const std::string read(8, 'q');
    std::string back;
    for (auto _ : state) {
        // Each iteration sends 212 bytes for 8 back, then 16 bytes for 1,920 back. The short
        // circuit skips the second call once the first has failed.
        if (!bareCall(fd, request, 8, back) || !bareCall(fd, read, ScreenBytes, back)) {
            state.SkipWithError("bare peer failed");
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
    ::close(fd);
}
BENCHMARK(BM_BareTwoRoundTrips)->UseRealTime();

// ---------------------------------------------------------------------------------------------
std::string stockRequest()
{
    std::string r = "I78 ";
    const auto& part = simhost::sampleParts().front();
    auto fit = [](std::string s, std::size_t n) {
        s.resize(n, ' ');
        return s;
    };
    r += fit(part.h1, 5) + fit(part.h2, 5) + fit(part.h3, 4);
    r.resize(RequestBytes, ' ');
    return r;
}

int32_t exchangeOnce(int16_t h, const SendRecord& request, ScreenRecord& screen)
{
    int32_t code = -1;
    int32_t ret = 0;
    SendControl send{2, 0, 0};
    KC_SEND(h, &code, &send, 0, 1, 125, 6, 0, const_cast<SendRecord*>(&request), &ret);
    if (code != 0)
        return code;
    SendControl read{1, 0, 5};
    char area1[16], area2[16];
    KC_RECV(h, &code, &read, 0, 1, area1, area2, 0, &screen, &ret);
    return code;
}

void BM_HostExchange(benchmark::State& state)
{
    static SendRecord request;
    static ScreenRecord screen;
    const std::string text = stockRequest();
    std::memset(request.SendText, ' ', sizeof request.SendText);
    std::memcpy(request.SendText, text.data(), text.size());
    request.SendLength = RequestBytes;
    for (auto _ : state) {
        if (exchangeOnce(sessionHandle, request, screen) != 0) {
            state.SkipWithError("exchange failed");
            break;
        }
        benchmark::DoNotOptimize(&screen);
    }
}
BENCHMARK(BM_HostExchange)->UseRealTime();

// ---------------------------------------------------------------------------------------------
bool setUpSession()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-exchange-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return false;
    root = pattern;
    machine = root / "machine";
    std::filesystem::create_directories(machine);
    ::setenv("VELNOR_MACHINE", machine.c_str(), 1);
    std::string logon = "LOGON HOX,BENCH   ,BENCHPW1";
    simhost::seedHost(machine, "BENCH", "BENCHPW1");
    int32_t code = -1;
    int32_t ret = 0;
    KC_OPEN(&sessionHandle, &code, &ret);
    if (code != 0)
        return false;
    KC_CONNECT(sessionHandle, &code, nullptr, "SIM", &ret);
    if (code != 0)
        return false;
    static SendRecord rec;
    std::memset(rec.SendText, ' ', sizeof rec.SendText);
    std::memcpy(rec.SendText, logon.data(), logon.size());
    rec.SendLength = static_cast<int16_t>(logon.size());
    SendControl control{1, 0, 5};
    KC_SEND(sessionHandle, &code, &control, 0, 1, 125, -1, 0, &rec, &ret);
    return code == 0;
}

// Also called after a failed setup, so it must cope with a half-built state. The daemon is stopped
// before the directory it works in is removed.
void tearDown()
{
    temuxtest::stopDaemon(machine);
    // The test matters beyond tidiness: kill with 0 would signal this whole process group, and
    // with -1, the result of a failed fork, every process it may signal.
    if (bareServer > 0) {
        ::kill(bareServer, SIGKILL);
        ::waitpid(bareServer, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

// Keeps each benchmark's time per iteration for the closing lines.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Failed runs and aggregates such as means are left out, so a failed benchmark has no
        // entry and main's lookup gives 0. With repetitions the last one wins.
        for (const auto& r : runs)
            if (!r.error_occurred && r.run_type == Run::RT_Iteration)
                nanos[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> nanos;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!setUpSession()) {
        std::fprintf(stderr, "velnor_bench_exchange: cannot open and log on a host session\n");
        tearDown();
        return 1;
    }
    startBareServer();
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    tearDown();

    auto find = [&](const char* prefix) {
        for (const auto& [name, ns] : reporter.nanos)
            if (name.rfind(prefix, 0) == 0)
                return ns;
        return 0.0;
    };
    const double exchange = find("BM_HostExchange");
    const double bare = find("BM_BareRoundTrip");
    const double bare2 = find("BM_BareTwoRoundTrips");
    if (exchange > 0 && bare > 0) {
        std::printf("\nfull exchange %.1f us, bare round trip %.1f us: ratio %.2f (goal: within 3)\n", exchange / 1000,
                    bare / 1000, exchange / bare);
        if (bare2 > 0)
            std::printf("bare two-message round trips %.1f us: ratio %.2f\n", bare2 / 1000, exchange / bare2);
    }
    return 0;
}
