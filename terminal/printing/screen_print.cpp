#include "printing/screen_print.h"

#include "forms/focus.h"
#include "forms/msgbox.h"
#include "forms/printing.h"
#include "frame/screen_frame.h"
#include "state/terminal_state.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QWidget>

namespace term {

namespace {

constexpr forms::Color Paper = forms::colors::White;
constexpr forms::Color Ink = forms::colors::Black;

// The overlay's design (twips).
constexpr double OverlayWidth = 9660;
constexpr double OverlayHeight = 6915;

bool isMessageLabel(const TerminalScreen& screen, const forms::Control* c)
{
    return c == screen.lblWar() || c == &screen.promptLabel() || c == &screen.lblError2();
}

// Where the focus goes once the print button is back: the execute button on the unshipped
// sales input screen, the first M field on the stock inquiry input screen, nowhere else.
forms::Control* focusAfterPrint(TerminalScreen& screen)
{
    switch (screen.id()) {
    case ScreenId::Gamen1: return screen.button(Role::Execute);
    case ScreenId::Gamen5: return screen.control(QStringLiteral("txtM"), 1);
    default: return nullptr;
    }
}

// Brings the screen back from the print: its colours, the overlay gone, the screen active with
// its focused control getting the focus back, the print button shown. Runs once, also when the
// print leaves by an exception.
class Restore {
public:
    Restore(TerminalScreen& screen, forms::CommandButton& print, PrintOverlay* overlay)
        : screen_(&screen), print_(&print), overlay_(overlay)
    {
    }
    ~Restore()
    {
        try {
            run();
        } catch (...) {
            // Nothing may leave a destructor; the colours and the button are set first.
        }
    }
    void run()
    {
        if (done_) return;
        done_ = true;
        if (screen_) setScreenColours(*screen_);
        if (overlay_) overlay_->unload();
        if (!screen_) return;
        screen_->activateWindow();
        forms::FocusTracker& tracker = forms::FocusTracker::instance();
        if (forms::Control* c = tracker.current(); c && &c->form() == screen_.data())
            tracker.rerunGotFocus();
        if (screen_ && print_) print_->setVisible(true);
    }

private:
    QPointer<TerminalScreen> screen_;
    forms::CommandButton* print_;
    QPointer<PrintOverlay> overlay_;
    bool done_ = false;
};

// The caret and the selection of the focused text box are no part of the paper (the caret's
// blinking would make two prints of the same screen differ, a selection would come out in the
// display's highlight colour): while the form is printed the caret is not drawn and selected
// text looks like the rest. The box's Locked property is the program's and is left as it is.
class FocusMarksHidden {
public:
    explicit FocusMarksHidden(TerminalScreen& screen)
    {
        forms::Control* c = forms::FocusTracker::instance().current();
        if (!c || &c->form() != &screen || c->kind() != forms::Kind::TextBox) return;
        edit_ = qobject_cast<QLineEdit*>(c->widget());
        if (!edit_) return;
        palette_ = edit_->palette();
        QPalette plain = palette_;
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            plain.setColor(group, QPalette::Highlight, palette_.color(group, QPalette::Base));
            plain.setColor(group, QPalette::HighlightedText, palette_.color(group, QPalette::Text));
        }
        edit_->setPalette(plain);
        wasReadOnly_ = edit_->isReadOnly();
        if (!wasReadOnly_) edit_->setReadOnly(true);
    }
    ~FocusMarksHidden()
    {
        if (!edit_) return;
        if (!wasReadOnly_) edit_->setReadOnly(false);
        edit_->setPalette(palette_);
    }
    FocusMarksHidden(const FocusMarksHidden&) = delete;
    FocusMarksHidden& operator=(const FocusMarksHidden&) = delete;

private:
    QPointer<QLineEdit> edit_;
    QPalette palette_;
    bool wasReadOnly_ = true;
};

}  // namespace

PrintOverlay::PrintOverlay() : Form(QStringLiteral("Form1"), OverlayWidth, OverlayHeight)
{
    setBorderStyle(0);
    setControlBox(false);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    setShowWithoutActivating(true);
    setBackColor(forms::colors::Black);
    setWindowState(forms::WindowState::Maximized);

    label1_ = &addLabel(QStringLiteral("Label1"), 720, 3720, 8292, 492);
    label1_->setCaption(PrintingCaption);
    label1_->setAlignment(forms::align::Center);
    label1_->setForeColor(forms::colors::White);
    label1_->setBackColor(forms::colors::Black);
    label1_->setFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    label1_->setFontSize(18);
    label1_->setFontBold(true);

    onLoad = [this] {
        terminal().ScaleEnabled = 1;
        FitFormToScreen(*this, 2);
    };
}

void setPaperColours(TerminalScreen& screen)
{
    screen.setBackColor(Paper);
    for (forms::Control* c : screen.controls()) {
        switch (c->kind()) {
        case forms::Kind::Label:
        case forms::Kind::TextBox:
            c->setBackColor(Paper);
            c->setForeColor(Ink);
            break;
        case forms::Kind::Line: static_cast<forms::Line*>(c)->setBorderColor(Ink); break;
        default: break;
        }
    }
}

void setScreenColours(TerminalScreen& screen)
{
    screen.setBackColor(look::Background);
    for (forms::Control* c : screen.controls()) {
        switch (c->kind()) {
        case forms::Kind::Label:
            c->setBackColor(look::Background);
            c->setForeColor(c == &screen.titleLabel() ? look::Title
                            : isMessageLabel(screen, c) ? look::Message
                                                        : look::Text);
            break;
        case forms::Kind::TextBox:
            c->setBackColor(look::Background);
            c->setForeColor(look::Text);
            break;
        case forms::Kind::Line: static_cast<forms::Line*>(c)->setBorderColor(look::Ruling); break;
        default: break;
        }
    }
}

QString printFailureText(const QString& reason)
{
    QString text = QStringLiteral("印刷できませんでした。");
    if (!reason.isEmpty()) text += QStringLiteral("\n") + reason;
    return text;
}

bool printScreen(TerminalScreen& screen)
{
    forms::CommandButton* print = screen.button(Role::Print);
    if (!print) return false;
    QPointer<TerminalScreen> self(&screen);

    // The overlay first, then the print button goes: from here on a print is under way.
    auto* overlay = new PrintOverlay;
    QString failure;
    bool printed = false;
    {
        Restore restore(screen, *print, overlay);
        overlay->show();
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            overlay->widget()->raise();  // (the offscreen platform has no stacking)
        print->setVisible(false);
        // Let the display draw the overlay before the screen changes colour; no input is taken
        // meanwhile (a queued key must not run in the middle of the print).
        overlay->refresh();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                        QEventLoop::ExcludeSocketNotifiers);
        if (!self) return false;

        setPaperColours(screen);
        try {
            FocusMarksHidden marks(screen);
            forms::printForm(screen);
            printed = true;
        } catch (const forms::PrintError& e) {
            failure = e.text();
        } catch (const std::exception& e) {
            failure = QString::fromLocal8Bit(e.what());
        }
        restore.run();
    }
    if (!self) return printed;

    if (forms::Control* target = focusAfterPrint(screen); target && target->canTakeFocus())
        target->setFocus();
    if (!printed) forms::msgBox(printFailureText(failure), forms::mb::SystemModal + forms::mb::Exclamation);
    return printed;
}

}  // namespace term
