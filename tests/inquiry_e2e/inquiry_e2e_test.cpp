// Estimate and stock inquiry end to end. QL6BEGIN opens the day's session; the catalog hands over
// part numbers; the terminal's screens run in this process on the real bridge, the real temux
// daemon and the simulated host: two estimate pages, their hand-over to unshipped sales and both
// sales pages in the host's record; a stock inquiry of four parts and its hand-over. QL6STOP ends
// the day.
//
// With VELNOR_SHOTS naming a folder, the confirmation screens are also saved there as pictures
// (run under Xvfb with QT_QPA_PLATFORM=xcb for what a user sees).
#include "estimate/frmgamen3.h"
#include "estimate/frmgamen4.h"
#include "installed_machine.h"
#include "sales/frmgamen1.h"
#include "sales/frmgamen2.h"
#include "simhost.h"
#include "startup/screens.h"
#include "startup/startup.h"
#include "state/terminal_state.h"
#include "stock/frmgamen5.h"
#include "stock/frmgamen6.h"

#include <forms/testing.h>

#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace term {
namespace {


// Pads with blanks and, because of the last argument, also cuts text that is too long, so one long
// value cannot push the later fields of a record out of place: width 5 turns "AB" into "AB   " and
// "ABCDEFG" into "ABCDE".
QString fixed(const QString& text, int width) { return text.leftJustified(width, u' ', true); }
QString trimmed(const QString& text) { return text.trimmed(); }

// One handed-over line as text, in the form the screens are compared with. part points into the
// list behind simhost::sampleParts(), so an Item must not outlive that list.
struct Item {
    QString m, h1, h2, h3, quantity, name;
    const simhost::SamplePart* part;
};

// Parts of the host's sample that are still sold, with quantities 1, 2, ...
std::vector<Item> sampleItems(size_t count)
{
    std::vector<Item> items;
    for (const auto& p : simhost::sampleParts()) {
        // A full list skips the rest of the sample just as a discontinued part is skipped. With
        // fewer sold parts than count the result is shorter, which is why the tests assert the
        // size before they index.
        if (p.discontinued || items.size() == count)
            continue;
        // The size is read before the push, so the quantities count up from "1" and the tenth part
        // gets "10". Different quantities make a swapped row show up.
        items.push_back({QStringLiteral("1"), QString::fromStdString(p.h1), QString::fromStdString(p.h2),
                         QString::fromStdString(p.h3), QString::number(items.size() + 1),
                         QString::fromStdString(p.name), &p});
    }
    return items;
}

// Builds the single line of the hand-over file: the job in 20 characters, then 20 for each item (1
// + 5 + 5 + 4 + 5), so ten items give 220. The quantity is padded with zeros, 3 becoming "00003",
// while the part number fields are padded with blanks.
QString handOver(const QString& job, const std::vector<Item>& items)
{
    QString line = fixed(job, 20);
    for (const Item& it : items)
        line += fixed(it.m, 1) + fixed(it.h1, 5) + fixed(it.h2, 5) + fixed(it.h3, 4) +
                QStringLiteral("%1").arg(it.quantity.toInt(), 5, 10, QChar(u'0'));
    return line;
}

// Each test gets its own machine and its own record of message boxes, but the terminal's state and
// its current screen belong to the process, so SetUp resets the terminal and TearDown unloads the
// screen.
class InquiryEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        installScreens();
        resetTerminal();
        const auto& o = m.options();
        m.writeFile(QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL"), {QStringLiteral("00001") + QString(45, u'0')});
        // The line has 30 characters: the mark in 4, the user in 8, the password in 8 and ten
        // zeros. The account comes from the machine's own options, so both stay in step.
        m.writeFile(QStringLiteral("C:\\VELNOR\\SETFIL\\LOGON.FIL"),
                    {QStringLiteral("LOGN") + fixed(o.hostUser, 8) + fixed(o.hostPassword, 8) +
                     QStringLiteral("0000000000")});
        m.writeFile(QStringLiteral("C:\\VELNOR\\QL6DATA\\DLAY.VBD"), {QStringLiteral("5")});
        const auto begin = m.run(QStringLiteral("QL6BEGIN"));
        // A failure here makes the framework skip the test body but not TearDown, which therefore
        // has to cope with there being no screen.
        ASSERT_EQ(begin.exitCode, 0) << begin.err.toStdString();
    }
    void TearDown() override
    {
        // The order matters: the screen is unloaded and its pending deletions are carried out
        // while the bridge is still loaded, and the day is ended after the bridge is gone.
        if (term::TerminalScreen* screen = term::currentScreen())
            screen->unload();
        forms::test::flushDeletes();
        term::unloadBridge();
        const auto stop = m.run(QStringLiteral("QL6STOP"));
        EXPECT_EQ(stop.exitCode, 0) << stop.err.toStdString();
        // Neither test expects a message box, so each one the fake recorded fails the test, with
        // its text as the message.
        for (const auto& box : boxes.boxes())
            ADD_FAILURE() << "box: " << box.text.toStdString();
    }

