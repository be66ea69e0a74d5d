/*
 * Holds what the controls have in common: a place in twips, a font, two colours, a position in the
 * form's tab order and the raising of events. Setters store the value in the control first and
 * then push it to the Qt widget, so the control keeps its state when the widget is gone. The
 * widget sits behind a guarded pointer that turns null when Qt deletes it, which is why it is
 * tested before use. The logical focus lives in one FocusTracker: Qt's focus events are reported
 * to it, and so is a control that is hidden, disabled or destroyed.
 */
#include "forms/control.h"

#include "forms/focus.h"
#include "forms/form.h"
#include "forms/screen.h"
#include "widgets.h"

#include <QFocusEvent>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace forms {

namespace detail {

int toPx(double twips, bool horizontal)
{
    return horizontal ? Screen::toPixelsX(twips) : Screen::toPixelsY(twips);
}

QFont controlFont(const QString& name, double points, bool bold, int stretch)
{
    QFont font(substituteFont(name));
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    // A stretch of 0 leaves the font with QFont's own default instead of setting a factor.
    if (stretch > 0) font.setStretch(stretch);
    return font;
}

void noteFocusIn(Control* owner, QFocusEvent* event)
{
    auto& tracker = FocusTracker::instance();
    if (!owner || tracker.applyingQtFocus())
        return;
    switch (event->reason()) {
    // With the focus back from another window, a popup or the menu bar, Qt may give it to a
    // different widget than the logical one. It is pulled back only when both are in the same
    // window; otherwise nothing moves.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        // The window came back: Qt's focus follows the logical focus, no rules run.
        if (tracker.current() && tracker.current() != owner && tracker.current()->widget()
            && tracker.current()->widget()->window() == owner->widget()->window())
            tracker.moveTo(tracker.current());
        return;
    default:
        tracker.userMovedTo(owner);
    }
}

}  // namespace detail

// The derived controls pass a null widget and create it in their own constructors, because the
// widget wants a pointer to its control. Nothing here may use widget_ yet.
Control::Control(Kind kind, Form& form, const QString& name, int index, QWidget* widget)
    : form_(&form), widget_(widget), fontSize_(form.controlFontSize()), fontName_(form.controlFontName()),
      kind_(kind), name_(name), index_(index)
{
}

Control::~Control()
{
    // The tracker and the tab order let go of this control before its widget is deleted. The
    // pointer may be null by now if the window deleted its children first; deleting null does
    // nothing.
    FocusTracker::instance().controlDestroyed(this);
    form_->removeFromTabOrder(this);
    delete widget_.data();
}

void Control::setLeft(double twips) { left_ = twips; applyGeometry(); }
void Control::setTop(double twips) { top_ = twips; applyGeometry(); }
void Control::setWidth(double twips) { width_ = std::max(0.0, twips); applyGeometry(); }
void Control::setHeight(double twips) { height_ = std::max(0.0, twips); applyGeometry(); }

// A negative width or height keeps the present one, whereas setWidth and setHeight turn it into 0.
// All values are stored before the one applyGeometry, so the widget moves once.
void Control::move(double left, double top, double width, double height)
{
    left_ = left;
    top_ = top;
    if (width >= 0) width_ = width;
    if (height >= 0) height_ = height;
    applyGeometry();
}

// Converts the edges and takes the size from them, so that controls which touch in twips also
// touch in pixels. If 15 twips make a pixel and rounding is to the nearest, left 20 and width 20
// give edges 1 and 3, so 2 pixels, while the width alone would give 1.
void Control::applyGeometry()
{
    if (!widget_)
        return;
    const int x = detail::toPx(left_, true);
    const int y = detail::toPx(top_, false);
    const int r = detail::toPx(left_ + width_, true);
    const int b = detail::toPx(top_ + height_, false);
    widget_->setGeometry(x, y, std::max(0, r - x), std::max(0, b - y));
}

// Asks for the widget's own hidden flag, so a control can count as visible while its form is not
// on the screen.
bool Control::visible() const { return widget_ && !widget_->isHidden(); }

void Control::setVisible(bool visible)
{
    if (!widget_ || visible == this->visible())
        return;
    widget_->setVisible(visible);
    if (!visible)
        FocusTracker::instance().controlHidden(this);
}

// A disabled parent below the window counts, but the disabled state of the window itself does not.
bool Control::enabled() const { return widget_ && widget_->isEnabledTo(widget_->window()); }

void Control::setEnabled(bool enabled)
{
    if (!widget_)
        return;
    widget_->setEnabled(enabled);
    if (!enabled)
        FocusTracker::instance().controlHidden(this);
}

// A font property set to the value it has changes nothing (a widget that starts in the font its
// form's scaling will give it keeps that font until the scaling).
void Control::setFontName(const QString& name) { setFont(name, fontSize_, fontStretch_); }
void Control::setFontSize(double points) { if (points > 0) setFont(fontName_, points, fontStretch_); }
void Control::setFontStretch(int percent) { setFont(fontName_, fontSize_, percent); }

