// Start-up speed and memory of the terminal, beside two yardsticks, each run as a process in turn:
//   - QL6TERM: from the start of the process to its first input screen shown with the logon done
//     (offscreen, against the simulated host); and its peak resident memory over the main road
//     (the real QL6TERM, driven by a key script through an accepted sales entry and F3);
//   - a minimal window showing one label of the terminal's Japanese text in its font (the floor);
//   - a minimal Qt Widgets window (the yardstick of the goals: start within 2 times, memory
//     within 1.5 times).
//
//   velnor_term_startup_bench [runs]     (default 15)
//   velnor_term_startup_bench --run [road] COMMAND ARGS...
//       runs one command (a profiler over build/bin/velnor_term_startup, say) in the machine that the
//       benchmark sets up, with the start's environment, or with `road` the main road's (key script
//       and hand-over), and gives its exit status.
#include "installed_machine.h"
#include "session/files.h"
#include "state/terminal_state.h"

#include "simhost.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString fixed(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

struct Run {
    double ms = -1;   // start to end; negative when it failed
    double peakMb = 0;  // peak resident memory
};

// Runs a program to its end with the environment given, timing it and taking its peak memory.
Run runProgram(const QString& program, const QProcessEnvironment& env)
{
    std::vector<std::string> vars;
    for (const QString& kv : env.toStringList()) vars.push_back(kv.toStdString());
    std::vector<char*> envp;
    for (auto& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string path = program.toStdString();
    char* argv[] = {path.data(), nullptr};

    Run r;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        std::fprintf(stderr, "%s cannot be started\n", path.c_str());
        return r;
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", path.c_str(), status);
        return r;
    }
    r.ms = std::chrono::duration<double, std::milli>(end - start).count();
    r.peakMb = double(usage.ru_maxrss) / 1024.0;
    return r;
}

struct Column {
    std::vector<double> ms, mb;
    void add(const Run& r)
    {
        ms.push_back(r.ms);
        mb.push_back(r.peakMb);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool runOne = argc > 2 && std::string(argv[1]) == "--run";
    const int runs = argc > 1 && !runOne ? std::max(1, atoi(argv[1])) : 15;
    const QString dir = QCoreApplication::applicationDirPath();

    testsupport::InstalledMachine m;
    testsupport::BridgeClient client;
    std::int16_t handle = 0;
    if (client.open(handle) != 0 || client.connect(handle) != 0 ||
        client.logOn(handle, m.options().hostUser, m.options().hostPassword) != 0) {
        std::fprintf(stderr, "no host session\n");
        return 1;
    }
    const auto& o = m.options();
    m.writeFile(term::paths::Setup, {QStringLiteral("00001") + QString(45, u'0')});
    m.writeFile(term::paths::Logon, {QStringLiteral("LOGN") + fixed(o.hostUser, 8) + fixed(o.hostPassword, 8)});
    m.writeFile(term::paths::Delay, {QStringLiteral("5")});
    m.writeFile(session::HandleFile, {QStringLiteral(" %1 ").arg(handle)});

    // The main road: one part handed over for A01, the customer typed, F10, the confirmation, F3.
    const auto& part = simhost::sampleParts().at(0);
    const QString item = QStringLiteral("1") + fixed(QString::fromStdString(part.h1), 5) +
                         fixed(QString::fromStdString(part.h2), 5) + fixed(QString::fromStdString(part.h3), 4) +
                         QStringLiteral("00001");
    QTemporaryDir scratch;
    const QString script = scratch.filePath(QStringLiteral("keys.txt"));
    {
        QFile f(script);
        if (!f.open(QIODevice::WriteOnly)) return 1;
        f.write(QStringLiteral("expect frmGAMEN1\ntype %1\nkey F10\nexpect frmGAMEN2\nkey F3\n")
                    .arg(QString::fromStdString(simhost::sampleCustomers().at(0).code))
                    .toUtf8());
    }

    QProcessEnvironment env = m.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcessEnvironment road = env;
    road.insert(QStringLiteral("VELNOR_KEY_SCRIPT"), script);

    if (runOne) {
        const bool onRoad = std::string(argv[2]) == "road";
        const int first = onRoad ? 3 : 2;
        if (first >= argc) return 2;
        m.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        m.writeFile(term::paths::Interface,
                    {onRoad ? fixed(QStringLiteral("A01"), 20) + item
                            : fixed(QStringLiteral("C40"), 20) + QStringLiteral("1ABCDEFGHIJKLMN00002")});
        QProcessEnvironment with = onRoad ? road : env;
        for (const QString& kv : with.toStringList()) putenv(strdup(kv.toLocal8Bit().constData()));
        pid_t pid = 0;
        if (posix_spawnp(&pid, argv[first], nullptr, nullptr, argv + first, environ) != 0) return 2;
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
    }

    Column term, roadColumn, floor, empty;
    for (int i = 0; i < runs + 1; ++i) {
        m.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        m.writeFile(term::paths::Interface, {fixed(QStringLiteral("C40"), 20) + QStringLiteral("1ABCDEFGHIJKLMN00002")});
        const Run t = runProgram(dir + QStringLiteral("/velnor_term_startup"), env);
        m.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        m.writeFile(term::paths::Interface, {fixed(QStringLiteral("A01"), 20) + item});
        const Run r = runProgram(dir + QStringLiteral("/QL6TERM"), road);
        const Run f = runProgram(dir + QStringLiteral("/velnor_label_window"), env);
        const Run e = runProgram(dir + QStringLiteral("/velnor_empty_window"), env);
        if (t.ms < 0 || r.ms < 0 || f.ms < 0 || e.ms < 0) return 1;
        if (i == 0) continue;  // the first run warms the caches
        term.add(t);
        roadColumn.add(r);
        floor.add(f);
        empty.add(e);
    }
    const double et = median(empty.ms), em = median(empty.mb);
    std::printf("runs %d (medians)                 start ms   peak MB   start ratio   memory ratio\n", runs);
    std::printf("QL6TERM to first input screen   %9.1f %9.1f %13.2f %14.2f\n", median(term.ms), median(term.mb),
                median(term.ms) / et, median(term.mb) / em);
    std::printf("QL6TERM over the main road      %9s %9.1f %13s %14.2f\n", "-", median(roadColumn.mb), "-",
                median(roadColumn.mb) / em);
    std::printf("label in the terminal's font    %9.1f %9.1f %13.2f %14.2f\n", median(floor.ms), median(floor.mb),
                median(floor.ms) / et, median(floor.mb) / em);
    std::printf("empty Qt Widgets window         %9.1f %9.1f %13.2f %14.2f\n", et, em, 1.0, 1.0);
    std::printf("goals: start within 2, memory over the main road within 1.5\n");
    return 0;
}
