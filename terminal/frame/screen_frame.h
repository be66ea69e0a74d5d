// The frame of the six terminal screens: the host's 24 x 80 look (black, green text in
// "ＭＳ 明朝", yellow title, red message lines, white ruling lines), the header with job, title,
// date and time, the message lines, the row of function-key buttons, the scaling to the display,
// the busy guard of the buttons, the function-key dispatch and the business-menu return.
//
// A screen derives from InputScreen or ConfirmationScreen, adds its fields in its constructor
// (after the frame's constructor has added the frame) and overrides the hooks it needs. See
// terminal/README.md.
//
// Layer: frame. Uses state/, keys/, linked/ and host/; never the screens, printing or the
// program. It knows the screens only by their ScreenId: the program sets the factory that makes
// them (setScreenFactory) and the print operation of the print button (setPrintHook).
#pragma once

#include "host/exchange.h"
#include "keys/navigation.h"
#include "linked/linked_parts.h"

#include "forms/form.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

namespace term {

enum class ScreenId { Gamen1 = 1, Gamen2, Gamen3, Gamen4, Gamen5, Gamen6 };

// The roles of the function-key buttons. Input screens have Print, Menu, Cancel and Execute;
// confirmation screens Print, Menu, Next, Sales, Estimate and Stock.
enum class Role { Print, Menu, Next, Sales, Estimate, Stock, Cancel, Execute };

struct ButtonDesign {
    Role role;
    QString name;
    QString caption;
    double left;
};

struct ScreenDesign {
    QString name;            // "frmGAMEN1"
    QString caption;
    QString jobLabelName;    // lblJobname or lblJob
    QString jobText;         // "JOB= A01"
    QString titleLabelName;  // lblTitol, lblTaitol or lblTitle
    QString titleText;
    double width = 9660;
    double height = 6915;
    bool input = true;
    QString promptLabelName;  // lblError or lblMsg
    std::vector<ButtonDesign> buttons;
    // Whether a button consumes every key it gets (Part of the key map; by button name).
    std::function<bool(const QString& buttonName)> buttonConsumesKeys;
};

// Design of the six screens' frames.
ScreenDesign designOf(ScreenId id);

// Colours and font of the look.
namespace look {
constexpr forms::Color Background = forms::colors::Black;
constexpr forms::Color Text = forms::colors::Green;
constexpr forms::Color Title = forms::colors::Yellow;
constexpr forms::Color Message = forms::colors::Red;
constexpr forms::Color Ruling = forms::colors::White;
inline const QString Font = QStringLiteral("ＭＳ 明朝");
constexpr double FontSize = 12;
constexpr double ButtonFontSize = 9;
constexpr double HeaderTop = 120;
constexpr double PromptTop = 5580;
constexpr double HintTop = 5880;
constexpr double ButtonTop = 6240;
constexpr double ButtonWidth = 885;
constexpr double ButtonHeight = 615;
}  // namespace look

// The text of lblError2.
inline const QString MenuHint = QStringLiteral("（よろしければ再度「３：業務メニュー」を選択してください）");
inline const QString PartsPendingText = QStringLiteral("品番が連動されていません");
// The prompt line of the input screens at their design and after a cancel.
inline const QString InputPrompt = QStringLiteral("入力後、「１０：実行」を選択してください");
// The host's job-not-started message as the estimate and stock screens compare it.
inline const QString JobNotStartedText = QStringLiteral("指定のジョブが起動されていません");

// "１" to "９": the numbers of the screens' rows.
QString rowNumberText(int row);

// Where a screen has the frame's header and message lines (design twips): the job label (top
// 120), the title in its white box (60 to 420), "日付", the date and time, lblWar (input screens;
// top 480), the prompt line (top 5580) and lblError2 (0, 5880, 9615 wide).
struct TopBand {
    double job;                          // job label left
    double title, titleWidth;            // title label left and width
    double boxLeft, boxRight;            // white box round the title
    double hiduke, date, time;           // "日付", lblDate, lblTime
    double war;                          // lblWar left (width 2415)
    double promptLeft, promptWidth;      // lblError / lblMsg
    double labelHeight = 255;
    double titleHeight = 0;              // 0: labelHeight
};

// Scales a form to the display: the form becomes the display's size, every control keeps its
// design proportions, and fonts follow the smaller of the horizontal and vertical ratios (the
// horizontal one on a 4:3 display). Mode 2 with ScaleEnabled 1 is the
// only use. The overload with a size takes the display's size in twips.
void FitFormToScreen(forms::Form& form, int mode);
void FitFormToScreen(forms::Form& form, int mode, double screenWidth, double screenHeight);

// ScreenDate "yy.mm.dd" and ScreenTime "hh:mm" of the current time.
void StampDateTime();

class TerminalScreen : public forms::Form {
public:
    explicit TerminalScreen(const ScreenDesign& design);
    ~TerminalScreen() override;

