// DialPrep's form: it starts the modem set-up of the running Windows family in its load and
// unloads itself there, so that it is never shown.
#pragma once

#include "forms/form.h"

namespace dialprep {

class Form1 : public forms::Form {
public:
    Form1();

    forms::Label* Label1;
    forms::Label* Label2;
    forms::Label* Label3;

private:
    void formLoad();
};

}  // namespace dialprep
