/*
 * Builds the stock input screen, chains the focus through its boxes and turns the four typed rows
 * into the host request. The constructor creates the control arrays first and the focus chain
 * second, because the chain keeps pointers to the finished boxes. When the frame asks for a
 * request, the boxes are read afresh through rows() and passed to buildStockRequest, so no copy of
 * the input is kept here.
 */
#include "stock/frmgamen5.h"

#include "linked/linked_parts.h"
#include "state/terminal_state.h"

namespace term::stock {

namespace {

constexpr double BoxHeight = 255;
// Row i starts at 2280 + 480 (i - 1), which is 120 below its upper ruling: row 1 at 2280 under the
// line at 2160, row 4 at 3720 under the line at 3600. Change these together with the rulings in
// buildDesign.
constexpr double RowTop = 2280;
constexpr double RowStep = 480;

}  // namespace

FrmGamen5::FrmGamen5() : InputScreen(designOf(ScreenId::Gamen5))
{
    placeTopBand({120, 3600, 2040, 3480, 5640, 6840, 7440, 8520, 6840, 120, 9495});
    promptLabel().setCaption(InputPrompt);
    buildDesign();
    // Must follow buildDesign: buildChain dereferences txtM and the txtHinban arrays, which are
    // null until then.
    buildChain();
    onActivate = [this] { (*txtM)(1).setFocus(); };
}

FrmGamen5::~FrmGamen5() = default;

void FrmGamen5::buildDesign()
{
    // Captured by reference, so the count runs on over both loops: the four vertical lines become
    // Line1 to Line4, the six horizontal ones Line5 to Line10.
    int lineNo = 0;
    const auto ruling = [&](double x1, double y1, double x2, double y2) {
        addLine(QStringLiteral("Line%1").arg(++lineNo), x1, y1, x2, y2).setBorderColor(look::Ruling);
    };
    for (double x : {2640.0, 3120.0, 3600.0, 6360.0})
        ruling(x, 1680, x, 4080);
    for (double y : {1680.0, 2160.0, 2640.0, 3120.0, 3600.0, 4080.0})
        ruling(2640, y, 6360, y);

    addFieldLabel(QStringLiteral("lblNof"), 2760, 1800, 255, BoxHeight, QStringLiteral("No"))
        .setAlignment(forms::align::Center);
    addFieldLabel(QStringLiteral("lblMf"), 3240, 1800, 255, BoxHeight, QStringLiteral("Ｍ"))
        .setAlignment(forms::align::Center);
    addFieldLabel(QStringLiteral("lblHinbanf"), 3720, 1800, 2415, BoxHeight, QStringLiteral("品  番"))
        .setAlignment(forms::align::Center);

    auto& lblNo = addArray<forms::Label>(QStringLiteral("lblNo"));
    auto& dash = addArray<forms::Label>(QStringLiteral("Label"));
    txtM = &addArray<forms::TextBox>(QStringLiteral("txtM"));
    txtHinban1 = &addArray<forms::TextBox>(QStringLiteral("txtHinban1"));
    txtHinban2 = &addArray<forms::TextBox>(QStringLiteral("txtHinban2"));
    txtHinban3 = &addArray<forms::TextBox>(QStringLiteral("txtHinban3"));
    partRows() = {txtM, txtHinban1, txtHinban2, txtHinban3, nullptr, nullptr, &lblNo, &dash, nullptr};
    // The indices i and i + 4 give row 1 the pair 1 and 5 and row 4 the pair 4 and 8, so no index
    // is used twice.
    for (int i = 1; i <= stock::StockRows; ++i)
        addPartRow(i, RowTop + RowStep * (i - 1), {2760, 3300, 3720, 4440, 4680, 5400, 5640}, i, i + 4, BoxHeight);
}

bool FrmGamen5::printing() const
{
    forms::CommandButton* print = button(Role::Print);
    // A screen without a print button counts as not printing, so its focus rules keep running.
    return terminal().PrintFlag == QStringLiteral("1") && print && !print->visible();
}

void FrmGamen5::buildChain()
{
    const term::keys::ScreenActions actions = navigationActions(false);
    navigation_ = std::make_unique<term::keys::Navigation>(actions);

    using term::keys::Field;
    using Target = term::keys::Target;
    // Captures the control pointer by value: the target is called long after buildChain has
    // returned.
    const auto to = [](forms::Control* c) -> Target { return [c]() -> forms::Control* { return c; }; };
    forms::CommandButton* exe = actions.execute;

    std::vector<forms::TextBox*> boxes;
    for (int i = 1; i <= stock::StockRows; ++i) {
        forms::TextBox* m = &(*txtM)(i);
        forms::TextBox* h1 = &(*txtHinban1)(i);
        forms::TextBox* h2 = &(*txtHinban2)(i);
        forms::TextBox* h3 = &(*txtHinban3)(i);
        forms::TextBox* previousH3 = i > 1 ? &(*txtHinban3)(i - 1) : nullptr;
        forms::TextBox* nextM = i < stock::StockRows ? &(*txtM)(i + 1) : nullptr;
        // Builds the rule for one box. A null next or previous leaves that move unset, but skip
        // must be a real control because it is wrapped unchecked. The max values 1, 5, 5 and 4
        // equal the widths that buildStockRequest writes.
        const auto field = [&](forms::TextBox* box, int max, forms::Control* next, forms::Control* previous,
                               forms::Control* skip) {
            Field f;
            f.box = box;
            f.advanceAt = max;
            f.noAdvanceWhenLocked = true;
            if (next)
                f.next = to(next);
            if (previous)
                f.previousOnBackspace = f.previousOnLeft = to(previous);
            f.skipWhenLocked = to(skip);
            return f;
        };

        // No previous is passed here because both backward moves of an M box depend on the row and
        // are set below.
        Field fm = field(m, 1, h1, nullptr, h1);
        if (previousH3) {
            // Backspace always goes back (a locked row's skip brings the focus forward again);
            // Left goes to execute when the row before is locked.
            fm.previousOnBackspace = to(previousH3);
            // The lock is read at the key press, not here, since rows are locked and freed during
            // the life of the screen.
            fm.previousOnLeft = [previousH3, exe]() -> forms::Control* {
                return previousH3->locked() ? static_cast<forms::Control*>(exe) : previousH3;
            };
        } else {
            fm.previousOnBackspace = []() -> forms::Control* { return nullptr; };  // consumed, no move
            fm.previousOnLeft = to(exe);
        }
        navigation_->add(fm);
        navigation_->add(field(h1, 5, h2, m, h2));
        navigation_->add(field(h2, 5, h3, h1, h3));
        // In row 4 nextM is null: a full last box keeps the focus, while a locked one still passes
        // it on to execute. With rows 1 and 2 locked, focus entering txtM(1) runs through eight
        // boxes to txtM(3).
        navigation_->add(field(h3, 4, nextM, h2, nextM ? static_cast<forms::Control*>(nextM) : exe));
        boxes.insert(boxes.end(), {m, h1, h2, h3});
    }
    // The print guard in front of every focus rule.
    for (forms::TextBox* box : boxes) {
        // Taken after all fields are added, and copied by value: the new handler replaces the old
        // one in the box, so calling box->onGotFocus from inside it would recurse without end.
        auto rule = box->onGotFocus;
        box->onGotFocus = [this, rule] {
            if (!printing() && rule)
                rule();
        };
    }
}

stock::StockRowSet FrmGamen5::rows() const
{
    stock::StockRowSet rows;
    // Control arrays count from 1, the row set from 0. Texts are taken untrimmed.
    for (int i = 1; i <= stock::StockRows; ++i)
        rows[i - 1] = {(*txtM)(i).text(), (*txtHinban1)(i).text(), (*txtHinban2)(i).text(),
                       (*txtHinban3)(i).text()};
    return rows;
}

QString FrmGamen5::buildRequest()
{
    return stock::buildStockRequest(rows());
}

void FrmGamen5::focusFirstField()
{
    (*txtM)(1).setFocus();
}

QStringList FrmGamen5::jobNotStartedTexts() const
{
    return {JobNotStartedText};
}

void FrmGamen5::onCancel()
{
    // Afterwards the rows are empty and unlocked, LinkedCount and LinkedPage are 0 and the focus
    // is on txtM(1).
    cancelEntry({}, (*txtM)(1));
}

}  // namespace term::stock
