// The Qt widgets behind the controls (internal to the toolkit).
#pragma once

#include "forms/controls.h"
#include "forms/form.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QWidget>

#include <filesystem>

namespace forms::detail {

std::filesystem::path machineDirectory();
// Told by Form::unload when no form is loaded any more.
void lastFormUnloaded();
// Waits for the font configuration that the Application started loading (at once when none is
// loading).
void awaitFonts();
int toPx(double twips, bool horizontal);
// The Qt font of a control with these font properties.
QFont controlFont(const QString& name, double points, bool bold, int stretch);

// What the focus-in of a control's widget does with the tracker.
void noteFocusIn(Control* owner, QFocusEvent* event);

// What the user's edits of a text box may do: every way in (typing, an input method's commit,
// pasting, dropping) ends in one validation of the text it would give, so the checks here cover
// them all. MaxLength: a typed or pasted text may not grow beyond the limit (a text that the
// program assigned longer may still shrink). The character rule: an edit may not add a character
// that the rule refuses (characters that the program put into the box do not count as added).
// Program assignments are not checked.
class TextBoxWidget;
class EditValidator : public QValidator {
public:
    explicit EditValidator(TextBoxWidget* box);
    State validate(QString& input, int& pos) const override;
    const TextBoxWidget* box;
    int maxLength = 0;
    QString lastText;  // the text as it stands, before the edit
    TextBox::CharacterRule rule;
    // Set when the last validation refused the edit for a character of the rule's.
    mutable bool refusedCharacter = false;
};

class TextBoxWidget : public QLineEdit {
public:
    TextBoxWidget(TextBox* owner, QWidget* parent);
    TextBox* owner;
    EditValidator* validator;
    bool assigning = false;
    bool changedDuringAssign = false;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class ButtonWidget : public QPushButton {
public:
    ButtonWidget(CommandButton* owner, QWidget* parent);
    CommandButton* owner;
    QString caption;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

class LabelWidget : public QLabel {
public:
    LabelWidget(Label* owner, QWidget* parent);
    Label* owner;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class LineWidget : public QWidget {
public:
    LineWidget(Line* owner, QWidget* parent);
    Line* owner;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class ShapeWidget : public QWidget {
public:
    ShapeWidget(Shape* owner, QWidget* parent);
    Shape* owner;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace forms::detail

namespace forms {

class Form::Window : public QWidget {
public:
    explicit Window(Form* form);
    Form* form;

protected:
    bool focusNextPrevChild(bool next) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace forms
