// What the unshipped sales end-to-end tests share: sample items, the catalog's hand-over and the
// terminal's settings files in an installed machine.
#pragma once

#include "installed_machine.h"
#include "simhost.h"

#include <QString>

#include <vector>

namespace term::sales::test {

inline QString fixed(const QString& text, int width) { return text.leftJustified(width, u' ', true); }

struct Item {
    QString m, h1, h2, h3, quantity;
};

// The first `count` parts of the host's sample that are still sold, with quantities 1, 2, ...
inline std::vector<Item> sampleItems(std::size_t count = 10)
{
    std::vector<Item> items;
    for (const auto& p : simhost::sampleParts()) {
        if (p.discontinued || items.size() == count)
            continue;
        items.push_back({QStringLiteral("1"), QString::fromStdString(p.h1), QString::fromStdString(p.h2),
                         QString::fromStdString(p.h3), QString::number(items.size() + 1)});
    }
    return items;
}

// The hand-over of the catalog application: the job code, then 20 characters an item.
inline QString handOver(const std::vector<Item>& items)
{
    QString line = fixed(QStringLiteral("A01"), 20);
    for (const Item& it : items)
        line += fixed(it.m, 1) + fixed(it.h1, 5) + fixed(it.h2, 5) + fixed(it.h3, 4) +
                QStringLiteral("%1").arg(it.quantity.toInt(), 5, 10, QChar(u'0'));
    return line;
}

// DENSETUP.FIL, LOGON.FIL with the machine's host account, and DLAY.VBD with the wait value.
inline void writeSettings(testsupport::InstalledMachine& m, int wait)
{
    const auto& o = m.options();
    m.writeFile(QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL"), {QStringLiteral("00001") + QString(45, u'0')});
    m.writeFile(QStringLiteral("C:\\VELNOR\\SETFIL\\LOGON.FIL"),
                {QStringLiteral("LOGN") + fixed(o.hostUser, 8) + fixed(o.hostPassword, 8) + QStringLiteral("0000000000")});
    m.writeFile(QStringLiteral("C:\\VELNOR\\QL6DATA\\DLAY.VBD"), {QString::number(wait)});
}

}  // namespace term::sales::test