void Control::setFontBold(bool bold)
{
    if (bold == fontBold_) return;
    fontBold_ = bold;
    applyFont();
}

// A size of 0 or less keeps the present size. The stretch is clamped before the comparison, so
// 5000 on a control that has 4000 is no change; 4000 is the most QFont takes.
void Control::setFont(const QString& name, double points, int stretch)
{
    const double size = points > 0 ? points : fontSize_;
    stretch = std::clamp(stretch, 0, 4000);
    if (name == fontName_ && size == fontSize_ && stretch == fontStretch_)
        return;
    fontName_ = name;
    fontSize_ = size;
    fontStretch_ = stretch;
    applyFont();
}

void Control::applyFont()
{
    if (!widget_)
        return;
    // The same font again changes nothing (and would lay the widget's text out anew).
    const QFont font = detail::controlFont(fontName_, fontSize_, fontBold_, fontStretch_);
    if (widget_->font() == font)
        return;
    widget_->setFont(font);
}

void Control::applyInitialFont()
{
    // A new control has its form's control font, which its widget inherits from the window
    // (in the size the form's scaling will give it, where the form says so).
    if (fontName_ == form_->controlFontName() && fontSize_ == form_->controlFontSize() && !fontBold_
        && fontStretch_ == 0)
        return;
    if (widget_ && widget_->font() == detail::controlFont(fontName_, fontSize_, fontBold_, fontStretch_))
        return;
    applyFont();
}

void Control::setForeColor(Color color) { foreColor_ = color; applyColors(); }
void Control::setBackColor(Color color) { backColor_ = color; applyColors(); }

void Control::setColors(Color fore, Color back)
{
    foreColor_ = fore;
    backColor_ = back;
    applyColors();
}

// Changes two roles in a copy of the widget's palette and leaves the others as they are. TextBox
// has its own version, as a line edit paints with Base and Text.
void Control::applyColors()
{
    if (!widget_)
        return;
    QPalette pal = widget_->palette();
    pal.setColor(QPalette::Window, toQColor(backColor_));
    pal.setColor(QPalette::WindowText, toQColor(foreColor_));
    widget_->setPalette(pal);
    widget_->update();
}

int Control::tabIndex() const
{
    const auto order = form_->tabOrder();
    auto it = std::find(order.begin(), order.end(), this);
    return it == order.end() ? -1 : int(it - order.begin());
}

// Takes the control out before it clamps and inserts, so the index is the final position. In the
// order A, B, C, moving A to 2 leaves B, C, then gives B, C, A. A control that is not in the order
// stays out.
void Control::setTabIndex(int index)
{
    auto& order = form_->tabOrder_;
    auto it = std::find(order.begin(), order.end(), this);
    if (it == order.end())
        return;
    order.erase(it);
    index = std::clamp(index, 0, int(order.size()));
    order.insert(order.begin() + index, this);
}

// Worked out anew on each call. setVisible and setEnabled change the widget before they tell the
// tracker, so the answer is already false by then.
bool Control::canTakeFocus() const
{
    return focusable() && widget_ && !widget_->isHidden()
           && widget_->isEnabledTo(widget_->window()) && form_->shown();
}

bool Control::setFocus() { return FocusTracker::instance().moveTo(this); }

// Compares with the logical focus, which can differ from the widget's own hasFocus().
bool Control::hasFocus() const { return FocusTracker::instance().current() == this; }

void Control::refresh()
{
    // repaint draws before it returns, so a handler in the middle of long work can show its
    // progress; update would wait for the event loop.
    if (widget_)
        widget_->repaint();
}

// Each event runs the control's own handler, or else its array's with the index.
void Control::raiseClick()
{
    // When the control has a handler of its own, the array's is not run for that event; with
    // neither set, the event is dropped.
    if (onClick) onClick();
    else if (array_ && array_->onClick) array_->onClick(index_);
}

void Control::raiseChange()
{
    if (onChange) onChange();
    else if (array_ && array_->onChange) array_->onChange(index_);
}

void Control::raiseGotFocus()
{
    if (onGotFocus) onGotFocus();
    else if (array_ && array_->onGotFocus) array_->onGotFocus(index_);
}

void Control::raiseLostFocus()
{
    if (onLostFocus) onLostFocus();
    else if (array_ && array_->onLostFocus) array_->onLostFocus(index_);
}

void Control::raiseKeyDown(int& keyCode, int shift)
{
    // The key code goes by reference, so that the caller can read back what the handler made of
    // it; 0 means consumed.
    if (onKeyDown) onKeyDown(keyCode, shift);
    else if (array_ && array_->onKeyDown) array_->onKeyDown(index_, keyCode, shift);
}

void Control::raiseKeyUp(int& keyCode, int shift)
{
    if (onKeyUp) onKeyUp(keyCode, shift);
    else if (array_ && array_->onKeyUp) array_->onKeyUp(index_, keyCode, shift);
}

void Control::raiseKeyPress(int& keyAscii)
{
    if (onKeyPress) onKeyPress(keyAscii);
    else if (array_ && array_->onKeyPress) array_->onKeyPress(index_, keyAscii);
}

}  // namespace forms
