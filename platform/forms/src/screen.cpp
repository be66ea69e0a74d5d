/*
 * Gives the size of the primary screen, converts between pixels and twips (1440 to the inch), and
 * keeps the program's mouse pointer. The screen is asked anew at each call; without a GUI
 * application, 96 DPI and 640 x 480 pixels stand in for it.
 */
#include "forms/screen.h"

#include "forms/basics.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace forms {

namespace {

QScreen* primary()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
               ? QGuiApplication::primaryScreen()
               : nullptr;
}

// Never returns zero or less, because twipsPerPixelX divides by it.
double dpiX()
{
    QScreen* s = primary();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

double dpiY()
{
    QScreen* s = primary();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

int pointer = pointers::Default;

}  // namespace

// At 96 DPI this is 1440 / 96 = 15.
double Screen::twipsPerPixelX() { return 1440.0 / dpiX(); }
double Screen::twipsPerPixelY() { return 1440.0 / dpiY(); }

double Screen::width()
{
    QScreen* s = primary();
    return (s ? s->geometry().width() : 640) * twipsPerPixelX();
}

double Screen::height()
{
    QScreen* s = primary();
    return (s ? s->geometry().height() : 480) * twipsPerPixelY();
}

// Rounds to the nearest pixel, so a round trip can change the value: at 15 twips per pixel, 100
// twips become 7 pixels, and those 105 twips.
int Screen::toPixelsX(double twips) { return int(std::lround(twips / twipsPerPixelX())); }
int Screen::toPixelsY(double twips) { return int(std::lround(twips / twipsPerPixelY())); }
double Screen::fromPixelsX(int pixels) { return pixels * twipsPerPixelX(); }
double Screen::fromPixelsY(int pixels) { return pixels * twipsPerPixelY(); }

int Screen::mousePointer() { return pointer; }

void Screen::setMousePointer(int value)
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Qt stacks override cursors. Taking the old one off first keeps at most one from here, so one
    // restore is enough.
    if (pointer != pointers::Default)
        QApplication::restoreOverrideCursor();
    pointer = value;
    if (value == pointers::Default)
        return;
    Qt::CursorShape shape = value == pointers::Hourglass ? Qt::WaitCursor
                            : value == pointers::Cross   ? Qt::CrossCursor
                            : value == pointers::IBeam   ? Qt::IBeamCursor
                                                         : Qt::ArrowCursor;
    QApplication::setOverrideCursor(QCursor(shape));
}

}  // namespace forms
