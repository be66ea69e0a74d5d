// Unshipped sales end to end, as real processes against the real temux daemon and the simulated
// host: QL6BEGIN opens the day's session, the catalog hands over 10 part numbers for A01, QL6TERM
// runs headless, driven by a key script through two pages (F10, F6, F10) and F3, and QL6STOP ends
// the day.
#include "installed_machine.h"
#include "sales_support.h"
#include "simhost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace term::sales {
namespace {

using namespace test;

TEST(SalesEndToEnd, TwoPagesOfLinkedPartsReachTheHost)
{
    testsupport::InstalledMachine m;
    writeSettings(m, 5);
    const std::vector<Item> items = sampleItems();
    ASSERT_EQ(items.size(), 10u);
    const QString customer = QString::fromStdString(simhost::sampleCustomers().at(0).code);

    const auto begin = m.run(QStringLiteral("QL6BEGIN"));
    ASSERT_EQ(begin.exitCode, 0) << begin.err.toStdString();
    m.writeFile(QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL"), {handOver(items)});

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("keys.txt"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("expect frmGAMEN1\n"
                               "type %1\n"
                               "key F10\n"
                               "expect frmGAMEN2\n"
                               "key F6\n"
                               "expect frmGAMEN1\n"
                               "key F10\n"
                               "expect frmGAMEN2\n"
                               "key F3\n")
                    .arg(customer)
                    .toUtf8());
    }
    m.setEnv(QStringLiteral("VELNOR_KEY_SCRIPT"), script);
    const auto term = m.run(QStringLiteral("QL6TERM"), {}, 90000);
    m.setEnv(QStringLiteral("VELNOR_KEY_SCRIPT"), QString());
    EXPECT_EQ(term.exitCode, 0) << term.err.toStdString();
    EXPECT_FALSE(term.timedOut);
    EXPECT_FALSE(term.crashed);
    for (const auto& box : m.shownBoxes())
        ADD_FAILURE() << "box: " << box.text.toStdString();

    const auto stop = m.run(QStringLiteral("QL6STOP"));
    EXPECT_EQ(stop.exitCode, 0) << stop.err.toStdString();

    // The host recorded both requests with every part number and quantity.
    const auto record = simhost::readSalesRecord(m.path());
    ASSERT_EQ(record.size(), 2u);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n + 1);
        const std::string& request = record[n / 8].request;
        ASSERT_EQ(request.size(), 204u);
        const int i = n % 8 + 1;
        const int s = 21 * i + 16 - 1;  // 0-based start of row i
        const Item& it = items[n];
        EXPECT_EQ(request.substr(s, 1), it.m.toStdString());
        EXPECT_EQ(request.substr(s + 1, 5), fixed(it.h1, 5).toStdString());
        EXPECT_EQ(request.substr(s + 6, 5), fixed(it.h2, 5).toStdString());
        EXPECT_EQ(request.substr(s + 11, 4), fixed(it.h3, 4).toStdString());
        EXPECT_EQ(request.substr(s + 15, 5), fixed(it.quantity, 5).toStdString());
    }
    for (const auto& entry : record) {
        EXPECT_EQ(entry.request.substr(0, 3), "A01");
        EXPECT_EQ(entry.request.substr(3, 5), customer.toStdString());
    }
    // Rows 3-8 of the second page are empty.
    EXPECT_EQ(record[1].request.substr(21 * 3 + 16 - 1), std::string(204 - (21 * 3 + 15), ' '));

    EXPECT_FALSE(m.fileExists(QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL")));
    EXPECT_EQ(m.readFile(QStringLiteral("c:\\VELNOR\\work\\duble.vbd")), QByteArray(" \r\n"));
    EXPECT_EQ(m.readFile(QStringLiteral("c:\\VELNOR\\work\\Oncheck.VBD")), QByteArray(" \r\n"));
    EXPECT_FALSE(m.temuxLog().contains(m.options().hostPassword));
}

}  // namespace
}  // namespace term::sales
