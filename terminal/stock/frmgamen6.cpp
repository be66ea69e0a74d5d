/*
 * Lays out the confirmation screen and fills it from the host's reply. The constructor creates one
 * label array per reply field with one label per row; loadFields later cuts ScreenText with
 * readStockReply and writes the captions through replyLabel. LinkedCount decides whether the
 * operator can only go on to the next page or may choose a follow-up screen.
 */
#include "stock/frmgamen6.h"

#include "linked/linked_parts.h"
#include "state/terminal_state.h"

namespace term::stock {

namespace {

constexpr double LabelHeight = 255;
constexpr double RowTop = 780;
constexpr double RowStep = 1200;

// Heading and cell share the width but have separate left edges, since the last column sets its
// heading at 8640 and its cells at 8620.
struct MainColumn {
    const char* heading;
    const char16_t* headingCaption;
    double headingLeft;
    const char* label;
    double left, width;
};
// The order is that of reply fields 1-11. The index alone ties a field to its column, so a moved
// entry would show another field's text under its heading.
const MainColumn MainColumns[11] = {
    {"lblM", u"M", 300, "lblML", 300, 255},
    {"lblHinban", u"品  番", 600, "lblHinbanL", 600, 1695},
    {"lblDaihin", u"品番（代替品番）", 2340, "lblDaihinL", 2340, 2895},
    {"lblLP", u"L/P", 5280, "lblLPL", 5280, 855},
    {"lblTyu", u"中", 6180, "lblTyuL", 6180, 255},
    {"lblDai", u"代", 6480, "lblDaiL", 6480, 255},
    {"lblNou", u"納", 6780, "lblNouL", 6780, 255},
    {"lblHonZ", u"本部Z", 7080, "lblHonZL", 7080, 615},
    {"lblHonI", u"本部I", 7740, "lblHonIL", 7740, 615},
    {"lblG", u"G", 8400, "lblGL", 8400, 195},
    {"lblLoc", u"ﾛｹｰｼｮﾝ", 8640, "lblLocL", 8620, 1000},
};

}  // namespace

FrmGamen6::FrmGamen6() : ConfirmationScreen(designOf(ScreenId::Gamen6))
{
    placeTopBand({120, 3600, 2040, 3480, 5640, 7080, 7680, 8760, 0, 0, 9615});
    promptLabel().setCaption(StockPressKeyText);
    buildDesign();
}

void FrmGamen6::buildDesign()
{
    for (const MainColumn& col : MainColumns)
        addFieldLabel(QString::fromLatin1(col.heading), col.headingLeft, 480, col.width, LabelHeight,
                      QString::fromUtf16(col.headingCaption))
            .setAlignment(forms::align::Center);
    auto& lblNoL = addArray<forms::Label>(QStringLiteral("lblNoL"));
    for (int f = 1; f <= stock::StockFields; ++f) {
        // Field 12 becomes lblKyoten101 and field 35 lblKyoten124.
        const QString name = f <= 11 ? QString::fromLatin1(MainColumns[f - 1].label)
                                     : QStringLiteral("lblKyoten%1").arg(100 + f - 11);
        // Every slot must be filled before the row loop below and before replyLabel, as both
        // dereference it unchecked.
        fieldLabels[f - 1] = &addArray<forms::Label>(name);
    }
    for (int i = 1; i <= stock::StockRows; ++i) {
        const double top = RowTop + RowStep * (i - 1);
        forms::Label& no = lblNoL.add(i, 0, top, 255, LabelHeight);
        styleLabel(no);
        no.setCaption(rowNumberText(i));
        no.setAlignment(forms::align::Center);
        for (int f = 1; f <= stock::StockFields; ++f) {
            double left = 0, cellTop = top, width = 0;
            if (f <= 11) {
                left = MainColumns[f - 1].left;
                width = MainColumns[f - 1].width;
            } else {
                const int c = f - 11;  // branch cell 1-24: three lines of eight under the main line
                // Field 20 is cell 9: column 0, so left is 840, and second line, so cellTop is top
                // + 600. Field 35 is cell 24: left 840 + 7 * 1080 = 8400, cellTop top + 900.
                left = 840 + 1080 * ((c - 1) % 8);
                cellTop = top + 300 * (1 + (c - 1) / 8);
                width = 1035;
            }
            forms::Label& l = fieldLabels[f - 1]->add(i, left, cellTop, width, LabelHeight);
            styleLabel(l);
            l.setAlignment(forms::align::Center);
        }
    }
}

void FrmGamen6::loadFields()
{
    const TerminalState& s = terminal();
    // Linked parts are still waiting, so only the way to the next page stays open. With five
    // linked parts this holds after the first page and no longer after the second.
    if (s.LinkedCount > 0) {
        for (Role r : {Role::Sales, Role::Estimate, Role::Stock})
            button(r)->setVisible(false);
        button(Role::Next)->setVisible(true);
        promptLabel().setCaption(StockChooseNextText);
    }
    // All four rows are written even if the reply is short, because readStockReply fills missing
    // text with blanks.
    const stock::StockReply reply = stock::readStockReply(s.ScreenRecord.ScreenText);
    for (int i = 1; i <= stock::StockRows; ++i)
        for (int f = 1; f <= stock::StockFields; ++f)
            replyLabel(i, f).setCaption(reply[i - 1].field(f));
}

void FrmGamen6::onNext()
{
    // The accepted request has advanced LinkedPage: the load of frmGAMEN5 fills the next page.
    changeTo(ScreenId::Gamen5);
}

void FrmGamen6::onSales() { handOverToSales(stock::StockRows); }
void FrmGamen6::onEstimate() { openEmpty(ScreenId::Gamen3); }
void FrmGamen6::onStock() { openEmpty(ScreenId::Gamen5); }

}  // namespace term::stock