    template <typename T>
    T* screen()
    {
        // Null when no screen is current or when the current one is of another type, so ASSERT_NE
        // on the result checks that the flow arrived at the expected screen.
        return dynamic_cast<T*>(term::currentScreen());
    }
    // Runs the start-up of QL6TERM with the hand-over in place.
    void start(const QString& job, const std::vector<Item>& items)
    {
        m.writeFile(QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL"), {handOver(job, items)});
        term::Main();
    }
    static void shot(term::TerminalScreen& s, const QString& name)
    {
        const QString dir = qEnvironmentVariable("VELNOR_SHOTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(dir);
        s.widget()->repaint();
        QPixmap image = s.widget()->grab();
        EXPECT_TRUE(image.save(QDir(dir).filePath(name), "PNG"));
    }

    testsupport::InstalledMachine m;
    forms::test::FakeMessageBoxes boxes;
};

TEST_F(InquiryEndToEnd, TwoEstimatePagesHandedOverToUnshippedSales)
{
    // Ten parts at eight rows a page give a full first page and two rows on the second, so the
    // page change and the blank rows after the last part are both covered.
    const std::vector<Item> items = sampleItems(10);
    ASSERT_EQ(items.size(), 10u);
    const auto& customer = simhost::sampleCustomers().at(0);
    start(QStringLiteral("C40"), items);

    // Page 1: rows 1-8 from the catalog, the customer typed.
    auto* e1 = screen<estimate::FrmGamen3>();
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(trimmed((*e1->txtHinban1)(8).text()), items[7].h1);
    e1->txtUsercode->setText(QString::fromStdString(customer.code));
    e1->txtRemake->setText(QStringLiteral("MITSU-01"));
    e1->txtKyoten->setText(QStringLiteral("07"));
    e1->click(Role::Execute);
    auto* c1 = screen<estimate::FrmGamen4>();
    ASSERT_NE(c1, nullptr) << term::terminal().ReplyWarning.str().toStdString() << " "
                           << term::terminal().ReplyMessage.toStdString();
    // The reply at the confirmation screen's positions.
    EXPECT_EQ(c1->lblUscd->caption(), QString::fromStdString(customer.code));
    EXPECT_EQ(trimmed(c1->lblUsnm->caption()), QString::fromStdString(customer.name));
    EXPECT_EQ(c1->lblRemake1->caption(), QStringLiteral("MITSU-01"));
    EXPECT_EQ(c1->lblKyoten1->caption(), QStringLiteral("07"));
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        const Item& it = items[i - 1];
        EXPECT_EQ(trimmed((*c1->lblML)(i).caption()), it.m);
        EXPECT_TRUE((*c1->lblSyuhinL)(i).caption().contains(it.h1));
        EXPECT_EQ(trimmed((*c1->lblSuryoL)(i).caption()), it.quantity);
        EXPECT_EQ(trimmed((*c1->lblHinmeiL)(i).caption()), it.name);
        EXPECT_FALSE(trimmed((*c1->lblKingakuL)(i).caption()).isEmpty());
    }
    EXPECT_FALSE(trimmed(c1->lblKingakukei1->caption()).isEmpty());
    // While parts are still to come the screen offers Next and holds Sales back; on the last page
    // Sales is there.
    EXPECT_TRUE(c1->button(Role::Next)->visible());
    EXPECT_FALSE(c1->button(Role::Sales)->visible());
    shot(*c1, QStringLiteral("frmGAMEN4-page1.png"));

    // Page 2: rows 9 and 10, the header carried from the reply.
    c1->click(Role::Next);
    auto* e2 = screen<estimate::FrmGamen3>();
    ASSERT_NE(e2, nullptr);
    EXPECT_EQ(e2->txtUsercode->text(), QString::fromStdString(customer.code));
    // Row 2 of this page is the tenth part, index 9, after the eight rows of page 1. Row 3 is the
    // first one without a part.
    EXPECT_EQ(trimmed((*e2->txtHinban1)(2).text()), items[9].h1);
    EXPECT_EQ((*e2->txtHinban1)(3).text(), QString());
    e2->click(Role::Execute);
    auto* c2 = screen<estimate::FrmGamen4>();
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(trimmed((*c2->lblHinmeiL)(2).caption()), items[9].name);
    EXPECT_EQ(trimmed((*c2->lblML)(3).caption()), QString());
    EXPECT_TRUE(c2->button(Role::Sales)->visible());
    shot(*c2, QStringLiteral("frmGAMEN4-page2.png"));

    // F8: unshipped sales entry with the estimate's part numbers, two pages.
    c2->click(Role::Sales);
    auto* s1 = screen<sales::FrmGamen1>();
    ASSERT_NE(s1, nullptr);
    // A row filled from the hand-over is locked. On the second page row 3 lies past the last part
    // and stays open.
    EXPECT_TRUE((*s1->txtM)(8).locked());
    s1->txtUsercode->setText(QString::fromStdString(customer.code));
    s1->click(Role::Execute);
    auto* t1 = screen<sales::FrmGamen2>();
    ASSERT_NE(t1, nullptr);
    t1->click(Role::Next);
    auto* s2 = screen<sales::FrmGamen1>();
    ASSERT_NE(s2, nullptr);
    EXPECT_EQ(trimmed((*s2->txtHINBAN1)(2).text()), items[9].h1);
    EXPECT_FALSE((*s2->txtM)(3).locked());
    // Works whether or not the customer is carried over from page 1: the code is typed when the
    // field is blank.
    if (s2->txtUsercode->text().trimmed().isEmpty())
        s2->txtUsercode->setText(QString::fromStdString(customer.code));
    s2->click(Role::Execute);
    ASSERT_NE(screen<sales::FrmGamen2>(), nullptr);

    // Both sales pages are in the host's record, with the quantities as last executed.
    const auto record = simhost::readSalesRecord(m.path());
    ASSERT_EQ(record.size(), 2u);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n + 1);
        // n / 8 picks the page and n % 8 + 1 the row on it: n = 9 is row 2 of record[1].
        const std::string& request = record[n / 8].request;
        ASSERT_EQ(request.size(), 204u);
        // Zero-based start of a row of 21 characters: 36 for row 1, 57 for row 2. Row 8 starts at
        // 183 and so ends exactly at the 204 asserted above.
        const int s = 21 * (n % 8 + 1) + 16 - 1;
        const Item& it = items[n];
        EXPECT_EQ(request.substr(s, 1), it.m.toStdString());
        EXPECT_EQ(request.substr(s + 1, 5), fixed(it.h1, 5).toStdString());
        EXPECT_EQ(request.substr(s + 6, 5), fixed(it.h2, 5).toStdString());
        EXPECT_EQ(request.substr(s + 11, 4), fixed(it.h3, 4).toStdString());
        // The request carries the quantity left-aligned with blanks, "10   ", not with zeros as
        // the hand-over file does.
        EXPECT_EQ(request.substr(s + 15, 5), fixed(it.quantity, 5).toStdString());
    }
    // Rows 3 to 8 of the second page must be blank: they start at 78 and leave 126 characters, six
    // rows of 21.
    EXPECT_EQ(record[1].request.substr(21 * 3 + 16 - 1), std::string(204 - (21 * 3 + 15), ' '));
}

