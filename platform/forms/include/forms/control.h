// The controls of a form.
//
// A control is a plain C++ object owned by its form (Form::addTextBox and the like create it); the
// Qt widget behind it is widget(), a child of the form's window. Positions and sizes are twips
// relative to the form's client area (1440 twips to the inch at the screen's logical DPI).
//
// Events are std::function members, set by the form that owns the control (usually in its
// constructor); an unset event does nothing. Elements of a control array run the array's
// handler, with their index, for every event whose own handler is unset (see ControlArray).
//
// Semantics that the screens rely on:
// - visible() is the control's own Visible flag: a control of a form that is not shown yet is
//   still visible() unless it was hidden itself.
// - Change runs for every change of the text, typed or assigned by the program; an assignment of
//   the text the box already holds runs nothing.
// - KeyDown gets the key code by reference. Setting it to 0 keeps the control from acting on the
//   key-down itself (no caret movement, no Delete, no press of a button by Space or Enter). As on
//   the original platform the character of a character key (Backspace included) is a separate
//   KeyPress that still reaches the control unless KeyPress sets its code to 0: a consumed
//   Backspace still deletes in a box that holds text.
// - Focus: one FocusTracker (focus.h) owns the logical focus; setFocus() runs LostFocus of the
//   control that had it, then GotFocus of the new one, synchronously. A setFocus made inside that
//   LostFocus cancels the first move: its target gets no events at all. A hidden or disabled
//   control, or one whose form is not shown, cannot take the focus: setFocus() returns false.
#pragma once

#include "forms/basics.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace forms {

class Form;
class ControlArrayBase;
class FocusTracker;

enum class Kind { TextBox, Label, CommandButton, Line, Shape, Image, ProgressBar };

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Kind kind() const { return kind_; }
    QString name() const { return name_; }
    // The element's index in its control array, -1 for a single control.
    int index() const { return index_; }
    bool isArrayElement() const { return array_ != nullptr; }
    ControlArrayBase* array() const { return array_; }
    Form& form() const { return *form_; }
    // The Qt widget (for tests and for what this layer does not cover). Null once destroyed.
    QWidget* widget() const { return widget_; }

    // Position and size in twips. Lines have no such properties: for them these read their
    // bounding box and the setters do nothing (use Line::setX1 and so on).
    virtual double left() const { return left_; }
    virtual double top() const { return top_; }
    virtual double width() const { return width_; }
    virtual double height() const { return height_; }
    virtual void setLeft(double twips);
    virtual void setTop(double twips);
    virtual void setWidth(double twips);
    virtual void setHeight(double twips);
    void move(double left, double top, double width, double height);

    // Visible: the control's own flag.
    bool visible() const;
    virtual void setVisible(bool visible);
    bool enabled() const;
    void setEnabled(bool enabled);

    // Font (controls without text ignore it). Names are the forms' names ("ＭＳ 明朝"); the
    // widget gets the substitute font. Default "ＭＳ Ｐゴシック" 9 point.
    QString fontName() const { return fontName_; }
    void setFontName(const QString& name);
    double fontSize() const { return fontSize_; }
    void setFontSize(double points);
    bool fontBold() const { return fontBold_; }
    void setFontBold(bool bold);
    // The width of the glyphs in percent of their normal width (a wide display stretches the
    // text with its controls); 0 is the font's own width.
    int fontStretch() const { return fontStretch_; }
    void setFontStretch(int percent);
    // Name, size and stretch at once: the widget's font changes once. A size of 0 or less keeps
    // the size.
    void setFont(const QString& name, double points, int stretch = 0);

    // Colours (&H00BBGGRR&). Lines and shapes draw with BorderColor, see their classes.
    Color foreColor() const { return foreColor_; }
    virtual void setForeColor(Color color);
    Color backColor() const { return backColor_; }
    virtual void setBackColor(Color color);
    // Both colours at once (one change of the widget's palette).
    void setColors(Color fore, Color back);

    // Tab order: a position among the form's controls (new controls go last, as designed).
    // Setting it moves the control there and shifts the others.
    int tabIndex() const;
    void setTabIndex(int index);
    bool tabStop() const { return tabStop_; }
    void setTabStop(bool tabStop) { tabStop_ = tabStop; }

    // True when the control can take the focus now: a text box or button, visible, enabled,
    // on a form that is shown.
    bool canTakeFocus() const;
    // Moves the logical focus here (events as described at the top). False when it cannot.
    bool setFocus();
    bool hasFocus() const;

    void refresh();

    // Events.
    std::function<void()> onClick;
    std::function<void()> onChange;
    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    std::function<void(int& keyCode, int shift)> onKeyDown;
    std::function<void(int& keyCode, int shift)> onKeyUp;
    std::function<void(int& keyAscii)> onKeyPress;

    // Runs the events (the toolkit's widgets call these; a form's code has no need to).
    void raiseClick();
    void raiseChange();
    void raiseGotFocus();
    void raiseLostFocus();
    void raiseKeyDown(int& keyCode, int shift);
    void raiseKeyUp(int& keyCode, int shift);
    void raiseKeyPress(int& keyAscii);

protected:
    Control(Kind kind, Form& form, const QString& name, int index, QWidget* widget);
    virtual void applyGeometry();
    virtual void applyFont();
    // At construction: the font, unless the widget inherits it already from the form's window.
    void applyInitialFont();
    virtual void applyColors();
    virtual bool focusable() const { return false; }

    Form* form_;
    QPointer<QWidget> widget_;
    double left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    double fontSize_ = 9;
    bool fontBold_ = false;
    int fontStretch_ = 0;
    QString fontName_ = QStringLiteral("ＭＳ Ｐゴシック");
    Color foreColor_ = colors::WindowText;
    Color backColor_ = colors::WindowBackground;

private:
    friend class Form;
    friend class ControlArrayBase;
    Kind kind_;
    QString name_;
    int index_;
    ControlArrayBase* array_ = nullptr;
    bool tabStop_ = true;
};

// The handlers shared by the elements of a control array; each gets the element's index first.
class ControlArrayBase {
public:
    virtual ~ControlArrayBase() = default;
    QString name() const { return name_; }

    std::function<void(int index)> onClick;
    std::function<void(int index)> onChange;
    std::function<void(int index)> onGotFocus;
    std::function<void(int index)> onLostFocus;
    std::function<void(int index, int& keyCode, int shift)> onKeyDown;
    std::function<void(int index, int& keyCode, int shift)> onKeyUp;
    std::function<void(int index, int& keyAscii)> onKeyPress;

protected:
    ControlArrayBase(Form& form, const QString& name) : form_(&form), name_(name) {}
    void adopt(Control& element) { element.array_ = this; }
    Form* form_;
    QString name_;
};

}  // namespace forms
