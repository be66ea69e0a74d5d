#include "utility_machine.h"

#include "win/win.h"

#include <QDeadlineTimer>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace utilitytest {

const QStringList& commandFiles() {
    static const QStringList files = {
        QStringLiteral("MODEM95.PIF"),  QStringLiteral("MODEMNT.PIF"),  QStringLiteral("MONSTA95.PIF"),
        QStringLiteral("MONSTANT.PIF"), QStringLiteral("MONSTP95.PIF"), QStringLiteral("MONSTPNT.PIF"),
        QStringLiteral("MONSTP95.BAT"), QStringLiteral("MONSTPNT.BAT"),
    };
    return files;
}

void writeCommandFile(win::testing::TempMachine& m, const QString& name, const QByteArray& script) {
    m.writeBytes(QStringLiteral("C:\\VELNOR\\APLI\\") + name, script);
}

void equip(win::testing::TempMachine& m, bool withToolkit, const QStringList& files) {
    m.makeDir(QStringLiteral("C:\\VELNOR\\SETFIL"));
    m.makeDir(QStringLiteral("C:\\VELNOR\\APLI"));
    if (withToolkit) {
        const fs::path system = m.linuxPath(win::systemDir());
        fs::create_directories(system);
        fs::copy_file(STKIT_MEDIA_COPY, system / "STKIT432.DLL", fs::copy_options::overwrite_existing);
    }
    for (const QString& name : files)
        writeCommandFile(m, name, "echo \"" + name.toLatin1() + " $*\" >> TRACE.LOG\n");
}

QStringList traceLines(const win::testing::TempMachine& m) {
    QStringList lines = QString::fromUtf8(m.readFile(QStringLiteral("C:\\VELNOR\\APLI\\TRACE.LOG")))
                            .split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines) line = line.trimmed();  // "NAME " when there are no arguments
    lines.sort();
    return lines;
}

bool waitForTrace(const win::testing::TempMachine& m, int count) {
    QDeadlineTimer deadline(10000);
    while (traceLines(m).size() < count) {
        if (deadline.hasExpired()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace utilitytest
