#include "screen.h"

#include "client.h"
#include "emulatorwindow.h"
#include "temuxapi.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>

#include <map>
#include <mutex>

namespace temux::screen {

namespace {

struct Shown {
    QPointer<EmulatorWindow> window;  // null: no window in this program
};

std::mutex shownMutex;
std::map<int, Shown> shown;

bool onGuiThread()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The window the emulator screen stays above: the active one, or else any shown top-level window.
QWidget* ownerWindow()
{
    if (QWidget* w = QApplication::activeWindow())
        return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<EmulatorWindow*>(w))
            return w;
    return nullptr;
}

// No window: wait until the session is no longer connected, the daemon went away, or (for a screen
// started here) the screen was ended.
std::int32_t waitWithoutWindow(int handle, bool startedHere)
{
    std::uint32_t serial = 0;
    int state = -1;
    int locked = -1;
    for (;;) {
        if (startedHere) {
            std::lock_guard lock(shownMutex);
            if (!shown.count(handle))
                return TEMUX_OK;
        }
        auto r = client::call(Op::Watch, handle, {static_cast<std::int32_t>(serial), state, locked, 500}, {}, 0, 30500);
        if (r.code != TEMUX_OK || r.value[0] != WatchConnected)
            return TEMUX_OK;
        serial = static_cast<std::uint32_t>(r.value[1]);
        state = r.value[0];
        locked = r.value[2];
    }
}

}  // namespace

std::int32_t start(int handle)
{
    {
        std::lock_guard lock(shownMutex);
        if (shown.count(handle))
            return TEMUX_E_SCREEN;
    }
    auto r = client::call(Op::ScreenStart, handle);
    if (r.code != TEMUX_OK)
        return r.code;
    Shown entry;
    if (onGuiThread()) {
        auto* w = new EmulatorWindow(handle, ownerWindow());
        w->show();
        w->raise();
        w->activateWindow();
        entry.window = w;
    }
    std::lock_guard lock(shownMutex);
    shown[handle] = entry;
    return TEMUX_OK;
}

std::int32_t wait(int handle)
{
    QPointer<EmulatorWindow> window;
    bool known = false;
    {
        std::lock_guard lock(shownMutex);
        auto it = shown.find(handle);
        if (it != shown.end()) {
            known = true;
            window = it->second.window;
        }
    }
    if (!known) {
        // The screen was started elsewhere (or not at all): the session itself must exist.
        auto r = client::call(Op::Check, handle);
        if (r.code != TEMUX_OK)
            return r.code;
        return waitWithoutWindow(handle, false);
    }
    if (!window || !onGuiThread())
        return waitWithoutWindow(handle, true);
    if (window->ended() == EmulatorWindow::End::None) {
        QEventLoop loop;
        QObject::connect(window.data(), &EmulatorWindow::finished, &loop, &QEventLoop::quit);
        QObject::connect(window.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return TEMUX_OK;
}

std::int32_t end(int handle)
{
    QPointer<EmulatorWindow> window;
    {
        std::lock_guard lock(shownMutex);
        auto it = shown.find(handle);
        if (it != shown.end()) {
            window = it->second.window;
            shown.erase(it);  // a thread waiting without a window sees this
        }
    }
    if (window) {
        if (onGuiThread())
            delete window.data();
        else
            window->deleteLater();
    }
    return client::call(Op::ScreenEnd, handle).code;
}

}  // namespace temux::screen
