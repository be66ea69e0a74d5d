/*
 * Offers three outputs for the trace and turns the chosen one into a command line for each Windows
 * family. Printer and screen output go through the shared launcher and end without a confirmation.
 * File output walks through the families itself, because each has its own result file to name
 * right after its start. Both paths end by unloading the form, and a failure reaches the caller of
 * the program only through the shared exit code.
 */
#include "monstop_form.h"

#include "forms/msgbox.h"
#include "utilities/launch.h"

namespace monstop {

namespace {

// The whole command lines, for the 95 family and for NT.
const QString Printer95 = QStringLiteral("C:\\VELNOR\\APLI\\MONSTP95.PIF -p");
const QString PrinterNt = QStringLiteral("C:\\VELNOR\\APLI\\MONSTPNT.PIF -p");
// Screen and file output share one command file per family and differ only in the switch, -d or
// -f.
const QString Screen95 = QStringLiteral("C:\\VELNOR\\APLI\\MONSTP95.BAT -d");
const QString ScreenNt = QStringLiteral("C:\\VELNOR\\APLI\\MONSTPNT.BAT -d");
const QString File95 = QStringLiteral("C:\\VELNOR\\APLI\\MONSTP95.BAT -f");
const QString FileNt = QStringLiteral("C:\\VELNOR\\APLI\\MONSTPNT.BAT -f");

}  // namespace

Form1::Form1() : Form(QStringLiteral("Form1"), 6000, 3300) {
    utilities::resetExitCode();
    setCaption(QStringLiteral("回線モニタ終了"));
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    Label1 = &addLabel(QStringLiteral("Label1"), 0, 0, 6000, 480);
    Label1->setCaption(QStringLiteral("＜ VELNOR電子カタログシステム ＞"));
    Label1->setAlignment(forms::align::Center);
    Label1->setFont(QStringLiteral("ＭＳ Ｐゴシック"), 14);
    Label1->setFontBold(true);
    Label1->setColors(forms::colors::Blue, forms::colors::Yellow);
    Label3 = &addLabel(QStringLiteral("Label3"), 360, 780, 5190, 330);
    Label3->setCaption(QStringLiteral("回線モニタ（トレース）を終了します。"));
    Label2 = &addLabel(QStringLiteral("Label2"), 360, 1260, 5190, 330);
    Label2->setCaption(QStringLiteral("トレース結果の出力先を選択して下さい。"));
    for (forms::Label* l : {Label2, Label3}) {
        l->setFontSize(11);
        l->setBackStyle(0);
    }
    Command1 = &addButton(QStringLiteral("Command1"), 360, 2040, 1680, 495);
    Command1->setCaption(QStringLiteral("プリンタ出力"));
    Command2 = &addButton(QStringLiteral("Command2"), 2160, 2040, 1680, 495);
    Command2->setCaption(QStringLiteral("画面出力"));
    Command3 = &addButton(QStringLiteral("Command3"), 3960, 2040, 1680, 495);
    Command3->setCaption(QStringLiteral("ファイル出力"));
    // No cancel button: the close box ends the program without action.
    Command1->onClick = [this] { stopTo(Printer95, PrinterNt); };
    Command2->onClick = [this] { stopTo(Screen95, ScreenNt); };
    Command3->onClick = [this] { stopToFile(); };
}

void Form1::stopTo(const QString& win95Command, const QString& ntCommand) {
    // The result is not needed: a failure has already been reported, and the form unloads either
    // way.
    utilities::startForFamilies(win95Command, ntCommand, utilities::TestErrors::Reported);
    unload();
}

// Each box follows its start at once, while the command file may still be writing.
void Form1::stopToFile() {
    struct Family {
        std::optional<bool> (*test)(utilities::TestErrors);
        const QString& command;
        QString written;
    };
    // The order counts on a machine of both families: the 95 start and its box come before NT's.
    const Family families[] = {
        {utilities::onWin95Platform, File95, QStringLiteral("「MON95OUT.DAT」に書き込まれました。")},
        {utilities::onNtPlatform, FileNt, QStringLiteral("「MONNTOUT.DAT」に書き込まれました。")},
    };
    for (const Family& f : families) {
        // Three outcomes: empty when the test could not be made, which is already reported and
        // ends the loop; false to go on to the next family; true to start this one.
        const std::optional<bool> on = f.test(utilities::TestErrors::Reported);
        if (!on)
            break;
        if (!*on)
            continue;
        // A failed start also ends the loop: if MONSTP95.BAT is missing on a machine of both
        // families, NT's file is not started either and no confirmation is shown.
        if (!utilities::startCommand(f.command))
            break;
        forms::msgBox(f.written, forms::mb::OKOnly, utilities::confirmTitle());
    }
    unload();
}

}  // namespace monstop
