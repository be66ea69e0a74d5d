/*
 * Builds the estimate input screen from coordinate tables, wires the movement of the focus between
 * its fields, and turns what was typed into the host request. The controls are created first; the
 * navigation chain then captures pointers to them, so it cannot be built earlier. The chain reads
 * the locks of the DUP field and the part rows at the moment of each move, not when it is built.
 * Building the request also stores the DUP code and the rows in the terminal's state.
 */
#include "estimate/frmgamen3.h"

#include "linked/linked_parts.h"
#include "state/terminal_state.h"

namespace term::estimate {

namespace {

constexpr double LabelHeight = 255;

// The header columns between their dividers, with the field's left, width and MaxLength.
const HeaderColumn HeaderColumns[] = {
    {"lblUsercode", u"お客様 ", "txtUsercode", 2040, 3000, 2220, 615, 5, false},
    {"lblRate", u"レート", "txtRate", 3000, 4080, 3240, 615, 5, false},
    {"lblSelect", u"選択", "txtSelect", 4080, 4800, 4380, 135, 1, true},
    {"lblRemake", u"リマーク", "txtRemake", 4800, 6000, 4890, 1035, 8, false},
    {"lblKyoten", u"拠点", "txtKyoten", 6000, 6720, 6240, 255, 2, true},
    {"lblDup", u"DUP", "txtDup", 6720, 7320, 6960, 135, 1, false},
};

// The two row blocks: rows 1-4 on the left, 5-8 on the right. The right block's part-number
// column is wider; its segments and dashes keep the left block's spacing, centred in it.
struct Block {
    double left, right;
    double no, m, hinban1, dash1, hinban2, dash2, hinban3, suryo;
    // The three verticals between the columns: No and M, M and part number, part number and
    // quantity. The outer sides come from left and right.
    double dividers[3];
    const char* noHeading;
    const char* mHeading;
    const char* hinbanHeading;
    const char* suryoHeading;
};
// The part-number column is 2400 wide on the left (1080 to 3480) and 2640 on the right (5640 to
// 8280). The segments start 0, 840 and 1680 from hinban1 in both, so a shift of one of them has to
// be repeated in the other block.
const Block Blocks[2] = {
    {240, 4320, 300, 780, 1200, 1860, 2040, 2700, 2880, 3600, {600, 1080, 3480},
     "lblNof", "lblMf", "lblHinbanf", "lblSuryof"},
    {4800, 9120, 4860, 5340, 5880, 6540, 6720, 7380, 7560, 8400, {5160, 5640, 8280},
     "lblNos", "lblMs", "lblHinbans", "lblSuryo"},
};
// The frame from 3120 to 5040 holds four rows of 480, and each top lies 120 below the start of its
// row: 3120 + 120 = 3240.
constexpr double RowTops[4] = {3240, 3720, 4200, 4680};

}  // namespace

FrmGamen3::FrmGamen3() : InputScreen(designOf(ScreenId::Gamen3))
{
    placeTopBand({120, 3840, 1215, 3720, 5160, 7080, 7680, 8760, 7080, 240, 9375});
    promptLabel().setCaption(InputPrompt);
    buildDesign();
    buildChain();
    onActivate = [this] { txtUsercode->setFocus(); };
}

FrmGamen3::~FrmGamen3() = default;

void FrmGamen3::buildDesign()
{
    // One counter serves the whole screen, which keeps the line names unique: the header box takes
    // Line1 to Line10, the left block Line11 to Line18, the right block Line19 to Line26.
    int lineNo = 0;
    const auto ruling = [&](double x1, double y1, double x2, double y2) {
        addLine(QStringLiteral("Line%1").arg(++lineNo), x1, y1, x2, y2).setBorderColor(look::Ruling);
    };
    // Header box.
    for (double y : {960.0, 1680.0, 2160.0})
        ruling(2040, y, 7320, y);
    // These verticals repeat the column edges in HeaderColumns, so a column that is moved or
    // resized must be changed in both places.
    for (double x : {2040.0, 3000.0, 4080.0, 4800.0, 6000.0, 6720.0, 7320.0})
        ruling(x, 960, x, 2160);

    // Same order as HeaderColumns, since the index alone pairs a member with its column. A swap
    // would compile and put the wrong box behind a name.
    forms::TextBox** fields[] = {&txtUsercode, &txtRate, &txtSelect, &txtRemake, &txtKyoten, &txtDup};
    for (int c = 0; c < 6; ++c)
        *fields[c] = &addHeaderColumn(HeaderColumns[c], 1200, LabelHeight, 1800);

    // Row blocks and their headings.
    for (const Block& b : Blocks) {
        for (double y : {2640.0, 3120.0, 5040.0})
            ruling(b.left, y, b.right, y);
        for (double x : {b.left, b.dividers[0], b.dividers[1], b.dividers[2], b.right})
            ruling(x, 2640, x, 5040);
        addFieldLabel(QString::fromLatin1(b.noHeading), b.no, 2760, 255, LabelHeight, QStringLiteral("No"))
            .setAlignment(forms::align::Center);
        // The shift of 60 centres the heading in its column: on the left it runs from 720 to 975,
        // with its middle at 847.5, against 840 for the column from 600 to 1080.
        addFieldLabel(QString::fromLatin1(b.mHeading), b.m - 60, 2760, 255, LabelHeight, QStringLiteral("Ｍ"))
            .setAlignment(forms::align::Center);
        addFieldLabel(QString::fromLatin1(b.hinbanHeading), b.hinban1, 2760, b.hinban3 + 495 - b.hinban1,
                      LabelHeight, QStringLiteral("品  番"))
            .setAlignment(forms::align::Center);
        addFieldLabel(QString::fromLatin1(b.suryoHeading), b.suryo, 2760, 615, LabelHeight, QStringLiteral("数量"))
            .setAlignment(forms::align::Center);
    }

    auto& lblNo = addArray<forms::Label>(QStringLiteral("lblNo"));
    auto& dash = addArray<forms::Label>(QStringLiteral("Label"));
    txtM = &addArray<forms::TextBox>(QStringLiteral("txtM"));
    txtHinban1 = &addArray<forms::TextBox>(QStringLiteral("txtHinban1"));
    txtHinban2 = &addArray<forms::TextBox>(QStringLiteral("txtHinban2"));
    txtHinban3 = &addArray<forms::TextBox>(QStringLiteral("txtHinban3"));
    txtSuryo = &addArray<forms::TextBox>(QStringLiteral("txtSuryo"));
    // Hands the row arrays to the base class. The calls of addPartRow and recordRequestRows name
    // no array, so a new row field has to be entered here too.
    partRows() = {txtM, txtHinban1, txtHinban2, txtHinban3, txtSuryo, nullptr, &lblNo, &dash, txtDup};
    for (int i = 1; i <= estimate::EstimateRows; ++i) {
        // Rows count from 1, the tables from 0: row 6 gives Blocks[1] and RowTops[1], the second
        // line of the right block. The pair i and i + 8 gives each row two numbers of its own, 1
        // to 8 and 9 to 16.
        const Block& b = Blocks[(i - 1) / 4];
        addPartRow(i, RowTops[(i - 1) % 4], {b.no, b.m, b.hinban1, b.dash1, b.hinban2, b.dash2, b.hinban3, b.suryo},
                   i, i + 8, LabelHeight);
    }
}

void FrmGamen3::buildChain()
{
    const term::keys::ScreenActions actions = navigationActions(true);
    navigation_ = std::make_unique<term::keys::Navigation>(actions);

    using term::keys::Field;
    using Target = term::keys::Target;
    // Wraps a fixed control as a target. Targets that depend on a lock are written as their own
    // lambdas, so that the lock is read when the key is pressed.
    const auto to = [](forms::Control* c) -> Target { return [c]() -> forms::Control* { return c; }; };
    forms::CommandButton* exe = actions.execute;
    forms::TextBox* dup = txtDup;
    forms::TextBox* kyoten = txtKyoten;
    forms::TextBox* m1 = &(*txtM)(1);

    // The max passed in equals the field's width in the request record. Without a previous
    // control, both backward rules stay at their defaults.
    const auto field = [&](forms::TextBox* box, int max, Target next, forms::Control* previous) {
        Field f;
        f.box = box;
        f.advanceAt = max;
        f.next = std::move(next);
        if (previous)
            f.previousOnBackspace = f.previousOnLeft = to(previous);
        return f;
    };
    Field usercode = field(txtUsercode, 5, to(txtRate), nullptr);
    usercode.previousOnLeft = to(exe);  // the first field: Left to execute, no Backspace rule
    navigation_->add(usercode);
    navigation_->add(field(txtRate, 5, to(txtSelect), txtUsercode));
    navigation_->add(field(txtSelect, 1, to(txtRemake), txtRate));
    navigation_->add(field(txtRemake, 8, to(txtKyoten), txtSelect));
    // A locked DUP field is passed over, straight to the M field of row 1.
    navigation_->add(field(txtKyoten, 2, [dup, m1]() -> forms::Control* {
        return dup->locked() ? static_cast<forms::Control*>(m1) : dup;
    }, txtRemake));
    navigation_->add(field(txtDup, 1, to(m1), txtKyoten));

    for (int i = 1; i <= estimate::EstimateRows; ++i) {
        forms::TextBox* m = &(*txtM)(i);
        forms::TextBox* h1 = &(*txtHinban1)(i);
        forms::TextBox* h2 = &(*txtHinban2)(i);
        forms::TextBox* h3 = &(*txtHinban3)(i);
        forms::TextBox* q = &(*txtSuryo)(i);
        forms::TextBox* previousQ = i > 1 ? &(*txtSuryo)(i - 1) : nullptr;

        // Going back from row 3's M field leads to row 2's quantity. Row 1 has no row before it
        // and returns to the header, past DUP when that is locked.
        Field fm = field(m, 1, to(h1), previousQ);
        if (!previousQ) {
            fm.previousOnBackspace = fm.previousOnLeft = [dup, kyoten]() -> forms::Control* {
                return dup->locked() ? kyoten : dup;
            };
        }
        fm.noAdvanceWhenLocked = true;
        // The M field's lock stands for the whole row: focus moving forward into a locked row is
        // sent on to its quantity.
        fm.skipWhenLocked = to(q);
        navigation_->add(fm);

        Field f1 = field(h1, 5, to(h2), m);
        f1.noAdvanceWhenLocked = true;
        f1.caret = term::keys::CaretRule::None;  // no focus rule
        navigation_->add(f1);

        Field f2 = field(h2, 5, to(h3), h1);
        f2.noAdvanceWhenLocked = true;
        navigation_->add(f2);

        Field f3 = field(h3, 4, to(q), h2);
        f3.noAdvanceWhenLocked = true;
        // The counterpart for moving back: from the quantity of locked row 3 the focus reaches
        // hinban3, which passes it on to row 2's quantity. With both ends diverted, the two
        // segments between them need no skip of their own.
        f3.skipWhenLocked = previousQ ? to(previousQ) : to(kyoten);
        navigation_->add(f3);

        Target next;  // row 8: the last field
        if (i < estimate::EstimateRows) {
            // A locked next row ends in its quantity: a full field moves there at once, Enter and
            // Right by way of the skip of its M field, so all three end in the same field.
            forms::TextBox* nextM = &(*txtM)(i + 1);
            forms::TextBox* nextQ = &(*txtSuryo)(i + 1);
            next = [nextM, nextQ]() -> forms::Control* { return nextM->locked() ? nextQ : nextM; };
        }
        // For row 8 the target is still empty, so the chain does not wrap round to the header.
        Field fq = field(q, 5, next, h3);
        fq.noAdvanceWhileFilling = true;
        fq.quantityCheck = true;
        navigation_->add(fq);
    }
}

// Filled by position, in the member order of EstimateHeader. All members are QString, so a changed
// order would compile and send values in the wrong fields.
estimate::EstimateHeader FrmGamen3::header() const
{
    return {txtUsercode->text(), txtRate->text(),   txtSelect->text(),
            txtRemake->text(),   txtKyoten->text(), txtDup->text()};
}

// The control arrays are indexed from 1 and the row set from 0. The values follow EstimateRow's
// member order, and rows left empty are included, so the record keeps its eight places.
estimate::EstimateRowSet FrmGamen3::rows() const
{
    estimate::EstimateRowSet rows;
    for (int i = 1; i <= estimate::EstimateRows; ++i)
        rows[i - 1] = {(*txtM)(i).text(), (*txtHinban1)(i).text(), (*txtHinban2)(i).text(),
                       (*txtHinban3)(i).text(), (*txtSuryo)(i).text()};
    return rows;
}

QString FrmGamen3::buildRequest()
{
    // The request takes the DUP text untrimmed, while the stored DupCode is trimmed: a single
    // blank fills position 25 but is remembered as an empty code.
    const QString request = estimate::buildEstimateRequest(header(), rows());
    // The request record: the DUP code and the rows as typed, whatever the outcome.
    terminal().DupCode = txtDup->text().trimmed();
    recordRequestRows();
    return request;
}

void FrmGamen3::focusFirstField()
{
    txtUsercode->setFocus();
}

QStringList FrmGamen3::jobNotStartedTexts() const
{
    return {JobNotStartedText};
}

void FrmGamen3::onCancel()
{
    cancelEntry({txtUsercode, txtRate, txtSelect, txtRemake, txtKyoten, txtDup}, *txtUsercode);
}

}  // namespace term::estimate
