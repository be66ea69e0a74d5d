#include "dialprep_form.h"

#include "utilities/launch.h"

namespace dialprep {

Form1::Form1() : Form(QStringLiteral("Form1"), 4800, 2200) {
    utilities::resetExitCode();
    setCaption(QStringLiteral("モデム設定プログラム"));
    setBorderStyle(3);
    setMinButton(false);
    setMaxButton(false);
    Label1 = &addLabel(QStringLiteral("Label1"), 0, 0, 4800, 420);
    Label1->setCaption(QStringLiteral(" ＜VELNOR電子カタログシステム＞"));
    Label1->setFontSize(12);
    Label1->setFontBold(true);
    Label1->setColors(forms::colors::Blue, forms::colors::Yellow);
    Label2 = &addLabel(QStringLiteral("Label2"), 360, 720, 4000, 330);
    Label2->setCaption(QStringLiteral("モデムの設定を行います。"));
    Label3 = &addLabel(QStringLiteral("Label3"), 360, 1200, 4000, 330);
    Label3->setCaption(QStringLiteral("しばらくお待ち下さい。"));
    for (forms::Label* l : {Label2, Label3}) {
        l->setFontSize(11);
        l->setBackStyle(0);
    }
    onLoad = [this] { formLoad(); };
}

void Form1::formLoad() {
    utilities::startForFamilies(utilities::Modem95File, utilities::ModemNtFile, utilities::TestErrors::Reported);
    unload();
}

}  // namespace dialprep
