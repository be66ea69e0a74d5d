/*
 * Lays out the reply screen once at construction, then fills its labels from the host screen text
 * held in the terminal state each time loadFields runs. The label pointers set up by the layout
 * code are dereferenced without a check afterwards, so the layout has to come first. The DUP code
 * and the linked count in that shared state decide which buttons show, and the DUP code decides
 * what F6 carries into the next input screen. The header is carried from the captions on display,
 * the rows from the last request.
 */
#include "estimate/frmgamen4.h"

#include "estimate/frmgamen3.h"
#include "linked/linked_parts.h"
#include "state/terminal_state.h"

namespace term::estimate {

namespace {

// Row k starts at 2580 + 360 * (k - 1), so row 8 starts at 5100 and ends at 5355, just above the
// bottom ruling at 5400. A change to the step or the row count has to be matched in the ruling
// coordinates.
constexpr double LabelHeight = 255;
constexpr double RowTop = 2580;
constexpr double RowStep = 360;

// One column of the grid: the heading and the row labels under it share left and width. The
// alignment applies to the row labels only; headings are centred regardless.
struct RowColumn {
    const char* heading;
    const char16_t* headingCaption;
    const char* label;
    double left, width;
    int alignment;
};
// The order must match the arrays list in buildDesign, which is paired with this table by index.
// Each column fits between two vertical rulings: the first covers 600 to 735, between those at 540
// and 780.
const RowColumn RowColumns[] = {
    {"lblM", u"M", "lblML", 600, 135, forms::align::Center},
    {"lblSyukahinban", u"出荷品番", "lblSyuhinL", 810, 1695, forms::align::Center},
    {"lblSuryo", u"数量", "lblSuryoL", 2550, 615, forms::align::Center},
    {"lblMitumori", u"見積り", "lblMitumoriL", 3240, 855, forms::align::Center},
    {"lblSikiri", u"仕切", "lblSikiriL", 4140, 855, forms::align::Center},
    {"lblKingaku", u"金額", "lblKingakuL", 5040, 855, forms::align::Center},
    {"lblKZSZHZ", u"KZSZHZ", "lblKZSZHZL", 6000, 735, forms::align::Center},
    {"lblHinmei", u"品  名", "lblHinmeiL", 6840, 2175, forms::align::Left},
    {"lblCD", u"CD", "lblCdL", 9120, 255, forms::align::Center},
};

}  // namespace

FrmGamen4::FrmGamen4() : ConfirmationScreen(designOf(ScreenId::Gamen4))
{
    // The values follow the member order of TopBand. The first 0 is the lblWar position, which is
    // used only if the screen has that label; the last two make the prompt span 0 to 9615.
    placeTopBand({120, 3840, 1455, 3720, 5400, 6960, 7680, 8880, 0, 0, 9615});
    buildDesign();
}

void FrmGamen4::buildDesign()
{
    // A little wider than its text on both sides (same centre), so that no display cuts the last "＊".
    addFieldLabel(QStringLiteral("lblSubtitle"), 3360, 840, 2415, LabelHeight, QStringLiteral("＊＊ 部品明細 ＊＊"))
        .setAlignment(forms::align::Center);

    // Header: two lines of captions and values, without a frame.
    const auto caption = [this](const char* name, const char16_t* text, double left, double top, double width) {
        addFieldLabel(QString::fromLatin1(name), left, top, width, LabelHeight, QString::fromUtf16(text));
    };
    // Hands back the label's address so that the member can be kept and showReply can set its
    // caption later.
    const auto value = [this](const char* name, double left, double top, double width) {
        return &addFieldLabel(QString::fromLatin1(name), left, top, width, LabelHeight);
    };
    caption("lblOkyakusama", u"お客様", 120, 1200, 735);
    lblUscd = value("lblUscd", 960, 1200, 615);
    lblUsnm = value("lblUsnm", 1800, 1200, 2415);
    caption("lblRate", u"ﾚｰﾄ", 120, 1680, 435);
    lblRate1 = value("lblRate1", 600, 1680, 615);
    caption("lblSelect", u"選択", 1320, 1680, 495);
    lblSelect1 = value("lblSelect1", 1920, 1680, 135);
    caption("lblRemake", u"ﾘﾏｰｸ", 2160, 1680, 495);
    lblRemake1 = value("lblRemake1", 2760, 1680, 975);
    caption("lblKyoten", u"拠点", 3840, 1680, 495);
    lblKyoten1 = value("lblKyoten1", 4440, 1680, 255);
    caption("lblSikirikei", u"仕切計", 4800, 1680, 735);
    lblSikirikei1 = value("lblSikirikei1", 5640, 1680, 1485);
    lblSikirikei1->setAlignment(forms::align::Right);
    caption("lblKingakukei", u"金額計", 7200, 1680, 735);
    lblKingakukei1 = value("lblKingakukei1", 8040, 1680, 1485);
    lblKingakukei1->setAlignment(forms::align::Right);

    // Row grid.
    int lineNo = 0;
    // Numbers the lines through the shared counter, so each gets its own name: Line1 to Line11 are
    // the verticals, Line12 to Line21 the horizontals.
    const auto ruling = [&](double x1, double y1, double x2, double y2) {
        addLine(QStringLiteral("Line%1").arg(++lineNo), x1, y1, x2, y2).setBorderColor(look::Ruling);
    };
    for (double x : {180.0, 540.0, 780.0, 2520.0, 3180.0, 4110.0, 5010.0, 5940.0, 6780.0, 9060.0, 9450.0})
        ruling(x, 2160, x, 5400);
    // The tenth line, k = 9, falls at 2160 + 3240 = 5400, where the verticals end. The first two
    // lines enclose the heading, the others the eight rows.
    for (int k = 0; k < 10; ++k)
        ruling(180, 2160 + 360 * k, 9450, 2160 + 360 * k);

    addFieldLabel(QStringLiteral("lblNo"), 240, 2220, 255, LabelHeight, QStringLiteral("No"))
        .setAlignment(forms::align::Center);
    auto& lblNoL = addArray<forms::Label>(QStringLiteral("lblNoL"));
    // Holds the addresses of the member pointers, so the assignment in the loop below sets the
    // members themselves. Entry c belongs to RowColumns[c]; swapping entries in one list only
    // would put values under the wrong heading.
    forms::ControlArray<forms::Label>** arrays[] = {&lblML,      &lblSyuhinL,  &lblSuryoL,
                                                    &lblMitumoriL, &lblSikiriL, &lblKingakuL,
                                                    &lblKZSZHZL, &lblHinmeiL,  &lblCdL};
    for (int c = 0; c < 9; ++c) {
        const RowColumn& col = RowColumns[c];
        addFieldLabel(QString::fromLatin1(col.heading), col.left, 2220, col.width, LabelHeight,
                      QString::fromUtf16(col.headingCaption))
            .setAlignment(forms::align::Center);
        *arrays[c] = &addArray<forms::Label>(QString::fromLatin1(col.label));
    }
    // Control array indexes start at 1, hence i - 1 in the position.
    for (int i = 1; i <= estimate::EstimateRows; ++i) {
        const double top = RowTop + RowStep * (i - 1);
        forms::Label& no = lblNoL.add(i, 240, top, 255, LabelHeight);
        styleLabel(no);
        no.setCaption(rowNumberText(i));
        no.setAlignment(forms::align::Center);
        for (int c = 0; c < 9; ++c) {
            forms::Label& l = (*arrays[c])->add(i, RowColumns[c].left, top, RowColumns[c].width, LabelHeight);
            styleLabel(l);
            l.setAlignment(RowColumns[c].alignment);
        }
    }
}

void FrmGamen4::loadFields()
{
    const TerminalState& s = terminal();
    // A DUP code of blanks counts as none given.
    const bool dup = !s.DupCode.trimmed().isEmpty();
    const bool nextEntry = dup || s.LinkedCount != 0;
    // A DUP code takes precedence over pending linked parts when the prompt is chosen. With
    // neither, the prompt asks for one of the other keys.
    promptLabel().setCaption(dup ? EstimatePressF6Text : s.LinkedCount != 0 ? EstimateChooseNextText
                                                                             : EstimateChooseKeyText);
    // Next and the group of Sales, Estimate and Stock exclude each other. With LinkedCount 10 and
    // no DUP code only Next and Menu are switched on here; with LinkedCount 0 the three appear
    // instead of Next.
    button(Role::Next)->setVisible(nextEntry);
    for (Role r : {Role::Sales, Role::Estimate, Role::Stock})
        button(r)->setVisible(!nextEntry);
    button(Role::Menu)->setVisible(true);

    showReply(estimate::readEstimateReply(s.ScreenRecord.ScreenText));
}

void FrmGamen4::showReply(const estimate::EstimateReply& reply)
{
    // Texts go in as the reply holds them, padding included; onNext trims the header captions when
    // it reads them back.
    lblUscd->setCaption(reply.uscd);
    lblUsnm->setCaption(reply.usnm);
    lblRate1->setCaption(reply.rate);
    lblSelect1->setCaption(reply.select);
    lblRemake1->setCaption(reply.remake);
    lblKyoten1->setCaption(reply.kyoten);
    lblSikirikei1->setCaption(reply.sikirikei);
    lblKingakukei1->setCaption(reply.kingakukei);
    for (int i = 1; i <= estimate::EstimateRows; ++i) {
        // The reply rows count from 0 and the label arrays from 1, so rows[0] fills the labels
        // with index 1.
        const estimate::EstimateReplyRow& r = reply.rows[i - 1];
        (*lblML)(i).setCaption(r.m);
        (*lblSyuhinL)(i).setCaption(r.syuhin);
        (*lblSuryoL)(i).setCaption(r.suryo);
        (*lblMitumoriL)(i).setCaption(r.mitumori);
        (*lblSikiriL)(i).setCaption(r.sikiri);
        (*lblKingakuL)(i).setCaption(r.kingaku);
        (*lblKZSZHZL)(i).setCaption(r.kzszhz);
        (*lblHinmeiL)(i).setCaption(r.hinmei);
        (*lblCdL)(i).setCaption(r.cd);
    }
}

void FrmGamen4::onNext()
{
    TerminalState& s = terminal();
    QString d = s.DupCode.trimmed();
    // Only these two letters are folded to upper case; a "c" stays "c" and ends in the last
    // branch.
    if (d == QStringLiteral("a"))
        d = QStringLiteral("A");
    else if (d == QStringLiteral("b"))
        d = QStringLiteral("B");
    // The normalised code goes back into the shared state before any branch, so it is kept even
    // when the screen change gives no form.
    s.DupCode = d;

    // An empty code gets here when linked parts are pending, since loadFields shows F6 for those
    // too.
    if (d.isEmpty() || d == QStringLiteral("A")) {
        // Carry the reply's header into the next estimate.
        const QString usercode = lblUscd->caption().trimmed();
        const QString rate = lblRate1->caption().trimmed();
        const QString select = lblSelect1->caption().trimmed();
        const QString remake = lblRemake1->caption().trimmed();
        const QString kyoten = lblKyoten1->caption().trimmed();
        // The five texts are read before the switch, so no label of this screen is needed after
        // it. If the result is not a FrmGamen3, the cast gives null and nothing is carried.
        auto* next = dynamic_cast<FrmGamen3*>(changeTo(ScreenId::Gamen3));
        if (!next)
            return;
        next->txtUsercode->setText(usercode);
        next->txtRate->setText(rate);
        next->txtSelect->setText(select);
        next->txtRemake->setText(remake);
        next->txtKyoten->setText(kyoten);
        // Sets "A" or an empty text, the only values this branch admits. The rows are not touched
        // here.
        next->txtDup->setText(d);
    } else if (d == QStringLiteral("B")) {
        // Carry the rows as typed in the accepted request.
        const auto rows = s.LastRequestRows;
        auto* next = dynamic_cast<FrmGamen3*>(changeTo(ScreenId::Gamen3));
        if (!next)
            return;
        for (int i = 1; i <= estimate::EstimateRows; ++i) {
            // The request rows are indexed from 1, unlike the reply rows in showReply. Their
            // fields are padded to full width, so a stored "AB   " goes into its box as "AB".
            const RequestRow& r = rows[i];
            (*next->txtM)(i).setText(r.M.trimmed());
            (*next->txtHinban1)(i).setText(r.Hinban1.trimmed());
            (*next->txtHinban2)(i).setText(r.Hinban2.trimmed());
            (*next->txtHinban3)(i).setText(r.Hinban3.trimmed());
            (*next->txtSuryo)(i).setText(r.Suryo.trimmed());
        }
        // This branch fills no header field, so entry resumes at the first of them.
        next->txtUsercode->setFocus();
    } else {
        // Any other DUP code has no next entry: F6 only hides itself; F2 and F3 remain.
        keepButtonHidden();
    }
}

// Passes the full row count of the screen, not the number of rows that hold a part.
void FrmGamen4::onSales() { handOverToSales(estimate::EstimateRows); }
// Unlike onNext, neither this nor onStock sets a field on the screen it opens.
void FrmGamen4::onEstimate() { openEmpty(ScreenId::Gamen3); }
void FrmGamen4::onStock() { openEmpty(ScreenId::Gamen5); }

}  // namespace term::estimate