    ScreenId id() const { return id_; }
    const ScreenDesign& design() const { return design_; }
    bool isInput() const { return design_.input; }

    // The frame's controls.
    forms::Label& jobLabel() const { return *jobLabel_; }
    forms::Label& titleLabel() const { return *titleLabel_; }
    forms::Label& lblDate() const { return *lblDate_; }
    forms::Label& lblTime() const { return *lblTime_; }
    forms::Label* lblWar() const { return lblWar_; }       // input screens only
    forms::Label& promptLabel() const { return *prompt_; }  // lblError or lblMsg
    forms::Label& lblError2() const { return *lblError2_; }
    forms::CommandButton* button(Role role) const;          // nullptr when not on this screen

    // Runs the Click of a button as a press of it does: nothing when the button is hidden
    // (except the menu button, which has no guard); the button is hidden while its handler
    // runs and shown again afterwards, unless the screen has been replaced meanwhile.
    void click(Role role);
    // Runs the Click mapped to a function key of this screen (F2, F3, F9, F10 on input
    // screens; F2, F3, F6, F8, F9, F10 on confirmation screens). False when the key is not one.
    bool dispatchFunctionKey(int keyCode);

    // True once this screen has opened another screen or is unloading.
    bool replaced() const { return replaced_; }

    // Shows another screen in place of this one: the target is created afresh (its load runs),
    // then this screen unloads. Returns the new screen.
    TerminalScreen* changeTo(ScreenId target);

    // Places the header and message lines where this screen has them (date, time, lblWar and
    // the lines are centred).
    void placeTopBand(const TopBand& band);

    // The look for fields that screens add.
    forms::Label& addFieldLabel(const QString& name, double left, double top, double width,
                                double height, const QString& caption = {});
    forms::TextBox& addFieldBox(const QString& name, double left, double top, double width,
                                double height, int maxLength = 0);
    void styleLabel(forms::Label& label, forms::Color color = look::Text);
    void styleBox(forms::TextBox& box);

protected:
    // The load of the screen's own fields, after the frame's steps.
    virtual void loadFields() {}
    // Click handlers of the buttons (the frame calls them under the busy guard).
    virtual void onPrint();
    virtual void onMenu();
    virtual void onNext() {}
    virtual void onSales() {}
    virtual void onEstimate() {}
    virtual void onStock() {}
    virtual void onCancel() {}
    virtual void onExecute() {}
    // The business-menu test: true while linked part numbers are pending.
    virtual bool partsPending() const;
    // Called from a Click handler: its button stays hidden when the handler returns.
    void keepButtonHidden() { keepHidden_ = true; }

    // The frame's load (scaling, stamp, print button); input screens add the logon and the page
    // fill. Runs inside Load; loadFields() follows.
    virtual void frameLoad();
    void stamp();

private:
    void runHandler(Role role);
    void buildFrame();

    ScreenDesign design_;
    ScreenId id_;
    forms::Label* jobLabel_ = nullptr;
    forms::Label* titleLabel_ = nullptr;
    forms::Label* dateCaption_ = nullptr;
    forms::Label* lblDate_ = nullptr;
    forms::Label* lblTime_ = nullptr;
    forms::Label* lblWar_ = nullptr;
    forms::Label* prompt_ = nullptr;
    forms::Label* lblError2_ = nullptr;
    std::vector<std::pair<Role, forms::CommandButton*>> buttons_;
    bool replaced_ = false;
    bool keepHidden_ = false;
};

// The part rows of an input screen, arrays indexed 1 to rowsPerPage: the M code, the three
// part-number segments, and the quantity and FC code where the screen has them; the row numbers
// (lblNo) and the dashes between the segments (Label); and the DUP field where there is one.
struct PartRowFields {
    forms::ControlArray<forms::TextBox>* m = nullptr;
    forms::ControlArray<forms::TextBox>* hinban1 = nullptr;
    forms::ControlArray<forms::TextBox>* hinban2 = nullptr;
    forms::ControlArray<forms::TextBox>* hinban3 = nullptr;
    forms::ControlArray<forms::TextBox>* quantity = nullptr;  // none on frmGAMEN5
    forms::ControlArray<forms::TextBox>* fc = nullptr;        // frmGAMEN1 only
    forms::ControlArray<forms::Label>* numbers = nullptr;
    forms::ControlArray<forms::Label>* dashes = nullptr;
    forms::TextBox* dup = nullptr;                             // none on frmGAMEN5
};

// A column of an input screen's header box: its caption label and text, its field, the column's
// dividers, the field's left edge, width and MaxLength, and whether the field is centred.
struct HeaderColumn {
    const char* captionName;
    const char16_t* caption;
    const char* fieldName;
    double columnLeft, columnRight, fieldLeft, fieldWidth;
    int maxLength;
    bool centred;
};

// The left edges of a part row's controls (design twips).
struct PartRowPlaces {
    double no, m, hinban1, dash1, hinban2, dash2, hinban3;
    double quantity = 0, fc = 0;  // where the screen has them
};

// An input screen (frmGAMEN1, 3, 5): the load logs on and fills the page of linked rows; F10
// runs the host transaction with the screen's request.
class InputScreen : public TerminalScreen, public TransactionScreen, public PageRows {
public:
    explicit InputScreen(const ScreenDesign& design);

