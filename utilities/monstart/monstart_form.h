// MonStart's window: starts the line monitor (a trace of the host line) of the running Windows
// family.
#pragma once

#include "forms/form.h"

namespace monstart {

class Form1 : public forms::Form {
public:
    Form1();

    forms::Label* Label1;
    forms::Label* Label2;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;

private:
    void startMonitor();
};

}  // namespace monstart
