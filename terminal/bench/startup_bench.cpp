// Start-up speed of the terminal: from the start of the process to its first input screen shown
// with the logon done (offscreen, against the simulated host), beside the start of a minimal Qt
// Widgets program that shows one empty window. Both run as processes, in turns, in one run.
//
//   velnor_term_startup_bench [runs]     (default 15)
#include "installed_machine.h"
#include "session/files.h"
#include "state/terminal_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

QString fixed(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

// Milliseconds from the start of the program to its end; negative when it failed.
double timeProgram(const QString& program, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, {});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed (exit %d): %s\n", qPrintable(program), p.exitCode(),
                     p.readAllStandardError().constData());
        return -1;
    }
    return double(t.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    const QString dir = QCoreApplication::applicationDirPath();

    testsupport::InstalledMachine m;
    testsupport::BridgeClient client;
    std::int16_t handle = 0;
    if (client.open(handle) != 0 || client.connect(handle) != 0) {
        std::fprintf(stderr, "no host session\n");
        return 1;
    }
    const auto& o = m.options();
    m.writeFile(term::paths::Setup, {QStringLiteral("00001") + QString(45, u'0')});
    m.writeFile(term::paths::Logon, {QStringLiteral("LOGN") + fixed(o.hostUser, 8) + fixed(o.hostPassword, 8)});
    m.writeFile(term::paths::Delay, {QStringLiteral("5")});
    m.writeFile(session::HandleFile, {QStringLiteral(" %1 ").arg(handle)});

    QProcessEnvironment env = m.environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    std::vector<double> term, empty;
    for (int i = 0; i < runs + 1; ++i) {
        m.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        m.writeFile(term::paths::Interface, {fixed(QStringLiteral("C40"), 20) + QStringLiteral("1ABCDEFGHIJKLMN00002")});
        const double t = timeProgram(dir + QStringLiteral("/velnor_term_startup"), env);
        const double e = timeProgram(dir + QStringLiteral("/velnor_empty_window"), env);
        if (t < 0 || e < 0) return 1;
        if (i == 0) continue;  // the first run warms the caches
        term.push_back(t);
        empty.push_back(e);
    }
    const double mt = median(term), me = median(empty);
    std::printf("runs                                  %d\n", runs);
    std::printf("QL6TERM start to first input screen   median %.1f ms  (min %.1f, max %.1f)\n", mt,
                *std::min_element(term.begin(), term.end()), *std::max_element(term.begin(), term.end()));
    std::printf("empty Qt Widgets window               median %.1f ms  (min %.1f, max %.1f)\n", me,
                *std::min_element(empty.begin(), empty.end()), *std::max_element(empty.begin(), empty.end()));
    std::printf("ratio                                 %.2f  (goal: within 2)\n", mt / me);
    return 0;
}
