// frmGAMEN2 on the offscreen platform: the reply's fields at their positions, the key state, the
// next entry by DUP code, and the switch buttons.
#include "sales/tests/sales_fixture.h"

namespace term::sales {
namespace {

using namespace test;

// A reply with every header field and rows 1 and 2; row 2 carries a per-row error.
QString fullReply()
{
    // Row 1 starts at 380 and row 2 at 446. The row 1 text has 67 characters, so its final 1 falls
    // on 446, where the E of row 2 is expected; the RTDYIL slice of row 1 ends before it and reads
    // N000. Row 2 stops early, which leaves its later fields blank.
    return replyScreen({{338, "AB   "}, {343, "J1"}, {345, "F"}, {346, "RMK 4567"}, {354, "T1"}, {356, "K1"},
                        {358, "B1"}, {360, " REMARK2  "}, {370, QStringLiteral("ﾄｸｲｻｷﾒｲ   ")},
                        {380, QStringLiteral("       112345 23456 789   5 F  12000    5 S01 H01 R01 FK1MAKERN0001")},
                        {446, QStringLiteral("E0102  2ABCDE FGHIJ KLM  10  ")}});
}

// Sends an empty entry so that the labels can only get their texts from the reply. Header labels
// show the slice as cut, with its blanks, while row labels are filled up to 30 characters.
TEST_F(SalesTest, ConfirmationShowsTheReplyAtItsPositions)
{
    bridge.screens = {fullReply()};
    open1();
    press(Qt::Key_F10);
    auto* g2 = current<FrmGamen2>();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->caption(), QStringLiteral("未出荷売上(通常）－確認画面－"));
    EXPECT_EQ(g2->lblUsercd->caption(), QStringLiteral("AB   "));
    EXPECT_EQ(g2->lblJyunou1->caption(), QStringLiteral("J1"));
    EXPECT_EQ(g2->lblFNkbn->caption(), QStringLiteral("F"));
    EXPECT_EQ(g2->lblRemk->caption(), QStringLiteral("RMK 4567"));
    EXPECT_EQ(g2->lblTan->caption(), QStringLiteral("T1"));
    EXPECT_EQ(g2->lblKyatan->caption(), QStringLiteral("K1"));
    EXPECT_EQ(g2->lblKyo->caption(), QStringLiteral("B1"));
    EXPECT_EQ(g2->lblRemk2->caption(), QStringLiteral(" REMARK2  "));
    EXPECT_EQ(g2->lblUsname->caption(), QStringLiteral("ﾄｸｲｻｷﾒｲ   "));
    const auto row = [&](ReplyRowField f, int i) { return g2->rowArray(f)(i).caption(); };
    // 30 is ReplyRowLabelLength. An empty slice is expected as 30 blanks, not as an empty text.
    const auto padded = [](const char* s) { return QString::fromUtf8(s).leftJustified(30); };
    EXPECT_EQ(row(RErrorL, 1), padded(""));
    EXPECT_EQ(row(RML, 1), padded("1"));
    EXPECT_EQ(row(RSyukhinL, 1), padded("12345 23456 789"));
    EXPECT_EQ(row(RSuryoL, 1), padded("   5 "));
    // Offset 23, width 5: position 403 to 407 of the screen. The quantity keeps the blanks on both
    // sides.
    EXPECT_EQ(row(RFcL, 1), padded("F"));
    EXPECT_EQ(row(RTankaL, 1), padded("  12000"));
    EXPECT_EQ(row(RMisyukaL, 1), padded("    5"));
    EXPECT_EQ(row(RSfL, 1), padded(" S01"));
    EXPECT_EQ(row(RHfL, 1), padded(" H01"));
    EXPECT_EQ(row(RRgL, 1), padded(" R01"));
    EXPECT_EQ(row(RFkL, 1), padded(" FK"));
    // The neighbouring slices cut the sample text without regard to its words: 1MAKE, R and N000
    // come from offsets 56, 61 and 62.
    EXPECT_EQ(row(RMfL, 1), padded("1MAKE"));
    EXPECT_EQ(row(RNL, 1), padded("R"));
    EXPECT_EQ(row(RTDYIL, 1), padded("N000"));
    EXPECT_EQ(row(RErrorL, 2), padded("E0102  "));
    EXPECT_EQ(row(RML, 2), padded("2"));
    EXPECT_EQ(row(RSuryoL, 2), padded("  10 "));
    EXPECT_EQ(row(RErrorL, 3), padded(""));
    // Row 8 starts at 842, where the reply holds nothing, so its last field still reads as a
    // full-length blank text.
    EXPECT_EQ(row(RTDYIL, 8), padded(""));
}

// The load picks one of three prompts from the terminal state, and shows either the Next button or
// the three switch buttons. The Menu button stays in both cases.
TEST_F(SalesTest, KeyStateFollowsDupCodeThenPendingParts)
{
    struct Case { const char* dup; int linked; QString text; bool next; };
    // A nonblank DUP code is enough for F6, known or not, as the x shows. Pending parts lead to F6
    // as well, but with their own prompt.
    const Case cases[] = {
        {"", 0, ChooseKeyText, false},
        {"A", 0, PressF6Text, true},
        {"x", 0, PressF6Text, true},
        {"", 12, NextPageText, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dup);
        term::TerminalState& s = term::terminal();
        // The state is set before the form opens, because the load reads it to fix the keys.
        s.DupCode = QString::fromLatin1(c.dup);
        s.LinkedCount = std::int16_t(c.linked);
        auto* g2 = dynamic_cast<FrmGamen2*>(term::openScreen(term::ScreenId::Gamen2));
        ASSERT_NE(g2, nullptr);
        EXPECT_EQ(g2->promptLabel().caption(), c.text);
        EXPECT_EQ(g2->button(term::Role::Next)->visible(), c.next);
        for (term::Role r : {term::Role::Sales, term::Role::Estimate, term::Role::Stock})
            EXPECT_EQ(g2->button(r)->visible(), !c.next);
        EXPECT_TRUE(g2->button(term::Role::Menu)->visible());
        EXPECT_EQ(focus(), g2->button(c.next ? term::Role::Next : term::Role::Sales));
        // On the confirmation screen the DUP code alone is not pending: F3 leaves at once.
        if (c.linked == 0) {
            press(Qt::Key_F3);
            EXPECT_EQ(services.ends.size(), 1u);
            services.ends.clear();
        } else {
            // With twelve parts pending the first F3 only shows the warning, and the run has not
            // ended.
            press(Qt::Key_F3);
            EXPECT_EQ(g2->promptLabel().caption(), QStringLiteral("品番が連動されていません"));
            EXPECT_TRUE(g2->lblError2().visible());
            EXPECT_TRUE(services.ends.empty());
        }
        g2->unload();
        forms::test::flushDeletes();
    }
}

// DUP code A fills the next header from the host's reply, not from what was typed: the reply's AB
// appears, not ab.
TEST_F(SalesTest, NextEntryWithDupACarriesTheReplyHeader)
{
    bridge.screens = {replyScreen({{338, "AB   "}, {343, "J1"}, {346, " RMK"}, {360, "R2"}, {370, "NAME"}})};
    FrmGamen1* g = open1();
    type("ab");  // the host's header differs from the typed one
    g->txtDUP->setText("a");
    (*g->txtHINBAN1)(1).setText("11111");
    press(Qt::Key_F10);
    press(Qt::Key_F6);
    auto* next = current<FrmGamen1>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->txtUsercode->text(), QStringLiteral("AB"));
    EXPECT_EQ(next->txtJyunou->text(), QStringLiteral("J1"));
    // The reply field holds " RMK" filled with blanks to eight characters; both ends are trimmed
    // on the way into the box.
    EXPECT_EQ(next->txtRemake->text(), QStringLiteral("RMK"));
    EXPECT_EQ(next->txtRemake2->text(), QStringLiteral("R2"));
    // Typed as a small a, carried on as a capital. The code stays in the new form, so the entry
    // after this one takes over the header too.
    EXPECT_EQ(next->txtDUP->text(), QStringLiteral("A"));
    EXPECT_EQ((*next->txtHINBAN1)(1).text(), QString());  // rows are not carried
    // The full DUP field handed the focus on to the first row.
    EXPECT_EQ(focus(), &(*next->txtM)(1));
}

