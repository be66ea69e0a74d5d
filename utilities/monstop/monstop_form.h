// MonStop's window: stops the line monitor and sends its trace to the printer, the screen or a
// file, by the command files of the running Windows family.
#pragma once

#include "forms/form.h"

namespace monstop {

class Form1 : public forms::Form {
public:
    Form1();

    forms::Label* Label1;
    forms::Label* Label2;
    forms::Label* Label3;
    forms::CommandButton* Command1;
    forms::CommandButton* Command2;
    forms::CommandButton* Command3;

private:
    void stopTo(const QString& win95Command, const QString& ntCommand);
    void stopToFile();
};

}  // namespace monstop
