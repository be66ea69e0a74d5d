// The frame of the six terminal screens: the host's 24 x 80 look (black, green text in
// "ＭＳ 明朝", yellow title, red message lines, white ruling lines), the header with job, title,
// date and time, the message lines, the row of function-key buttons, the scaling to the display,
// the busy guard of the buttons, the function-key dispatch and the business-menu return.
//
// A screen derives from InputScreen or ConfirmationScreen, adds its fields in its constructor
// (after the frame's constructor has added the frame) and overrides the hooks it needs. See
// terminal/README.md.
#pragma once

#include "exchange.h"
#include "forms/form.h"
#include "linkedparts.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

namespace term {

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
};

// An input screen (frmGAMEN1, 3, 5): the load logs on and fills the page of linked rows; F10
// runs the host transaction with the screen's request.
class InputScreen : public TerminalScreen, public TransactionScreen, public PageRows {
public:
    explicit InputScreen(const ScreenDesign& design);

    // TransactionScreen: the execute button's work. A screen overrides buildRequest,
    // recordRequest, accepted and focusFirstField; the rest comes from the design.
    bool executeVisible() const override;
    void setExecuteVisible(bool visible) override;
    void setCancelVisible(bool visible) override;
    void focusMenuButton() override;
    void showWarning(const QString& warning) override;
    void showJobNotStarted(const QString& message) override;

protected:
    void frameLoad() override;
    void onExecute() override;
    bool partsPending() const override;
};

// A confirmation screen (frmGAMEN2, 4, 6).
class ConfirmationScreen : public TerminalScreen {
public:
    explicit ConfirmationScreen(const ScreenDesign& design);

protected:
    bool partsPending() const override;
};

// The one screen of the run (null before the first opens and after the last unloads).
TerminalScreen* currentScreen();
// Opens a screen afresh: creates it, loads and shows it. The opener unloads itself afterwards
// (TerminalScreen::changeTo does both).
TerminalScreen* openScreen(ScreenId id);

}  // namespace term
