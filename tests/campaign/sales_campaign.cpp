// velnor_sales_campaign: many unshipped sales entries through the terminal's real exchange, the real
// bridge, the real temux daemon and the simulated host, each under a fault drawn from a seeded
// random choice, and at the end the host's record laid beside what the user was told:
//
//   - an entry confirmed to the user is in the record once, more only by the user's Yes answers
//     to the question before the same request goes again;
//   - an entry that was only ever reported as not sent or refused is not in it;
//   - an entry whose outcome was unknown is in it at most once per unknown send, and the user was
//     told so in the box;
//   - nothing is in the record that no entry sent, no entry runs past its time (a watchdog), and
//     the run marker is blank after every run and at the end of the day.
//
//   velnor_sales_campaign [--seed S] [--count N] [--only K] [--unit MS] [--verbose]
//
// Every entry's draw (its fault, its request and what the user does) comes from the seed and the
// entry's number alone, so a failing entry is repeated with the same seed and count (or alone
// with --only K). The moment at which the emulator is killed is a draw too, but where that moment
// falls in the exchange depends on the machine's speed.
//
// The emulator's waits count seconds; the campaign starts its daemons with TEMUX_TEST_SECOND_MS
// (default 100 ms) and sets the host's delays relative to it.
#include "host/exchange.h"
#include "host/logon.h"
#include "installed_machine.h"
#include "session/files.h"
#include "simhost.h"
#include "startup/startup.h"
#include "state/terminal_state.h"

#include "forms/msgbox.h"
#include "forms/services.h"
#include "win/win.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using term::TransactionOutcome;

// ---------------------------------------------------------------------------------------------
// The faults.

enum class Fault {
    None,
    SendRefusedOnce,   // failrequest=1: the retry goes through
    SendRefusedTwice,  // failrequest=2: not sent
    ReplyReadFails,    // failreply=1: the host took the request, its answer cannot be read
    AnswerJustInTime,  // slow: a little under the wait
    AnswerTooLate,     // slow: a little over the wait
    JobScreenHeld,     // holdjob=N at a new run's logon
    JobScreenNever,    // holdjob=forever at a new run's logon
    RequestRefused,    // refuse=1: the host's warning
    JobStopped,        // stopped=A01: the job-not-started message
    KilledAtCall,      // the daemon killed before or after a bridge call of the exchange
    KilledAnyTime,     // the daemon killed from another thread after a random delay
    RecordDiskFull,    // recordfail=1: the host cannot write its record
    Count
};

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::None: return "none";
    case Fault::SendRefusedOnce: return "send refused once";
    case Fault::SendRefusedTwice: return "send refused twice";
    case Fault::ReplyReadFails: return "reply read fails";
    case Fault::AnswerJustInTime: return "answer just in time";
    case Fault::AnswerTooLate: return "answer too late";
    case Fault::JobScreenHeld: return "job screen held";
    case Fault::JobScreenNever: return "job screen never";
    case Fault::RequestRefused: return "request refused";
    case Fault::JobStopped: return "job stopped";
    case Fault::KilledAtCall: return "daemon killed at a call";
    case Fault::KilledAnyTime: return "daemon killed any time";
    case Fault::RecordDiskFull: return "record disk full";
    case Fault::Count: break;
    }
    return "?";
}

// How often each fault is drawn (an entry without a fault three times as often as each fault).
int faultWeight(Fault f) { return f == Fault::None ? 3 : 1; }

// The switches a fault sets for its entry (all are cleared after it).
const char* const AllSwitches[] = {"failrequest", "failreply", "slow", "holdjob", "refuse", "stopped", "recordfail"};

// ---------------------------------------------------------------------------------------------
// A small deterministic generator (the same numbers on every platform and library).

class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint64_t s_;
};

// ---------------------------------------------------------------------------------------------
// An entry's draw.

