/*
 * Shows a message box and returns the number of the button chosen. msgBox gathers its arguments
 * into one MessageBox and hands it to the service in `installed`, or to the Qt dialog when none is
 * set, so that a test can answer boxes without a window. The style is read as bit fields: its low
 * three bits pick the buttons, and closeAnswer reads the same bits for the answer when no button
 * was clicked.
 */
#include "forms/msgbox.h"

#include "forms/application.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace forms {

namespace {

// Not owned: the installer keeps the service alive until another is set. Null means the Qt boxes.
MessageBoxService* installed = nullptr;

struct ButtonSpec {
    QMessageBox::StandardButton button;
    int answer;
};

// The order counts: the default-button bits of the style index into this list.
std::vector<ButtonSpec> buttonsOf(int style)
{
    switch (style & 7) {
    case mb::OKCancel: return {{QMessageBox::Ok, mb::OK}, {QMessageBox::Cancel, mb::Cancel}};
    case mb::AbortRetryIgnore:
        return {{QMessageBox::Abort, mb::Abort}, {QMessageBox::Retry, mb::Retry},
                {QMessageBox::Ignore, mb::Ignore}};
    case mb::YesNoCancel:
        return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No},
                {QMessageBox::Cancel, mb::Cancel}};
    case mb::YesNo: return {{QMessageBox::Yes, mb::Yes}, {QMessageBox::No, mb::No}};
    case mb::RetryCancel: return {{QMessageBox::Retry, mb::Retry}, {QMessageBox::Cancel, mb::Cancel}};
    default: return {{QMessageBox::Ok, mb::OK}};
    }
}

class QtMessageBoxes : public MessageBoxService {
public:
    int show(const MessageBox& box) override
    {
        // No widget can exist without a QApplication, so the box answers as if closed: mb::YesNo
        // gives mb::No.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return closeAnswer(box.style);
        QMessageBox dialog;
        dialog.setWindowTitle(box.shownTitle);
        dialog.setText(box.text);
        dialog.setTextFormat(Qt::PlainText);
        switch (box.style & 0x70) {
        case mb::Critical: dialog.setIcon(QMessageBox::Critical); break;
        case mb::Question: dialog.setIcon(QMessageBox::Question); break;
        case mb::Exclamation: dialog.setIcon(QMessageBox::Warning); break;
        case mb::Information: dialog.setIcon(QMessageBox::Information); break;
        default: dialog.setIcon(QMessageBox::NoIcon); break;
        }
        const auto specs = buttonsOf(box.style);
        std::vector<QAbstractButton*> buttons;
        for (const auto& spec : specs)
            buttons.push_back(dialog.addButton(spec.button));
        // Bits 8 and 9 hold an index from 0 to 3: 0x100 >> 8 gives 1, the second button. An index
        // beyond the list leaves the default to Qt.
        const int defaultIndex = (box.style >> 8) & 3;
        if (defaultIndex < int(buttons.size()))
            dialog.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex]));
        dialog.setWindowModality(Qt::ApplicationModal);
        if (box.style & mb::SystemModal)
            dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
        dialog.exec();
        // buttons[i] and specs[i] belong together, so the clicked pointer leads back to its
        // answer.
        QAbstractButton* clicked = dialog.clickedButton();
        for (std::size_t i = 0; i < buttons.size(); ++i)
            if (buttons[i] == clicked)
                return specs[i].answer;
        return closeAnswer(box.style);
    }
};

MessageBoxService& qtBoxes()
{
    static QtMessageBoxes boxes;
    return boxes;
}

}  // namespace

int closeAnswer(int style)
{
    switch (style & 7) {
    case mb::OKCancel:
    case mb::YesNoCancel:
    case mb::RetryCancel: return mb::Cancel;
    case mb::AbortRetryIgnore: return mb::Abort;
    case mb::YesNo: return mb::No;
    default: return mb::OK;
    }
}

int msgBox(const QString& text, int style, const QString& title)
{
    MessageBox box{text, style, title, title.isEmpty() ? appTitle() : title};
    MessageBoxService& service = installed ? *installed : qtBoxes();
    return service.show(box);
}

// Returns the service replaced, or null for the Qt boxes, so that the caller can put it back.
MessageBoxService* setMessageBoxService(MessageBoxService* service)
{
    MessageBoxService* previous = installed;
    installed = service;
    return previous;
}

}  // namespace forms