// DUP code B is the counterpart of A: the rows of the last request are carried and the header is
// left empty.
TEST_F(SalesTest, NextEntryWithDupBCarriesTheTypedRows)
{
    // Position 388 is offset 8 of row 1, the part number on the reply screen. The text placed
    // there differs from the typed one, so the check below shows that the rows come from the
    // stored request.
    bridge.screens = {replyScreen({{338, "HOSTC"}, {388, "REPLYROW"}})};
    FrmGamen1* g = open1();
    type("C0001");
    g->txtDUP->setText("b");
    (*g->txtM)(1).setText("1");
    (*g->txtHINBAN1)(1).setText(" 12");
    (*g->txtHINBAN3)(1).setText("9");
    (*g->txtSURYO)(1).setText("3");
    (*g->txtFC)(8).setText("Z");
    press(Qt::Key_F10);
    press(Qt::Key_F6);
    auto* next = current<FrmGamen1>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next->txtM)(1).text(), QStringLiteral("1"));
    EXPECT_EQ((*next->txtHINBAN1)(1).text(), QStringLiteral("12"));  // trimmed
    EXPECT_EQ((*next->txtHINBAN3)(1).text(), QStringLiteral("9"));
    EXPECT_EQ((*next->txtSURYO)(1).text(), QStringLiteral("3"));
    EXPECT_EQ((*next->txtFC)(8).text(), QStringLiteral("Z"));
    EXPECT_EQ(next->txtUsercode->text(), QString());
    EXPECT_EQ(next->txtDUP->text(), QString());
    EXPECT_EQ(focus(), next->txtUsercode);
    // The next request carries nothing further.
    bridge.screens = {replyScreen({})};
    press(Qt::Key_F10);
    auto* g2 = current<FrmGamen2>();
    ASSERT_NE(g2, nullptr);
    // The new form's DUP box was empty, so the second request replaced the stored B with a blank
    // and no further entry is offered.
    EXPECT_FALSE(g2->button(term::Role::Next)->visible());
}

