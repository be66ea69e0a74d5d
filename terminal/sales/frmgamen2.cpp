/*
 * Shows the host's reply to a sales request and leads on to the next screen. buildDesign creates
 * the labels once and keeps them in header and rows; loadFields then writes the reply's texts into
 * them and chooses the visible keys from the DUP code and the linked count in the terminal state.
 * onNext reads the same DUP code to decide what is carried back to the input screen: the request's
 * rows or the reply's header. The other keys open their screens empty.
 */
#include "sales/frmgamen2.h"

#include "linked/linked_parts.h"
#include "sales/frmgamen1.h"
#include "state/fields.h"
#include "state/terminal_state.h"

namespace term::sales {

namespace {

// Labels are a little taller than a line of the 12-point font, so that the glyphs keep clear of
// their lower edge.
constexpr double LabelHeight = 285;

// Header: caption label and text, value label, column dividers, value left and width.
struct HeaderColumn {
    const char* captionName;
    const char16_t* caption;
    const char* valueName;
    // The column edges are the dividers on either side and bound the caption; the value label has
    // its own left edge and width.
    double columnLeft, columnRight, valueLeft, valueWidth;
    // True where the caption needs double height, and so a higher top.
    bool twoLines;
};
// The index is the position in the reply's header. The first eight entries also follow the input
// screen's header fields from お客様 to リマーク２, which onNext relies on when it copies by index; the
// customer name must therefore stay last.
const HeaderColumn HeaderColumns[ReplyHeaderFieldCount] = {
    {"lblOkyakusama", u"お客様", "lblUsercd", 240, 1080, 300, 735, false},
    {"lblJyunou", u"受納区分", "lblJyunou1", 1080, 2160, 1500, 255, false},
    {"lblFnouhin", u"  ﾌｫﾛｰ 納品区分", "lblFNkbn", 2160, 3240, 2700, 135, true},
    {"lblRemake", u"リマーク", "lblRemk", 3240, 4320, 3300, 975, false},
    {"lblTantou", u"担当", "lblTan", 4320, 4680, 4380, 255, true},
    {"lblKyakutan", u"客担", "lblKyatan", 4680, 5040, 4740, 255, true},
    {"lblKyoten", u"拠点", "lblKyo", 5040, 5400, 5100, 255, true},
    {"lblRemake2", u"リマーク２", "lblRemk2", 5400, 6720, 5460, 1215, false},
    {"lblokyakusamaname", u"お客様名", "lblUsname", 6720, 9240, 6780, 2415, false},
};

// Row columns: heading label and caption, row label, left, width, alignment.
struct RowColumn {
    const char* headingName;
    const char16_t* heading;
    const char* rowName;
    // Shared by the heading and the row labels below it, so that they stay in line.
    double left, width;
    int alignment;
};
// The order must match the reply's row fields, because loadFields writes reply column f into the
// labels built from entry f.
const RowColumn RowColumns[ReplyRowFieldCount] = {
    {"lblError", u"エラー", "lblErrorL", 330, 855, forms::align::Center},
    {"lblM", u"M", "lblML", 1240, 135, forms::align::Center},
    {"lblSyukahinban", u"出荷品番", "lblSyukhinL", 1440, 1935, forms::align::Left},
    {"lblSuryo", u"数量", "lblSuryoL", 3420, 615, forms::align::Center},
    {"lblFc", u"F C", "lblFcL", 4110, 135, forms::align::Left},
    {"lblTanka", u"単価", "lblTankaL", 4290, 855, forms::align::Center},
    {"lblMisyuka", u"未出荷", "lblMisyukaL", 5190, 735, forms::align::Center},
    {"lblSf", u"Sﾌｫﾛ", "lblSfL", 5970, 495, forms::align::Center},
    {"lblHf", u"Hﾌｫﾛ", "lblHfL", 6510, 495, forms::align::Center},
    {"lblRg", u"ﾙｰﾄ外", "lblRgL", 7110, 495, forms::align::Center},
    {"lblFk", u"FK", "lblFkL", 7710, 375, forms::align::Center},
    {"lblMf", u"ﾒｰｶｰF", "lblMfL", 8130, 615, forms::align::Center},
    {"lblN", u"N", "lblNL", 8790, 135, forms::align::Center},
    {"lblTdyi", u"TDYI", "lblTDYIL", 8970, 495, forms::align::Center},
};

}  // namespace

FrmGamen2::FrmGamen2() : ConfirmationScreen(term::designOf(term::ScreenId::Gamen2))
{
    placeFrame();
    buildDesign();
}

void FrmGamen2::placeFrame()
{
    // The frame's controls where this screen has them; the title's box is 3480-5880.
    placeTopBand({240, 3510, 2355, 3480, 5880, 6600, 7320, 8400, 0, 0, 9615, LabelHeight, 290});
}

void FrmGamen2::buildDesign()
{
    int lineNo = 0;
    const auto ruling = [&](double x1, double y1, double x2, double y2) {
        forms::Line& line = addLine(QStringLiteral("Line%1").arg(++lineNo), x1, y1, x2, y2);
        line.setBorderColor(term::look::Ruling);
    };

    // Header box: captions above the reply's values.
    for (double y : {600.0, 1320.0, 1800.0})
        ruling(240, y, 9240, y);
    for (double x : {240.0, 1080.0, 2160.0, 3240.0, 4320.0, 4680.0, 5040.0, 5400.0, 6720.0, 9240.0})
        ruling(x, 600, x, 1800);
    for (int c = 0; c < ReplyHeaderFieldCount; ++c) {
        const HeaderColumn& col = HeaderColumns[c];
        // The caption keeps 30 clear of both dividers: a column from 240 to 1080 gives a label at
        // 270, 780 wide. A two-line caption runs from 720 to 1290 and so stays above the ruling at
        // 1320.
        forms::Label& caption = addFieldLabel(
            QString::fromLatin1(col.captionName), col.columnLeft + 30, col.twoLines ? 720 : 840,
            col.columnRight - col.columnLeft - 60, col.twoLines ? 2 * LabelHeight : LabelHeight,
            QString::fromUtf16(col.caption));
        caption.setAlignment(forms::align::Center);
        forms::Label& value = addFieldLabel(QString::fromLatin1(col.valueName), col.valueLeft, 1440,
                                            col.valueWidth, LabelHeight);
        if (c == RUsercd)
            value.setAlignment(forms::align::Center);
        // The array is what loadFields and onNext loop over. The named members set below point to
        // the same labels.
        header[c] = &value;
    }
    lblUsercd = header[RUsercd];
    lblJyunou1 = header[RJyunou1];
    lblFNkbn = header[RFNkbn];
    lblRemk = header[RRemk];
    lblTan = header[RTan];
    lblKyatan = header[RKyatan];
    lblKyo = header[RKyo];
    lblRemk2 = header[RRemk2];
    lblUsname = header[RUsname];

    // Row grid.
    for (double x : {0.0, 300.0, 1200.0, 1410.0, 3390.0, 4080.0, 4260.0, 5160.0, 5940.0, 6480.0, 7020.0,
                     7680.0, 8100.0, 8760.0, 8940.0, 9510.0})
        ruling(x, 2040, x, 5460);
    // The first two gaps hold the headings and row 1; from 2940 on, the rulings are 360 apart, the
    // same step as the rows.
    for (double y : {2040.0, 2520.0, 2940.0, 3300.0, 3660.0, 4020.0, 4380.0, 4740.0, 5100.0, 5460.0})
        ruling(0, y, 9510, y);

    forms::Label& no = addFieldLabel(QStringLiteral("lblNo"), 60, 2160, 195, LabelHeight, QStringLiteral("No"));
    no.setAlignment(forms::align::Center);
    for (int f = 0; f < ReplyRowFieldCount; ++f) {
        const RowColumn& col = RowColumns[f];
        // "F C" stands on two lines; "ﾙｰﾄ外" is wider than its column and wraps to a second one.
        const bool twoLines = f == RFcL || f == RRgL;
        // A two-line heading starts at 2055 and is 450 high, so it ends at 2505, inside the
        // heading band that closes at 2520.
        forms::Label& heading =
            addFieldLabel(QString::fromLatin1(col.headingName), col.left, twoLines ? 2055 : 2160, col.width,
                          twoLines ? 450 : LabelHeight, QString::fromUtf16(col.heading));
        heading.setAlignment(forms::align::Center);
        // The array is still empty here; the row loop below adds elements 1 to 8, which loadFields
        // then addresses by row number.
        rows[f] = &addArray<forms::Label>(QString::fromLatin1(col.rowName));
    }
    auto& lblNoL = addArray<forms::Label>(QStringLiteral("lblNoL"));
    for (int i = 1; i <= SalesRows; ++i) {
        // Row 1 stands at 2640 and row 8 at 5160. With a height of 285, a label ends 15 above the
        // ruling below it, as row 1 does at 2925 under the ruling at 2940.
        const double top = 2640 + 360 * (i - 1);
        forms::Label& n = lblNoL.add(i, 60, top, 195, LabelHeight);
        styleLabel(n);
        n.setCaption(term::rowNumberText(i));
        n.setAlignment(forms::align::Center);
        for (int f = 0; f < ReplyRowFieldCount; ++f) {
            const RowColumn& col = RowColumns[f];
            forms::Label& l = rows[f]->add(i, col.left, top, col.width, LabelHeight);
            styleLabel(l);
            l.setAlignment(col.alignment);
        }
    }
}

// Can run again for a new reply: it sets both the visible and the hidden keys, and overwrites the
// header and row captions, so nothing of an earlier reply remains.
void FrmGamen2::loadFields()
{
    const term::TerminalState& s = term::terminal();
    // The key state: next entry (F6 alone) or switch (F8, F9, F10).
    const bool next = !trimBlanks(s.DupCode).isEmpty() || s.LinkedCount != 0;
    // A DUP code takes precedence over linked parts. Both lead to the next entry and show the same
    // key; only the prompt differs. A code of nothing but blanks counts as none.
    if (!trimBlanks(s.DupCode).isEmpty())
        promptLabel().setCaption(PressF6Text);
    else if (s.LinkedCount != 0)
        promptLabel().setCaption(NextPageText);
    else
        promptLabel().setCaption(ChooseKeyText);
    button(term::Role::Next)->setVisible(next);
    // These keys are the exact opposite of the next key, so the operator sees either the one or
    // the three.
    for (term::Role r : {term::Role::Sales, term::Role::Estimate, term::Role::Stock})
        button(r)->setVisible(!next);
    button(term::Role::Menu)->setVisible(true);

    const SalesReply reply = readSalesReply(s.ScreenRecord.ScreenText.str());
    for (int c = 0; c < ReplyHeaderFieldCount; ++c)
        header[c]->setCaption(reply.header[c]);
    // The label arrays count from 1, the reply's rows from 0.
    for (int i = 1; i <= SalesRows; ++i)
        for (int f = 0; f < ReplyRowFieldCount; ++f)
            (*rows[f])(i).setCaption(reply.rows[i - 1][f]);
}

// Returns to the input screen with part of the last entry filled in. "B" repeats the rows and
// leaves the header to be typed; other codes, or none, repeat the header and leave the rows.
void FrmGamen2::onNext()
{
    term::TerminalState& s = term::terminal();
    QString d = trimBlanks(s.DupCode);
    // Only these two letters are raised to capitals, so the comparisons below need to know just
    // "A" and "B".
    if (d == u"a")
        d = QStringLiteral("A");
    else if (d == u"b")
        d = QStringLiteral("B");

    if (d == u"B") {
        // Carry the rows as typed in the accepted request; the header stays empty.
        auto* g1 = static_cast<FrmGamen1*>(changeTo(term::ScreenId::Gamen1));
        for (int i = 1; i <= SalesRows; ++i) {
            // LastRequestRows is indexed from 1, unlike the rows of a SalesEntry or a SalesReply.
            const term::RequestRow& r = s.LastRequestRows[i];
            // The order must be that of RowField, since the index f also selects the box in
            // rowField.
            const QString texts[RowFieldCount] = {r.M.trimmed(), r.Hinban1.trimmed(), r.Hinban2.trimmed(),
                                                  r.Hinban3.trimmed(), r.Suryo.trimmed(), r.FC.trimmed()};
            for (int f = 0; f < RowFieldCount; ++f)
                g1->rowField(i, RowField(f)).setText(texts[f]);
        }
        g1->txtUsercode->setFocus();
        // Leaves before the header is copied; otherwise the rows and the header would both be
        // carried.
        return;
    }

    // Blank or "A": carry the reply's header (not the customer name). Any other code the host
    // accepted carries the header too, without the code, so that the entry can go on.
    QString values[HeaderFieldCount - 1];
    // The texts are taken before changeTo leaves this screen. The bound gives indexes 0 to 7,
    // which drops the customer name at 8 on this side and DUP at 8 on the input side.
    for (int c = 0; c < HeaderFieldCount - 1; ++c)
        values[c] = trimBlanks(header[c]->caption());
    auto* g1 = static_cast<FrmGamen1*>(changeTo(term::ScreenId::Gamen1));
    for (int c = 0; c < HeaderFieldCount - 1; ++c)
        g1->headerField(HeaderField(c)).setText(values[c]);
    // A typed "a" comes back as "A", ready for the next request, while a code such as "C" leaves
    // the field empty. After linked parts without a code, d is empty and so is the field.
    g1->txtDUP->setText(d == u"A" || d.isEmpty() ? d : QString());
}

// These three carry nothing over. Their keys are visible only when loadFields found neither a DUP
// code nor linked parts.
void FrmGamen2::onSales() { openEmpty(term::ScreenId::Gamen1); }
void FrmGamen2::onEstimate() { openEmpty(term::ScreenId::Gamen3); }
void FrmGamen2::onStock() { openEmpty(term::ScreenId::Gamen5); }

}  // namespace term::sales
