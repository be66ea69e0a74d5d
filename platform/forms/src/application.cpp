#include "forms/application.h"

#include "forms/automation.h"
#include "forms/basics.h"
#include "forms/form.h"
#include "forms/msgbox.h"
#include "widgets.h"
#include "win/win.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <thread>

namespace forms {

namespace {

QString& titleStore()
{
    static QString title;
    return title;
}

QString& exeStore()
{
    static QString name;
    return name;
}

// Set by exec() around the event loop, so lastFormUnloaded() asks Qt to quit just while the loop
// runs.
bool looping = false;

// The system's message box is one of the toolkit's boxes.
int systemBox(const QString& text, const QString& title, int style) { return msgBox(text, style, title); }

// The font configuration's load on its own thread; the first form waits for it.
std::mutex warmUpMutex;
std::thread warmUpThread;

}  // namespace

namespace detail {

void awaitFonts()
{
    std::lock_guard lock(warmUpMutex);
    if (warmUpThread.joinable())
        warmUpThread.join();
}

void lastFormUnloaded()
{
    if (looping)
        QCoreApplication::exit(0);
}

}  // namespace detail

void setUpApplication()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
    for (const char16_t* name : {u"ＭＳ 明朝", u"ＭＳ Ｐ明朝", u"ＭＳ ゴシック", u"ＭＳ Ｐゴシック"}) {
        const QString n = QString::fromUtf16(name);
        QFont::insertSubstitution(n, substituteFont(n));
    }
    // The system's font, as Windows shows it in message boxes and controls without a font of
    // their own: no other font is loaded for them.
    QApplication::setFont(detail::controlFont(QStringLiteral("ＭＳ Ｐゴシック"), 9, false, 0));
    win::setSystemMessageBoxHook(&systemBox);
}

struct Application::FontWarmUp {
    FontWarmUp()
    {
        std::lock_guard lock(warmUpMutex);
        if (warmUpThread.joinable())
            return;
        try {
            warmUpThread = std::thread([] { FcInit(); });
        } catch (const std::system_error&) {
            // No thread: the fonts load when first used.
        }
    }
    ~FontWarmUp() { detail::awaitFonts(); }
};

Application::Application(int& argc, char** argv, const QString& exeName, const QString& title)
    : fonts_(std::make_unique<FontWarmUp>())
{
    if (!QCoreApplication::instance()) {
        // Without a display the program still runs (and its windows are not seen).
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        owned_ = std::make_unique<QApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(exeName);
    setExeName(exeName);
    setAppTitle(title.isEmpty() ? exeName : title);
    setUpApplication();
    // Boxes answered and keys typed by the desktop's automation, when the environment asks.
    automation::installFromEnvironment();
}

Application::~Application() = default;

int Application::exec()
{
    if (Form::loadedForms().empty())
        return 0;
    looping = true;
    const int code = QApplication::exec();
    looping = false;
    return code;
}

QString appTitle() { return titleStore(); }
void setAppTitle(const QString& title) { titleStore() = title; }
// Falls back to Qt's application name while no name is stored.
QString exeName() { return exeStore().isEmpty() ? QCoreApplication::applicationName() : exeStore(); }
void setExeName(const QString& name) { exeStore() = name; }

}  // namespace forms
