/*
 * Holds one logical focus for the whole program, apart from Qt's keyboard focus, and raises the
 * focus events when it moves. Tabbing, user clicks and hidden controls all go through moveTo,
 * which sets Qt's focus first and then runs the handlers. Those handlers can start another move or
 * destroy a control, so sequence_ and target_ tell the outer move what happened meanwhile.
 */
#include "forms/focus.h"

#include "forms/control.h"
#include "forms/form.h"

#include <QWidget>

namespace forms {

FocusTracker& FocusTracker::instance()
{
    static FocusTracker tracker;
    return tracker;
}

Control* FocusTracker::current() const { return current_; }

void FocusTracker::setCurrent(Control* control)
{
    if (control == current_)
        return;
    Control* old = current_;
    current_ = control;
    // Buttons draw the logical focus: the control losing it and the one taking it repaint.
    for (Control* c : {old, control})
        if (c && c->widget())
            c->widget()->update();
}

void FocusTracker::applyQtFocus(Control* control)
{
    QWidget* w = control ? control->widget() : nullptr;
    if (!w)
        return;
    // A counter, not a flag, so a nested call leaves it above zero until the outermost one
    // returns.
    ++applying_;
    w->setFocus(Qt::OtherFocusReason);
    --applying_;
}

bool FocusTracker::moveTo(Control* control)
{
    if (!control)
        return false;
    if (control == current_) {
        // Qt's focus may have wandered (window activation): bring it back, no events.
        if (control->widget() && !control->widget()->hasFocus() && control->canTakeFocus())
            applyQtFocus(control);
        return true;
    }
    if (!control->canTakeFocus()) {
        if (control->visible() && control->enabled() && !control->form().shown())
            qWarning("forms: %s cannot take the focus while its form is not shown",
                     qPrintable(control->name()));
        return false;
    }

    Control* old = current_;
    const bool sameForm = old && &old->form() == &control->form();
    setCurrent(nullptr);
    // Stamps this move. If it is 5 and a LostFocus handler moves the focus again, sequence_
    // becomes 6 and the outer call stops without raising GotFocus.
    const std::uint64_t move = ++sequence_;
    Control* const previousTarget = target_;
    target_ = control;
    applyQtFocus(control);
    // LostFocus is raised only within one form; a move to another form raises just GotFocus.
    if (old && sameForm) {
        old->raiseLostFocus();
        if (sequence_ != move) {  // LostFocus moved the focus elsewhere: this move is off
            target_ = previousTarget;
            return true;
        }
    }
    if (target_ != control) {  // the target was destroyed meanwhile
        target_ = previousTarget;
        return false;
    }
    target_ = previousTarget;
    // The LostFocus handler may have hidden or disabled the target; then no control is current.
    if (!control->canTakeFocus())
        return false;
    setCurrent(control);
    control->raiseGotFocus();
    return true;
}

void FocusTracker::rerunGotFocus()
{
    if (!current_)
        return;
    applyQtFocus(current_);
    current_->raiseGotFocus();
}

bool FocusTracker::tab(Form& form, bool forward)
{
    const std::vector<Control*> order = form.tabOrder();
    if (order.empty())
        return false;
    const int n = int(order.size());
    int start = -1;
    for (int i = 0; i < n; ++i)
        if (order[i] == current_) start = i;
    for (int step = 1; step <= n; ++step) {
        // Without a current control in the list, the search starts at the first entry, or at the
        // last going backward. Otherwise it wraps: with n = 4 and start = 0, one step back gives
        // -1, and adding 4 makes it 3.
        int i = start < 0 ? (forward ? step - 1 : n - step)
                          : ((start + (forward ? step : -step)) % n + n) % n;
        Control* c = order[i];
        if (c != current_ && c->tabStop() && c->canTakeFocus())
            return moveTo(c);
    }
    return false;
}

void FocusTracker::userMovedTo(Control* control)
{
    if (control == current_)
        return;
    if (!moveTo(control) && current_)
        applyQtFocus(current_);
}

void FocusTracker::controlHidden(Control* control)
{
    if (control != current_)
        return;
    if (!tab(control->form(), true)) {
        // Nowhere to go: the form keeps no focused control.
        setCurrent(nullptr);
        ++sequence_;
    }
}

void FocusTracker::controlDestroyed(Control* control)
{
    if (current_ == control) {
        // Set directly, because setCurrent would repaint the control being destroyed.
        current_ = nullptr;
        ++sequence_;
    }
    if (target_ == control)
        target_ = nullptr;
}

void FocusTracker::formUnloaded(Form* form)
{
    if (current_ && &current_->form() == form) {
        setCurrent(nullptr);
        ++sequence_;
    }
    // During LostFocus current_ is already null, so clearing target_ is what stops a move into
    // this form.
    if (target_ && &target_->form() == form)
        target_ = nullptr;
}

}  // namespace forms
