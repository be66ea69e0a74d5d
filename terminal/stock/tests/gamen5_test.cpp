// frmGAMEN5 and frmGAMEN6 on the offscreen platform: the typed stock request, the page store, the
// linked pages, every reply field with the 24 branch cells, the hand-over with quantity 1, cancel,
// the field chain and its guard while a print runs.
#include "estimate/frmgamen3.h"
#include "estimate/tests/inquiry_fixture.h"
#include "sales/frmgamen1.h"
#include "stock/frmgamen5.h"
#include "stock/frmgamen6.h"

namespace term::stock {
namespace {

using namespace term::test;

class StockTest : public InquiryTest {
protected:
    FrmGamen5* open5() { return open<FrmGamen5>(ScreenId::Gamen5); }
    FrmGamen6* open6(const QString& reply)
    {
        term::terminal().ScreenRecord.ScreenText = reply;
        return open<FrmGamen6>(ScreenId::Gamen6);
    }
};

TEST_F(StockTest, DesignAndTypedRequest)
{
    FrmGamen5* g = open5();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption(), QStringLiteral("簡易全社在庫照会－入力画面－"));
    EXPECT_EQ(g->titleLabel().caption(), QStringLiteral("簡易全社在庫照会"));
    // 23 labels (lblError2 hidden), 16 text boxes, 14 lines.
    EXPECT_EQ(countVisible(*g, forms::Kind::Label), 22);
    EXPECT_EQ(countVisible(*g, forms::Kind::TextBox), 16);
    EXPECT_EQ(countVisible(*g, forms::Kind::Line), 14);
    EXPECT_EQ(focus(), &(*g->txtM)(1));

    // Typing 1, 5, 5 and 4 characters runs from txtM(1) to txtM(2); a full txtHinban3(4) and
    // Enter there do nothing.
    type(QStringLiteral("1ABCDE12345WXYZ"));
    EXPECT_EQ(focus(), &(*g->txtM)(2));
    type(QStringLiteral("212"));
    (*g->txtHinban3)(4).setFocus();
    type(QStringLiteral("9999"));
    EXPECT_EQ(focus(), &(*g->txtHinban3)(4));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtHinban3)(4));

    bridge.screens = {replyScreen({})};
    press(Qt::Key_F10);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].data, QStringLiteral("I78"
                                           "1ABCDE12345WXYZ"
                                           "212            "
                                           "               "
                                           "           9999") + blanks(141));
    // Accepted: every row stored with quantity 1, rows without a first segment as end marks.
    ASSERT_NE(current<FrmGamen6>(), nullptr);
    const term::TerminalState& s = term::terminal();
    EXPECT_EQ(s.LinkedPartTable[1].Hinban1.str(), QStringLiteral("ABCDE"));
    EXPECT_EQ(s.LinkedPartTable[2].Hinban1.str(), QStringLiteral("12   "));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(s.LinkedPartTable[k].Suryo.str(), QStringLiteral("1    ")) << k;
    EXPECT_EQ(s.LinkedPartTable[3].Hinban1.str(), QStringLiteral("*****"));
    EXPECT_EQ(s.LinkedPartTable[4].Hinban1.str(), QStringLiteral("*****"));
    EXPECT_EQ(s.LinkedPartTable[4].Hinban3.str(), QStringLiteral("9999"));
    EXPECT_EQ(s.DupCode, QString());
    EXPECT_FALSE(machine.fileExists(QStringLiteral("C:\\VELNOR\\WORK\\D.VBD")));
}

TEST_F(StockTest, LinkedPagesByCount)
{
    struct Case {
        int linked;
        int lockedRows;
        int countAfterLoad;
        bool focusOnExecute;
    };
    const Case cases[] = {{3, 3, 0, false}, {4, 4, 4, true}, {5, 4, 5, true}};
    for (const Case& c : cases) {
        link(c.linked);
        FrmGamen5* g = open5();
        for (int i = 1; i <= 4; ++i) {
            EXPECT_EQ((*g->txtM)(i).locked(), i <= c.lockedRows) << c.linked << " row " << i;
            EXPECT_EQ((*g->txtHinban3)(i).locked(), i <= c.lockedRows) << c.linked << " row " << i;
        }
        EXPECT_EQ((*g->txtHinban1)(1).text(), QStringLiteral("P001"));  // trimmed here
        EXPECT_EQ(term::terminal().LinkedCount, c.countAfterLoad) << c.linked;
        if (c.focusOnExecute)
            EXPECT_EQ(focus(), g->button(Role::Execute)) << c.linked;
        else
            EXPECT_EQ(focus(), &(*g->txtM)(4)) << c.linked;
        g->unload();
        forms::test::flushDeletes();
    }
}