TEST_F(InquiryEndToEnd, StockOfFourPartsHandedOverToUnshippedSales)
{
    const std::vector<Item> items = sampleItems(4);
    ASSERT_EQ(items.size(), 4u);
    start(QStringLiteral("I78"), items);
    auto* g = screen<stock::FrmGamen5>();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE((*g->txtHinban3)(4).locked());
    g->click(Role::Execute);
    auto* c = screen<stock::FrmGamen6>();
    ASSERT_NE(c, nullptr) << term::terminal().ReplyWarning.str().toStdString() << " "
                          << term::terminal().ReplyMessage.toStdString();
    for (int i = 1; i <= 4; ++i) {
        SCOPED_TRACE(i);
        const simhost::SamplePart& p = *items[i - 1].part;
        EXPECT_EQ(trimmed(c->replyLabel(i, 1).caption()), QStringLiteral("1"));
        EXPECT_TRUE(c->replyLabel(i, 2).caption().contains(items[i - 1].h1));
        EXPECT_EQ(c->replyLabel(i, 2).caption().size(), 23);
        // The 24 stock figures are in reply labels 12 to 35, so stock[0] is looked for in label
        // 12.
        for (int cell = 1; cell <= 24; ++cell)
            EXPECT_TRUE(c->replyLabel(i, 11 + cell).caption().contains(QString::number(p.stock[cell - 1])))
                << "cell " << cell << " [" << c->replyLabel(i, 11 + cell).caption().toStdString() << "]";
    }
    EXPECT_TRUE(c->button(Role::Sales)->visible());
    shot(*c, QStringLiteral("frmGAMEN6.png"));

    // F8: the four part numbers with quantity 1 on the unshipped sales screen, sent to the host.
    c->click(Role::Sales);
    auto* s = screen<sales::FrmGamen1>();
    ASSERT_NE(s, nullptr);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(trimmed((*s->txtHINBAN1)(i).text()), items[i - 1].h1);
        // The parts were handed over with quantities 1 to 4, so a 1 in all four rows shows that
        // the stock inquiry does not pass those on.
        EXPECT_EQ((*s->txtSURYO)(i).text(), QStringLiteral("1"));
    }
    EXPECT_FALSE((*s->txtM)(5).locked());
    s->txtUsercode->setText(QString::fromStdString(simhost::sampleCustomers().at(0).code));
    s->click(Role::Execute);
    ASSERT_NE(screen<sales::FrmGamen2>(), nullptr);
    const auto record = simhost::readSalesRecord(m.path());
    ASSERT_EQ(record.size(), 1u);
    // i is the row itself here: the first part number starts at 21 + 16 = 37, one character after
    // the start of its row.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(record[0].request.substr(21 * i + 16 - 1 + 1, 5), fixed(items[i - 1].h1, 5).toStdString());
    EXPECT_EQ(record[0].request.substr(21 * 1 + 16 - 1 + 15, 5), "1    ");
}

}  // namespace
}  // namespace term
