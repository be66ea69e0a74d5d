// A small forms program for the automation tests, run as a real process. It prints "started"
// once its Application is made, then shows frmProbe (after a short delay with the argument
// "late"), whose text box answers keys:
//   F2  shows a Yes/No question box and prints "answer=N"
//   F4  shows frmSecond (a text box of its own; F3 there prints "second=[text]" and ends)
//   F5  unloads the form: the program ends as its last form goes
//   F7  asks for a text in a modal window of the desktop's own and prints "dialog=[text]"
//   F8  prints what is in drive A: "diskette=[FILE,FILE]", or "diskette=none" without a diskette
//   F3  prints "text=[text]" and ends with code 0
#include "forms/forms.h"

#include <QDir>
#include <QInputDialog>
#include <QTimer>

#include <cstdio>

namespace {

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("AUTOPROBE"));
    print(QStringLiteral("started"));
    const bool late = argc > 1 && QString::fromLocal8Bit(argv[1]) == u"late";

    auto* probe = new forms::Form(QStringLiteral("frmProbe"), 4800, 3600);
    probe->setCaption(QStringLiteral("プローブ"));
    forms::TextBox* name = &probe->addTextBox(QStringLiteral("txtName"), 240, 240, 3000, 360);
    probe->addLabel(QStringLiteral("lblState"), 240, 840, 3000, 360).setCaption(QStringLiteral("待機中"));

    auto* second = new forms::Form(QStringLiteral("frmSecond"), 4800, 3600);
    forms::TextBox* other = &second->addTextBox(QStringLiteral("txtOther"), 240, 240, 3000, 360);

    name->onKeyDown = [=](int& key, int) {
        if (key == forms::keys::F2) {
            key = 0;
            const int answer = forms::msgBox(QStringLiteral("一行目\n二行目\t\\終わり"),
                                             forms::mb::YesNo + forms::mb::Question);
            print(QStringLiteral("answer=%1").arg(answer));
        } else if (key == forms::keys::F3) {
            print(QStringLiteral("text=[%1]").arg(name->text()));
            forms::end(0);
        } else if (key == forms::keys::F4) {
            key = 0;
            second->show();
            other->setFocus();
        } else if (key == forms::keys::F8) {
            key = 0;
            const QDir a(qEnvironmentVariable("VELNOR_MACHINE") + QStringLiteral("/a"));
            print(a.exists() ? QStringLiteral("diskette=[%1]").arg(a.entryList(QDir::Files, QDir::Name).join(u','))
                             : QStringLiteral("diskette=none"));
        } else if (key == forms::keys::F7) {
            key = 0;
            const QString text = QInputDialog::getText(nullptr, QStringLiteral("AUTOPROBE"), QStringLiteral("名前"));
            print(QStringLiteral("dialog=[%1]").arg(text));
        } else if (key == forms::keys::F5) {
            key = 0;
            second->unload();
            probe->unload();
        }
    };
    other->onKeyDown = [=](int& key, int) {
        if (key == forms::keys::F3) {
            print(QStringLiteral("second=[%1]").arg(other->text()));
            forms::end(0);
        }
    };

    if (late) {
        probe->load();
        QTimer::singleShot(300, [probe] { probe->show(); });
    } else {
        probe->show();
    }
    QTimer::singleShot(30000, [] { std::_Exit(9); });  // never left running by a broken test
    return app.exec();
}
