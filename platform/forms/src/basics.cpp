/*
 * Translates Qt's colours, keys and font names into the values the forms work with, and colours
 * back again. The functions hold no changing state. Input without a counterpart has a fixed
 * result: keyCodeOf() gives 0 and substituteFont() returns the name as it came.
 */
#include "forms/basics.h"

#include <QKeyEvent>

namespace forms {

QColor toQColor(Color color)
{
    // Red is the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

Color fromQColor(const QColor& color)
{
    return rgb(color.red(), color.green(), color.blue());
}

int keyCodeOf(const QKeyEvent& event)
{
    const int key = event.key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return keys::F1 + (key - Qt::Key_F1);
    // Letters give their capital's code whether or not Shift is held; that is reported by
    // shiftStateOf().
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 'A' + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Digits of the keypad have codes of their own, told apart only by this modifier.
        if (event.modifiers() & Qt::KeypadModifier)
            return keys::Numpad0 + (key - Qt::Key_0);
        return '0' + (key - Qt::Key_0);
    }
    switch (key) {
    case Qt::Key_Backspace: return keys::Back;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Backtab; both are the Tab key here.
    case Qt::Key_Backtab: return keys::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return keys::Return;
    case Qt::Key_Shift: return keys::Shift;
    case Qt::Key_Control: return keys::Control;
    case Qt::Key_Alt: return keys::Menu;
    case Qt::Key_Escape: return keys::Escape;
    case Qt::Key_Space: return keys::Space;
    case Qt::Key_PageUp: return keys::PageUp;
    case Qt::Key_PageDown: return keys::PageDown;
    case Qt::Key_End: return keys::End;
    case Qt::Key_Home: return keys::Home;
    case Qt::Key_Left: return keys::Left;
    case Qt::Key_Up: return keys::Up;
    case Qt::Key_Right: return keys::Right;
    case Qt::Key_Down: return keys::Down;
    case Qt::Key_Insert: return keys::Insert;
    case Qt::Key_Delete: return keys::Delete;
    default: return 0;
    }
}

int shiftStateOf(const QKeyEvent& event)
{
    // The masks are combined, so Shift with Ctrl gives ShiftMask | CtrlMask.
    int shift = 0;
    const auto mods = event.modifiers();
    if (mods & Qt::ShiftModifier) shift |= ShiftMask;
    if (mods & Qt::ControlModifier) shift |= CtrlMask;
    if (mods & Qt::AltModifier) shift |= AltMask;
    return shift;
}

QString substituteFont(const QString& name)
{
    // Full-width names as the forms store them, and their half-width spellings.
    struct Pair { const char16_t* from; const char* to; };
    static const Pair table[] = {
        {u"ＭＳ 明朝", "IPAMincho"},       {u"MS Mincho", "IPAMincho"},
        {u"ＭＳ Ｐ明朝", "IPAPMincho"},    {u"MS PMincho", "IPAPMincho"},
        {u"ＭＳ ゴシック", "IPAGothic"},   {u"MS Gothic", "IPAGothic"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic"}, {u"MS PGothic", "IPAPGothic"},
        {u"MS UI Gothic", "IPAPGothic"},   {u"MS Sans Serif", "IPAPGothic"},
    };
    // Blanks around the name and its case are ignored in the search: "ms gothic " gives IPAGothic.
    const QString trimmed = name.trimmed();
    for (const auto& p : table)
        if (trimmed.compare(QString::fromUtf16(p.from), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(p.to);
    return name;
}

}  // namespace forms
