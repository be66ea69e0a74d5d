// Beep, the clock, sleeps and the program's end, as replaceable services. Production: the
// desktop's beep, the system clock, a sleep that blocks without running the event loop, and an
// immediate end of the process. Tests replace them (forms/testing.h has a fake).
#pragma once

#include <QDateTime>

#include <functional>

namespace forms {

struct Services {
    std::function<void()> beep;
    std::function<QDateTime()> now;
    std::function<void(int milliseconds)> sleep;
    // Ends the program at once with the exit code; when a test's replacement returns, the
    // caller goes on, so callers return right after calling end().
    std::function<void(int code)> end;
};

// The installed services (set a member to replace it; resetServices() restores production).
Services& services();
void resetServices();

void beep();
QDateTime now();
void sleep(int milliseconds);
void end(int code = 0);

}  // namespace forms
