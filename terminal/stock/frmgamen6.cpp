#include "frmgamen6.h"

#include "linkedparts.h"

namespace term {

FrmGamen6::FrmGamen6() : ConfirmationScreen(designOf(ScreenId::Gamen6))
{
    // The screen's own fields go here, after the frame.
}

}  // namespace term
