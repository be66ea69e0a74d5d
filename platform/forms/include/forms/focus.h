// The logical focus: one per program, owned by the FocusTracker and independent of which window
// the desktop has activated.
//
// moveTo(c): when c already has the focus nothing happens. Otherwise the old control loses the
// logical focus, the Qt focus goes to c, the old control's LostFocus runs, and then, unless that
// LostFocus moved the focus elsewhere (which cancels this move: c gets no event at all), c gets
// the logical focus and its GotFocus runs. LostFocus runs only for a control that got GotFocus,
// and only when the focus moves within the same form: a move to another form (a new screen, an
// overlay) runs no LostFocus on the form that is left.
//
// User moves (mouse, Tab) go through the same path. Tab and Shift+Tab follow the form's tab order.
// Hiding the control that has the focus moves it to the next tab stop; disabling it likewise.
#pragma once

#include <QPointer>

#include <cstdint>

namespace forms {

class Control;
class Form;

class FocusTracker {
public:
    static FocusTracker& instance();

    // The control with the logical focus, nullptr when none.
    Control* current() const;
    // See above; false when the target cannot take the focus (nothing changes then).
    bool moveTo(Control* control);
    // Runs GotFocus of the current control again (a screen getting the focus back from an
    // overlay), without LostFocus.
    void rerunGotFocus();
    // Moves to the next (or previous) tab stop of the form after the current control.
    bool tab(Form& form, bool forward);
    // Counts every move started; a handler can tell from it whether a move happened meanwhile.
    std::uint64_t sequence() const { return sequence_; }

    // The toolkit's notifications.
    void userMovedTo(Control* control);
    void controlHidden(Control* control);
    void controlDestroyed(Control* control);
    void formUnloaded(Form* form);
    bool applyingQtFocus() const { return applying_ > 0; }

private:
    FocusTracker() = default;
    void applyQtFocus(Control* control);
    void setCurrent(Control* control);
    Control* current_ = nullptr;
    Control* target_ = nullptr;  // the control a move in progress goes to
    std::uint64_t sequence_ = 0;
    int applying_ = 0;
};

// The control with the logical focus (Screen.ActiveControl).
inline Control* activeControl() { return FocusTracker::instance().current(); }

}  // namespace forms
