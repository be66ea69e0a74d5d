// Test support for programs built on the forms toolkit (library velnor_forms_testing, which
// links GoogleTest). Tests run on the offscreen platform: QT_QPA_PLATFORM=offscreen.
#pragma once

#include "forms/msgbox.h"
#include "forms/services.h"

#include <QDateTime>
#include <QImage>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace forms {
class Control;
class Form;
}

namespace forms::test {

// Records every message box and answers from a queue. A box with no answer queued fails the
// running test (ADD_FAILURE) and answers as if closed: Cancel when it has one, else OK.
// Installed for its lifetime; the previous service is restored afterwards.
class FakeMessageBoxes : public MessageBoxService {
public:
    FakeMessageBoxes();
    ~FakeMessageBoxes() override;

    FakeMessageBoxes& answer(int answer);  // queues one answer
    const std::vector<MessageBox>& boxes() const { return boxes_; }
    int pending() const { return int(answers_.size()); }
    // A hook run when a box is shown, before it answers (for example to check the screen).
    std::function<void(const MessageBox&)> onShow;

    int show(const MessageBox& box) override;

private:
    MessageBoxService* previous_;
    std::deque<int> answers_;
    std::vector<MessageBox> boxes_;
};

// Beep count, a fixed clock that sleeps advance, recorded ends and prints. Installed for its
// lifetime; the services before it are restored afterwards.
class FakeServices {
public:
    FakeServices();
    ~FakeServices();

    int beeps = 0;
    QDateTime clock = QDateTime(QDate(1996, 10, 3), QTime(9, 30, 0));
    std::vector<int> sleeps;  // milliseconds, in order
    std::vector<int> ends;    // exit codes of end()
    // Printing: each print records the form's image and name; a set failure makes it throw.
    std::vector<QImage> printedImages;
    std::vector<QString> printedForms;
    QString printFailure;

private:
    Services previous_;
    std::function<QString(Form&)> previousPrint_;
};

// Keys to the control with the logical focus (nothing when none), one press and release.
void pressKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Keys to a given control.
void pressKey(Control& control, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text one character at a time, each to whatever control has the logical focus then.
void typeText(const QString& text);
// An input method's commit of the text into a control, as a Japanese input method ends a
// composition.
void commitInput(Control& control, const QString& text);
// The text dragged from elsewhere and dropped onto a control, at its right end.
void dropText(Control& control, const QString& text);
// A mouse click on a control (focus first, then Click for a button).
void click(Control& control);

// Runs the deferred deletes of unloaded forms.
void flushDeletes();

// main() for a test program: offscreen QApplication, the toolkit's set-up, GoogleTest.
int runTests(int argc, char** argv);

}  // namespace forms::test
