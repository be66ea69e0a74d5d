// Opening a screen afresh.
#include "screenframe.h"

#include "estimate/frmgamen3.h"
#include "estimate/frmgamen4.h"
#include "sales/frmgamen1.h"
#include "sales/frmgamen2.h"
#include "stock/frmgamen5.h"
#include "stock/frmgamen6.h"

#include <QPointer>

namespace term {

namespace {
TerminalScreen* create(ScreenId id)
{
    switch (id) {
    case ScreenId::Gamen1: return new FrmGamen1;
    case ScreenId::Gamen2: return new FrmGamen2;
    case ScreenId::Gamen3: return new FrmGamen3;
    case ScreenId::Gamen4: return new FrmGamen4;
    case ScreenId::Gamen5: return new FrmGamen5;
    case ScreenId::Gamen6: return new FrmGamen6;
    }
    return nullptr;
}
}  // namespace

void setCurrentScreen(TerminalScreen* screen);

// Each call builds a new screen object, so reopening an id never brings back an earlier instance
// or its typed contents.
TerminalScreen* openScreen(ScreenId id)
{
    TerminalScreen* screen = create(id);
    // The new screen is passed on as current before show(), so whatever show() sets off runs after
    // that hand-over.
    setCurrentScreen(screen);
    screen->show();
    return screen;
}

}  // namespace term
