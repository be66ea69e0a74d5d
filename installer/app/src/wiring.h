// The events of each screen, set at the end of its design.
#pragma once

#include "installer/app.h"

namespace installer::app {

void wire(Form0& f);
void wire(Form1& f);
void wire(Form2& f);
void wire(Form3& f);
void wire(Form4& f);
void wire(Form5& f);
void wire(Form6& f);
void wire(Form7& f);
void wire(Form8& f);
void wire(Form9& f);
void wire(Form10& f);
void wire(Form11& f);

}  // namespace installer::app