// A code other than A or B carries the header like A does, but leaves the new DUP box empty, so
// the chain ends with that entry.
TEST_F(SalesTest, NextEntryWithAnUnknownDupCodeStillGoesOn)
{
    bridge.screens = {replyScreen({{338, "C0001"}})};
    FrmGamen1* g = open1();
    g->txtDUP->setText("X");
    press(Qt::Key_F10);
    auto* g2 = current<FrmGamen2>();
    ASSERT_NE(g2, nullptr);
    EXPECT_TRUE(g2->button(term::Role::Next)->visible());
    press(Qt::Key_F6);
    auto* next = current<FrmGamen1>();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->txtUsercode->text(), QStringLiteral("C0001"));
    EXPECT_EQ(next->txtDUP->text(), QString());
}

// The switch keys start over with the terminal state of linked parts reset, whichever screen is
// opened.
TEST_F(SalesTest, SwitchButtonsOpenAnEmptyScreenAndDropLinkedParts)
{
    struct Case { int key; term::ScreenId target; };
    const Case cases[] = {{Qt::Key_F8, term::ScreenId::Gamen1}, {Qt::Key_F9, term::ScreenId::Gamen3},
                          {Qt::Key_F10, term::ScreenId::Gamen5}};
    for (const Case& c : cases) {
        term::TerminalState& s = term::terminal();
        s.DupCode.clear();
        s.LinkedCount = 0;
        // A page number and a table entry left from an earlier run, with no parts pending. The
        // switch has to bring the page back to 0, so that a later link does not begin at its third
        // page.
        s.LinkedPage = 2;
        s.LinkedPartTable[1].Hinban1 = QStringLiteral("OLD01");
        auto* g2 = dynamic_cast<FrmGamen2*>(term::openScreen(term::ScreenId::Gamen2));
        ASSERT_NE(g2, nullptr);
        // F6 is hidden in this state and does nothing.
        press(Qt::Key_F6);
        EXPECT_EQ(current<FrmGamen2>(), g2);
        press(c.key);
        term::TerminalScreen* target = term::currentScreen();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->id(), c.target);
        EXPECT_EQ(s.LinkedCount, 0);
        EXPECT_EQ(s.LinkedPage, 0);
        // The switch has replaced the confirmation form, so the target is the one to unload before
        // the next case.
        target->unload();
        forms::test::flushDeletes();
    }
}

}  // namespace
}  // namespace term::sales
