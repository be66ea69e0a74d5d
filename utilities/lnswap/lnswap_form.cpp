#include "lnswap_form.h"

#include "forms/basics.h"
#include "forms/msgbox.h"
#include "forms/screen.h"
#include "installer/common.h"
#include "utilities/launch.h"
#include "utilities/picture.h"
#include "win/win.h"


namespace lnswap {

namespace {

// The line-type files, at fixed paths: the one that exists tells the line type.
const QString ToneFile = QStringLiteral("C:\\VELNOR\\SETFIL\\TONE.FIL");   // push line
const QString PulseFile = QStringLiteral("C:\\VELNOR\\SETFIL\\PLUSE.FIL");  // dial line

constexpr int ExclamationStyle = forms::mb::OKOnly + forms::mb::Exclamation;
constexpr forms::Color DarkBlue = forms::rgb(0, 0, 128);

const QString PushInUse = QStringLiteral("現在は「プッシュ回線」を利用されています。");
const QString DialInUse = QStringLiteral("現在は「ダイヤル回線」を利用されています。");
const QString PushChosen = QStringLiteral("プッシュ回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。");
const QString DialChosen = QStringLiteral("ダイヤル回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。");
const QString ModemNotSetUp = QStringLiteral("使用回線は変更されましたが、モデムの設定は行われていません。");

}  // namespace

Form1::Form1() : Form(QStringLiteral("Form1"), 6360, 4260) {
    utilities::resetExitCode();
    setCaption(QStringLiteral("回線変更プログラム"));
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);

    Label1 = &addLabel(QStringLiteral("Label1"), 0, 0, 6360, 480);
    Label1->setCaption(QStringLiteral(" ＜VELNOR電子カタログシステム＞"));
    Label1->setFont(QStringLiteral("ＭＳ Ｐゴシック"), 14);
    Label1->setFontBold(true);
    Label1->setColors(forms::colors::Blue, forms::colors::Yellow);

    Picture1 = &addImage(QStringLiteral("Picture1"), 240, 720, 1080, 1080);
    Picture1->setStretch(true);
    Picture1->setPicture(utilities::telephonePicture(96, 96));

    Label2 = &addLabel(QStringLiteral("Label2"), 1560, 780, 4560, 330);
    Label2->setCaption(QStringLiteral("使用回線の変更を行います。"));
    Label2->setFontSize(11);
    Label3 = &addLabel(QStringLiteral("Label3"), 1560, 1260, 4560, 330);
    Label3->setCaption(QStringLiteral("使用される回線を選択して下さい。"));
    Label3->setFontSize(11);
    for (forms::Label* l : {Label2, Label3}) l->setBackStyle(0);

    Command1 = &addButton(QStringLiteral("Command1"), 1560, 1800, 2040, 495);
    Command1->setCaption(QStringLiteral("プッシュ回線"));
    Command2 = &addButton(QStringLiteral("Command2"), 3900, 1800, 2040, 495);
    Command2->setCaption(QStringLiteral("ダイヤル回線"));

    Label4 = &addLabel(QStringLiteral("Label4"), 240, 2580, 5880, 330);
    Label4->setAlignment(forms::align::Center);
    Label4->setFontSize(11);
    Label4->setForeColor(DarkBlue);
    Label4->setBackStyle(0);

    Command3 = &addButton(QStringLiteral("Command3"), 1560, 3240, 2040, 495);
    Command3->setCaption(QStringLiteral("確 認"));
    Command4 = &addButton(QStringLiteral("Command4"), 3900, 3240, 2040, 495);
    Command4->setCaption(QStringLiteral("キャンセル"));

    onLoad = [this] { formLoad(); };
    Command1->onClick = [this] {
        PushLine = -1;
        refresh();
    };
    Command2->onClick = [this] {
        PushLine = 0;
        refresh();
    };
    Command3->onClick = [this] { confirm(); };
    Command4->onClick = [this] { unload(); };
}

void Form1::formLoad() {
    // With neither file the dial line is taken.
    if (installer::PathExists(ToneFile))
        PushLine = -1;
    else if (installer::PathExists(PulseFile))
        PushLine = 0;
    Label4->setCaption(PushLine ? PushInUse : DialInUse);
    (PushLine ? Command1 : Command2)->setTabIndex(0);
    refresh();
}

// The chosen line's file is written first and only then the other one deleted, so that a write
// that fails leaves the line type as it was. A failure is reported and nothing is started.
void Form1::confirm() {
    const bool push = PushLine != 0;
    const QString& chosen = push ? ToneFile : PulseFile;
    const QString& other = push ? PulseFile : ToneFile;
    bool otherGone = false;
    try {
        otherGone = installer::WriteLineTypeFile(push, ToneFile, PulseFile);
    } catch (const std::exception&) {
        forms::msgBox(QStringLiteral("「%1」に書き込めません。\n使用回線は変更されませんでした。").arg(chosen),
                      ExclamationStyle, utilities::errorTitle());
        endWithFailure();
        return;
    }
    if (!push && !otherGone) {
        // The push line's file, left in place, would still tell the push line: the dial line's
        // file goes again, so that the line type stays as it was.
        try {
            win::kill(chosen);
        } catch (const std::exception&) {
        }
        forms::msgBox(QStringLiteral("「%1」を削除できません。\n使用回線は変更されませんでした。").arg(other),
                      ExclamationStyle, utilities::errorTitle());
        endWithFailure();
        return;
    }
    // Every error of the platform tests is ignored here: a test that cannot be made counts as false.
    if (!utilities::startForFamilies(utilities::Modem95File, utilities::ModemNtFile, utilities::TestErrors::Ignored,
                                     ModemNotSetUp)) {
        unload();
        return;
    }
    forms::msgBox(push ? PushChosen : DialChosen, forms::mb::OKOnly, utilities::confirmTitle());
    unload();
}

void Form1::endWithFailure() {
    utilities::failProgram();
    unload();
}

}  // namespace lnswap
