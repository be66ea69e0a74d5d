// VNCAT.EXE: stands in for the electronic parts catalog, the application beside the system that
// hands part numbers over to the terminal. It writes the hand-over file C:\VELNOR\WORK\INTFACE.FIL
// for an unshipped sales entry (job A01) with ten parts of the distributor's sample that are still
// sold, quantities 1 to 10, then starts QL6TERM.EXE from its own folder and ends without waiting.
//
//   VNCAT [/M | /K]     /M from the catalog's icon, /K from the joint-sales startup item; both
//                       do the same here.
//
// Exit codes: 0 the terminal was started; 1 the hand-over could not be written or the terminal
// not started (a message on stderr says which); 2 an argument it does not know.
#include "simhost.h"

#include <win/win.h>

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const QString HandOverFile = QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL");
const QString Terminal = QStringLiteral("QL6TERM.EXE");
constexpr int HandedParts = 10;

// The terminal in this program's own folder, in whatever letter case it is stored ("" if none).
fs::path terminalBesideMe()
{
    std::error_code ec;
    const fs::path folder = fs::read_symlink("/proc/self/exe", ec).parent_path();
    if (ec) return {};
    if (fs::is_regular_file(folder / Terminal.toStdString(), ec)) return folder / Terminal.toStdString();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (QString::fromStdString(entry.path().filename().string()).compare(Terminal, Qt::CaseInsensitive) == 0 &&
            entry.is_regular_file(ec))
            return entry.path();
    }
    return {};
}

void say(const QString& text) { std::fprintf(stderr, "VNCAT: %s\n", text.toLocal8Bit().constData()); }

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A shortcut may hand the arguments over as one text with blanks in it.
    for (const QString& arg : app.arguments().mid(1)) {
        for (const QString& word : arg.split(u' ', Qt::SkipEmptyParts)) {
            if (word.compare(QStringLiteral("/M"), Qt::CaseInsensitive) != 0 &&
                word.compare(QStringLiteral("/K"), Qt::CaseInsensitive) != 0) {
                say(QStringLiteral("unknown argument %1 (VNCAT takes /M or /K)").arg(word));
                return 2;
            }
        }
    }

    try {
        win::writeLine(HandOverFile, QString::fromStdString(simhost::sampleHandOver("A01", HandedParts)));
    } catch (const win::RuntimeError& e) {
        say(QStringLiteral("cannot write %1: %2").arg(HandOverFile, e.text()));
        return 1;
    }

    const fs::path terminal = terminalBesideMe();
    if (terminal.empty()) {
        say(QStringLiteral("%1 is not in VNCAT's folder").arg(Terminal));
        return 1;
    }
    const QString program = QString::fromStdString(terminal.string());
    if (!QProcess::startDetached(program, {}, QString::fromStdString(terminal.parent_path().string()))) {
        say(QStringLiteral("cannot start %1").arg(program));
        return 1;
    }
    return 0;
}
