// The screen in twips: 1440 twips to the inch at the primary screen's logical DPI.
#pragma once

namespace forms {

class Screen {
public:
    static double width();             // twips
    static double height();            // twips
    static double twipsPerPixelX();
    static double twipsPerPixelY();
    static int toPixelsX(double twips);
    static int toPixelsY(double twips);
    static double fromPixelsX(int pixels);
    static double fromPixelsY(int pixels);
    // The pointer shown over every window of the program (pointers::Default lets each form's
    // own pointer show).
    static int mousePointer();
    static void setMousePointer(int pointer);
};

}  // namespace forms
