/*
 * Gives tests fake services (message boxes, clock, sleep, program end, printing) and functions
 * that play the user's keys, text, drops and clicks on controls. The fakes install themselves when
 * constructed and put the former services back when destroyed, so nested ones must go in reverse
 * order. Input is sent directly, not posted, so a control has received it by the time the function
 * returns.
 */
#include "forms/testing.h"

#include "forms/application.h"
#include "forms/control.h"
#include "forms/controls.h"
#include "forms/focus.h"
#include "forms/form.h"
#include "forms/printing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace forms::test {

FakeMessageBoxes::FakeMessageBoxes() : previous_(setMessageBoxService(this)) {}

FakeMessageBoxes::~FakeMessageBoxes()
{
    setMessageBoxService(previous_);
}

FakeMessageBoxes& FakeMessageBoxes::answer(int answer)
{
    answers_.push_back(answer);
    return *this;
}

int FakeMessageBoxes::show(const MessageBox& box)
{
    boxes_.push_back(box);
    // Runs before the queue is looked at, so the callback can still queue the answer to this very
    // box.
    if (onShow)
        onShow(box);
    if (answers_.empty()) {
        ADD_FAILURE() << "message box without a queued answer: \"" << box.text.toStdString()
                      << "\" style " << box.style << " title \"" << box.shownTitle.toStdString()
                      << "\"";
        // The test has already been marked as failed; the code under test still gets the answer of
        // a closed box and can go on.
        return closeAnswer(box.style);
    }
    const int a = answers_.front();
    answers_.pop_front();
    return a;
}

FakeServices::FakeServices() : previous_(services())
{
    Services& s = services();
    // These functions capture this, so the object must stay in place until its destructor has
    // restored the old services.
    s.beep = [this] { ++beeps; };
    s.now = [this] { return clock; };
    // Nothing really waits: two sleeps of 500 ms are recorded and move the fake clock on by 1000
    // ms.
    s.sleep = [this](int ms) {
        sleeps.push_back(ms);
        clock = clock.addMSecs(ms);
    };
    s.end = [this](int code) { ends.push_back(code); };
    previousPrint_ = setPrintService([this](Form& form) -> QString {
        if (!printFailure.isEmpty())
            throw PrintError(printFailure);
        printedImages.push_back(formImage(form));
        printedForms.push_back(form.name());
        return QString();
    });
}

FakeServices::~FakeServices()
{
    services() = previous_;
    setPrintService(previousPrint_);
}

namespace {

// Key_B gives "b", or "B" with Shift. Other printable ASCII keys give their own character whether
// or not Shift is held; Ctrl or Alt, and keys such as F2, give no text.
QString textOfKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return {};
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        const QChar c(char16_t(u'a' + (qtKey - Qt::Key_A)));
        return (modifiers & Qt::ShiftModifier) ? c.toUpper() : c;
    }
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return QString(QChar(char16_t(qtKey)));
    return {};
}

}  // namespace

void pressKey(Control& control, int qtKey, Qt::KeyboardModifiers modifiers)
{
    QPointer<QWidget> w = control.widget();
    if (!w)
        return;
    const QString text = textOfKey(qtKey, modifiers);
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(w, &press);
    // The handler of the press may have deleted the widget; the QPointer is then null and no
    // release is sent.
    if (w) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
        QApplication::sendEvent(w, &release);
    }
}

void pressKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (Control* c = FocusTracker::instance().current())
        pressKey(*c, qtKey, modifiers);
}

void typeText(const QString& text)
{
    for (QChar ch : text) {
        // Focus is asked for again at each character, because a handler may move it; the rest of
        // the text then goes to the new control.
        Control* c = FocusTracker::instance().current();
        if (!c || !c->widget())
            return;
        QPointer<QWidget> w = c->widget();
        // Qt's codes for letter keys are the capitals' ASCII codes, so 'a' gives 0x41, Key_A.
        // Characters beyond ASCII get key 0 and are carried by the event's text alone.
        const int key = ch.unicode() < 128 ? QChar(ch).toUpper().unicode() : 0;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        if (w) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(w, &release);
        }
    }
}

void commitInput(Control& control, const QString& text)
{
    QWidget* w = control.widget();
    if (!w)
        return;
    QInputMethodEvent event(QString(), {});
    event.setCommitString(text);
    QApplication::sendEvent(w, &event);
}

void dropText(Control& control, const QString& text)
{
    QPointer<QWidget> w = control.widget();
    if (!w)
        return;
    QMimeData data;
    data.setText(text);
    const QPoint at(std::max(0, w->width() - 2), w->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    // As in a real drag, a widget that does not accept the enter event gets no drop.
    if (!w || !enter.isAccepted())
        return;
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
}

void click(Control& control)
{
    QPointer<QWidget> w = control.widget();
    if (!w || w->isHidden() || !w->isEnabled())
        return;
    control.setFocus();
    // Moving the focus can run handlers that delete the widget, so it is checked again before the
    // click.
    if (!w)
        return;
    if (control.kind() == Kind::CommandButton)
        static_cast<CommandButton&>(control).click();
    else
        control.raiseClick();
}

void flushDeletes()
{
    // Objects given to deleteLater otherwise wait for an event loop, which a test may not be
    // running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int runTests(int argc, char** argv)
{
    // The platform must be chosen before the QApplication is made; a value set from outside is
    // kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUpApplication();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

}  // namespace forms::test
