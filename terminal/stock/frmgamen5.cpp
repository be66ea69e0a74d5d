#include "frmgamen5.h"

#include "linkedparts.h"

namespace term {

FrmGamen5::FrmGamen5() : InputScreen(designOf(ScreenId::Gamen5))
{
    // The screen's own fields go here, after the frame.
}

QString FrmGamen5::buildRequest() { return FixedText<204>(QStringLiteral("I78")).str(); }

void FrmGamen5::accepted()
{
    storeLinkedPage(*this);
    changeTo(ScreenId::Gamen6);
}

void FrmGamen5::focusFirstField()
{
    for (forms::Control* c : tabOrder()) {
        if (c->kind() == forms::Kind::TextBox && c->canTakeFocus()) {
            c->setFocus();
            return;
        }
    }
}

QStringList FrmGamen5::jobNotStartedTexts() const { return {QStringLiteral("指定のジョブが起動されていません")}; }

}  // namespace term
