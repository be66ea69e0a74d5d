// The design of the installer's screens: sizes, places, fonts, colours and fixed texts.
#include "installer/app.h"

#include "picture.h"
#include "wiring.h"

namespace installer::app {

namespace {

// Builds the installer's screens: the Screen constructor lays down the title, frame and picture
// they share, and each derived constructor adds its own texts and buttons. Every derived
// constructor ends with wire(*this), which attaches the handlers through the control pointers, so
// a control has to be created and stored before that call. Positions and sizes are in twips, 15 to
// a pixel at 96 dpi. Captions left empty here are filled by the load handlers or while the step
// runs. Construction shows nothing; start() and goTo() load and show the screens.
const QString Mincho = QStringLiteral("ＭＳ 明朝");
// With TextWidth this spans 330 to 7485, inside the frame's 240 to 7575, so centred texts sit
// within the frame.
constexpr double TextLeft = 330;
constexpr double TextWidth = 7155;
// Room for a single line. Longer messages are split over several labels, as on Form11.
constexpr double TextHeight = 300;

// A button of the screens, its caption in bold 14.25-point "ＭＳ 明朝".
forms::CommandButton& boldButton(forms::Form& form, const QString& name, double left, double top, double width,
                                 double height, const QString& caption)
{
    forms::CommandButton& button = form.addButton(name, left, top, width, height);
    button.setFont(Mincho, 14.25);
    button.setFontBold(true);
    button.setCaption(caption);
    return button;
}

}  // namespace

// Runs before the derived constructor's body, so Label1, Frame1 and Image1 exist when a screen
// adds its own controls, whose numbering starts at Label2.
Screen::Screen(const QString& name) : forms::Form(name, 7785, 5370)
{
    setCaption(Caption);
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    // The activation handlers of Form2 to Form6 pause, work and then replace their own screen, so
    // their timing matters: goTo() still has to refresh the new screen and unload the old one
    // after show().
    setActivateTiming(forms::ActivateTiming::Deferred);
    setControlFont(Mincho, 12);

    // 7335 x 495 at 240,240 as designed, 60 twips taller about the same middle: the 21.75-point
    // substitute font runs deeper than the design's and would lose the foot of its glyphs.
    Label1 = &addLabel(QStringLiteral("Label1"), 240, 210, 7335, 555);
    Label1->setCaption(QStringLiteral("＜VELNOR電子カタログシステム＞"));
    Label1->setAlignment(forms::align::Center);
    Label1->setBorderStyle(1);
    Label1->setFont(Mincho, 21.75);
    Label1->setFontBold(true);
    Label1->setColors(0x00FF0000, 0x0000FFFF);

    // Covers 1080 to 3135 from top to bottom. The texts and choice buttons of the screens are
    // placed in this band, the lower buttons beneath it.
    Frame1 = &addShape(QStringLiteral("Frame1"), 240, 1080, 7335, 2055);
    Frame1->setBorderColor(0x808080);

    // 3150 by 1950 twips is 210 by 130 pixels at 15 twips each, the size at which
    // installerPicture() draws, so no scaling is needed at 96 dpi.
    Image1 = &addImage(QStringLiteral("Image1"), 240, 3240, 3150, 1950);
    Image1->setStretch(true);
    Image1->setPicture(installerPicture());
}

// Gives every text line the same left edge, width and height; a caller needing another size
// changes the returned label, as Form0 and Form5 do.
forms::Label& Screen::addText(const QString& name, double top, const QString& caption, int alignment)
{
    forms::Label& label = addLabel(name, TextLeft, top, TextWidth, TextHeight);
    label.setFont(Mincho, 12);
    label.setFontBold(true);
    label.setBackStyle(0);
    label.setAlignment(alignment);
    label.setCaption(caption);
    return label;
}

// The row starts at 4320, beside the picture, which ends at 3390 across. The places used are 3840
// and 5760: a button 1575 wide ends at 5415 in the first, leaving a gap before the second.
forms::CommandButton& Screen::addLowerButton(const QString& name, double left, const QString& caption)
{
    return boldButton(*this, name, left, 4320, 1575, 735, caption);
}

namespace {

// A big button of the edition screen.
forms::CommandButton& bigButton(forms::Form& form, const QString& name, double left, const QString& caption)
{
    return boldButton(form, name, left, 1560, 3255, 1095, caption);
}

}  // namespace

Form0::Form0() : Screen(QStringLiteral("Form0"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1560, QStringLiteral("初期セットアップの準備をしています。"));
    Label3 = &addText(QStringLiteral("Label3"), 2160, QStringLiteral("しばらくお待ち下さい。"));
    for (forms::Label* label : {Label2, Label3}) {
        label->setFontSize(14.25);
        // The larger font needs more than the 300 twips addText() gives. The lines are 600 apart,
        // so 360 still leaves them clear of each other.
        label->setHeight(360);
    }
    wire(*this);
}

Form1::Form1() : Screen(QStringLiteral("Form1"))
{
    Command1 = &bigButton(*this, QStringLiteral("Command1"), 480, QStringLiteral("部品商版インストール"));
    Command2 = &bigButton(*this, QStringLiteral("Command2"), 4080, QStringLiteral("共販店版インストール"));
    // Lies midway between the other two and overlaps both: it covers 2280 to 5535, they cover 480
    // to 3735 and 4080 to 7335. It must never be visible together with them; the load handler
    // shows either the pair or this one.
    Command4 = &bigButton(*this, QStringLiteral("Command4"), 2280, QStringLiteral("インストール開始"));
    Command4->setVisible(false);
    Command3 = &addLowerButton(QStringLiteral("Command3"), 5760, QStringLiteral("中 止"));
    wire(*this);
}

namespace {
// Form2 and Form3 show this text at the same place, so the move from one to the other looks like
// one continuing check.
const QString Checking = QStringLiteral("只今、構成確認中です。しばらくお待ちください。");
}

Form2::Form2() : Screen(QStringLiteral("Form2"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1920, Checking, forms::align::Center);
    wire(*this);
}

Form3::Form3() : Screen(QStringLiteral("Form3"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1920, Checking, forms::align::Center);
    wire(*this);
}

Form4::Form4() : Screen(QStringLiteral("Form4"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1920, QStringLiteral("只今、ディレクトリ作成中です。しばらくお待ちください。"),
                      forms::align::Center);
    wire(*this);
}

Form5::Form5() : Screen(QStringLiteral("Form5"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1260, QStringLiteral("只今、ファイルのコピー中です。しばらくお待ちください。"),
                      forms::align::Center);
    Label3 = &addText(QStringLiteral("Label3"), 1800, {});
    Label4 = &addText(QStringLiteral("Label4"), 2160, {});
    // Ends at 6090, which leaves the right-hand part of the row for the percentage.
    ProgressBar1 = &addProgressBar(QStringLiteral("ProgressBar1"), TextLeft, 2640, 5760, 300);
    Label5 = &addText(QStringLiteral("Label5"), 2640, QStringLiteral("0%"), forms::align::Right);
    // addText() made the label as wide as the frame, which would lie across the bar. Moved here it
    // covers 6360 to 7335, and its right alignment keeps the percent sign in place as digits are
    // added.
    Label5->move(6360, 2640, 975, 300);
    wire(*this);
}

// Called in the copy loop once the labels and bar are set and before the file is copied.
// onRepainted is optional; left empty, only the refresh happens.
void Form5::repaint()
{
    refresh();
    if (onRepainted)
        onRepainted();
}

Form6::Form6() : Screen(QStringLiteral("Form6"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1680, QStringLiteral("只今、ショートカットアイコン登録中です。"), forms::align::Center);
    Label3 = &addText(QStringLiteral("Label3"), 2160, QStringLiteral("しばらくお待ちください。"), forms::align::Center);
    // Never shown: Form6's load handler passes it to MakeShortcuts(), so it has to exist although
    // the user does not see it.
    lblDDE = &addLabel(QStringLiteral("lblDDE"), 3600, 3360, 3735, 615);
    lblDDE->setCaption(QStringLiteral("このﾗﾍﾞﾙはﾌﾟﾛｸﾞﾗﾑ ﾏﾈｰｼﾞｬとの DDE 通信に利用されます。"));
    lblDDE->setVisible(false);
    wire(*this);
}

Form7::Form7() : Screen(QStringLiteral("Form7"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1200, QStringLiteral("回線の設定を行います。"));
    Label3 = &addText(QStringLiteral("Label3"), 1560, QStringLiteral("現在ご使用の回線を選択してください。"));
    Command1 = &boldButton(*this, QStringLiteral("Command1"), 1080, 1980, 2535, 615, QStringLiteral("プッシュ回線"));
    Command2 = &boldButton(*this, QStringLiteral("Command2"), 4170, 1980, 2535, 615, QStringLiteral("ダイヤル回線"));
    // Empty until the load handler has looked for the line-type files; showChoice() rewrites it
    // after each click.
    Label4 = &addText(QStringLiteral("Label4"), 2730, {}, forms::align::Center);
    Command3 = &addLowerButton(QStringLiteral("Command3"), 5760, QStringLiteral("確 認"));
    wire(*this);
}

Form8::Form8() : Screen(QStringLiteral("Form8"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1320, QStringLiteral("共通セットアップファイルのコピーを行います。"));
    Label3 = &addText(QStringLiteral("Label3"), 1800, QStringLiteral("Ａ：ドライブにファイルの入ったフロッピィをセットし、"));
    Label4 = &addText(QStringLiteral("Label4"), 2160, QStringLiteral("[続行]を押してください。"));
    Label5 = &addText(QStringLiteral("Label5"), 2640, QStringLiteral("ファイルのコピーを行わない場合は、[中止]を押してください。"));
    Command1 = &addLowerButton(QStringLiteral("Command1"), 3840, QStringLiteral("続 行"));
    Command2 = &addLowerButton(QStringLiteral("Command2"), 5760, QStringLiteral("中 止"));
    wire(*this);
}

Form9::Form9() : Screen(QStringLiteral("Form9"))
{
    // The three texts and both button captions depend on EndStatus and are set in the load
    // handler, so one screen serves success, cancel, lack of space and error.
    Label2 = &addText(QStringLiteral("Label2"), 1440, {});
    Label3 = &addText(QStringLiteral("Label3"), 1920, {});
    Label4 = &addText(QStringLiteral("Label4"), 2400, {});
    Command1 = &addLowerButton(QStringLiteral("Command1"), 3840, {});
    Command2 = &addLowerButton(QStringLiteral("Command2"), 5760, {});
    wire(*this);
}

Form10::Form10() : Screen(QStringLiteral("Form10"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1560, QStringLiteral("既にVELNOR電子カタログシステムがインストールされてます。"));
    Label3 = &addText(QStringLiteral("Label3"), 2280, QStringLiteral("インストールを続けるには[続行]を押してください。"));
    Command1 = &addLowerButton(QStringLiteral("Command1"), 3840, QStringLiteral("続 行"));
    Command2 = &addLowerButton(QStringLiteral("Command2"), 5760, QStringLiteral("中 止"));
    wire(*this);
}

Form11::Form11() : Screen(QStringLiteral("Form11"))
{
    Label2 = &addText(QStringLiteral("Label2"), 1200, QStringLiteral("ディスクに十分な空きがありません。このままインストール"));
    Label3 = &addText(QStringLiteral("Label3"), 1560, QStringLiteral("を続けてもインストールはできますが、全てのＣＤをセット"));
    Label4 = &addText(QStringLiteral("Label4"), 1920, QStringLiteral("アップすることはできないかもしれません。"));
    // Filled on load with FullMB from the script, which is not known while the screen is designed.
    Label5 = &addText(QStringLiteral("Label5"), 2280, {});
    Label6 = &addText(QStringLiteral("Label6"), 2700, QStringLiteral("インストールを続けるには[続行]を押してください。"));
    Command1 = &addLowerButton(QStringLiteral("Command1"), 3840, QStringLiteral("続 行"));
    Command2 = &addLowerButton(QStringLiteral("Command2"), 5760, QStringLiteral("中 止"));
    wire(*this);
}

}  // namespace installer::app
