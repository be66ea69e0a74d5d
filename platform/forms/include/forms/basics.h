// Basic values of the forms toolkit: colours, key codes, shift masks, mouse pointers, twips.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

class QKeyEvent;

namespace forms {

// ---------------------------------------------------------------------------------------------
// Colours are the forms' colour values: red in bits 0-7, green 8-15, blue 16-23 (&H00BBGGRR&).
using Color = std::uint32_t;

constexpr Color rgb(int red, int green, int blue)
{
    return Color(red & 0xFF) | (Color(green & 0xFF) << 8) | (Color(blue & 0xFF) << 16);
}
QColor toQColor(Color color);
Color fromQColor(const QColor& color);

namespace colors {
constexpr Color Black = 0x000000;
constexpr Color White = 0xFFFFFF;
constexpr Color Red = 0x0000FF;
constexpr Color Green = 0x00FF00;
constexpr Color Blue = 0xFF0000;
constexpr Color Yellow = 0x00FFFF;
// The system colours that controls start with.
constexpr Color ButtonFace = 0xC0C0C0;
constexpr Color WindowBackground = 0xFFFFFF;
constexpr Color WindowText = 0x000000;
}  // namespace colors

// ---------------------------------------------------------------------------------------------
// Virtual key codes as the key events see them.
namespace keys {
constexpr int Back = 8;
constexpr int Tab = 9;
constexpr int Return = 13;
constexpr int Shift = 16;
constexpr int Control = 17;
constexpr int Menu = 18;  // Alt
constexpr int Escape = 27;
constexpr int Space = 32;
constexpr int PageUp = 33;
constexpr int PageDown = 34;
constexpr int End = 35;
constexpr int Home = 36;
constexpr int Left = 37;
constexpr int Up = 38;
constexpr int Right = 39;
constexpr int Down = 40;
constexpr int Insert = 45;
constexpr int Delete = 46;
// Digits '0'..'9' are 48..57, letters 'A'..'Z' 65..90 (upper case whatever the shift state).
constexpr int Numpad0 = 96;  // .. Numpad9 = 105
constexpr int F1 = 112;
constexpr int F2 = 113;
constexpr int F3 = 114;
constexpr int F4 = 115;
constexpr int F5 = 116;
constexpr int F6 = 117;
constexpr int F7 = 118;
constexpr int F8 = 119;
constexpr int F9 = 120;
constexpr int F10 = 121;
constexpr int F11 = 122;
constexpr int F12 = 123;
}  // namespace keys

// The shift argument of the key events: a sum of these.
constexpr int ShiftMask = 1;
constexpr int CtrlMask = 2;
constexpr int AltMask = 4;

// The key code of a Qt key event (0 when the key has none), and its shift state.
int keyCodeOf(const QKeyEvent& event);
int shiftStateOf(const QKeyEvent& event);

// ---------------------------------------------------------------------------------------------
// Mouse pointers.
namespace pointers {
constexpr int Default = 0;
constexpr int Arrow = 1;
constexpr int Cross = 2;
constexpr int IBeam = 3;
constexpr int Hourglass = 11;
}  // namespace pointers

// Alignment of labels and text boxes.
namespace align {
constexpr int Left = 0;
constexpr int Right = 1;
constexpr int Center = 2;
}  // namespace align

// The font that stands in for a font name of the forms ("ＭＳ 明朝" is IPAMincho, "ＭＳ Ｐゴシック"
// IPAPGothic, "ＭＳ ゴシック" IPAGothic, "ＭＳ Ｐ明朝" IPAPMincho); other names are kept.
QString substituteFont(const QString& formsFontName);

}  // namespace forms
