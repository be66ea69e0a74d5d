// frmGAMEN6: the stock inquiry confirmation screen.
#pragma once

#include "frame/screenframe.h"

namespace term {

class FrmGamen6 : public ConfirmationScreen {
public:
    FrmGamen6();
};

}  // namespace term