TEST_F(StockTest, FiveLinkedItemsOverTwoPagesThenHandOver)
{
    link(5);
    FrmGamen5* g = open5();
    bridge.screens = {replyScreen({})};
    g->click(Role::Execute);
    auto* c1 = current<FrmGamen6>();
    ASSERT_NE(c1, nullptr);
    const term::TerminalState& s = term::terminal();
    EXPECT_EQ(s.LinkedCount, 5);
    EXPECT_EQ(s.LinkedPage, 1);
    // Only F6 leads on: F8, F9 and F10 are hidden and do nothing.
    EXPECT_TRUE(c1->button(Role::Next)->visible());
    EXPECT_EQ(c1->promptLabel().caption(), stock::StockChooseNextText);
    EXPECT_EQ(focus(), c1->button(Role::Next));
    press(Qt::Key_F8);
    press(Qt::Key_F9);
    press(Qt::Key_F10);
    EXPECT_EQ(current<FrmGamen6>(), c1);

    press(Qt::Key_F6);
    auto* g2 = current<FrmGamen5>();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ((*g2->txtHinban1)(1).text(), QStringLiteral("P005"));
    EXPECT_TRUE((*g2->txtM)(1).locked());
    EXPECT_FALSE((*g2->txtM)(2).locked());
    EXPECT_EQ(focus(), &(*g2->txtM)(2));
    bridge.screens = {replyScreen({})};
    g2->click(Role::Execute);
    auto* c2 = current<FrmGamen6>();
    ASSERT_NE(c2, nullptr);
    EXPECT_FALSE(c2->button(Role::Next)->visible());
    EXPECT_EQ(c2->promptLabel().caption(), stock::StockPressKeyText);
    EXPECT_EQ(focus(), c2->button(Role::Sales));

    // F8: all five part numbers with quantity 1 on the unshipped sales screen.
    press(Qt::Key_F8);
    auto* sales = current<term::sales::FrmGamen1>();
    ASSERT_NE(sales, nullptr);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_TRUE((*sales->txtM)(i).locked()) << i;
        EXPECT_EQ((*sales->txtHINBAN1)(i).text(), QStringLiteral("P%1 ").arg(i, 3, 10, QChar(u'0'))) << i;
        EXPECT_EQ((*sales->txtSURYO)(i).text(), QStringLiteral("1")) << i;
    }
    EXPECT_FALSE((*sales->txtM)(6).locked());
    EXPECT_EQ((*sales->txtHINBAN1)(6).text(), QString());
}

