// lnswap's only window: the user switches the recorded telephone line type between push (tone)
// and dial (pulse), and the modem set-up of the running Windows family is started for it.
#pragma once

#include "forms/form.h"

#include <cstdint>

namespace lnswap {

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

}  // namespace lnswap