QString fixed(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

struct Draw {
    Fault fault = Fault::None;
    QString request;          // 204 characters
    std::vector<int> rowQty;  // per request row 1-8 (0: empty row)
    std::vector<QString> rowM;
    bool rotateRun = false;   // the user ends the run (F3) and starts the terminal anew first
    int holdReads = 0;        // JobScreenHeld
    int retries = 0;          // JobScreenNever: Retry answers before Cancel
    int slowMs = 0;
    int killCall = 0;         // KilledAtCall: the bridge call (1-based) of the first attempt
    bool killAfter = false;   //   before or after that call does its work
    int killDelayMs = 0;      // KilledAnyTime
    bool again[3] = {};       // after attempt i that was not accepted, the user presses F10 again
    bool yes[3] = {};         // the answers to the questions before the same request again
};

Draw drawEntry(std::uint64_t seed, int entry, int unitMs, int wait)
{
    Rng rng(seed * 0x100000001B3ull ^ std::uint64_t(entry) * 0xD6E8FEB86659FD93ull);
    Draw d;
    int total = 0;
    for (int f = 0; f < int(Fault::Count); ++f) total += faultWeight(Fault(f));
    int pick = rng.below(total);
    for (int f = 0; f < int(Fault::Count); ++f) {
        pick -= faultWeight(Fault(f));
        if (pick < 0) {
            d.fault = Fault(f);
            break;
        }
    }
    const int waitMs = unitMs * wait;

    // The request: a sample customer, one to eight sample parts (none discontinued), quantities
    // and M codes drawn, and the entry's number in the remark so that the record tells entries
    // apart.
    const auto& customers = simhost::sampleCustomers();
    std::vector<const simhost::SamplePart*> parts;
    for (const auto& p : simhost::sampleParts())
        if (!p.discontinued) parts.push_back(&p);
    const auto& c = customers.at(std::size_t(rng.below(int(customers.size()))));
    QString r = QStringLiteral("A01");
    r += fixed(QString::fromStdString(c.code), 5);
    r += fixed(QString::number(rng.between(1, 9)), 2);                                  // receiving class
    r += QString::number(rng.below(3));                                                 // follow-up class
    r += fixed(QStringLiteral("E%1").arg(entry, 7, 10, QLatin1Char('0')), 8);           // remark
    r += QStringLiteral("%1").arg(rng.between(1, 99), 2, 10, QLatin1Char('0'));         // person
    r += QStringLiteral("%1").arg(rng.between(1, 99), 2, 10, QLatin1Char('0'));         // contact
    r += rng.chance(50) ? QStringLiteral("  ") : QStringLiteral("%1").arg(rng.between(1, 24), 2, 10, QLatin1Char('0'));
    r += fixed(QStringLiteral("S%1").arg(seed % 1000000000ull, 9, 10, QLatin1Char('0')), 10);  // remark 2
    r += rng.chance(20) ? QStringLiteral("1") : QStringLiteral(" ");                             // DUP
    const int rows = rng.between(1, 8);
    const QString mCodes = QStringLiteral(" 12359AB");
    d.rowQty.assign(9, 0);
    d.rowM.assign(9, QString());
    for (int i = 1; i <= 8; ++i) {
        if (i > rows) {
            r += QString(21, u' ');
            continue;
        }
        const auto& p = *parts.at(std::size_t(rng.below(int(parts.size()))));
        const QString m = mCodes.at(rng.below(int(mCodes.size())));
        const int qty = rng.chance(10) ? rng.between(100, 99999) : rng.between(1, 99);
        d.rowQty[std::size_t(i)] = qty;
        d.rowM[std::size_t(i)] = m;
        r += m + fixed(QString::fromStdString(p.h1), 5) + fixed(QString::fromStdString(p.h2), 5) +
             fixed(QString::fromStdString(p.h3), 4) + QString::number(qty).rightJustified(5) +
             (rng.chance(30) ? QStringLiteral("1") : QStringLiteral(" "));
    }
    d.request = r;

    d.rotateRun = rng.chance(4);
    d.holdReads = rng.between(1, 6);  // up to 3 within the wait, more: a re-logon brings it
    d.retries = rng.between(0, 2);
    switch (d.fault) {
    case Fault::AnswerJustInTime: d.slowMs = waitMs * rng.between(45, 70) / 100; break;
    case Fault::AnswerTooLate: d.slowMs = waitMs * rng.between(130, 180) / 100; break;
    case Fault::KilledAnyTime:
        d.slowMs = rng.chance(50) ? waitMs * rng.between(0, 150) / 100 : 0;
        d.killDelayMs = rng.between(0, d.slowMs + waitMs / 2);
        break;
    default: break;
    }
    d.killCall = rng.between(1, 2);
    d.killAfter = rng.chance(50);
    for (int i = 0; i < 3; ++i) {
        d.again[i] = rng.chance(60);
        d.yes[i] = rng.chance(50);
    }
    return d;
}

// ---------------------------------------------------------------------------------------------
// What the user was shown.

struct Box {
    QString text;
    int style = 0;
    QString title;
    int answer = 0;
};

enum class Shown { Accepted, Warning, JobNotStarted, NotSent, Unknown, Withheld, Busy, Ended };

const char* shownName(Shown s)
{
    switch (s) {
    case Shown::Accepted: return "confirmed";
    case Shown::Warning: return "warning";
    case Shown::JobNotStarted: return "job not started";
    case Shown::NotSent: return "not sent";
    case Shown::Unknown: return "unknown";
    case Shown::Withheld: return "withheld";
    case Shown::Busy: return "busy";
    case Shown::Ended: return "program ended";
    }
    return "?";
}
constexpr int ShownKinds = 8;

struct Attempt {
    Shown shown = Shown::NotSent;
    std::vector<Box> boxes;
    QString warning;          // lblWar
    QString jobNotStarted;    // lblError
    QString confirmation;     // the screen text the confirmation screen reads
    bool asked = false;       // the question before the same request again came
    bool answeredYes = false;
    int requestSends = 0;     // sends of the request that this attempt made
};

struct EntryResult {
    int number = 0;
    Draw draw;
    std::vector<Attempt> attempts;
    bool killed = false;  // the daemon was killed during the entry
    std::vector<std::string> problems;
    int recorded = 0;     // entries with this request in the host's record
};

// ---------------------------------------------------------------------------------------------
// The message boxes, answered as the simulated user would.

class UserBoxes : public forms::MessageBoxService {
public:
    UserBoxes() { previous_ = forms::setMessageBoxService(this); }
    ~UserBoxes() override { forms::setMessageBoxService(previous_); }

    Attempt* attempt = nullptr;      // where boxes go (null: outside an attempt)
    std::vector<Box> outside;        // boxes outside the attempts (start-up, end of a run)
    std::deque<bool> yesAnswers;     // for the question before the same request again
    int retriesLeft = 0;             // Retry answers to the job-screen box before Cancel

    int show(const forms::MessageBox& box) override
    {
        Box b{box.text, box.style, box.title, 0};
        if (box.text == term::ResendText) {
            const bool yes = !yesAnswers.empty() && yesAnswers.front();
            if (!yesAnswers.empty()) yesAnswers.pop_front();
            b.answer = yes ? forms::mb::Yes : forms::mb::No;
            if (attempt) {
                attempt->asked = true;
                attempt->answeredYes = yes;
            }
        } else if (box.text == term::NoJobScreenText && retriesLeft > 0) {
            --retriesLeft;
            b.answer = forms::mb::Retry;
        } else {
            b.answer = forms::closeAnswer(box.style);  // OK, or Cancel where there is one
        }
        (attempt ? attempt->boxes : outside).push_back(b);
        return b.answer;
    }

private:
    forms::MessageBoxService* previous_ = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The emulator daemon of the machine: killed as the fault wants it.

bool processGone(int pid)
{
    if (::kill(pid, 0) != 0) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string s;
    std::getline(stat, s);
    const auto close = s.rfind(')');
    return close != std::string::npos && close + 2 < s.size() && s[close + 2] == 'Z';
}

std::atomic<int> daemonPid{0};
std::atomic<bool> daemonKilled{false};

void killDaemon()
{
    const int pid = daemonPid.load();
    if (pid <= 0 || daemonKilled.exchange(true)) return;
    ::kill(pid, SIGKILL);
    for (int i = 0; i < 500 && !processGone(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// In front of the library bridge: counts the calls of an attempt, kills the daemon at the drawn
// call, and notes every send of a transaction request.
class Hook : public term::HostBridge {
public:
    Hook() { term::setBridgeForTesting(this); }
    ~Hook() override { term::setBridgeForTesting(nullptr); }

    int calls = 0;
    int killAt = 0;  // 0: no kill
    bool killAfter = false;
    Attempt* attempt = nullptr;

    std::int32_t send(std::int32_t handle, std::int32_t* code, ::SendControl* control, std::int32_t arg1,
                      std::int32_t arg2, std::int16_t key, std::int16_t arg4, std::int32_t arg5, ::SendRecord* record,
                      std::int32_t* apiReturn) override
    {
        before();
        if (attempt && arg4 == 6) ++attempt->requestSends;
        const auto r =
            term::libraryBridge().send(handle, code, control, arg1, arg2, key, arg4, arg5, record, apiReturn);
        after();
        return r;
    }
    std::int32_t recv(std::int16_t handle, std::int32_t* code, ::SendControl* control, std::int16_t arg1,
                      std::int32_t arg2, void* a1, void* a2, std::int32_t arg5, ::ScreenRecord* record,
                      std::int32_t* apiReturn) override
    {
        before();
        const auto r = term::libraryBridge().recv(handle, code, control, arg1, arg2, a1, a2, arg5, record, apiReturn);
        after();
        return r;
    }

private:
    void before()
    {
        ++calls;
        if (killAt == calls && !killAfter) killDaemon();
    }
    void after()
    {
        if (killAt == calls && killAfter) killDaemon();
    }
};

// ---------------------------------------------------------------------------------------------
// The input screen of the campaign: the request of the entry and what the exchange shows.

class CampaignScreen : public term::TransactionScreen {
public:
    QString request;
    Attempt* attempt = nullptr;
    bool execute = true;

    QString buildRequest() override { return request; }
    void accepted() override
    {
        if (attempt) attempt->confirmation = term::terminal().ScreenRecord.ScreenText.str();
    }
    void focusFirstField() override {}
    QStringList jobNotStartedTexts() const override
    {
        return {QStringLiteral("指定のジョ"), QStringLiteral("現在，ＣＡ")};
    }
    bool executeVisible() const override { return execute; }
    void setExecuteVisible(bool visible) override { execute = visible; }
    void setCancelVisible(bool) override {}
    void focusMenuButton() override {}
    void showWarning(const QString& warning) override
    {
        if (attempt) attempt->warning = warning;
    }
    void showJobNotStarted(const QString& message) override
    {
        if (attempt) attempt->jobNotStarted = message;
    }
};

// ---------------------------------------------------------------------------------------------
// The watchdog: an entry that runs past its time ends the campaign with its seed and number.

std::atomic<std::int64_t> deadlineNs{0};
std::mutex watchMutex;
std::string watching;  // what runs now
std::string machineDir;

void watchdog()
{
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::int64_t d = deadlineNs.load();
        if (d != 0 && Clock::now().time_since_epoch().count() > d) {
            std::string what;
            {
                std::lock_guard lock(watchMutex);
                what = watching;
            }
            std::fprintf(stderr, "HANG %s: no end within its time; the machine is left in %s\n", what.c_str(),
                         machineDir.c_str());
            std::fflush(stderr);
            const int pid = daemonPid.load();
            if (pid > 0) ::kill(pid, SIGKILL);
            std::_Exit(3);
        }
    }
}

void watch(const std::string& what, std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(watchMutex);
        watching = what;
    }
    deadlineNs = (Clock::now() + limit).time_since_epoch().count();
}

// ---------------------------------------------------------------------------------------------

struct Options {
    std::uint64_t seed = 0;
    bool seedGiven = false;
    int count = 300;
    int only = 0;
    int unitMs = 100;
    bool verbose = false;
};

QString blankOrText(const QByteArray& bytes) { return QString::fromLatin1(bytes).trimmed(); }

class Campaign {
public:
    explicit Campaign(const Options& o) : o_(o)
    {
        qputenv("TEMUX_TEST_SECOND_MS", QByteArray::number(o.unitMs));
        m_.setEnv(QStringLiteral("TEMUX_TEST_SECOND_MS"), QString::number(o.unitMs));
        machineDir = m_.path().string();
        forms::services().end = [this](int) { ++ends_; };
        forms::services().sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
        forms::services().beep = [] {};
    }

    int run()
    {
        if (o_.only)
            std::printf("velnor_sales_campaign: seed %" PRIu64 ", entry %d of %d alone\n", o_.seed, o_.only, o_.count);
        else
            std::printf("velnor_sales_campaign: seed %" PRIu64 ", %d entries (repeat: --seed %" PRIu64 " --count %d)\n",
                        o_.seed, o_.count, o_.seed, o_.count);
        std::fflush(stdout);

        // The terminal's settings, then the working day: QL6BEGIN opens and connects the session.
        m_.writeFile(term::paths::Setup, {QStringLiteral("QL6T1SETUP")});
        m_.writeFile(term::paths::Logon, {QStringLiteral("0001") + fixed(m_.options().hostUser, 8) +
                                          fixed(m_.options().hostPassword, 8) + QStringLiteral("HOX       ")});
        m_.writeFile(term::paths::Delay, {QString::number(Wait)});
        watch("the start of the day (QL6BEGIN)", std::chrono::seconds(60));
        if (!beginDay()) return finish();

        const int first = o_.only ? o_.only : 1;
        const int last = o_.only ? o_.only : o_.count;
        for (int k = first; k <= last; ++k) {
            EntryResult e;
            e.number = k;
            e.draw = drawEntry(o_.seed, k, o_.unitMs, Wait);
            watch(describe(e), std::chrono::seconds(30));
            runEntry(e);
            results_.push_back(std::move(e));
        }
        watch("the end of the day", std::chrono::seconds(60));
        endDay();
        deadlineNs = 0;
        reconcile();
        return finish();
    }

private:
    static constexpr int Wait = 2;  // DLAY.VBD: the terminal's wait, in units

    std::string describe(const EntryResult& e) const
    {
        char text[200];
        std::snprintf(text, sizeof text, "seed %" PRIu64 " entry %d (fault: %s)", o_.seed, e.number,
                      faultName(e.draw.fault));
        return text;
    }

    void problem(const std::string& text) { dayProblems_.push_back(text); }

    // The run marker must be blank once a run has ended; the online marker is never set here.
    void checkMarkers(const char* when)
    {
        const QString run = blankOrText(m_.readFile(session::RunMarkerFile));
        if (!run.isEmpty()) problem(std::string("run marker \"") + run.toStdString() + "\" " + when);
        if (m_.fileExists(session::OnlineMarkerFile)) {
            const QString online = blankOrText(m_.readFile(session::OnlineMarkerFile));
            if (!online.isEmpty()) problem(std::string("online marker \"") + online.toStdString() + "\" " + when);
        }
    }

    // QL6BEGIN as its own process: clears both markers, opens and connects the session.
    bool beginDay()
    {
        const auto before = m_.shownBoxes().size();
        const auto r = m_.run(QStringLiteral("QL6BEGIN"), {}, 30000);
        const auto boxes = m_.shownBoxes();
        if (r.exitCode != 0 || r.crashed || r.timedOut || boxes.size() != before) {
            problem("QL6BEGIN did not open the day (exit " + std::to_string(r.exitCode) + ", " +
                    std::to_string(boxes.size() - before) + " boxes)");
            return false;
        }
        daemonPid = m_.daemonPid().value_or(0);
        daemonKilled = false;
        checkMarkers("after QL6BEGIN");
        return true;
    }

    // A new QL6TERM: a fresh terminal state, the catalog's hand-over, the start-up checks and the
    // logon of the first input screen.
    bool startRun()
    {
        term::resetTerminal();
        m_.writeFile(term::paths::Interface, {fixed(QStringLiteral("A01"), 20)});
        screen_ = std::make_unique<CampaignScreen>();
        boxes_.attempt = nullptr;
        const auto outsideBefore = boxes_.outside.size();
        try {
            term::Main([](term::ScreenId) { term::LogonToHost(); });
        } catch (const term::ProgramEnded&) {
            problem("the terminal ended at its start-up");
            runActive_ = false;
            return false;
        }
        if (boxes_.outside.size() != outsideBefore) problem("the start-up of a run showed a box");
        runActive_ = true;
        return true;
    }

    // F3 on the current screen: PF3 and the blank run marker; the program ends.
    void endRun()
    {
        if (!runActive_) return;
        term::ReturnToHostMenu();
        runActive_ = false;
        screen_.reset();
        checkMarkers("after the end of a run");
    }

    void endDay()
    {
        endRun();
        checkMarkers("at the end of the day");
        const auto before = m_.shownBoxes().size();
        const auto r = m_.run(QStringLiteral("QL6STOP"), {}, 30000);
        if (r.exitCode != 0 || r.crashed || r.timedOut) problem("QL6STOP failed (exit " + std::to_string(r.exitCode) + ")");
        if (m_.shownBoxes().size() != before) problem("QL6STOP showed a box");
        checkMarkers("after QL6STOP");
    }

    void setSwitch(const char* name, const std::string& value) { simhost::setSwitch(m_.path(), name, value); }

    void runEntry(EntryResult& e)
    {
        const Draw& d = e.draw;
        const bool heldJob = d.fault == Fault::JobScreenHeld || d.fault == Fault::JobScreenNever;
        if (d.rotateRun || heldJob) endRun();
        if (d.fault == Fault::JobScreenHeld) setSwitch("holdjob", std::to_string(d.holdReads));
        if (d.fault == Fault::JobScreenNever) setSwitch("holdjob", "forever");
        if (!runActive_ && !startRun()) {
            e.problems.push_back("the terminal could not start a run");
            clearSwitches();
            return;
        }
        switch (d.fault) {
        case Fault::SendRefusedOnce: setSwitch("failrequest", "1"); break;
        case Fault::SendRefusedTwice: setSwitch("failrequest", "2"); break;
        case Fault::ReplyReadFails: setSwitch("failreply", "1"); break;
        case Fault::RequestRefused: setSwitch("refuse", "1"); break;
        case Fault::JobStopped: setSwitch("stopped", "A01"); break;
        case Fault::RecordDiskFull: setSwitch("recordfail", "1"); break;
        default: break;
        }
        if (d.slowMs > 0) setSwitch("slow", std::to_string(d.slowMs));

        // The screen keeps the entry until the host confirms it: a new entry on a screen whose
        // last entry was not confirmed is typed over it (F9, then the fields).
        if (!screen_) screen_ = std::make_unique<CampaignScreen>();
        screen_->request = d.request;
        boxes_.yesAnswers.assign(std::begin(d.yes), std::end(d.yes));
        boxes_.retriesLeft = d.retries;

        std::thread killer;
        for (int i = 0; i < 3; ++i) {
            e.attempts.emplace_back();
            Attempt& a = e.attempts.back();
            hook_.calls = 0;
            hook_.killAt = i == 0 && d.fault == Fault::KilledAtCall ? d.killCall : 0;
            hook_.killAfter = d.killAfter;
            hook_.attempt = &a;
            screen_->attempt = &a;
            boxes_.attempt = &a;
            if (i == 0 && d.fault == Fault::KilledAnyTime) {
                killer = std::thread([delay = d.killDelayMs] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
                    killDaemon();
                });
            }
            bool ended = false;
            const int endsBefore = ends_;
            TransactionOutcome outcome = TransactionOutcome::NotSent;
            try {
                outcome = term::RunTransaction(*screen_);
            } catch (const term::ProgramEnded&) {
                ended = true;
            } catch (const std::exception& ex) {
                e.problems.push_back(std::string("the exchange failed: ") + ex.what());
                ended = true;
            }
            if (killer.joinable()) killer.join();
            hook_.attempt = nullptr;
            hook_.killAt = 0;
            screen_->attempt = nullptr;
            boxes_.attempt = nullptr;
            a.shown = ended ? Shown::Ended : shownOf(outcome);
            checkAttempt(e, i);
            if (ended) {
                if (ends_ != endsBefore + 1) e.problems.push_back("the terminal ended without ending its program");
                runActive_ = false;
                screen_.reset();
                checkMarkers("after the terminal ended in a box");
                break;
            }
            if (a.shown == Shown::Accepted) {
                screen_.reset();  // the confirmation screen; the next entry gets a new input screen
                break;
            }
            if (a.shown == Shown::JobNotStarted || a.shown == Shown::Withheld || a.shown == Shown::Busy) break;
            if (!d.again[i]) break;
        }
        e.killed = daemonKilled.load();
        clearSwitches();
        if (lastShown(e) == Shown::JobNotStarted) endRun();  // only printing and F3 are left
        if (e.killed) {
            // The emulator is gone: the user leaves the terminal (F3), and the day starts again
            // with QL6BEGIN; the next entry starts a new terminal.
            endRun();
            if (!beginDay()) e.problems.push_back("the day could not start again after the daemon was killed");
        }
    }

    static Shown lastShown(const EntryResult& e) { return e.attempts.empty() ? Shown::NotSent : e.attempts.back().shown; }

    static Shown shownOf(TransactionOutcome o)
    {
        switch (o) {
        case TransactionOutcome::Accepted: return Shown::Accepted;
        case TransactionOutcome::Warning: return Shown::Warning;
        case TransactionOutcome::JobNotStarted: return Shown::JobNotStarted;
        case TransactionOutcome::NotSent: return Shown::NotSent;
        case TransactionOutcome::Unknown: return Shown::Unknown;
        case TransactionOutcome::Withheld: return Shown::Withheld;
        case TransactionOutcome::Busy: return Shown::Busy;
        }
        return Shown::NotSent;
    }

    void clearSwitches()
    {
        for (const char* s : AllSwitches) setSwitch(s, "");
    }

    // What one attempt showed, checked at once: the boxes that belong to its outcome and nothing
    // else, the question exactly when the last send of this request had no known outcome, and a
    // confirmation screen that shows this entry.
    void checkAttempt(EntryResult& e, int i)
    {
        const Attempt& a = e.attempts[std::size_t(i)];
        auto fail = [&](const std::string& text) {
            e.problems.push_back("attempt " + std::to_string(i + 1) + ": " + text);
        };
        // The question comes once an attempt of the entry had an unknown outcome: the earlier
        // send stays unknown whatever came after it (not sent, the user's No, the host's warning
        // to a resend), until the host confirms the entry.
        bool uncertain = false;
        for (int j = 0; j < i; ++j)
            if (e.attempts[std::size_t(j)].shown == Shown::Unknown) uncertain = true;
        if (a.shown != Shown::Ended && a.asked != uncertain)
            fail(uncertain ? "the same request went again without the question" : "a question without an unknown send");
        if (a.asked && !a.answeredYes && a.requestSends != 0) fail("sent although the user answered No");
        if (a.shown == Shown::Withheld && (!a.asked || a.answeredYes)) fail("withheld without the user's No");

        int noReply = 0;
        for (const Box& b : a.boxes) {
            if (b.text == term::NoReplyText) {
                ++noReply;
                if (b.style != term::NoReplyStyle || b.title != term::NoReplyTitle) fail("the no-reply box has the wrong style or title");
            } else if (b.text == term::ResendText) {
                if (b.style != term::ResendStyle || b.title != term::ResendTitle) fail("the question has the wrong style or title");
            } else if (b.style == 4117 && (b.text == term::NoJobScreenText ||
                                           b.text.startsWith(QStringLiteral("LOGON 出来ません ERROR＿CODE =")))) {
                // The job-screen wait's boxes: they end the program unless answered Retry.
            } else {
                fail("an unexpected box: \"" + b.text.toStdString() + "\" style " + std::to_string(b.style));
            }
        }
        if ((a.shown == Shown::Unknown) != (noReply == 1) || noReply > 1)
            fail(std::string("outcome ") + shownName(a.shown) + " with " + std::to_string(noReply) + " no-reply boxes");
        if (a.shown == Shown::Warning && a.warning.trimmed().isEmpty()) fail("a warning outcome without a warning shown");
        if (a.shown != Shown::Warning && a.shown != Shown::JobNotStarted && !a.warning.isEmpty()) fail("a warning shown with the outcome " + std::string(shownName(a.shown)));
        if (a.shown == Shown::JobNotStarted && a.jobNotStarted.isEmpty()) fail("job not started without its message");
        if (a.shown == Shown::Accepted) {
            const QString& s = a.confirmation;
            const Draw& d = e.draw;
            if (s.size() < 907) {
                fail("confirmed without a confirmation screen");
                return;
            }
            // The header of the confirmation screen is the request's header, as sent.
            if (s.mid(337, 32) != d.request.mid(3, 32)) fail("the confirmation screen shows another entry's header");
            for (int row = 1; row <= 8; ++row) {
                const int at = 379 + 66 * (row - 1);
                const QString m = s.mid(at + 7, 1), qty = s.mid(at + 23, 5).trimmed();
                const int want = d.rowQty[std::size_t(row)];
                if (want == 0 ? !(m.trimmed().isEmpty() && qty.isEmpty())
                              : m != d.rowM[std::size_t(row)] || qty != QString::number(want))
                    fail("the confirmation screen's row " + std::to_string(row) + " is not the entry's");
            }
        }
    }

    // The host's record beside what every entry's user was told.
    void reconcile()
    {
        const auto record = simhost::readSalesRecord(m_.path());
        std::map<std::string, EntryResult*> byRequest;
        for (EntryResult& e : results_) {
            const QByteArray ansi = win::toAnsi(e.draw.request);
            byRequest[std::string(ansi.constData(), std::size_t(ansi.size()))] = &e;
        }
        std::map<EntryResult*, std::vector<int>> slips;
        for (const auto& r : record) {
            const auto it = byRequest.find(r.request);
            if (it == byRequest.end()) {
                problem("the record holds slip " + std::to_string(r.slip) + " that no entry sent: \"" + r.request + "\"");
                continue;
            }
            if (r.user != m_.options().hostUser.toStdString()) problem("slip " + std::to_string(r.slip) + " has another user");
            ++it->second->recorded;
            slips[it->second].push_back(r.slip);
        }
        for (EntryResult& e : results_) {
            int accepted = 0, unknown = 0, yes = 0;
            std::optional<int> shownSlip;
            for (const Attempt& a : e.attempts) {
                if (a.shown == Shown::Accepted) {
                    ++accepted;
                    const int at = int(a.confirmation.indexOf(QStringLiteral("NO."), 160));
                    if (at >= 160 && at < 240) shownSlip = a.confirmation.mid(at + 3, 6).toInt();
                }
                if (a.shown == Shown::Unknown) ++unknown;
                if (a.answeredYes) ++yes;
            }
            const int n = e.recorded;
            if (accepted == 1 && n < 1) e.problems.push_back("confirmed to the user, but not in the host's record");
            if (accepted == 0 && unknown == 0 && n > 0)
                e.problems.push_back("reported as not sent or refused, but in the host's record " + std::to_string(n) +
                                     " times");
            if (n > accepted + unknown)
                e.problems.push_back("in the record " + std::to_string(n) + " times, more than its " +
                                     std::to_string(accepted) + " confirmed and " + std::to_string(unknown) +
                                     " unknown sends");
            if (n > 1 + yes)
                e.problems.push_back("in the record " + std::to_string(n) + " times with only " + std::to_string(yes) +
                                     " Yes answers of the user");
            if (accepted == 1) {
                const auto& mine = slips[&e];
                if (!shownSlip || std::find(mine.begin(), mine.end(), *shownSlip) == mine.end())
                    e.problems.push_back("the confirmation screen's slip number is not one of the entry's record");
            }
        }
    }

    void printEntry(const EntryResult& e) const
    {
        std::printf("  entry %d, fault %s%s, %d in the record\n", e.number, faultName(e.draw.fault),
                    e.killed ? " (the daemon was killed)" : "", e.recorded);
        for (std::size_t i = 0; i < e.attempts.size(); ++i) {
            const Attempt& a = e.attempts[i];
            std::printf("    attempt %zu: %s%s%s", i + 1, shownName(a.shown),
                        a.asked ? (a.answeredYes ? ", asked: Yes" : ", asked: No") : "",
                        a.warning.isEmpty() ? "" : (", warning \"" + a.warning.trimmed().toStdString() + "\"").c_str());
            for (const Box& b : a.boxes)
                std::printf("; box \"%s\" style %d answer %d", b.text.toStdString().c_str(), b.style, b.answer);
            std::printf("\n");
        }
    }

    int finish()
    {
        // Figures per fault: entries, what the users saw (each press of F10), records found.
        struct Figures {
            int entries = 0, killed = 0, records = 0, yes = 0, no = 0;
            int shown[ShownKinds] = {};
        };
        std::map<int, Figures> figures;
        Figures all;
        for (const EntryResult& e : results_) {
            for (Figures* f : {&figures[int(e.draw.fault)], &all}) {
                ++f->entries;
                f->killed += e.killed ? 1 : 0;
                f->records += e.recorded;
                for (const Attempt& a : e.attempts) {
                    ++f->shown[int(a.shown)];
                    if (a.asked) ++(a.answeredYes ? f->yes : f->no);
                }
            }
        }
        std::printf("\n%-24s %7s %9s %7s %7s %8s %8s %8s %7s %6s %4s %4s %7s\n", "fault", "entries", "confirmed",
                    "warning", "jobstop", "not sent", "unknown", "withheld", "ended", "killed", "Yes", "No", "records");
        auto line = [](const char* name, const Figures& f) {
            std::printf("%-24s %7d %9d %7d %7d %8d %8d %8d %7d %6d %4d %4d %7d\n", name, f.entries,
                        f.shown[int(Shown::Accepted)], f.shown[int(Shown::Warning)], f.shown[int(Shown::JobNotStarted)],
                        f.shown[int(Shown::NotSent)], f.shown[int(Shown::Unknown)], f.shown[int(Shown::Withheld)],
                        f.shown[int(Shown::Ended)], f.killed, f.yes, f.no, f.records);
        };
        for (const auto& [fault, f] : figures) line(faultName(Fault(fault)), f);
        line("all", all);

        int failed = 0;
        for (const EntryResult& e : results_) {
            if (e.problems.empty()) {
                if (o_.verbose) printEntry(e);
                continue;
            }
            ++failed;
            for (const std::string& p : e.problems)
                std::printf("FAIL %s: %s\n", describe(e).c_str(), p.c_str());
            printEntry(e);
            std::printf("  repeat: velnor_sales_campaign --seed %" PRIu64 " --count %d   (this entry alone: --only %d)\n",
                        o_.seed, o_.count, e.number);
        }
        for (const std::string& p : dayProblems_)
            std::printf("FAIL seed %" PRIu64 ": %s\n", o_.seed, p.c_str());
        const bool ok = failed == 0 && dayProblems_.empty();
        std::printf("\nsales_campaign: seed %" PRIu64 ", %zu entries, %d records: %s\n", o_.seed, results_.size(),
                    all.records, ok ? "passed" : "FAILED");
        if (!ok) std::printf("repeat: velnor_sales_campaign --seed %" PRIu64 " --count %d\n", o_.seed, o_.count);
        std::fflush(stdout);
        return ok ? 0 : 1;
    }

    Options o_;
    testsupport::InstalledMachine m_;
    UserBoxes boxes_;
    Hook hook_;
    std::unique_ptr<CampaignScreen> screen_;
    bool runActive_ = false;
    int ends_ = 0;
    std::vector<EntryResult> results_;
    std::vector<std::string> dayProblems_;
};

int usage()
{
    std::fprintf(stderr, "usage: velnor_sales_campaign [--seed S] [--count N] [--only K] [--unit MS] [--verbose]\n");
    return 2;
}

bool number(const char* text, std::uint64_t& out)
{
    char* end = nullptr;
    errno = 0;
    out = std::strtoull(text, &end, 10);
    return errno == 0 && end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        std::uint64_t v = 0;
        if (a == "--verbose") {
            o.verbose = true;
        } else if (i + 1 < argc && (a == "--seed" || a == "--count" || a == "--only" || a == "--unit")) {
            if (!number(argv[++i], v)) return usage();
            if (a == "--seed") {
                o.seed = v;
                o.seedGiven = true;
            } else if (a == "--count") {
                if (v < 1 || v > 10000000) return usage();
                o.count = int(v);
            } else if (a == "--only") {
                if (v < 1 || v > 10000000) return usage();
                o.only = int(v);
            } else {
                if (v < 1 || v > 1000) return usage();
                o.unitMs = int(v);
            }
        } else {
            return usage();
        }
    }
    if (!o.seedGiven) o.seed = std::random_device{}() * 4294967296ull + std::random_device{}();
    if (o.only > o.count) o.count = o.only;

    QCoreApplication app(argc, argv);
    std::thread(watchdog).detach();
    int rc = 1;
    {
        Campaign campaign(o);
        rc = campaign.run();
    }
    return rc;
}
