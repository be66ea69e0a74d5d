/*
 * Turns a script into checked steps and plays them against the open terminal screens. parse
 * rejects unknown verbs and key names before anything runs and brings each line into the form that
 * runStep splits again. start then hands runStep one step per timer tick, so the event loop can
 * work in between. The run ends through forms::end, whose code tells a finished program from a
 * failed step or a script that ran out.
 */
#include "keyscript.h"

#include "screenframe.h"
#include "terminalstate.h"

#include <forms/services.h>
#include <forms/testing.h>

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>

namespace keyscript {

namespace {

// Returns 0 for an unknown name, which parse uses to refuse the line. Names are case-sensitive,
// unlike the modifiers in runStep.
int qtKeyOf(const QString& name)
{
    static const std::map<QString, int> named = {
        {QStringLiteral("Return"), Qt::Key_Return}, {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Left"), Qt::Key_Left},     {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Backspace"), Qt::Key_Backspace}, {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Space"), Qt::Key_Space},
    };
    if (auto it = named.find(name); it != named.end())
        return it->second;
    if (name.size() >= 2 && name[0] == u'F') {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Qt numbers the function keys consecutively, so F10 becomes Key_F1 + 9. The range check
        // keeps F0 or F13 from yielding some other key.
        if (ok && n >= 1 && n <= 12)
            return Qt::Key_F1 + n - 1;
    }
    return 0;
}

void fail(QString message)
{
    // Host screen text can hold control characters that would garble the output; line feeds stay
    // because they separate the screen's rows.
    for (QChar& c : message)
        if (c.unicode() < 0x20 && c != u'\n')
            c = u'.';
    std::fprintf(stderr, "keyscript: %s\n", message.toUtf8().constData());
    std::fflush(stderr);
    forms::end(3);
}

void runStep(const QString& step)
{
    const QString verb = step.section(u' ', 0, 0);
    // Everything after the first blank, further blanks included, so typed text arrives unchanged.
    const QString rest = step.section(u' ', 1);
    if (verb == u"type") {
        forms::test::typeText(rest);
    } else if (verb == u"key") {
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        QStringList words = rest.split(u' ', Qt::SkipEmptyParts);
        // Stops at the last word, which is the key itself: for "shift F3", shift is taken off and
        // F3 remains.
        while (words.size() > 1) {
            const QString m = words.front().toLower();
            if (m == u"shift")
                mods |= Qt::ShiftModifier;
            else if (m == u"ctrl")
                mods |= Qt::ControlModifier;
            else if (m == u"alt")
                mods |= Qt::AltModifier;
            else
                break;
            words.pop_front();
        }
        forms::test::pressKey(qtKeyOf(words.value(0)), mods);
    } else if (verb == u"expect") {
        term::TerminalScreen* screen = term::currentScreen();
        const QString name = screen ? screen->name() : QStringLiteral("(none)");
        if (name != rest) {
            // What the screen and the last host screen show, to tell why.
            QString seen;
            if (screen) {
                if (screen->lblWar())
                    seen += QStringLiteral(" lblWar=[%1]").arg(screen->lblWar()->caption());
                seen += QStringLiteral(" prompt=[%1]").arg(screen->promptLabel().caption());
            }
            const QString host = term::terminal().ScreenRecord.ScreenText.str();
            // The host screen is one string of 24 rows of 80 characters; row 2, for example,
            // starts at 160.
            for (int row = 0; row < 24; ++row)
                seen += QStringLiteral("\n  |%1|").arg(host.mid(row * 80, 80));
            fail(QStringLiteral("expected %1, the screen is %2;%3").arg(rest, name, seen));
        }
    } else if (verb == u"shot") {
        QScreen* display = QGuiApplication::primaryScreen();
        term::TerminalScreen* screen = term::currentScreen();
        QPixmap image = display ? display->grabWindow(0) : QPixmap();
        if (image.isNull() && screen)
            image = screen->widget()->grab();  // platforms without a framebuffer to read
        if (image.isNull() || !image.save(rest, "PNG"))
            fail(QStringLiteral("cannot save %1").arg(rest));
    }
}

}  // namespace

// Steps are appended as lines are read, so after a false return the list already holds those
// before the bad line and must not be started.
bool parse(const QString& text, QStringList& steps, QString& error)
{
    for (QString line : text.split(u'\n')) {
        // Scripts with CRLF line ends would otherwise type the carriage return at the end of a
        // text.
        line.remove(u'\r');
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
            continue;
        const QString verb = trimmed.section(u' ', 0, 0);
        if (verb == u"key") {
            const QString last = trimmed.section(u' ', -1);
            if (qtKeyOf(last) == 0) {
                error = QStringLiteral("unknown key: ") + line;
                return false;
            }
        } else if (verb != u"type" && verb != u"expect" && verb != u"shot") {
            error = QStringLiteral("not understood: ") + line;
            return false;
        }
        if (verb == u"type") {
            // The text as written after "type " (blanks in it kept).
            const qsizetype from = line.indexOf(QStringLiteral("type")) + 5;
            steps << QStringLiteral("type ") + line.mid(from);
        } else {
            steps << trimmed;
        }
    }
    return true;
}

void start(const QStringList& steps)
{
    // The lambda's own copies are const, so the position sits behind a shared pointer that each
    // tick can advance.
    auto index = std::make_shared<int>(0);
    // Owned by the application object, which must therefore exist before start is called.
    auto* timer = new QTimer(qApp);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [steps, index, timer] {
        if (*index >= steps.size()) {
            timer->stop();
            std::fprintf(stderr, "keyscript: the script ended while the program still runs\n");
            forms::end(4);
            return;
        }
        // Deferred deletes of a replaced screen run between steps.
        forms::test::flushDeletes();
        // The index moves on before the step runs, so a step that throws is not repeated.
        // ProgramEnded is caught here because exceptions must not pass through Qt's event loop.
        try {
            runStep(steps[(*index)++]);
        } catch (const term::ProgramEnded&) {
            forms::end(0);
        }
    });
    timer->start();
}

}  // namespace keyscript
