// Runs as the first copy ("first": a minimised form that ends once it is restored; "busy FILE":
// the same, but its event loop starts only after blocking work that lasts until FILE exists, at
// most thirty seconds) or as a second copy ("second": hands over; exit 0 when it did, 1 when it
// failed, 2 when it was alone).
#include "forms/forms.h"

#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, "FormsProbe");
    const QString role = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString caption = QStringLiteral("ＱＬ６Ｏｎｌｉｎｅ");

    auto* form = new forms::Form("frmONLINE", 4000, 3000);
    form->setCaption(caption);
    if (forms::prevInstance()) {
        if (role != u"second") return 3;
        form->setCaption("dummy");
        forms::setAppTitle("dummy");
        const bool ok = forms::appActivate(caption) && forms::sendKeys("% R", true);
        return ok ? 0 : 1;
    }
    if (role == u"second") return 2;
    if (role != u"first" && role != u"busy") return 3;

    form->setWindowState(forms::WindowState::Minimized);
    form->show();
    std::printf("listening\n");
    std::fflush(stdout);
    auto* poll = new QTimer(form);
    QObject::connect(poll, &QTimer::timeout, [form] {
        if (!(form->widget()->windowState() & Qt::WindowMinimized)) {
            std::printf("restored\n");
            std::fflush(stdout);
            form->unload();
        }
    });
    poll->start(20);
    if (role == u"busy") {
        // A call that blocks without the event loop.
        const QString wake = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
        for (int i = 0; i < 1500 && !QFileInfo::exists(wake); ++i)
            QThread::msleep(20);
        std::printf("awake\n");
        std::fflush(stdout);
    }
    QTimer::singleShot(30000, [] { std::_Exit(4); });
    return app.exec();
}
