// frmGAMEN4: the estimate inquiry confirmation screen.
#pragma once

#include "frame/screenframe.h"

namespace term {

class FrmGamen4 : public ConfirmationScreen {
public:
    FrmGamen4();
};

}  // namespace term
