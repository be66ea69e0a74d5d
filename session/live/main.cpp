// QL6LIVE: free work on the host in the emulator's own screen, on the session that QL6BEGIN
// opened. A black, borderless, maximised cover form; the emulator screen above it; the online
// marker held at "1" while it runs. One copy at a time: a second copy hands over to the first.
#include "forms/application.h"
#include "frmonline.h"

#include <QSocketNotifier>

#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};
volatile sig_atomic_t signalSeen = 0;

void onSignal(int number)
{
    signalSeen = number;
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

}  // namespace

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("QL6LIVE"));

    // Ended from outside (log-off, kill): the marker is cleared before the program goes. The
    // handler only wakes the event loop, which runs inside the emulator screen's wait as well.
    std::unique_ptr<QSocketNotifier> signalNotifier;
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        signalNotifier = std::make_unique<QSocketNotifier>(signalPipe[0], QSocketNotifier::Read);
        QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, [] {
            session::live::FrmOnline::endedFromOutside();
            ::_exit(128 + int(signalSeen));
        });
        struct sigaction action {};
        action.sa_handler = onSignal;
        ::sigemptyset(&action.sa_mask);
        for (int s : {SIGTERM, SIGHUP, SIGINT})
            ::sigaction(s, &action, nullptr);
    }

    (new session::live::FrmOnline)->show();
    const int code = app.exec();
    return code != 0 ? code : session::live::lastExitCode();
}
