// The terminal's settings and hand-over files in a test machine.
#pragma once

#include "session/files.h"
#include "state/terminal_state.h"
#include "temp_machine.h"

#include <QString>
#include <QStringList>

namespace term::test {

struct TerminalSettings {
    QString setupLine = QStringLiteral("QL6T1SETUP");  // character 5 is PrintFlag
    QString user = QStringLiteral("DEALER01");
    QString password = QStringLiteral("PASS1234");
    QString delay = QStringLiteral("10 ");
    int handle = 1;
};

// One catalog item: M, part number segments 1-3 and quantity, 20 characters.
inline QString catalogItem(const QString& m, const QString& h1, const QString& h2, const QString& h3,
                           const QString& quantity)
{
    return FixedText<1>(m).str() + FixedText<5>(h1).str() + FixedText<5>(h2).str() + FixedText<4>(h3).str() +
           FixedText<5>(quantity).str();
}

// The hand-over line: the job code's 20-character header, then the items.
inline QString handOverLine(const QString& job, const QStringList& items)
{
    return FixedText<20>(job).str() + items.join(QString());
}

inline void writeSettings(const win::testing::TempMachine& m, const TerminalSettings& s = {})
{
    m.writeFile(paths::Setup, {s.setupLine});
    m.writeFile(paths::Logon, {QStringLiteral("0001") + FixedText<8>(s.user).str() + FixedText<8>(s.password).str() +
                               QStringLiteral("HOX       ")});
    m.writeFile(paths::Delay, {s.delay});
    m.writeFile(session::HandleFile, {QStringLiteral(" %1 ").arg(s.handle)});
}

inline void writeHandOver(const win::testing::TempMachine& m, const QString& job, const QStringList& items = {})
{
    m.writeFile(paths::Interface, {handOverLine(job, items)});
}

}  // namespace term::test
