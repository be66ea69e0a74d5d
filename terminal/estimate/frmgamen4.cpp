#include "frmgamen4.h"

#include "linkedparts.h"

namespace term {

FrmGamen4::FrmGamen4() : ConfirmationScreen(designOf(ScreenId::Gamen4))
{
    // The screen's own fields go here, after the frame.
}

}  // namespace term
