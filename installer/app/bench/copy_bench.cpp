// The copy step on a CD of 200 files totalling 200 MB, with the copy screen updated before every
// file, beside `cp -a` of the same tree. One run of each; the figures go to standard output.
// Goal: at least 0.9 times the throughput of cp -a.
#include "installer/app.h"
#include "installer/common.h"
#include "installer/script.h"

#include "forms/application.h"
#include "forms/services.h"
#include "temp_machine.h"
#include "win/win.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace installer;

int main(int argc, char** argv)
{
    forms::Application app(argc, argv, QStringLiteral("Install"), app::BoxTitle);
    constexpr int Files = 200;
    constexpr qint64 FileBytes = 1048576;
    win::testing::TempMachine machine(2);
    machine.makeFresh();

    QTemporaryDir staging;
    const fs::path cd = staging.path().toStdString();
    fs::copy_file(STKIT_MEDIA_COPY, cd / "STKIT432.DLL");
    QStringList script = {QStringLiteral("[COPYFILE]")};
    QByteArray block(int(FileBytes), '\0');
    for (int i = 0; i < Files; ++i) {
        for (int j = 0; j < block.size(); j += 4096) block[j] = char(i + j / 4096);
        const QString name = QStringLiteral("DATA%1.BIN").arg(i, 3, 10, QLatin1Char('0'));
        QFile f(QString::fromStdString((cd / "DATA").string()) + u'/' + name);
        fs::create_directories(cd / "DATA");
        f.open(QIODevice::WriteOnly);
        f.write(block);
        script << QStringLiteral("U DATA\\%1 C:\\VELNOR\\DATA\\%1").arg(name);
    }
    script << QString() << QStringLiteral("[END]");
    {
        QFile f(QString::fromStdString((cd / "SETUP95.INI").string()));
        f.open(QIODevice::WriteOnly);
        f.write(win::toAnsi(script.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }
    machine.insertCd(cd);
    machine.makeDir(QStringLiteral("C:\\VELNOR\\DATA"));
    machine.makeDir(QStringLiteral("C:\\VELNOR\\SETFIL"));
    machine.writeBytes(QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL"), QByteArray(50, '9'));
    win::setCurrentDir(QStringLiteral("D:\\"));
    const std::string cdDir = machine.drive(u'd').string();
    // Both copies read a source in the page cache.
    std::system(("cat " + cdDir + "/DATA/* > /dev/null").c_str());

    values().ScriptFile = QStringLiteral("SETUP95.INI");
    values().Edition = JointSalesEdition;
    forms::services().sleep = [](int) {};
    int repaints = 0;
    QElapsedTimer timer;
    // cp -a first, the copy step second: the step writes into a page cache that already holds
    // cp's 200 MB of new pages, so it is not favoured by running first.
    QTemporaryDir target;
    // Each copy starts with no dirty pages of the others waiting to be written.
    std::system("sync");
    timer.start();
    std::system(("cp -a " + cdDir + "/DATA " + target.path().toStdString() + "/DATA").c_str());
    const double cpSeconds = timer.nsecsElapsed() / 1e9;
    std::system("sync");
    timer.restart();
    auto* f5 = new app::Form5;
    f5->onRepainted = [&repaints] { ++repaints; };
    PlaceFormCentred(*f5);
    f5->show();
    f5->repaint();
    while (!app::flowEnded() && f5->loaded()) QCoreApplication::processEvents();
    const double installerSeconds = timer.nsecsElapsed() / 1e9;


    // The same 200 copies through the platform's file copy alone, without the screen.
    machine.makeDir(QStringLiteral("C:\\PLAIN"));
    std::system("sync");
    timer.restart();
    for (int i = 0; i < Files; ++i) {
        const QString name = QStringLiteral("DATA%1.BIN").arg(i, 3, 10, QLatin1Char('0'));
        win::fileCopy(QStringLiteral("D:\\DATA\\") + name, QStringLiteral("C:\\PLAIN\\") + name);
    }
    const double plainSeconds = timer.nsecsElapsed() / 1e9;

    const double megabytes = double(Files) * FileBytes / 1048576.0;
    std::printf("files %d, %.0f MB, screen repaints %d\n", Files, megabytes, repaints);
    std::printf("copy step  %.3f s  %.1f MB/s\n", installerSeconds, megabytes / installerSeconds);
    std::printf("file copy  %.3f s  %.1f MB/s (the platform's copy alone, no screen)\n", plainSeconds, megabytes / plainSeconds);
    std::printf("cp -a      %.3f s  %.1f MB/s\n", cpSeconds, megabytes / cpSeconds);
    std::printf("ratio (copy step / cp -a throughput) %.2f (goal >= 0.90)\n", cpSeconds / installerSeconds);
    for (forms::Form* f : forms::Form::loadedForms()) f->unload();
    return 0;
}