    // TransactionScreen: the execute button's work. A screen overrides buildRequest,
    // focusFirstField and jobNotStartedTexts; the rest comes from the design. Accepted: the
    // page store, then the confirmation screen (the one after this) in place of this one.
    void accepted() override;
    bool executeVisible() const override;
    void setExecuteVisible(bool visible) override;
    void setCancelVisible(bool visible) override;
    void focusMenuButton() override;
    void showWarning(const QString& warning) override;
    void showJobNotStarted(const QString& message) override;

    // PageRows over the part rows. A screen without a quantity box takes one of each part.
    void setDupLocked(bool locked) override;
    void lockRow(int row) override;
    void setRowTexts(int row, const QString& m, const QString& hinban1, const QString& hinban2,
                     const QString& hinban3, const QString& quantity) override;
    RowTexts rowTexts(int row) const override;

protected:
    void frameLoad() override;
    void onExecute() override;
    bool partsPending() const override;

    // The screen's part rows: the screen makes the arrays, addPartRow their elements.
    PartRowFields& partRows() { return rows_; }
    const PartRowFields& partRows() const { return rows_; }
    // Adds row i at the given top: its number, M box, the segments with a dash between them,
    // the quantity and FC boxes where the screen has them, in that order. The dashes get the
    // indexes given. With tab, each box takes the next tab index from it.
    void addPartRow(int row, double top, const PartRowPlaces& at, int dashIndex1, int dashIndex2,
                    double labelHeight, int* tab = nullptr);
    // A header column: the caption centred between the dividers (30 twips in from each), the
    // field below it. Returns the field.
    forms::TextBox& addHeaderColumn(const HeaderColumn& column, double captionTop, double captionHeight,
                                    double fieldTop);
    // The rows of the request as typed into LastRequestRows (the request record).
    void recordRequestRows() const;
    // Screen cancel: the prompt again, lblError2 hidden, the pending linked part numbers given
    // up, the header fields and every row emptied and the rows unlocked, the focus to first.
    void cancelEntry(std::initializer_list<forms::TextBox*> header, forms::TextBox& first);
    // What the field navigation needs of this screen; withFilling: the quantity waits while
    // the page fill writes the rows.
    term::keys::ScreenActions navigationActions(bool withFilling);

private:
    PartRowFields rows_;
};

// A confirmation screen (frmGAMEN2, 4, 6). It takes the focus on cmd6Next when that is shown,
// otherwise on the button of unshipped sales.
class ConfirmationScreen : public TerminalScreen {
public:
    explicit ConfirmationScreen(const ScreenDesign& design);

protected:
    bool partsPending() const override;
    // An empty input screen in place of this one: the linked part numbers are given up.
    void openEmpty(ScreenId target);
    // Unshipped sales entry with this screen's part numbers, pages of rowsPerPage rows.
    void handOverToSales(int rowsPerPage);
};

// The one screen of the run (null before the first opens and after the last unloads).
TerminalScreen* currentScreen();
// Opens a screen afresh: the factory creates it, then it is loaded and shown. The opener unloads
// itself afterwards (TerminalScreen::changeTo does both). Without a factory: std::logic_error.
TerminalScreen* openScreen(ScreenId id);

// What makes a screen of an id (set once by the program: term::installScreens()).
using ScreenFactory = std::function<TerminalScreen*(ScreenId)>;
void setScreenFactory(ScreenFactory make);
// The print operation of every screen's print button (set by the program; none: printing does
// nothing).
using PrintHook = std::function<void(TerminalScreen&)>;
void setPrintHook(PrintHook print);

}  // namespace term