TEST_F(StockTest, EveryReplyFieldAndBranchCell)
{
    // Row i holds its own markers: field f at its offset, cell c as "i-cc".
    const int widths[11] = {1, 14, 23, 7, 1, 2, 1, 5, 5, 1, 8};
    const QString main[11] = {"M", "12345-67890-12", "98765-43210-98 ALTERNAT", "  12000", "A", "B2", "N", "  100",
                              "   20", "G", "LOC-0001"};
    QString screen(1920, u' ');
    for (int i = 0; i < 4; ++i) {
        int p = 338 + 260 * i;
        for (int f = 0; f < 11; ++f) {
            if (!(i == 3 && (f == 4 || f == 6)))  // row 4: 中 and 納 blank
                screen.replace(p - 1, main[f].size(), main[f]);
            p += widths[f];
        }
        for (int c = 1; c <= 24; ++c, p += 8)
            screen.replace(p - 1, 4, QStringLiteral("%1-%2").arg(i + 1).arg(c, 2, 10, QChar(u'0')));
    }
    screen.replace(1760, 1, QStringLiteral("/"));
    FrmGamen6* g = open6(screen);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption(), QStringLiteral("簡易全社在庫照会 －確認画面－"));
    for (int i = 1; i <= 4; ++i) {
        for (int f = 1; f <= 11; ++f) {
            const bool trimmed = f == 5 || f == 7;
            const QString expected = trimmed ? (i == 4 ? QString() : main[f - 1]) : main[f - 1].leftJustified(23, u' ');
            EXPECT_EQ(g->replyLabel(i, f).caption(), expected) << "row " << i << " field " << f;
        }
        for (int c = 1; c <= 24; ++c) {
            forms::Label& cell = g->replyLabel(i, 11 + c);
            EXPECT_EQ(cell.name(), QStringLiteral("lblKyoten%1").arg(100 + c));
            EXPECT_EQ(cell.caption(), QStringLiteral("%1-%2").arg(i).arg(c, 2, 10, QChar(u'0')).leftJustified(23, u' '));
        }
    }
    // Three lines of eight cells under the main line of the row.
    EXPECT_EQ(g->replyLabel(1, 12).top(), g->replyLabel(1, 19).top());
    EXPECT_LT(g->replyLabel(1, 19).top(), g->replyLabel(1, 20).top());
    EXPECT_EQ(g->replyLabel(1, 12).left(), g->replyLabel(1, 20).left());
    EXPECT_LT(g->replyLabel(1, 35).top(), g->replyLabel(2, 1).top());
    // 162 labels (lblError2 hidden), the title box's 4 lines.
    EXPECT_EQ(countVisible(*g, forms::Kind::Label), 161);
    EXPECT_EQ(countVisible(*g, forms::Kind::Line), 4);
    // F10 after a finished run: an empty stock inquiry.
    press(Qt::Key_F10);
    auto* g5 = current<FrmGamen5>();
    ASSERT_NE(g5, nullptr);
    EXPECT_FALSE((*g5->txtM)(1).locked());
    EXPECT_EQ(term::terminal().LinkedPage, 0);
}

TEST_F(StockTest, ChainOverLockedRowsAndCancel)
{
    link(2);
    FrmGamen5* g = open5();
    EXPECT_EQ(focus(), &(*g->txtM)(3));
    // Left at the start of txtM(3) goes to execute; Backspace in the empty field stays.
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->button(Role::Execute));
    (*g->txtM)(3).setFocus();
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), &(*g->txtM)(3));
    // Backspace in the empty txtM(1) of a free screen does nothing.
    g->lblWar()->setCaption(QStringLiteral("OLD"));
    press(Qt::Key_F9);
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE((*g->txtHinban1)(i).locked());
        EXPECT_EQ((*g->txtHinban1)(i).text(), QString());
    }
    EXPECT_EQ(term::terminal().LinkedCount, 0);
    EXPECT_EQ(term::terminal().LinkedPage, 0);
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("OLD"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->button(Role::Execute));
}

TEST_F(StockTest, NoFocusRuleRunsWhileAPrintIsUnderWay)
{
    link(1);
    FrmGamen5* g = open5();
    EXPECT_EQ(focus(), &(*g->txtM)(2));
    // Print switch "1" and cmd2print hidden: a move into the locked row stays there.
    g->button(Role::Print)->setVisible(false);
    (*g->txtM)(1).setFocus();
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    // With the switch "0" the rules always run.
    term::terminal().PrintFlag = QStringLiteral("0");
    (*g->txtM)(2).setFocus();
    (*g->txtM)(1).setFocus();
    EXPECT_EQ(focus(), &(*g->txtM)(2));
}

TEST_F(StockTest, WarningKeepsTheRowsAndJobNotStarted)
{
    FrmGamen5* g = open5();
    (*g->txtHinban1)(1).setText(QStringLiteral("AB"));
    bridge.screens = {replyScreen({}, QStringLiteral("ﾋﾝﾊﾞﾝﾅｼ"), QStringLiteral("品番がありません"))};
    g->click(Role::Execute);
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("ﾋﾝﾊﾞﾝﾅｼ   "));
    EXPECT_EQ((*g->txtHinban1)(1).text(), QStringLiteral("AB"));
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    EXPECT_TRUE(g->button(Role::Execute)->visible());
    bridge.screens = {replyScreen({}, QStringLiteral("ｼﾞｮﾌﾞﾃｲｼ"), QStringLiteral("指定のジョブが起動されていません"))};
    g->click(Role::Execute);
    EXPECT_FALSE(g->button(Role::Execute)->visible());
    EXPECT_FALSE(g->button(Role::Cancel)->visible());
    EXPECT_EQ(g->promptLabel().caption(), QStringLiteral("指定のジョブが起動されていません"));
    EXPECT_EQ(requests().size(), 2u);
}

}  // namespace
}  // namespace term::stock
