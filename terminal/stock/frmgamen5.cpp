#include "frmgamen5.h"

#include "estimate/inquiry_frame.h"
#include "linkedparts.h"
#include "terminalstate.h"

namespace term {

namespace {

const QString Prompt = QStringLiteral("入力後、「１０：実行」を選択してください");
const QString JobNotStarted = QStringLiteral("指定のジョブが起動されていません");

constexpr double BoxHeight = 255;
constexpr double RowTop = 2280;
constexpr double RowStep = 480;
const char16_t* const RowNumbers[4] = {u"１", u"２", u"３", u"４"};

}  // namespace

FrmGamen5::FrmGamen5() : InputScreen(designOf(ScreenId::Gamen5))
{
    placeTopBand(*this, {120, 3600, 2040, 3480, 5640, 6840, 7440, 8520, 6840, 120, 9495});
    promptLabel().setCaption(Prompt);
    buildDesign();
    buildChain();
    onActivate = [this] { (*txtM)(1).setFocus(); };
}

FrmGamen5::~FrmGamen5() = default;

void FrmGamen5::buildDesign()
{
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
    for (int i = 1; i <= stock::StockRows; ++i) {
        const double top = RowTop + RowStep * (i - 1);
        forms::Label& no = lblNo.add(i, 2760, top, 255, BoxHeight);
        styleLabel(no);
        no.setCaption(QString::fromUtf16(RowNumbers[i - 1]));
        no.setAlignment(forms::align::Center);
        const auto box = [&](forms::ControlArray<forms::TextBox>* array, double left, double width, int max) {
            forms::TextBox& t = array->add(i, left, top, width, BoxHeight);
            styleBox(t);
            t.setMaxLength(max);
            return &t;
        };
        const auto separator = [&](int index, double left) {
            forms::Label& d = dash.add(index, left, top, 135, BoxHeight);
            styleLabel(d);
            d.setCaption(QStringLiteral("-"));
        };
        box(txtM, 3300, 135, 1)->setAlignment(forms::align::Center);
        box(txtHinban1, 3720, 615, 5);
        separator(i, 4440);
        box(txtHinban2, 4680, 615, 5);
        separator(i + 4, 5400);
        box(txtHinban3, 5640, 495, 4);
    }
}

bool FrmGamen5::printing() const
{
    forms::CommandButton* print = button(Role::Print);
    return terminal().PrintFlag == QStringLiteral("1") && print && !print->visible();
}

void FrmGamen5::buildChain()
{
    termkeys::ScreenActions actions;
    actions.print = button(Role::Print);
    actions.menu = button(Role::Menu);
    actions.cancel = button(Role::Cancel);
    actions.execute = button(Role::Execute);
    actions.functionKey = [this](int keyCode) { dispatchFunctionKey(keyCode); };
    actions.warning = lblWar();
    navigation_ = std::make_unique<termkeys::Navigation>(actions);

    using termkeys::Field;
    using Target = termkeys::Target;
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

        Field fm = field(m, 1, h1, nullptr, h1);
        if (previousH3) {
            // Backspace always goes back (a locked row's skip brings the focus forward again);
            // Left goes to execute when the row before is locked.
            fm.previousOnBackspace = to(previousH3);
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
        navigation_->add(field(h3, 4, nextM, h2, nextM ? static_cast<forms::Control*>(nextM) : exe));
        boxes.insert(boxes.end(), {m, h1, h2, h3});
    }
    // The print guard in front of every focus rule.
    for (forms::TextBox* box : boxes) {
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
    for (int i = 1; i <= stock::StockRows; ++i)
        rows[i - 1] = {(*txtM)(i).text(), (*txtHinban1)(i).text(), (*txtHinban2)(i).text(),
                       (*txtHinban3)(i).text()};
    return rows;
}

void FrmGamen5::lockRow(int row)
{
    for (auto* array : {txtM, txtHinban1, txtHinban2, txtHinban3})
        (*array)(row).setLocked(true);
}

void FrmGamen5::setRowTexts(int row, const QString& m, const QString& hinban1, const QString& hinban2,
                            const QString& hinban3, const QString&)
{
    (*txtM)(row).setText(m);
    (*txtHinban1)(row).setText(hinban1);
    (*txtHinban2)(row).setText(hinban2);
    (*txtHinban3)(row).setText(hinban3);
}

PageRows::RowTexts FrmGamen5::rowTexts(int row) const
{
    return {(*txtM)(row).text(), (*txtHinban1)(row).text(), (*txtHinban2)(row).text(),
            (*txtHinban3)(row).text(), QStringLiteral("1")};
}

QString FrmGamen5::buildRequest()
{
    return stock::buildStockRequest(rows());
}

void FrmGamen5::accepted()
{
    storeLinkedPage(*this);
    changeTo(ScreenId::Gamen6);
}

void FrmGamen5::focusFirstField()
{
    (*txtM)(1).setFocus();
}

QStringList FrmGamen5::jobNotStartedTexts() const
{
    return {JobNotStarted};
}

void FrmGamen5::onCancel()
{
    promptLabel().setCaption(Prompt);
    lblError2().setVisible(false);
    TerminalState& s = terminal();
    s.LinkedPage = 0;
    s.LinkedCount = 0;
    for (int i = 1; i <= stock::StockRows; ++i) {
        for (auto* array : {txtHinban1, txtHinban2, txtHinban3, txtM}) {
            (*array)(i).setText(QString());
            (*array)(i).setLocked(false);
        }
    }
    (*txtM)(1).setFocus();
}

}  // namespace term
