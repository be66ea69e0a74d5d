// Message boxes: text, style value and title in, the answer out.
//
// Style: buttons + icon + modality. Buttons 0 OK, 1 OK and Cancel, 2 Abort/Retry/Ignore,
// 3 Yes/No/Cancel, 4 Yes/No, 5 Retry and Cancel; icons +16 stop, +32 question, +48 exclamation,
// +64 information; +256/+512 make the second/third button the default; +4096 system-modal.
// Answers: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7.
// A box without a title shows the program's title (appTitle(), application.h).
//
// Every box goes through one service; tests install a fake (forms/testing.h).
#pragma once

#include <QString>

namespace forms {

namespace mb {
constexpr int OKOnly = 0;
constexpr int OKCancel = 1;
constexpr int AbortRetryIgnore = 2;
constexpr int YesNoCancel = 3;
constexpr int YesNo = 4;
constexpr int RetryCancel = 5;
constexpr int Critical = 16;
constexpr int Question = 32;
constexpr int Exclamation = 48;
constexpr int Information = 64;
constexpr int DefaultButton2 = 256;
constexpr int DefaultButton3 = 512;
constexpr int SystemModal = 4096;

constexpr int OK = 1;
constexpr int Cancel = 2;
constexpr int Abort = 3;
constexpr int Retry = 4;
constexpr int Ignore = 5;
constexpr int Yes = 6;
constexpr int No = 7;
}  // namespace mb

struct MessageBox {
    QString text;
    int style = 0;
    QString title;       // as given (may be empty)
    QString shownTitle;  // what the box shows: the title, or the program's title when empty
};

class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    // Shows the box and returns the answer.
    virtual int show(const MessageBox& box) = 0;
};

// Shows a box through the installed service (Qt's message boxes unless replaced).
int msgBox(const QString& text, int style = 0, const QString& title = {});

// Installs a service (nullptr: Qt's boxes again); returns the one it replaces. Not owned.
MessageBoxService* setMessageBoxService(MessageBoxService* service);

// What a box answers when it is closed without a button (Escape, the window's close button):
// Cancel when it has one, else OK (No for Yes/No).
int closeAnswer(int style);

}  // namespace forms
