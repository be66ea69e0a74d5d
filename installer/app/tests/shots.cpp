// Pictures of every installer screen, for a person to look at: each screen in a typical state,
// saved as PNG files in the folder given (run it on a real display or under Xvfb).
#include "installer/app.h"
#include "installer/script.h"

#include "forms/application.h"
#include "win/win.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>

#include <cstdio>
#include <functional>

using namespace installer;
using namespace installer::app;

namespace {

QString outDir;

// Makes one screen, saves its picture and unloads it. The load runs just where the caller asks for
// it; the activation is dropped for every screen, since a step such as the copying of Form5 starts
// from it and would go on to the next screen.
template <typename F>
void shoot(const QString& file, const std::function<void(F&)>& prepare = {}, bool runLoad = false)
{
    auto* f = new F;
    if (!runLoad) f->onLoad = nullptr;
    f->onActivate = nullptr;
    if (prepare) prepare(*f);
    f->show();
    // One round of events can post further ones, such as layout and paint, so a few rounds are run
    // before the picture is taken.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    f->widget()->grab().save(QDir(outDir).filePath(file));
    f->unload();
}

}  // namespace

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("Install"), BoxTitle);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(outDir);
    InstallerValues& v = values();
    shoot<Form0>(QStringLiteral("Form0.png"));
    shoot<Form1>(QStringLiteral("Form1.png"));
    shoot<Form1>(QStringLiteral("Form1-single.png"), [](Form1& f) {
        f.Command1->setVisible(false);
        f.Command2->setVisible(false);
        f.Command4->setVisible(true);
    });
    shoot<Form2>(QStringLiteral("Form2.png"));
    shoot<Form3>(QStringLiteral("Form3.png"));
    shoot<Form4>(QStringLiteral("Form4.png"));
    shoot<Form5>(QStringLiteral("Form5.png"), [](Form5& f) {
        f.Label3->setCaption(QStringLiteral("複写元 ： 電子カタログインストールＣＤ"));
        // This path has 41 characters, so the picture shows the shortened form: four dots and the
        // last 34.
        f.Label4->setCaption(destinationText(QStringLiteral("C:\\VELNOR\\CATALOG\\電子カタログデータ\\CATALOG01.DAT")));
        f.ProgressBar1->setMax(3);
        f.ProgressBar1->setValue(3);
        f.Label5->setCaption(percentText(3, 3));
    });
    shoot<Form6>(QStringLiteral("Form6.png"));
    v.ToneFilePath.clear();
    shoot<Form7>(QStringLiteral("Form7.png"), {}, true);
    shoot<Form8>(QStringLiteral("Form8.png"));
    // The texts of Form9 are made in its load, so the values go in first: the megabytes for status
    // 4, the error number and text for status 6.
    v.MinimumMB = 20;
    v.LastErrorNumber = 62;
    v.LastErrorText = win::errorText(62);
    for (int status : {0, 2, 3, 4, 6}) {
        v.EndStatus = std::uint8_t(status);
        shoot<Form9>(QStringLiteral("Form9-status%1.png").arg(status), {}, true);
    }
    shoot<Form10>(QStringLiteral("Form10.png"));
    v.FullMB = 600;
    shoot<Form11>(QStringLiteral("Form11.png"), {}, true);
    std::printf("screens saved in %s\n", qPrintable(outDir));
    return 0;
}
