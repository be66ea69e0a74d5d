/*
 * Ties screen ids to their concrete classes and gives the frame two callbacks, through which it
 * makes and prints screens.
 */
#include "startup/screens.h"

#include "estimate/frmgamen3.h"
#include "estimate/frmgamen4.h"
#include "printing/screen_print.h"
#include "sales/frmgamen1.h"
#include "sales/frmgamen2.h"
#include "stock/frmgamen5.h"
#include "stock/frmgamen6.h"

namespace term {

// Makes a new object at every call and returns it as a plain pointer, or null for an id outside
// the cases.
TerminalScreen* createScreen(ScreenId id)
{
    switch (id) {
    case ScreenId::Gamen1: return new sales::FrmGamen1;
    case ScreenId::Gamen2: return new sales::FrmGamen2;
    case ScreenId::Gamen3: return new estimate::FrmGamen3;
    case ScreenId::Gamen4: return new estimate::FrmGamen4;
    case ScreenId::Gamen5: return new stock::FrmGamen5;
    case ScreenId::Gamen6: return new stock::FrmGamen6;
    }
    return nullptr;
}

void installScreens()
{
    setScreenFactory(createScreen);
    setPrintHook([](TerminalScreen& screen) { printScreen(screen); });
}

}  // namespace term
