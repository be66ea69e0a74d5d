/*
 * Builds the frame that the six screens share, scales it to the display, turns function keys into
 * actions and replaces one screen by the next. A screen is constructed from its ScreenDesign in
 * design units; its load then scales it, fills the date and time and finally calls loadFields.
 * Keys and mouse clicks meet in click(), which guards the button and runs the handler for its
 * role. Handlers leave through changeTo, which opens the new screen with the factory, so
 * setScreenFactory must have been called before. What passes between screens lies in terminal():
 * input screens take linked rows from it while loading, and confirmation screens set or clear it
 * before they switch.
 */
#include "frame/screen_frame.h"

#include "host/logon.h"

#include "forms/msgbox.h"
#include "forms/screen.h"
#include "forms/services.h"
#include "win/win.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <utility>

namespace term {

namespace {

// A QPointer turns null by itself when its screen is deleted, so currentScreen() gives no dangling
// pointer.
QPointer<TerminalScreen> current;
ScreenFactory factory;
PrintHook printHook;

const QString MenuCaption = QStringLiteral("３：業務メニュー");
const QString PrintCaption = QStringLiteral("２：印刷");

// A design states just the left edge of a button; top, width and height come from the look and are
// the same for each.
ButtonDesign b(Role role, const char* name, const QString& caption, double left)
{
    return {role, QString::fromLatin1(name), caption, left};
}

// These two answer whether a button swallows a key after it has been dispatched.
bool consumeAll(const QString&) { return true; }
bool consumeNone(const QString&) { return false; }

}  // namespace

// The initialisers are positional, so their order must match ScreenDesign. The last character of
// the form name must be the screen's number: the constructor makes the id from it, "frmGAMEN4"
// giving 4. Control names differ in spelling between the screens and are used as they stand.
ScreenDesign designOf(ScreenId id)
{
    ScreenDesign d;
    const QString next = QStringLiteral("６：      次画面");
    const QString sales = QStringLiteral("８：      未出荷     売上");
    const QString estimate = QStringLiteral("９：      見積り     照会");
    const QString stock = QStringLiteral("10：    在庫照会");
    const QString execute = QStringLiteral("10：       実行");
    switch (id) {
    case ScreenId::Gamen1:
        d = {QStringLiteral("frmGAMEN1"), QStringLiteral("未出荷売上(通常）－入力画面－"), QStringLiteral("lblJobname"),
             QStringLiteral("JOB= A01"), QStringLiteral("lblTitol"), QStringLiteral("未出荷売上（通常）"), 9660, 6915,
             true, QStringLiteral("lblError"), {}, {}};
        d.buttons = {b(Role::Print, "cmd2print", PrintCaption, 600), b(Role::Menu, "cmd3menu", MenuCaption, 1500),
                     b(Role::Cancel, "cmd9gamencan", QStringLiteral("９：     画面取消"), 6780),
                     b(Role::Execute, "cmd10exe", execute, 7680)};
        // Here the execute button alone lets a key pass on after dispatch; the other three swallow
        // it.
        d.buttonConsumesKeys = [](const QString& name) { return name != QStringLiteral("cmd10exe"); };
        break;
    case ScreenId::Gamen2:
        d = {QStringLiteral("frmGAMEN2"), QStringLiteral("未出荷売上(通常）－確認画面－"), QStringLiteral("lblJob"),
             QStringLiteral("JOB=A01"), QStringLiteral("lblTaitol"), QStringLiteral("未出荷売上（通常）"), 9600, 6915,
             false, QStringLiteral("lblMsg"), {}, {}};
        d.buttons = {b(Role::Print, "cmd2print", PrintCaption, 600), b(Role::Menu, "cmd3menu", MenuCaption, 1500),
                     b(Role::Next, "cmd6Next", next, 3960), b(Role::Sales, "cmd8misyuka", sales, 5820),
                     b(Role::Estimate, "cmd9mitumori", estimate, 6720), b(Role::Stock, "cmd10zaiko", stock, 7620)};
        d.buttonConsumesKeys = consumeAll;
        break;
    case ScreenId::Gamen3:
        d = {QStringLiteral("frmGAMEN3"), QStringLiteral("見積り照会－入力画面－"), QStringLiteral("lblJobname"),
             QStringLiteral("JOB= C40"), QStringLiteral("lblTitol"), QStringLiteral("見積り照会"), 9660, 6915, true,
             QStringLiteral("lblError"), {}, {}};
        d.buttons = {b(Role::Print, "cmd2print", PrintCaption, 600), b(Role::Menu, "cmd3menu", MenuCaption, 1500),
                     b(Role::Cancel, "cmd9gamencan", QStringLiteral("９：   画面取消"), 6720),
                     b(Role::Execute, "cmd10exe", execute, 7620)};
        d.buttonConsumesKeys = consumeNone;
        break;
    case ScreenId::Gamen4:
        d = {QStringLiteral("frmGAMEN4"), QStringLiteral("見積り照会－確認画面－"), QStringLiteral("lblJob"),
             QStringLiteral("JOB=C40"), QStringLiteral("lblTaitol"), QStringLiteral("見積り照会"), 9600, 6915, false,
             QStringLiteral("lblMsg"), {}, {}};
        // The stock caption is written out because it has three blanks after the colon where the
        // shared text has four.
        d.buttons = {b(Role::Print, "cmd2print", PrintCaption, 600), b(Role::Menu, "cmd3menu", MenuCaption, 1500),
                     b(Role::Next, "cmd6Next", next, 3960), b(Role::Sales, "cmd8misyuka", sales, 5820),
                     b(Role::Estimate, "cmd9mitumori", estimate, 6720),
                     b(Role::Stock, "cmd10zaiko", QStringLiteral("10：   在庫照会"), 7620)};
        d.buttonConsumesKeys = consumeAll;
        break;
    case ScreenId::Gamen5:
        d = {QStringLiteral("frmGAMEN5"), QStringLiteral("簡易全社在庫照会－入力画面－"), QStringLiteral("lblJobname"),
             QStringLiteral("JOB= I78"), QStringLiteral("lblTitle"), QStringLiteral("簡易全社在庫照会"), 9660, 6915,
             true, QStringLiteral("lblError"), {}, {}};
        d.buttons = {b(Role::Print, "cmd2print", PrintCaption, 600), b(Role::Menu, "cmd3menu", MenuCaption, 1500),
                     b(Role::Cancel, "cmd9gamencan", QStringLiteral("９：     画面取消"), 6780),
                     b(Role::Execute, "cmd10exe", execute, 7680)};
        d.buttonConsumesKeys = consumeNone;
        break;
    case ScreenId::Gamen6:
        d = {QStringLiteral("frmGAMEN6"), QStringLiteral("簡易全社在庫照会 －確認画面－"), QStringLiteral("lblJobname"),
             QStringLiteral("JOB= I78"), QStringLiteral("lblTitol"), QStringLiteral("簡易全社在庫照会"), 9660, 6915,
             false, QStringLiteral("lblError"), {}, {}};
        d.buttons = {b(Role::Print, "cmd2print", PrintCaption, 600), b(Role::Menu, "cmd3menu", MenuCaption, 1500),
                     b(Role::Next, "cmd6Next", next, 3960), b(Role::Sales, "cmd8Misyukka", sales, 5880),
                     b(Role::Estimate, "cmd9Mitumori", estimate, 6780), b(Role::Stock, "cmd10Zaiko", stock, 7680)};
        d.buttonConsumesKeys = consumeAll;
        break;
    }
    return d;
}

// ---------------------------------------------------------------------------------------------
void FitFormToScreen(forms::Form& form, int mode)
{
    // Uses the display's own size; the overload with four parameters fits to a size that the
    // caller names.
    FitFormToScreen(form, mode, forms::Screen::width(), forms::Screen::height());
}

namespace {

// The ratios of a form's scaling to a display of this size (twips).
struct FitRatios {
    float rx, ry;  // geometry
    float rf;      // fonts
    int stretch;   // the glyphs' stretch in percent, 0 for none
};

// For a form of 9600 x 6915 on a display of 28800 x 13830, rx is 3 and ry is 2. Fonts then grow by
// 2 and glyphs are stretched to 150 percent, so that text widens by 3 like its control. The form's
// width and height must not be zero.
FitRatios fitRatios(const forms::Form& form, double screenWidth, double screenHeight)
{
    FitRatios r;
    r.rx = float(screenWidth) / float(form.width());
    r.ry = float(screenHeight) / float(form.height());
    // Fonts follow the smaller ratio, so that text grows no taller than its control: on a
    // display wider than 4:3 the horizontal ratio would cut the second line of the button
    // captions and the lower part of every line. On 4:3 and narrower this is rx. On a wider
    // display the glyphs are stretched by rx / ry, so that a text takes the share of its
    // control's width that it takes in the design, and captions break where they do there.
    r.rf = std::min(r.rx, r.ry);
    // The stretch is kept within 100 to 400 percent, so a ratio of 5 gives 400. When rx does not
    // exceed ry the result is 0, and the glyphs keep their shape.
    r.stretch = r.rx > r.ry ? std::clamp(int(std::lround(100.0 * r.rx / r.ry)), 100, 400) : 0;
    return r;
}

}  // namespace

// Does nothing unless mode is 2. The form itself is then made as large as the display, and its
// controls follow only while ScaleEnabled is 1. Scaling multiplies the present geometry; a second
// call for the same size finds the form already that large, gets ratios of 1 and changes nothing.
void FitFormToScreen(forms::Form& form, int mode, double screenWidth, double screenHeight)
{
    const bool controlsToo = terminal().ScaleEnabled == 1;
    if (mode != 2) return;
    try {
        // The ratios must be taken before the form is moved, since they compare the display with
        // the form's size up to now. After the move both would be 1 and the controls would stay
        // small.
        const auto [rx, ry, rf, stretch] = fitRatios(form, screenWidth, screenHeight);
        form.move(0, 0, screenWidth, screenHeight);
        if (!controlsToo) return;
        for (forms::Control* c : form.controls()) {
            // The inner try stands around one control, so one that throws does not keep the rest
            // from being scaled.
            try {
                // A line is given by two end points instead of a rectangle and has no font, so it
                // is scaled apart from the others.
                if (c->kind() == forms::Kind::Line) {
                    auto* line = static_cast<forms::Line*>(c);
                    line->setPoints(line->x1() * rx, line->y1() * ry, line->x2() * rx, line->y2() * ry);
                    continue;
                }
                // One geometry and one font change for each control.
                c->move(c->left() * rx, c->top() * ry, c->width() * rx, c->height() * ry);
                c->setFont(c->fontName(), c->fontSize() * rf, stretch);
            } catch (const std::exception&) {
                // A control that lacks a property keeps it.
            }
        }
    } catch (const std::exception&) {
    }
}

// Rows 1 to 9 get a full-width digit: row 3 gives U+FF13. Any other number is written in ordinary
// digits.
QString rowNumberText(int row)
{
    return row >= 1 && row <= 9 ? QString(QChar(char16_t(0xFF10 + row))) : QString::number(row);
}

void StampDateTime()
{
    auto& st = terminal();
    // The clock is read once, so date and time belong to the same moment even around midnight.
    const QDateTime now = forms::now();
    st.ScreenDate = now.date().toString(QStringLiteral("yy.MM.dd"));
    st.ScreenTime = now.time().toString(QStringLiteral("HH:mm"));
}

// ---------------------------------------------------------------------------------------------
TerminalScreen::TerminalScreen(const ScreenDesign& design)
    : Form(design.name, design.width, design.height), design_(design), id_(ScreenId(design.name.right(1).toInt()))
{
    // Every field is in the look's font: each is laid out from the start in the size that the
    // load's scaling to the display will give it.
    const FitRatios fit = fitRatios(*this, forms::Screen::width(), forms::Screen::height());
    // This comes before buildFrame, which creates the first controls.
    setControlFont(look::Font, look::FontSize, fit.rf, fit.stretch);
    buildFrame();
    // The work waits for the load because by then the derived class is fully constructed and its
    // own frameLoad and loadFields can run. Fields are filled after the frame has been scaled.
    onLoad = [this] {
        frameLoad();
        loadFields();
    };
}

// The comparison matters when screens change: by the time the old screen is destroyed, current
// already points to the new one and must keep doing so.
TerminalScreen::~TerminalScreen()
{
    if (current == this) current = nullptr;
}

void TerminalScreen::styleLabel(forms::Label& label, forms::Color color)
{
    label.setColors(color, look::Background);
    label.setFont(look::Font, look::FontSize);
}

void TerminalScreen::styleBox(forms::TextBox& box)
{
    box.setColors(look::Text, look::Background);
    box.setFont(look::Font, look::FontSize);
    box.setBorderStyle(0);
}

forms::Label& TerminalScreen::addFieldLabel(const QString& name, double left, double top, double width,
                                            double height, const QString& caption)
{
    forms::Label& label = addLabel(name, left, top, width, height);
    styleLabel(label);
    label.setCaption(caption);
    return label;
}

// A maxLength of 0 or less leaves the box's own limit untouched.
forms::TextBox& TerminalScreen::addFieldBox(const QString& name, double left, double top, double width,
                                            double height, int maxLength)
{
    forms::TextBox& box = addTextBox(name, left, top, width, height);
    styleBox(box);
    if (maxLength > 0) box.setMaxLength(maxLength);
    return box;
}

// Positions here are in design units; the load scales them later. The label pointers set here are
// used by placeTopBand and stamp, so the frame has to be built before either is called.
void TerminalScreen::buildFrame()
{
    setCaption(design_.caption);
    setBorderStyle(0);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setWindowState(forms::WindowState::Maximized);
    setBackColor(look::Background);

    const double w = design_.width;
    // Header: job, title framed by white lines, date and time.
    jobLabel_ = &addFieldLabel(design_.jobLabelName, 240, look::HeaderTop, 1200, 300, design_.jobText);
    titleLabel_ = &addFieldLabel(design_.titleLabelName, 3000, look::HeaderTop, 3600, 300, design_.titleText);
    // addFieldLabel has already given the label the default colour; styling it again replaces that
    // with the title's.
    styleLabel(*titleLabel_, look::Title);
    titleLabel_->setAlignment(forms::align::Center);
    const double tl = 2900, tr = 6700, tt = 60, tb = 480;
    // placeTopBand finds these four lines by name, so a name changed here must be changed there as
    // well.
    for (auto [n, x1, y1, x2, y2] : {std::tuple{"linTitleTop", tl, tt, tr, tt}, std::tuple{"linTitleBottom", tl, tb, tr, tb},
                                     std::tuple{"linTitleLeft", tl, tt, tl, tb}, std::tuple{"linTitleRight", tr, tt, tr, tb}}) {
        forms::Line& line = addLine(QString::fromLatin1(n), x1, y1, x2, y2);
        line.setBorderColor(look::Ruling);
    }
    dateCaption_ = &addFieldLabel(QStringLiteral("lblHiduke"), 7000, look::HeaderTop, 500, 300, QStringLiteral("日付"));
    lblDate_ = &addFieldLabel(QStringLiteral("lblDate"), 7500, look::HeaderTop, 1000, 300);
    lblTime_ = &addFieldLabel(QStringLiteral("lblTime"), 8550, look::HeaderTop, 700, 300);
    // Confirmation screens get no warning label, so code that uses it tests the pointer first.
    if (design_.input) {
        lblWar_ = &addFieldLabel(QStringLiteral("lblWar"), 7500, 480, 1750, 300);
        styleLabel(*lblWar_, look::Message);
    }

    // Message lines.
    prompt_ = &addFieldLabel(design_.promptLabelName, 240, look::PromptTop, w - 480, 300);
    styleLabel(*prompt_, look::Message);
    lblError2_ = &addFieldLabel(QStringLiteral("lblError2"), 240, look::HintTop, w - 480, 300, MenuHint);
    styleLabel(*lblError2_, look::Message);
    lblError2_->setVisible(false);

    // Function-key buttons.
    for (const ButtonDesign& bd : design_.buttons) {
        forms::CommandButton& button =
            addButton(bd.name, bd.left, look::ButtonTop, look::ButtonWidth, look::ButtonHeight);
        button.setCaption(bd.caption);
        button.setFont(look::Font, look::ButtonFontSize);
        // The role is copied so that the click handler holds a value and no reference to the
        // loop's element.
        const Role role = bd.role;
        button.onClick = [this, role] { click(role); };
        // A design may leave the function empty. Calling it then would throw, so an empty one
        // counts as not consuming.
        const bool consumes = design_.buttonConsumesKeys ? design_.buttonConsumesKeys(bd.name) : false;
        // The key is dispatched first and cleared afterwards. A consuming button clears whatever
        // key it gets, also one that dispatchFunctionKey does not know.
        button.onKeyDown = [this, consumes](int& keyCode, int) {
            dispatchFunctionKey(keyCode);
            if (consumes) keyCode = 0;
        };
        // The next button starts hidden; a screen that has somewhere to go on to must show it
        // itself.
        if (role == Role::Next) button.setVisible(false);
        buttons_.emplace_back(role, &button);
    }
}

// Moves the header and message lines to a screen's own places. These are design units, so the call
// belongs before the load; afterwards the controls would sit unscaled among scaled ones.
void TerminalScreen::placeTopBand(const TopBand& band)
{
    constexpr double Top = 120;
    const double height = band.labelHeight;
    jobLabel().move(band.job, Top, 1095, height);
    // A titleHeight of 0 or less means that the title is as high as the other labels.
    titleLabel().move(band.title, Top, band.titleWidth, band.titleHeight > 0 ? band.titleHeight : height);
    const struct { const char* name; double x1, y1, x2, y2; } box[] = {
        {"linTitleTop", band.boxLeft, 60, band.boxRight, 60},
        {"linTitleBottom", band.boxLeft, 420, band.boxRight, 420},
        {"linTitleLeft", band.boxLeft, 60, band.boxLeft, 420},
        {"linTitleRight", band.boxRight, 60, band.boxRight, 420}};
    // A name that is not found, or is not a line, gives a null pointer and is passed over.
    for (const auto& l : box)
        if (auto* line = dynamic_cast<forms::Line*>(control(QString::fromLatin1(l.name))))
            line->setPoints(l.x1, l.y1, l.x2, l.y2);
    dateCaption_->move(band.hiduke, Top, 495, height);
    lblDate().move(band.date, Top, 975, height);
    lblDate().setAlignment(forms::align::Center);
    lblTime().move(band.time, Top, 735, height);
    lblTime().setAlignment(forms::align::Center);
    if (lblWar_) {
        lblWar_->move(band.war, 480, 2415, height);
        lblWar_->setAlignment(forms::align::Center);
    }
    promptLabel().move(band.promptLeft, 5580, band.promptWidth, height);
    promptLabel().setAlignment(forms::align::Center);
    lblError2().move(0, 5880, 9615, height);
    lblError2().setAlignment(forms::align::Center);
}

// Gives null when the design has no button for the role, as for Next on an input screen. Callers
// that use the result directly rely on their kind of screen having that button.
forms::CommandButton* TerminalScreen::button(Role role) const
{
    for (const auto& [r, button] : buttons_)
        if (r == role) return button;
    return nullptr;
}

// The one way into a handler, for mouse and keys alike. A guarded button is hidden while its
// handler runs, so pressing it again meanwhile ends at the visibility check. Afterwards it is
// shown again, unless the screen was replaced or the handler asked to keep it hidden.
void TerminalScreen::click(Role role)
{
    forms::CommandButton* b = button(role);
    if (!b) return;
    // The menu button has no guard; the execute button's guard is the transaction's own.
    const bool guarded = role != Role::Menu && role != Role::Execute;
    // This check is what switches a function key off: hiding its button is enough. The menu button
    // is exempt.
    if (role != Role::Menu && !b->visible()) return;
    // A handler can unload this screen. The QPointer then turns null, and the test after the
    // handler keeps the rest from touching a deleted object.
    QPointer<TerminalScreen> self(this);
    if (guarded) b->setVisible(false);
    // Clicks can nest when a handler lets events through. The outer click's flag is put aside here
    // and put back after the handler, so an inner click neither sees nor loses it: an outer true
    // is true again afterwards.
    const bool outerKeep = std::exchange(keepHidden_, false);
    try {
        runHandler(role);
    } catch (const ProgramEnded&) {
        return;  // the program has ended; nothing of this screen runs any more
    } catch (const win::RuntimeError& e) {
        forms::msgBox(e.text(), 4112, QStringLiteral("ファイルエラー"));
    } catch (const std::exception& e) {
        forms::msgBox(QString::fromLocal8Bit(e.what()), 4112, QString());
    }
    if (!self) return;
    const bool keep = std::exchange(keepHidden_, outerKeep);
    // replaced_ is set by changeTo; a screen on its way out must not have its button shown again.
    if (guarded && !replaced_ && !keep) b->setVisible(true);
}

void TerminalScreen::runHandler(Role role)
{
    switch (role) {
    case Role::Print: onPrint(); break;
    case Role::Menu: onMenu(); break;
    case Role::Next: onNext(); break;
    case Role::Sales: onSales(); break;
    case Role::Estimate: onEstimate(); break;
    case Role::Stock: onStock(); break;
    case Role::Cancel: onCancel(); break;
    case Role::Execute: onExecute(); break;
    }
}

// F9 and F10 depend on the kind of screen: F10 executes on an input screen and opens the stock
// screen on a confirmation screen. The result is true as soon as the screen has the button, even
// if click ignored the key because the button is hidden.
bool TerminalScreen::dispatchFunctionKey(int keyCode)
{
    Role role;
    switch (keyCode) {
    case forms::keys::F2: role = Role::Print; break;
    case forms::keys::F3: role = Role::Menu; break;
    case forms::keys::F6: role = Role::Next; break;
    case forms::keys::F8: role = Role::Sales; break;
    case forms::keys::F9: role = isInput() ? Role::Cancel : Role::Estimate; break;
    case forms::keys::F10: role = isInput() ? Role::Execute : Role::Stock; break;
    default: return false;
    }
    if (!button(role)) return false;
    click(role);
    return true;
}

void TerminalScreen::onPrint()
{
    // Without a hook, printing does nothing.
    if (printHook) printHook(*this);
}

bool TerminalScreen::partsPending() const { return false; }

void TerminalScreen::onMenu()
{
    forms::Label& label = promptLabel();
    // The prompt's caption serves as the memory of the warning. The first press with parts pending
    // shows the text and returns; the second finds it there and goes on to the menu. Setting
    // another prompt in between makes the warning appear again.
    if (partsPending() && label.caption() != PartsPendingText) {
        label.setCaption(PartsPendingText);
        lblError2().setVisible(true);
        return;
    }
    button(Role::Menu)->setVisible(false);
    // The host is brought back to its menu before the program ends, since nothing of the screen
    // runs after that.
    ReturnToHostMenu();
    endProgram();
}

void TerminalScreen::stamp()
{
    StampDateTime();
    lblDate().setCaption(terminal().ScreenDate);
    lblTime().setCaption(terminal().ScreenTime);
}

void TerminalScreen::frameLoad()
{
    stamp();
    // FitFormToScreen reads this flag; without it only the form would grow and the controls would
    // keep their design size.
    terminal().ScaleEnabled = 1;
    FitFormToScreen(*this, 2);
    // Just the value "0" hides the print button; any other, an empty one included, leaves it
    // visible.
    button(Role::Print)->setVisible(terminal().PrintFlag.str() != QStringLiteral("0"));
}

TerminalScreen* TerminalScreen::changeTo(ScreenId target)
{
    // Set before anything else, so that the click that led here leaves its button alone.
    replaced_ = true;
    // The new screen is opened before the old one unloads, so current moves straight from one to
    // the other. After unload this object may be gone, and callers should not use its members any
    // more.
    TerminalScreen* next = openScreen(target);
    unload();
    return next;
}

TerminalScreen* currentScreen() { return current; }

void setScreenFactory(ScreenFactory make) { factory = std::move(make); }

void setPrintHook(PrintHook print) { printHook = std::move(print); }

TerminalScreen* openScreen(ScreenId id)
{
    // Both errors are thrown before current changes. Raised inside a click, they end in its
    // message box.
    if (!factory) throw std::logic_error("openScreen: no screen factory is set (setScreenFactory)");
    TerminalScreen* screen = factory(id);
    if (!screen) throw std::logic_error("openScreen: the screen factory made no screen");
    // Set before show, so that code run while the screen loads already gets it from
    // currentScreen().
    current = screen;
    screen->show();
    return screen;
}

// ---------------------------------------------------------------------------------------------
InputScreen::InputScreen(const ScreenDesign& design) : TerminalScreen(design) {}

void InputScreen::frameLoad()
{
    auto& st = terminal();
    st.ScaleEnabled = 1;
    FitFormToScreen(*this, 2);
    // The order decides which time is shown: the sales entry is stamped after the logon, the other
    // input screens before it.
    if (id() == ScreenId::Gamen1) {
        LogonToHost();
        stamp();
    } else {
        stamp();
        LogonToHost();
    }
    button(Role::Print)->setVisible(st.PrintFlag.str() != QStringLiteral("0"));
    // Linked rows go in once the logon is done and before loadFields, which onLoad calls next.
    fillLinkedPage(*this);
}

void InputScreen::onExecute() { RunTransaction(*this); }

void InputScreen::accepted()
{
    // The page is stored first because changeTo unloads the screen. The confirmation screen's
    // number is one above its input screen's, so 3 leads to 4.
    storeLinkedPage(*this);
    changeTo(ScreenId(int(id()) + 1));
}

void InputScreen::setDupLocked(bool locked)
{
    // Not every input screen need have a DUP field; without one there is nothing to lock.
    if (!rows_.dup)
        return;
    rows_.dup->setLocked(locked);
    rows_.dup->setTabStop(!locked);
}

void InputScreen::lockRow(int row)
{
    // The quantity is left out, so a handed-over row stays open to a change of quantity.
    for (auto* array : {rows_.m, rows_.hinban1, rows_.hinban2, rows_.hinban3})
        (*array)(row).setLocked(true);
}

void InputScreen::setRowTexts(int row, const QString& m, const QString& hinban1, const QString& hinban2,
                              const QString& hinban3, const QString& quantity)
{
    (*rows_.m)(row).setText(m);
    (*rows_.hinban1)(row).setText(hinban1);
    (*rows_.hinban2)(row).setText(hinban2);
    (*rows_.hinban3)(row).setText(hinban3);
    if (rows_.quantity)
        (*rows_.quantity)(row).setText(quantity);
}

PageRows::RowTexts InputScreen::rowTexts(int row) const
{
    // A screen without a quantity column reports "1" for a row, also when the row's part number is
    // blank.
    return {(*rows_.m)(row).text(), (*rows_.hinban1)(row).text(), (*rows_.hinban2)(row).text(),
            (*rows_.hinban3)(row).text(),
            rows_.quantity ? (*rows_.quantity)(row).text() : QStringLiteral("1")};
}

// Adds one row to the control arrays. The two dashes of a row lie in one shared array and
// therefore need indexes of their own, which the caller supplies. With a tab pointer the boxes are
// numbered in the order they are made: starting at 10, a row of six boxes takes 10 to 15 and
// leaves 16 for the next row. A null pointer leaves the tab order alone.
void InputScreen::addPartRow(int row, double top, const PartRowPlaces& at, int dashIndex1, int dashIndex2,
                             double labelHeight, int* tab)
{
    constexpr double BoxHeight = 255;
    forms::Label& number = rows_.numbers->add(row, at.no, top, 255, labelHeight);
    styleLabel(number);
    number.setCaption(rowNumberText(row));
    number.setAlignment(forms::align::Center);

    const auto box = [&](forms::ControlArray<forms::TextBox>* array, double left, double width, int maxLength,
                         bool centred) {
        forms::TextBox& t = array->add(row, left, top, width, BoxHeight);
        styleBox(t);
        t.setMaxLength(maxLength);
        if (centred)
            t.setAlignment(forms::align::Center);
        if (tab)
            t.setTabIndex((*tab)++);
    };
    const auto dash = [&](int index, double left) {
        forms::Label& d = rows_.dashes->add(index, left, top, 135, labelHeight);
        styleLabel(d);
        d.setCaption(QStringLiteral("-"));
        d.setAlignment(forms::align::Center);
    };
    box(rows_.m, at.m, 135, 1, true);
    box(rows_.hinban1, at.hinban1, 615, 5, false);
    dash(dashIndex1, at.dash1);
    box(rows_.hinban2, at.hinban2, 615, 5, false);
    dash(dashIndex2, at.dash2);
    box(rows_.hinban3, at.hinban3, 495, 4, false);
    // Quantity and the last box exist only on screens that registered an array for them.
    if (rows_.quantity)
        box(rows_.quantity, at.quantity, 615, 5, false);
    if (rows_.fc)
        box(rows_.fc, at.fc, 135, 1, true);
}

forms::TextBox& InputScreen::addHeaderColumn(const HeaderColumn& column, double captionTop, double captionHeight,
                                             double fieldTop)
{
    constexpr double BoxHeight = 255;
    // The caption stays 30 clear of both column lines: a column from 1000 to 1600 gets a caption
    // at 1030 that is 540 wide.
    addFieldLabel(QString::fromLatin1(column.captionName), column.columnLeft + 30, captionTop,
                  column.columnRight - column.columnLeft - 60, captionHeight, QString::fromUtf16(column.caption))
        .setAlignment(forms::align::Center);
    forms::TextBox& box = addFieldBox(QString::fromLatin1(column.fieldName), column.fieldLeft, fieldTop,
                                      column.fieldWidth, BoxHeight, column.maxLength);
    if (column.centred)
        box.setAlignment(forms::align::Center);
    return box;
}

// Keeps the rows as typed, without trimming, for a later screen to take up. Rows count from 1, as
// in the control arrays. A column that this screen lacks is not written, so its stored value stays
// from before.
void InputScreen::recordRequestRows() const
{
    TerminalState& s = terminal();
    for (int i = 1; i <= rowsPerPage(); ++i) {
        RequestRow& r = s.LastRequestRows[i];
        r.M = (*rows_.m)(i).text();
        r.Hinban1 = (*rows_.hinban1)(i).text();
        r.Hinban2 = (*rows_.hinban2)(i).text();
        r.Hinban3 = (*rows_.hinban3)(i).text();
        if (rows_.quantity)
            r.Suryo = (*rows_.quantity)(i).text();
        if (rows_.fc)
            r.FC = (*rows_.fc)(i).text();
    }
}

void InputScreen::cancelEntry(std::initializer_list<forms::TextBox*> header, forms::TextBox& first)
{
    promptLabel().setCaption(InputPrompt);
    lblError2().setVisible(false);
    TerminalState& s = terminal();
    // Both are cleared, since their sum decides in partsPending whether F3 warns about parts still
    // waiting.
    s.LinkedPage = 0;
    s.LinkedCount = 0;
    // The frame keeps cmd9gamencan hidden while the screen is emptied. The DUP field keeps its
    // lock and tab stop.
    for (forms::TextBox* box : header)
        box->setText(QString());
    for (int i = 1; i <= rowsPerPage(); ++i) {
        for (auto* array : {rows_.m, rows_.hinban1, rows_.hinban2, rows_.hinban3, rows_.quantity, rows_.fc})
            if (array)
                (*array)(i).setText(QString());
        // These four are the boxes that lockRow locks, so quantity and fc need no unlocking.
        for (auto* array : {rows_.m, rows_.hinban1, rows_.hinban2, rows_.hinban3})
            (*array)(i).setLocked(false);
    }
    // The focus is set last, when the box has been emptied and the rows are open again.
    first.setFocus();
}

term::keys::ScreenActions InputScreen::navigationActions(bool withFilling)
{
    term::keys::ScreenActions actions;
    actions.print = button(Role::Print);
    actions.menu = button(Role::Menu);
    actions.cancel = button(Role::Cancel);
    actions.execute = button(Role::Execute);
    actions.functionKey = [this](int keyCode) { dispatchFunctionKey(keyCode); };
    actions.warning = lblWar();
    // The state is read at each call and not when the actions are built, so a later change to
    // FillingRows takes effect. Without withFilling the function stays unset.
    if (withFilling)
        actions.filling = [] { return terminal().FillingRows == QStringLiteral("1"); };
    return actions;
}

// A linked page on display counts as pending here, even when no further rows wait: page 1 with
// count 0 gives 1. A confirmation screen looks at the count alone.
bool InputScreen::partsPending() const { return terminal().LinkedPage + terminal().LinkedCount > 0; }

bool InputScreen::executeVisible() const { return button(Role::Execute)->visible(); }
void InputScreen::setExecuteVisible(bool visible) { button(Role::Execute)->setVisible(visible); }
void InputScreen::setCancelVisible(bool visible) { button(Role::Cancel)->setVisible(visible); }
void InputScreen::focusMenuButton() { button(Role::Menu)->setFocus(); }
void InputScreen::showWarning(const QString& warning)
{
    if (lblWar()) lblWar()->setCaption(warning);
}
void InputScreen::showJobNotStarted(const QString& message) { promptLabel().setCaption(message); }

ConfirmationScreen::ConfirmationScreen(const ScreenDesign& design) : TerminalScreen(design)
{
    // Runs at each activation, so it follows the next button's visibility at that moment. The
    // buttons exist already, because the base constructor has built the frame.
    onActivate = [this] {
        forms::CommandButton* next = button(Role::Next);
        if (next && next->visible())
            next->setFocus();
        else if (forms::CommandButton* sales = button(Role::Sales))
            sales->setFocus();
    };
}

bool ConfirmationScreen::partsPending() const { return terminal().LinkedCount > 0; }

void ConfirmationScreen::openEmpty(ScreenId target)
{
    // The linked state must be cleared before the switch: the input screen that opens calls
    // fillLinkedPage during its load and would otherwise take the old rows.
    ClearLinkedParts();
    terminal().LinkedCount = 0;
    changeTo(target);
}

void ConfirmationScreen::handOverToSales(int rowsPerPage)
{
    // Here the order matters the other way round: the rows must be in the terminal state before
    // the sales screen opens, because its load picks them up.
    handOverLinkedParts(rowsPerPage);
    changeTo(ScreenId::Gamen1);
}

}  // namespace term
