// Field-to-field navigation of the input screens, in the manner of a host terminal.
//
// Each text box of an input screen is one field of a chain. A full field hands the focus to the
// next field by itself; Enter and Right at the end of the text step forward, Backspace in an empty
// field and Left at the start step back; F2, F3, F9 and F10 run the screen's print, menu, cancel
// and execute actions from any field. Locked fields (rows taken over from the linked part-number
// table) still take the focus and hand it on at once where the chain names a skip. A quantity field
// checks its number when it loses the focus.
//
// All of it lives in four events of each text box: Change, GotFocus, KeyDown and (quantities only)
// LostFocus. The rules keep no state of their own; the chain entries are functions so that a next
// or previous field can depend on the lock states at the time of the move.
//
// Layer: keys. Uses state/ and the forms toolkit only; the frame and the screens use it.
#pragma once

#include <forms/controls.h>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace term::keys {

inline const QString NumberErrorText = QStringLiteral("数値エラー");

// The quantity check: the text converts to a signed 32-bit integer. Blanks around the number, a
// leading sign, decimal digits and a decimal fraction are accepted (the value is rounded as a
// conversion to a long integer rounds, half to even); blanks inside the number, letters, any other
// form and a value outside -2147483648..2147483647 fail. Callers skip an all-blank text.
bool isValidQuantity(const QString& text);

// True for a character (a Unicode code point) that is one byte in code page 932 and reads back as
// itself: ASCII and the half-width katakana U+FF61..U+FF9F. Control characters count as single
// bytes (the keys handle them).
bool isSingleByteCharacter(int code);

// Where the caret goes when a field gains the focus.
enum class CaretRule {
    TrimmedLength,    // the length of the text without leading and trailing blanks
    UntrimmedLength,  // the length of the text
    None,             // the field has no focus rule at all (no caret, no skip)
};

// A chain target: the control to move to, or null for "no move".
using Target = std::function<forms::Control*()>;

struct Field {
    forms::TextBox* box = nullptr;
    // Length at which a change of the text moves the focus to next (0: never).
    int advanceAt = 0;
    // True: advances at advanceAt characters or more.
    bool advanceAtLeast = false;
    // No auto-advance while the box is locked (M and part-number fields).
    bool noAdvanceWhenLocked = false;
    // No auto-advance while the screen fills linked rows (quantity fields).
    bool noAdvanceWhileFilling = false;
    CaretRule caret = CaretRule::UntrimmedLength;
    // Where a full field, Enter and Right at the end move. Unset: the screen's last field (Enter
    // and a full field do nothing, Right goes to the print button when visible, else the menu).
    Target next;
    // Where Backspace in the empty field moves. Unset: Backspace has no rule in this field (not
    // consumed, only edits).
    Target previousOnBackspace;
    // Where Left at caret 0 moves.
    Target previousOnLeft;
    // Locked: the focus goes on to this control as soon as the field gains it. Unset: no skip.
    Target skipWhenLocked;
    // The quantity check runs when the field loses the focus.
    bool quantityCheck = false;
};

// What the rules use of the screen.
struct ScreenActions {
    // The buttons F2, F3, F9 and F10 run from a field (print, menu, screen cancel, execute): a key
    // runs the button's Click as a press of it does, so the Click's own busy guard applies.
    forms::CommandButton* print = nullptr;    // F2; also the target of Right at the end
    forms::CommandButton* menu = nullptr;     // F3; the target of Right at the end when print is hidden
    forms::CommandButton* cancel = nullptr;   // F9
    forms::CommandButton* execute = nullptr;  // F10
    // When set, runs the function key in place of the buttons' Click.
    std::function<void(int keyCode)> functionKey;
    forms::Label* warning = nullptr;  // lblWar
    std::function<bool()> filling;    // FillingRows is "1"
    // The fields take only characters that are one byte in code page 932 (ASCII and half-width
    // katakana), on every way in: typing, an input method, pasting, dropping. A refused insertion
    // leaves the field as it was and beeps. The host counts bytes, so a double-byte character
    // would shift every later field of the request.
    bool singleByteOnly = true;
};

// The navigation of one screen. It installs the events of each field it is given; the object must
// live as long as the form's controls (make it a member of the form).
class Navigation {
public:
    explicit Navigation(ScreenActions actions);
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    void add(Field field);

    // Moves the focus to a control when it can take it; a hidden target (the execute button while
    // an exchange runs or after the job-not-started message) leaves the focus where it is.
    static bool moveTo(forms::Control* target);

private:
    void changed(const Field& f);
    void gotFocus(const Field& f);
    void keyDown(const Field& f, int& keyCode);
    void lostFocus(const Field& f);
    forms::Control* afterLast() const;

    ScreenActions actions_;
    std::vector<std::unique_ptr<Field>> fields_;
};

}  // namespace term::keys
