// lnswap's only window: the user switches the recorded telephone line type between push (tone)
// and dial (pulse), and the modem set-up of the running Windows family is started for it.
#pragma once

#include "forms/form.h"

#include <cstdint>

namespace lnswap {

// The line-type files, at fixed paths: the one that exists tells the line type.
extern const QString ToneFile;   // C:\VELNOR\SETFIL\TONE.FIL, push line
extern const QString PulseFile;  // C:\VELNOR\SETFIL\PLUSE.FIL, dial line
// The modem set-up command files.
extern const QString Modem95File;
extern const QString ModemNtFile;

class Form1 : public forms::Form {
public:
    Form1();

    // -1 push line, 0 dial line; 0 until the load finds the push line's file.
    std::int16_t PushLine = 0;

    forms::Label* Label1;
    forms::Label* Label2;
    forms::Label* Label3;
    forms::Label* Label4;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;
    forms::CommandButton* Command3;
    forms::CommandButton* Command4;
    forms::Image* Picture1;

private:
    void formLoad();
    void confirm();
    void endWithFailure();
};

// The program's exit code: 1 once a failure was reported, else 0.
int exitCode();

}  // namespace lnswap
