#include "frmgamen3.h"

#include "linkedparts.h"

namespace term {

FrmGamen3::FrmGamen3() : InputScreen(designOf(ScreenId::Gamen3))
{
    // The screen's own fields go here, after the frame.
}

QString FrmGamen3::buildRequest() { return FixedText<204>(QStringLiteral("C40")).str(); }

void FrmGamen3::accepted()
{
    storeLinkedPage(*this);
    changeTo(ScreenId::Gamen4);
}

void FrmGamen3::focusFirstField()
{
    for (forms::Control* c : tabOrder()) {
        if (c->kind() == forms::Kind::TextBox && c->canTakeFocus()) {
            c->setFocus();
            return;
        }
    }
}

QStringList FrmGamen3::jobNotStartedTexts() const { return {QStringLiteral("指定のジョブが起動されていません")}; }

}  // namespace term
