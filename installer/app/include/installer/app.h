// The installer's screens Form0 to Form11 and the flow between them.
//
// Every screen is a forms::Form of 7785 x 5370 twips with the installer's caption, the banner,
// the framed area for its texts and the picture in the lower left. Activation steps are deferred:
// they run once the screen has been shown, after the step that showed it has ended.
//
// The program starts with start(); the flow then runs from the forms' events. It ends:
// - through the final screen's buttons, with the status as exit code (0, 2, 3, 4 or 6);
// - when its last screen is closed with the window's close button: with the status once the final
//   screen has been shown, with 1 when the run was cut short before it;
// - after a box that ends the installer (InstallerEnds), with 1;
// - after an error that no step traps, shown as the platform reports it, with 1.
// Every open file is closed first (CloseScript).
#pragma once

#include "forms/form.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace installer::app {

// -- texts the flow shows --------------------------------------------------------------------------
// The window caption (two blanks) and the title of boxes that have none of their own (one blank).
inline const QString Caption = QStringLiteral("VELNOR 電子カタログ  インストール");
inline const QString BoxTitle = QStringLiteral("VELNOR 電子カタログ インストール");

// -- the screens -------------------------------------------------------------------------------------
// The parts every screen has.
class Screen : public forms::Form {
public:
    explicit Screen(const QString& name);
    forms::Label* Label1;   // the banner
    forms::Shape* Frame1;   // the framed area
    forms::Image* Image1;   // the picture

protected:
    // A text line of the framed area, bold 12-point "ＭＳ 明朝" (line 0 is the top one).
    forms::Label& addText(const QString& name, double top, const QString& caption, int alignment = 0);
    // A lower button (left: 3840 or 5760).
    forms::CommandButton& addLowerButton(const QString& name, double left, const QString& caption);
};

class Form0 : public Screen {  // start
public:
    Form0();
    forms::Label *Label2, *Label3;
};

class Form1 : public Screen {  // edition choice
public:
    Form1();
    forms::CommandButton *Command1, *Command2, *Command4, *Command3;
};

class Form2 : public Screen {  // configuration check
public:
    Form2();
    forms::Label* Label2;
};

class Form3 : public Screen {  // free-space check
public:
    Form3();
    forms::Label* Label2;
};

class Form4 : public Screen {  // directories
public:
    Form4();
    forms::Label* Label2;
};

class Form5 : public Screen {  // file copy
public:
    Form5();
    forms::Label *Label2, *Label3, *Label4, *Label5;
    forms::ProgressBar* ProgressBar1;
    // Runs after each repaint of the screen (the one before each copy): a watcher sees the texts
    // and the bar as they were painted.
    std::function<void()> onRepainted;
    void repaint();
};

class Form6 : public Screen {  // shortcuts
public:
    Form6();
    forms::Label *Label2, *Label3;
    forms::Label* lblDDE;  // hidden: the conversation with Program Manager
};

class Form7 : public Screen {  // line type
public:
    Form7();
    forms::Label *Label2, *Label3, *Label4;
    forms::CommandButton *Command1, *Command2, *Command3;
};

class Form8 : public Screen {  // common set-up files from the floppy
public:
    Form8();
    forms::Label *Label2, *Label3, *Label4, *Label5;
    forms::CommandButton *Command1, *Command2;
};

class Form9 : public Screen {  // final
public:
    Form9();
    forms::Label *Label2, *Label3, *Label4;
    forms::CommandButton *Command1, *Command2;
};

class Form10 : public Screen {  // already installed
public:
    Form10();
    forms::Label *Label2, *Label3;
    forms::CommandButton *Command1, *Command2;
};

class Form11 : public Screen {  // space warning
public:
    Form11();
    forms::Label *Label2, *Label3, *Label4, *Label5, *Label6;
    forms::CommandButton *Command1, *Command2;
};

// -- the flow -----------------------------------------------------------------------------------------
// Loads the start screen, whose load step runs the start of the installation.
void start();

// Goes from one screen to the next: places the next one (which loads it), shows and paints it,
// closes the current one. When the next screen's load ended the flow (the error exit, the end of
// the installer), only the current screen is closed.
void goTo(forms::Form& current, forms::Form* next);

// The error exit: status 6 and the final screen, which shows LastErrorNumber and LastErrorText;
// the failing screen is closed and no further step of the flow runs.
void ShowErrorEnd(forms::Form& failing);

// Ends the installer with the exit code: every file closed, the program ended at once.
void endInstaller(int code);

// True once the flow has ended (the error exit taken or the installer ended): no further step runs.
bool flowEnded();
// A new run of the flow (tests that run several in one process).
void resetFlow();
// True once the final screen's load has run in this run of the flow.
bool finalScreenShown();

// The platform's report of an error that no step traps: "実行時エラー 'N':" and the error's text.
void reportUntrapped(int number, const QString& text);

// The pause at the start of the activation steps: 1000 ms through forms::sleep.
void pause();

// -- texts of the copy step ------------------------------------------------------------------------
// "複写先 ： " and the destination, or "複写先 ： ...." and its last 34 characters when longer.
QString destinationText(const QString& targetPath);
// The integer part of count / total x 100 in single precision, with one leading blank and "%".
QString percentText(std::int16_t count, std::int16_t total);

}  // namespace installer::app
