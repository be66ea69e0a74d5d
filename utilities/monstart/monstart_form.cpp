/*
 * Builds the window that offers the line monitor's start and acts on its two buttons. The start
 * button hands the command files of both Windows families to the shared launcher, then shows one
 * confirmation and unloads the form. The other button only unloads it, so nothing is started.
 */
#include "monstart_form.h"

#include "forms/msgbox.h"
#include "utilities/launch.h"

namespace monstart {

namespace {
const QString Start95File = QStringLiteral("C:\\VELNOR\\APLI\\MONSTA95.PIF");
const QString StartNtFile = QStringLiteral("C:\\VELNOR\\APLI\\MONSTANT.PIF");
constexpr forms::Color DarkBlue = forms::rgb(0, 0, 128);
}  // namespace

Form1::Form1() : Form(QStringLiteral("Form1"), 5400, 2940) {
    // The exit code is shared by the whole process, so a new form must not inherit a failure from
    // an earlier one.
    utilities::resetExitCode();
    setCaption(QStringLiteral("回線モニタ開始"));
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    Label1 = &addLabel(QStringLiteral("Label1"), 0, 0, 5400, 480);
    Label1->setCaption(QStringLiteral("＜ VELNOR電子カタログシステム ＞"));
    Label1->setAlignment(forms::align::Center);
    Label1->setFont(QStringLiteral("ＭＳ Ｐゴシック"), 14);
    Label1->setFontBold(true);
    Label1->setColors(DarkBlue, forms::colors::Yellow);
    Label2 = &addLabel(QStringLiteral("Label2"), 360, 900, 4590, 330);
    Label2->setCaption(QStringLiteral("回線モニタ(トレース)機能を開始します。"));
    Label2->setFontSize(11);
    Label2->setBackStyle(0);
    Command1 = &addButton(QStringLiteral("Command1"), 600, 1680, 1860, 495);
    Command1->setCaption(QStringLiteral("開 始"));
    Command2 = &addButton(QStringLiteral("Command2"), 2940, 1680, 1860, 495);
    Command2->setCaption(QStringLiteral("キャンセル"));
    Command1->onClick = [this] { startMonitor(); };
    Command2->onClick = [this] { unload(); };
}

// The message confirms the start only, whatever the platform test found; a failure reported ends
// the program without it.
void Form1::startMonitor() {
    // False means that a failure has already been shown in a box. A machine of neither family
    // gives true, so the confirmation appears although nothing was started.
    if (!utilities::startForFamilies(Start95File, StartNtFile, utilities::TestErrors::Reported)) {
        unload();
        return;
    }
    forms::msgBox(QStringLiteral("トレースを開始します。"), forms::mb::OKOnly, utilities::confirmTitle());
    unload();
}

}  // namespace monstart
