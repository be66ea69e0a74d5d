/*
 * Builds the sales input screen, links its fields into a keyboard chain and turns the typed texts
 * into the host request. Construction runs in a fixed order: buildDesign creates the controls and
 * fills the member pointers, then buildChain dereferences those pointers to connect the fields.
 * When a request is built, entry() copies the header and row texts into a SalesEntry, and the DUP
 * code goes into the shared terminal state, where the confirmation screen reads it to decide how
 * entry continues.
 */
#include "sales/frmgamen1.h"

#include "linked/linked_parts.h"
#include "state/terminal_state.h"

namespace term::sales {

namespace {

// Labels are a little taller than a line of the 12-point font, so that the glyphs keep clear of
// their lower edge.
constexpr double LabelHeight = 285;

// The header columns, in the order of the request's header fields.
const term::HeaderColumn HeaderColumns[HeaderFieldCount] = {
    {"lblUsercode", u"お客様", "txtUsercode", 480, 1440, 660, 615, 5, false},
    {"lblJyunou", u"受納区分", "txtJyunou", 1440, 2640, 1920, 255, 2, true},
    {"lblFnouhin", u"  ﾌｫﾛｰ  納品区分", "txtFnouhin", 2640, 3840, 3180, 135, 1, true},
    {"lblRemake", u"リマーク", "txtRemake", 3840, 5040, 3930, 1065, 8, false},
    {"lblTantou", u"担当", "txtTantou", 5040, 5760, 5280, 255, 2, true},
    {"lblKyakutan", u"客担", "txtKyakutan", 5760, 6480, 6000, 255, 2, true},
    {"lblKyoten", u"拠点", "txtKyoten", 6480, 7200, 6720, 255, 2, true},
    {"lblRemake2", u"リマーク２", "txtRemake2", 7200, 8640, 7290, 1335, 10, false},
    {"lblDup", u"DUP", "txtDUP", 8640, 9240, 8880, 135, 1, true},
};

// The two row blocks: rows 1-4 on the left, 5-8 on the right, the same columns 4800 apart, so
// that the part-number segments and their dashes stand alike in both.
struct Block {
    // The outer vertical rulings of the block; the headings and horizontal rulings are laid out
    // between them.
    double left, right;
    // Left edges of the row's controls, in the order in which addPartRow takes them.
    double no, m, hinban1, dash1, hinban2, dash2, hinban3, suryo, fc;
    // The inner vertical rulings. With left and right they bound the five heading columns, so they
    // must stay in ascending order.
    double dividers[4];
    const char* noHeading;
    const char* mHeading;
    const char* hinbanHeading;
    const char* suryoHeading;
    const char* fcHeading;
};
const Block Blocks[2] = {
    {240, 4680, 300, 720, 1080, 1740, 1920, 2580, 2760, 3480, 4380, {600, 960, 3360, 4200},
     "lblNof", "lblMf", "lblHinbanf", "lblSuryof", "lblFcf"},
    {5040, 9480, 5100, 5520, 5880, 6540, 6720, 7380, 7560, 8280, 9180, {5400, 5760, 8160, 9000},
     "lblNos", "lblMs", "lblHinbans", "lblSuryo", "lblFcs"},
};
// Tops of the four rows of a block, shared by both blocks, so that rows 1 and 5 stand at the same
// height.
constexpr double RowTops[4] = {3360, 3840, 4320, 4800};

}  // namespace

FrmGamen1::FrmGamen1() : InputScreen(term::designOf(term::ScreenId::Gamen1))
{
    // buildChain must come last: it takes the addresses of row 1's boxes and copies the header
    // pointers, which are null until buildDesign has run.
    placeFrame();
    buildDesign();
    buildChain();
    onActivate = [this] { txtUsercode->setFocus(); };
}

FrmGamen1::~FrmGamen1() = default;

void FrmGamen1::placeFrame()
{
    // The frame's controls where this screen has them; the title's box is 3360-5760.
    placeTopBand({120, 3480, 2175, 3360, 5760, 7200, 7800, 8880, 7200, 120, 9495, LabelHeight, 290});
    promptLabel().setCaption(term::InputPrompt);
}

void FrmGamen1::buildDesign()
{
    // The counter names the rulings Line1, Line2 and so on in call order, so a ruling inserted in
    // the middle renames those after it.
    int lineNo = 0;
    const auto ruling = [&](double x1, double y1, double x2, double y2) {
        forms::Line& line = addLine(QStringLiteral("Line%1").arg(++lineNo), x1, y1, x2, y2);
        line.setBorderColor(term::look::Ruling);
    };

    // Header box: captions above their fields.
    for (double y : {1080.0, 1800.0, 2280.0})
        ruling(480, y, 9240, y);
    for (double x : {480.0, 1440.0, 2640.0, 3840.0, 5040.0, 5760.0, 6480.0, 7200.0, 8640.0, 9240.0})
        ruling(x, 1080, x, 2280);
    // Addresses of the member pointers, so that the loop below can fill them. The order must match
    // HeaderColumns and the HeaderField values, because one index serves all three.
    forms::TextBox** fields[HeaderFieldCount] = {&txtUsercode, &txtJyunou,   &txtFnouhin,
                                                 &txtRemake,   &txtTantou,   &txtKyakutan,
                                                 &txtKyoten,   &txtRemake2,  &txtDUP};
    int tab = 0;
    for (int c = 0; c < HeaderFieldCount; ++c) {
        // The two-line caption starts higher: 1200 plus 2 * 285 ends at 1770, just above the
        // ruling at 1800. A single line runs from 1320 to 1605.
        const bool twoLines = c == Fnouhin;
        forms::TextBox& box = addHeaderColumn(HeaderColumns[c], twoLines ? 1200 : 1320,
                                              twoLines ? 2 * LabelHeight : LabelHeight, 1920);
        // The header takes tab indexes 0 to 8. The same counter is then handed by address to
        // addPartRow, so the rows can number on from there.
        box.setTabIndex(tab++);
        *fields[c] = &box;
    }

    // Part rows.
    txtM = &addArray<forms::TextBox>(QStringLiteral("txtM"));
    txtHINBAN1 = &addArray<forms::TextBox>(QStringLiteral("txtHINBAN1"));
    txtHINBAN2 = &addArray<forms::TextBox>(QStringLiteral("txtHINBAN2"));
    txtHINBAN3 = &addArray<forms::TextBox>(QStringLiteral("txtHINBAN3"));
    txtSURYO = &addArray<forms::TextBox>(QStringLiteral("txtSURYO"));
    txtFC = &addArray<forms::TextBox>(QStringLiteral("txtFC"));
    // The base class gets the row arrays here, before the addPartRow calls, which are not given
    // them as arguments. txtDUP is copied as a pointer, so the header loop must already have set
    // it.
    term::PartRowFields& rows = partRows();
    rows = {txtM, txtHINBAN1, txtHINBAN2, txtHINBAN3, txtSURYO, txtFC,
            &addArray<forms::Label>(QStringLiteral("lblNo")), &addArray<forms::Label>(QStringLiteral("Label")),
            txtDUP};

    for (const Block& b : Blocks) {
        for (double y : {2760.0, 3240.0, 5160.0})
            ruling(b.left, y, b.right, y);
        ruling(b.left, 2760, b.left, 5160);
        for (double x : b.dividers)
            ruling(x, 2760, x, 5160);
        ruling(b.right, 2760, b.right, 5160);
        // Six edges give five headings: heading h lies between edges h and h + 1, 15 clear of the
        // ruling on either side. In the left block "No" spans 240 to 600, so its label starts at
        // 255 and is 330 wide.
        const double columns[6] = {b.left, b.dividers[0], b.dividers[1], b.dividers[2], b.dividers[3], b.right};
        const char* headings[5] = {b.noHeading, b.mHeading, b.hinbanHeading, b.suryoHeading, b.fcHeading};
        const char16_t* texts[5] = {u"No", u"M", u"品  番", u"数量", u"FC"};
        for (int h = 0; h < 5; ++h) {
            forms::Label& heading =
                addFieldLabel(QString::fromLatin1(headings[h]), columns[h] + 15, 2880,
                              columns[h + 1] - columns[h] - 30, LabelHeight, QString::fromUtf16(texts[h]));
            heading.setAlignment(forms::align::Center);
        }
    }

    for (int i = 1; i <= SalesRows; ++i) {
        // Integer division picks the block and the remainder picks the height: row 5 gives block 1
        // and RowTops[0], the top of the right-hand block.
        const Block& b = Blocks[(i - 1) / 4];
        // 2 * i - 1 and 2 * i give the row a pair of numbers that no other row shares: 1 and 2 for
        // row 1, 15 and 16 for row 8.
        addPartRow(i, RowTops[(i - 1) % 4],
                   {b.no, b.m, b.hinban1, b.dash1, b.hinban2, b.dash2, b.hinban3, b.suryo, b.fc}, 2 * i - 1, 2 * i,
                   LabelHeight, &tab);
    }
}

void FrmGamen1::buildChain()
{
    const term::keys::ScreenActions actions = navigationActions(true);
    navigation_ = std::make_unique<term::keys::Navigation>(actions);

    using term::keys::CaretRule;
    using term::keys::Field;
    using term::keys::Target;
    // Wraps a fixed control as a Target. The pointer is captured by value, because the chain
    // outlives this function's locals.
    const auto to = [](forms::Control* c) -> Target { return [c]() -> forms::Control* { return c; }; };
    forms::TextBox* dup = txtDUP;
    forms::TextBox* remake2 = txtRemake2;
    forms::TextBox* m1 = &(*txtM)(1);
    forms::TextBox* q1 = &(*txtSURYO)(1);

    // Header fields: caret at the end of the trimmed text.
    forms::TextBox* header[HeaderFieldCount] = {txtUsercode, txtJyunou,  txtFnouhin, txtRemake, txtTantou,
                                                txtKyakutan, txtKyoten,  txtRemake2, txtDUP};
    for (int c = 0; c < HeaderFieldCount; ++c) {
        Field f;
        f.box = header[c];
        // The length comes from the table that also built the box, so changing a column there
        // changes its advance point too.
        f.advanceAt = HeaderColumns[c].maxLength;
        f.caret = CaretRule::TrimmedLength;
        // The neighbours in screen order are the default. The first field gets no way back and the
        // last no next field here; the switch below runs afterwards, so it can replace or complete
        // these links.
        if (c + 1 < HeaderFieldCount)
            f.next = to(header[c + 1]);
        if (c > 0)
            f.previousOnBackspace = f.previousOnLeft = to(header[c - 1]);
        switch (c) {
        case Usercode:
            // The first field: advances at 5 characters or more; Left at its start goes to the
            // execute button; Backspace only edits.
            f.advanceAtLeast = true;
            f.previousOnLeft = to(actions.execute);
            break;
        case Remake2:
            // Replaces the plain link to DUP. The locks are asked when the target is called, not
            // when the chain is built, so the path follows the current state: DUP if open,
            // otherwise M of row 1, or row 1's quantity if M is locked too.
            f.next = [dup, m1, q1]() -> forms::Control* {
                if (!dup->locked())
                    return dup;
                return m1->locked() ? q1 : m1;
            };
            break;
        case Dup:
            f.next = to(m1);
            break;
        default:
            break;
        }
        navigation_->add(f);
    }

    for (int i = 1; i <= SalesRows; ++i) {
        forms::TextBox* m = &(*txtM)(i);
        forms::TextBox* h1 = &(*txtHINBAN1)(i);
        forms::TextBox* h2 = &(*txtHINBAN2)(i);
        forms::TextBox* h3 = &(*txtHINBAN3)(i);
        forms::TextBox* q = &(*txtSURYO)(i);
        forms::TextBox* fc = &(*txtFC)(i);
        forms::TextBox* previousFc = i > 1 ? &(*txtFC)(i - 1) : nullptr;

        Field fm;
        fm.box = m;
        fm.advanceAt = 1;
        fm.noAdvanceWhenLocked = true;
        fm.next = to(h1);
        // Backwards from M leads to the FC of the row above. Row 1 has none, so it returns to the
        // header, passing over DUP while that is locked.
        if (previousFc)
            fm.previousOnBackspace = fm.previousOnLeft = to(previousFc);
        else
            fm.previousOnBackspace = fm.previousOnLeft = [dup, remake2]() -> forms::Control* {
                return dup->locked() ? static_cast<forms::Control*>(remake2) : dup;
            };
        // A locked M hands on to the quantity of the same row, past the three part-number
        // segments.
        fm.skipWhenLocked = to(q);
        navigation_->add(fm);

        Field f1;
        f1.box = h1;
        // The segments advance at 5, 5 and 4 characters, so a full part number of 14 can be typed
        // through without a key between them.
        f1.advanceAt = 5;
        f1.noAdvanceWhenLocked = true;
        f1.next = to(h2);
        f1.previousOnBackspace = f1.previousOnLeft = to(m);
        navigation_->add(f1);

        Field f2;
        f2.box = h2;
        f2.advanceAt = 5;
        f2.noAdvanceWhenLocked = true;
        f2.next = to(h3);
        f2.previousOnBackspace = f2.previousOnLeft = to(h1);
        navigation_->add(f2);

        Field f3;
        f3.box = h3;
        f3.advanceAt = 4;
        f3.noAdvanceWhenLocked = true;
        f3.next = to(q);
        f3.previousOnBackspace = f3.previousOnLeft = to(h2);
        // Going back from the quantity arrives here first. If the segment is locked, the way leads
        // on to the FC of the row above, or to リマーク２ from row 1, which is the opposite direction
        // to the skip on M.
        f3.skipWhenLocked = previousFc ? to(previousFc) : to(remake2);
        navigation_->add(f3);

        Field fq;
        fq.box = q;
        fq.advanceAt = 5;
        fq.noAdvanceWhileFilling = true;
        fq.quantityCheck = true;
        fq.next = to(fc);
        fq.previousOnBackspace = fq.previousOnLeft = to(h3);
        navigation_->add(fq);

        Field ff;
        ff.box = fc;
        ff.caret = CaretRule::None;
        // FC leads to M of the next row, so row 4 continues at the top of the right-hand block.
        // Row 8 gets neither an advance length nor a next field: the chain ends there.
        if (i < SalesRows) {
            ff.advanceAt = 1;
            ff.next = to(&(*txtM)(i + 1));
        }
        ff.previousOnBackspace = ff.previousOnLeft = to(q);
        navigation_->add(ff);
    }
}

// Maps a header position to its box. The list must keep the order of HeaderField, and field must
// be below HeaderFieldCount, as the index is not checked.
forms::TextBox& FrmGamen1::headerField(HeaderField field) const
{
    forms::TextBox* header[HeaderFieldCount] = {txtUsercode, txtJyunou, txtFnouhin, txtRemake, txtTantou,
                                                txtKyakutan, txtKyoten, txtRemake2, txtDUP};
    return *header[field];
}

// row counts from 1, as the control arrays do, while field indexes the list below from 0 in
// RowField order.
forms::TextBox& FrmGamen1::rowField(int row, RowField field) const
{
    forms::ControlArray<forms::TextBox>* arrays[RowFieldCount] = {txtM, txtHINBAN1, txtHINBAN2,
                                                                  txtHINBAN3, txtSURYO, txtFC};
    return (*arrays[field])(row);
}

// Copies the texts as they stand, without trimming. Screen rows 1 to 8 go to e.rows[0] to
// e.rows[7].
SalesEntry FrmGamen1::entry() const
{
    SalesEntry e;
    for (int c = 0; c < HeaderFieldCount; ++c)
        e.header[c] = headerField(HeaderField(c)).text();
    for (int i = 1; i <= SalesRows; ++i)
        for (int f = 0; f < RowFieldCount; ++f)
            e.rows[i - 1][f] = rowField(i, RowField(f)).text();
    return e;
}

QString FrmGamen1::buildRequest()
{
    const SalesEntry e = entry();
    // The request record: the DUP code as typed and the rows, whatever the outcome.
    term::terminal().DupCode = txtDUP->text();
    // Recorded on every build, so a later request replaces what an earlier one left.
    recordRequestRows();
    return buildSalesRequest(e);
}

void FrmGamen1::focusFirstField()
{
    txtUsercode->setFocus();
}

QStringList FrmGamen1::jobNotStartedTexts() const
{
    return {QStringLiteral("指定のジョ"), QStringLiteral("現在，ＣＡ")};
}

// Only the header boxes are listed here, with the customer code as the box to return to; the part
// rows are known to the base class through partRows().
void FrmGamen1::onCancel()
{
    cancelEntry({txtUsercode, txtJyunou, txtFnouhin, txtRemake, txtTantou, txtKyakutan, txtKyoten, txtRemake2,
                 txtDUP},
                *txtUsercode);
}

}  // namespace term::sales
