// Printing a terminal screen ("２：印刷", F2): the screen is put on paper just as it looks, with
// every text the user typed or the host returned, but black on white.
//
// While the screen stands in its paper colours the black overlay Form1 ("印刷中") covers the
// display; the print is one page of the default printer (one PDF in <machine>/printer/). The
// screen's own colours, the overlay's removal, the print button and the focus come back on every
// way out, a failed print included; a failure is then told to the user in one message box.
//
// Layer: printing, beside the screens. Uses the frame and what lies below it; never a screen or
// the program. The program sets it as the frame's print hook (startup/screens.cpp).
#pragma once

#include "forms/form.h"

#include <QString>

namespace term {

class TerminalScreen;

// The print overlay: borderless, black, maximised, shown without taking the input; one centred
// white caption "印刷中". Its load fits it to the display like every screen. Made afresh for each
// print and unloaded at its end.
class PrintOverlay : public forms::Form {
public:
    PrintOverlay();
    forms::Label& label1() const { return *label1_; }

private:
    forms::Label* label1_;
};

// The text of the overlay's caption.
inline const QString PrintingCaption = QStringLiteral("印刷中");

// The print operation of a screen: the body of its cmd2print Click, called from the screen's
// onPrint() under the frame's busy guard (which does nothing while cmd2print is hidden, i.e.
// while printing is off or a print is under way, and hides the button before the call).
// Shows the overlay, keeps cmd2print hidden, sets the paper colours, prints the screen form as
// one page, sets the screen colours again, unloads the overlay (the screen's focused control gets
// its GotFocus again, as on a window's return), shows cmd2print and finally puts the focus on
// cmd10exe (frmGAMEN1, when it can take it) or txtM(1) (frmGAMEN5); the other screens keep it.
// Returns true when the page was printed. On failure the screen is restored the same way and
// one box tells the user; nothing is thrown.
bool printScreen(TerminalScreen& screen);

// The two colour sets of a screen, fixed values (nothing is saved and read back). Paper: the
// form, every label and text box white with black text, every line black. Screen: the form,
// every label and text box black with green text, the title label yellow, the message labels
// (lblWar, the prompt line lblError or lblMsg, lblError2) red, every line white. Command
// buttons keep theirs.
void setPaperColours(TerminalScreen& screen);
void setScreenColours(TerminalScreen& screen);

// The text of the box that reports a failed print (the platform's reason on the second line).
QString printFailureText(const QString& reason);

}  // namespace term
