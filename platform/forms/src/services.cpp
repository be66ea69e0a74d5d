/*
 * Keeps one replaceable set of functions for beep, clock, sleep and program end. The free
 * functions look it up at each call, so a replacement works at once.
 */
#include "forms/services.h"

#include <QApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace forms {

namespace {

Services production()
{
    Services s;
    s.beep = [] {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()))
            QApplication::beep();
    };
    s.now = [] { return QDateTime::currentDateTime(); };
    s.sleep = [](int ms) {
        if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
    };
    s.end = [](int code) {
        // At once: no event runs any more, no form's unload handling.
        std::fflush(nullptr);
        // _Exit runs no destructors or exit handlers and need not flush streams, hence the fflush
        // before it.
        std::_Exit(code);
    };
    return s;
}

}  // namespace

Services& services()
{
    static Services s = production();
    return s;
}

void resetServices() { services() = production(); }

void beep() { if (services().beep) services().beep(); }
// An empty entry makes the others do nothing, but a time must be returned.
QDateTime now() { return services().now ? services().now() : QDateTime::currentDateTime(); }
void sleep(int milliseconds) { if (services().sleep) services().sleep(milliseconds); }
void end(int code) { if (services().end) services().end(code); }

}  // namespace forms
