// velnor_demo_setup: makes a demo machine under VELNOR_MACHINE with what an installation leaves on
// it, and writes a catalog hand-over (a small stand-in for the catalog application).
//
//   velnor_demo_setup machine [--bridge PATH]   settings files, the bridge, EMU.emd, host account
//   velnor_demo_setup handover [COUNT [JOB]]    INTFACE.FIL for JOB (A01, C40 or I78; default A01)
//                                               with COUNT parts (default 10)
//   velnor_demo_setup [--bridge PATH]           both
//
// The host account is USER01 / PASS01, as LOGON.FIL names it. The part numbers are parts of the
// simulated host's sample that are still sold, with the quantities 1, 2, 3 ...
#include "session/bridge.h"
#include "simhost.h"

#include <win/win.h>

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#ifndef VELNOR_DEMO_TXBRIDGE
#define VELNOR_DEMO_TXBRIDGE ""
#endif

namespace fs = std::filesystem;

namespace {

const QString HostUser = QStringLiteral("USER01");
const QString HostPassword = QStringLiteral("PASS01");

QString fixed(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

// Writes a one-line file, making its folders first.
void writeOneLine(const QString& winPath, const QString& line)
{
    fs::create_directories(win::resolve(winPath, win::Access::Write).parent_path());
    win::writeLine(winPath, line);
}

void makeMachine(const fs::path& bridge)
{
    win::ensureMachine();
    for (const char* folder : {"C:\\VELNOR\\APLI", "C:\\VELNOR\\SETFIL", "C:\\VELNOR\\QL6DATA", "C:\\VELNOR\\WORK",
                               "C:\\TEMUX"})
        fs::create_directories(win::resolve(QString::fromLatin1(folder), win::Access::Write));

    // The terminal's settings: printing on (character 5), the host user and password (5-12,
    // 13-20), the wait value of the host calls in seconds. The machine directory is mode 0700 and
    // LOGON.FIL, which holds the password, is written mode 0600 (the platform layer sees to both).
    writeOneLine(QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL"), QStringLiteral("00001") + QString(45, u'0'));
    writeOneLine(QStringLiteral("C:\\VELNOR\\SETFIL\\LOGON.FIL"),
                 QStringLiteral("LOGN") + fixed(HostUser, 8) + fixed(HostPassword, 8) + QStringLiteral("0000000000"));
    writeOneLine(QStringLiteral("C:\\VELNOR\\QL6DATA\\DLAY.VBD"), QStringLiteral("5"));

    // The bridge where the programs load it, and the emulator's connection file.
    if (bridge.empty() || !fs::exists(bridge))
        throw std::runtime_error("the bridge library is missing: " + bridge.string());
    fs::copy_file(bridge, win::resolve(session::BridgePath, win::Access::Write),
                  fs::copy_options::overwrite_existing);
    win::writeLines(QStringLiteral("C:\\TEMUX\\EMU.emd"), {QStringLiteral("[TEMUX]"), QStringLiteral("ConnPathName=SIM")});

    // The simulated host's data with the account of LOGON.FIL.
    simhost::seedHost(win::machineDir(), HostUser.toStdString(), HostPassword.toStdString());
}

void writeHandOver(int count, const QString& job)
{
    const std::string line = simhost::sampleHandOver(job.toStdString(), count);
    writeOneLine(QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL"), QString::fromStdString(line));
    std::printf("INTFACE.FIL: job %s, %d part numbers\n", job.toLatin1().constData(), int(line.size() / 20) - 1);
}

int usage()
{
    std::fprintf(stderr, "usage: velnor_demo_setup [machine|handover [COUNT [A01|C40|I78]]] [--bridge PATH]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    fs::path bridge = VELNOR_DEMO_TXBRIDGE;
    if (const qsizetype at = args.indexOf(QStringLiteral("--bridge")); at >= 0) {
        if (at + 1 >= args.size())
            return usage();
        bridge = args[at + 1].toStdString();
        args.remove(at, 2);
    }
    const QString what = args.value(0);
    try {
        if (what.isEmpty() || what == u"machine") {
            makeMachine(bridge);
            std::printf("demo machine: %s (host user %s)\n", win::machineDir().string().c_str(),
                        HostUser.toLatin1().constData());
        }
        if (what.isEmpty() || what == u"handover") {
            bool ok = true;
            const int count = args.size() > 1 ? args[1].toInt(&ok) : 10;
            const QString job = args.size() > 2 ? args[2] : QStringLiteral("A01");
            if (!ok || count < 0 || count > 990 ||
                !QStringList{QStringLiteral("A01"), QStringLiteral("C40"), QStringLiteral("I78")}.contains(job))
                return usage();
            writeHandOver(count, job);
        }
        if (!what.isEmpty() && what != u"machine" && what != u"handover")
            return usage();
    } catch (const win::RuntimeError& e) {
        std::fprintf(stderr, "velnor_demo_setup: %s (%s)\n", e.text().toLocal8Bit().constData(),
                     e.detail().toLocal8Bit().constData());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velnor_demo_setup: %s\n", e.what());
        return 1;
    }
    return 0;
}
