#include "keys/navigation.h"

#include "state/fields.h"
#include "win/win.h"

#include <forms/basics.h>
#include <forms/services.h>

#include <QRegularExpression>

#include <cmath>

namespace term::keys {

bool isSingleByteCharacter(int code)
{
    // Control characters (Backspace, Enter) are the keys' own business.
    if (code >= 0 && code < 0x20)
        return true;
    if (code < 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return false;
    // One byte that reads back as the same character: ASCII and the half-width katakana. A
    // character that code page 932 lacks becomes a one-byte "?", and a few others (the yen sign,
    // the overline) go one way only onto ASCII bytes: neither reads back.
    const char32_t c = char32_t(code);
    const QString text = QString::fromUcs4(&c, 1);
    const QByteArray bytes = win::toAnsi(text);
    return bytes.size() == 1 && win::fromAnsi(bytes) == text;
}

bool isValidQuantity(const QString& text)
{
    // Blanks around; sign; digits with an optional fraction (or a fraction alone).
    static const QRegularExpression form(QStringLiteral("^ *[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+) *$"));
    if (!form.match(text).hasMatch())
        return false;
    bool ok = false;
    const double value = trimBlanks(text).toDouble(&ok);
    if (!ok)
        return false;
    const double rounded = std::nearbyint(value);  // the default rounding: half to even
    // The range is tested after rounding: 2147483647.5 becomes 2147483648 and fails, while
    // -2147483648.5 becomes -2147483648 and passes.
    return rounded >= -2147483648.0 && rounded <= 2147483647.0;
}

Navigation::Navigation(ScreenActions actions) : actions_(std::move(actions)) {}

bool Navigation::moveTo(forms::Control* target)
{
    if (!target || !target->canTakeFocus())
        return false;
    return target->setFocus();
}

void Navigation::add(Field field)
{
    fields_.push_back(std::make_unique<Field>(std::move(field)));
    const Field* f = fields_.back().get();
    forms::TextBox* box = f->box;
    box->onChange = [this, f] { changed(*f); };
    if (f->caret != CaretRule::None)
        box->onGotFocus = [this, f] { gotFocus(*f); };
    box->onKeyDown = [this, f](int& keyCode, int) { keyDown(*f, keyCode); };
    if (f->quantityCheck)
        box->onLostFocus = [this, f] { lostFocus(*f); };
    if (actions_.singleByteOnly)
        box->setAcceptsCharacter([](char32_t c) { return isSingleByteCharacter(int(c)); });
}

void Navigation::changed(const Field& f)
{
    if (f.noAdvanceWhenLocked && f.box->locked())
        return;
    if (f.noAdvanceWhileFilling && actions_.filling && actions_.filling())
        return;
    if (!f.next || f.advanceAt <= 0)
        return;
    const int length = int(f.box->text().size());
    // With advanceAt 5, the exact rule moves at 5 characters but not at 6, and also when a
    // deletion brings 6 back to 5; the at-least rule moves at both.
    if (f.advanceAtLeast ? length >= f.advanceAt : length == f.advanceAt)
        moveTo(f.next());
}

void Navigation::gotFocus(const Field& f)
{
    const QString text = f.box->text();
    // For "12" followed by two blanks the trimmed rule gives 2, right after the digits; the other
    // gives 4.
    const int caret = int(f.caret == CaretRule::TrimmedLength ? trimBlanks(text).size() : text.size());
    f.box->setSelStart(caret);
    if (f.skipWhenLocked && f.box->locked())
        moveTo(f.skipWhenLocked());
}

forms::Control* Navigation::afterLast() const
{
    if (actions_.print && actions_.print->visible())
        return actions_.print;
    return actions_.menu;
}

void Navigation::keyDown(const Field& f, int& keyCode)
{
    namespace k = forms::keys;
    switch (keyCode) {
    case k::Back:
        if (!f.previousOnBackspace)
            return;  // no rule: the box edits as usual
        keyCode = 0;
        // The character of the key still reaches the box: it deletes when there is text.
        if (f.box->text().isEmpty())
            moveTo(f.previousOnBackspace());
        return;
    case k::Return:
        keyCode = 0;
        if (f.next)
            moveTo(f.next());
        return;
    case k::Left: {
        keyCode = 0;
        const int caret = f.box->selStart();
        if (caret > 0)
            f.box->setSelStart(caret - 1);
        else if (f.previousOnLeft)
            moveTo(f.previousOnLeft());
        return;
    }
    case k::Right: {
        keyCode = 0;
        const int caret = f.box->selStart();
        // A next that returns null means no move; afterLast() applies only where next is unset. In
        // "123", caret 2 steps to 3, and another Right leaves the field.
        if (caret >= f.box->text().size())
            moveTo(f.next ? f.next() : afterLast());
        else
            f.box->setSelStart(caret + 1);
        return;
    }
    case k::F2:
    case k::F3:
    case k::F9:
    case k::F10: {
        const int key = keyCode;
        // Consumed before the action runs: the action may replace the screen.
        keyCode = 0;
        // A set functionKey takes over all four keys; otherwise an unset button leaves the key
        // consumed without effect.
        if (actions_.functionKey) {
            actions_.functionKey(key);
            return;
        }
        forms::CommandButton* button = key == k::F2   ? actions_.print
                                       : key == k::F3 ? actions_.menu
                                       : key == k::F9 ? actions_.cancel
                                                      : actions_.execute;
        if (button)
            button->click();
        return;
    }
    default:
        return;
    }
}

void Navigation::lostFocus(const Field& f)
{
    const QString text = f.box->text();
    // An all-blank field may be left freely, and this path keeps the warning caption as it is.
    if (trimBlanks(text).isEmpty())
        return;
    if (isValidQuantity(text)) {
        if (actions_.warning)
            actions_.warning->setCaption(QString());
        return;
    }
    if (actions_.warning)
        actions_.warning->setCaption(NumberErrorText);
    forms::beep();
    // Taken back inside LostFocus: the move in progress is cancelled.
    f.box->setFocus();
}

}  // namespace term::keys
