// frmGAMEN4 on the offscreen platform: every reply field at its position, the key states, the
// next entry with DUP codes "a" and "b", the hand-over to unshipped sales and the switches.
#include "estimate/frmgamen3.h"
#include "estimate/frmgamen4.h"
#include "estimate/tests/inquiry_fixture.h"
#include "sales/frmgamen1.h"
#include "stock/frmgamen5.h"

namespace term::estimate {
namespace {

using namespace term::test;

// A reply with distinct texts in every field: header 338-390, rows at 391 + 66 (i - 1).
QString fullReply()
{
    // The header parts join without a gap: "K0001" fills 338-342, the ten-character name 343-352,
    // and the last amount ends at 390, one before row 1. A field read one place too early or too
    // long therefore picks up a neighbour's character and fails its check.
    std::vector<std::pair<int, QString>> parts = {
        {338, "K0001"}, {343, "ｶﾌﾞｼｷｶﾞｲｼｬ"}, {353, "R0080"}, {358, "S"}, {359, "REMARK01"}, {367, "07"},
        {369, "    123,456"}, {380, "  1,234,567"}};
    for (int i = 1; i <= 8; ++i) {
        // Each row takes 66 positions, so row 2 starts at 457 and row 8 at 853. The last part, two
        // characters at b + 64, ends row 8 at 918.
        const int b = 391 + 66 * (i - 1);
        const QString n = QString::number(i);
        parts.push_back({b, n});
        parts.push_back({b + 1, QStringLiteral("PART%1-00000-0").arg(n)});
        parts.push_back({b + 15, QStringLiteral("   1%1").arg(n)});
        parts.push_back({b + 20, QStringLiteral("  1000%1").arg(n).right(7)});
        parts.push_back({b + 27, QStringLiteral("   900%1").arg(n).right(7)});
        parts.push_back({b + 34, QStringLiteral("  9000%1").arg(n).right(7)});
        parts.push_back({b + 41, QStringLiteral("KZSZ%1 ").arg(n)});
        parts.push_back({b + 47, QStringLiteral("ﾌﾞﾚｰｷﾊﾟｯﾄﾞ%1").arg(n)});
        parts.push_back({b + 64, QStringLiteral("C%1").arg(n)});
    }
    QString s(1920, u' ');
    // Positions count from 1 and QString indexes from 0, hence pos - 1. Replacing exactly as many
    // characters as are put in keeps the length at 1920, so later positions do not shift.
    for (const auto& [pos, text] : parts)
        s.replace(pos - 1, text.size(), text);
    s.replace(919 - 1, 1, QStringLiteral("#"));  // after row 8: read by nothing
    // Here 1760 is an index and not a position: no 1 is subtracted, so the slash stands at
    // position 1761 in the counting used above.
    s.replace(1760, 1, QStringLiteral("/"));
    return s;
}

class Gamen4Test : public InquiryTest {
protected:
    // frmGAMEN4 as an accepted estimate leaves it: the reply in ScreenText.
    FrmGamen4* open4(const QString& reply = fullReply())
    {
        // The text goes in before the screen opens, because the frame calls loadFields during
        // load.
        term::terminal().ScreenRecord.ScreenText = reply;
        return open<FrmGamen4>(ScreenId::Gamen4);
    }
};

// The expected texts repeat the formulas of fullReply, so a change to a part there needs the same
// change here.
TEST_F(Gamen4Test, EveryReplyFieldAtItsPosition)
{
    FrmGamen4* g = open4();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption(), QStringLiteral("見積り照会－確認画面－"));
    EXPECT_EQ(g->lblUscd->caption(), "K0001");
    EXPECT_EQ(g->lblUsnm->caption(), QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬ"));
    EXPECT_EQ(g->lblRate1->caption(), "R0080");
    EXPECT_EQ(g->lblSelect1->caption(), "S");
    EXPECT_EQ(g->lblRemake1->caption(), "REMARK01");
    EXPECT_EQ(g->lblKyoten1->caption(), "07");
    // Both totals are expected with their leading blanks: the screen shows the eleven positions as
    // they came, without trimming.
    EXPECT_EQ(g->lblSikirikei1->caption(), "    123,456");
    EXPECT_EQ(g->lblKingakukei1->caption(), "  1,234,567");
    EXPECT_EQ(g->lblSikirikei1->alignment(), forms::align::Right);
    EXPECT_EQ(g->lblKingakukei1->alignment(), forms::align::Right);
    EXPECT_EQ((*g->lblHinmeiL)(1).alignment(), forms::align::Left);
    EXPECT_EQ((*g->lblSyuhinL)(1).alignment(), forms::align::Center);
    // Row labels are expected padded to 30 characters, so "1" is followed by 29 blanks. The header
    // labels above are compared without padding.
    const auto p30 = [](const QString& s) { return s.leftJustified(30, u' '); };
    for (int i = 1; i <= 8; ++i) {
        const QString n = QString::number(i);
        EXPECT_EQ((*g->lblML)(i).caption(), p30(n)) << i;
        EXPECT_EQ((*g->lblSyuhinL)(i).caption(), p30(QStringLiteral("PART%1-00000-0").arg(n))) << i;
        EXPECT_EQ((*g->lblSuryoL)(i).caption(), p30(QStringLiteral("   1%1").arg(n))) << i;
        EXPECT_EQ((*g->lblMitumoriL)(i).caption(), p30(QStringLiteral("  1000%1").arg(n).right(7))) << i;
        EXPECT_EQ((*g->lblSikiriL)(i).caption(), p30(QStringLiteral("   900%1").arg(n).right(7))) << i;
        EXPECT_EQ((*g->lblKingakuL)(i).caption(), p30(QStringLiteral("  9000%1").arg(n).right(7))) << i;
        // The reply holds "KZSZ1 " with a trailing blank and the expected text has none; padding
        // both to 30 makes them equal.
        EXPECT_EQ((*g->lblKZSZHZL)(i).caption(), p30(QStringLiteral("KZSZ%1").arg(n))) << i;
        EXPECT_EQ((*g->lblHinmeiL)(i).caption(), p30(QStringLiteral("ﾌﾞﾚｰｷﾊﾟｯﾄﾞ%1").arg(n))) << i;
        EXPECT_EQ((*g->lblCdL)(i).caption(), p30(QStringLiteral("C%1").arg(n))) << i;
    }
    // 113 labels (lblError2 hidden), 25 lines.
    EXPECT_EQ(countVisible(*g, forms::Kind::Label), 112);
    EXPECT_EQ(countVisible(*g, forms::Kind::Line), 25);
}

// Either a DUP code or linked rows still waiting make F6 the way on and hide F8, F9 and F10. With
// neither, the three are offered and F6 is hidden.
TEST_F(Gamen4Test, KeyStateByDupCodeAndLinkedCount)
{
    struct Case {
        QString dup;
        int linkedCount;
        QString message;
        bool next;
    };
    // The first two cases each set one of the two conditions, so each is shown to be enough alone,
    // with its own message.
    const Case cases[] = {
        {QStringLiteral("a"), 0, QStringLiteral("ＰＦ６キーを押してください"), true},
        {QString(), 10, QStringLiteral("「６：次画面」を選択してください"), true},
        {QString(), 0, QStringLiteral("以下のＰＦキーを選択して下さい"), false},
    };
    for (const Case& c : cases) {
        // Both values are set in every round, since the terminal state outlives the screen and
        // would carry over from the case before.
        term::terminal().DupCode = c.dup;
        term::terminal().LinkedCount = c.linkedCount;
        FrmGamen4* g = open4();
        EXPECT_EQ(g->promptLabel().caption(), c.message);
        EXPECT_EQ(g->button(Role::Next)->visible(), c.next);
        for (Role r : {Role::Sales, Role::Estimate, Role::Stock})
            EXPECT_EQ(g->button(r)->visible(), !c.next);
        EXPECT_TRUE(g->button(Role::Menu)->visible());
        // This is the focus rule of ConfirmationScreen: the next button if it is visible,
        // otherwise the sales button.
        EXPECT_EQ(focus(), g->button(c.next ? Role::Next : Role::Sales));
        if (c.next) {
            // F8, F9 and F10 do nothing while hidden.
            press(Qt::Key_F8);
            press(Qt::Key_F9);
            press(Qt::Key_F10);
            EXPECT_EQ(current<FrmGamen4>(), g);
        }
        g->unload();
        forms::test::flushDeletes();
    }
}

TEST_F(Gamen4Test, NextEntryCarriesHeaderOrRows)
{
    // "a": the reply's header, trimmed, and "A" in the DUP field.
    term::terminal().DupCode = QStringLiteral("a");
    // The rate has blanks behind it and the remark one in front, so trimming is checked at both
    // ends.
    ASSERT_NE(open4(replyScreen({{338, "K0001"}, {343, "ﾅﾏｴ"}, {353, "R80  "}, {358, "S"}, {359, " RMK"},
                                 {367, "07"}, {369, "       999"}})),
              nullptr);
    press(Qt::Key_F6);
    auto* e = current<FrmGamen3>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->txtUsercode->text(), "K0001");
    EXPECT_EQ(e->txtRate->text(), "R80");
    EXPECT_EQ(e->txtSelect->text(), "S");
    EXPECT_EQ(e->txtRemake->text(), "RMK");
    EXPECT_EQ(e->txtKyoten->text(), "07");
    // The code was set as "a" and comes back in upper case.
    EXPECT_EQ(e->txtDup->text(), "A");
    EXPECT_EQ((*e->txtM)(1).text(), QString());

    // "b": the rows as typed in the accepted request, trimmed; the header stays empty.
    term::TerminalState& s = term::terminal();
    // Rows 1 and 8 are the first and last of the page. Rows 2-7 are not set here, so a copy that
    // stopped at the first unfilled row would lose "ZZZZZ".
    s.DupCode = QStringLiteral("b");
    s.LastRequestRows[1].M = QStringLiteral("1");
    s.LastRequestRows[1].Hinban1 = QStringLiteral("AB");
    s.LastRequestRows[1].Hinban2 = QStringLiteral("CDEFG");
    s.LastRequestRows[1].Hinban3 = QStringLiteral("HI");
    s.LastRequestRows[1].Suryo = QStringLiteral("5");
    s.LastRequestRows[8].Hinban1 = QStringLiteral("ZZZZZ");
    e->unload();
    ASSERT_NE(open4(), nullptr);
    press(Qt::Key_F6);
    e = current<FrmGamen3>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ((*e->txtM)(1).text(), "1");
    EXPECT_EQ((*e->txtHinban1)(1).text(), "AB");
    EXPECT_EQ((*e->txtHinban2)(1).text(), "CDEFG");
    EXPECT_EQ((*e->txtHinban3)(1).text(), "HI");
    EXPECT_EQ((*e->txtSuryo)(1).text(), "5");
    EXPECT_EQ((*e->txtHinban1)(8).text(), "ZZZZZ");
    EXPECT_EQ(e->txtUsercode->text(), QString());
    // Unlike "a", the code "b" leaves nothing in the DUP field.
    EXPECT_EQ(e->txtDup->text(), QString());
    EXPECT_EQ(focus(), e->txtUsercode);
}

TEST_F(Gamen4Test, NextEntryOnlyForDupCodesBlankAOrB)
{
    // Blank, "A" and "B" in either case go on to the next estimate; any other code has no next
    // entry: F6 hides itself for good and leaves F2 and F3.
    const struct {
        QString dup;
        bool next;
    } cases[] = {
        {QStringLiteral("A"), true},  {QStringLiteral(" a "), true}, {QStringLiteral("b"), true},
        {QStringLiteral("Z"), false}, {QStringLiteral("c"), false},  {QStringLiteral("AB"), false},
        {QStringLiteral("1"), false}, {QStringLiteral("Ａ"), false},  // full-width A
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dup.toStdString());
        term::terminal().DupCode = c.dup;
        FrmGamen4* g = open4();
        // A code that is not blank is enough to show F6, even "Z". Whether it leads anywhere is
        // decided only when the key is pressed.
        ASSERT_TRUE(g->button(Role::Next)->visible());
        press(Qt::Key_F6);
        if (c.next) {
            ASSERT_NE(current<FrmGamen3>(), nullptr);
        } else {
            // The screen was not replaced, so click would normally show F6 again after its
            // handler. It stays hidden here because the handler asks for that.
            ASSERT_EQ(current<FrmGamen4>(), g);
            EXPECT_FALSE(g->button(Role::Next)->visible());
            press(Qt::Key_F6);  // hidden: nothing happens
            EXPECT_EQ(current<FrmGamen4>(), g);
            EXPECT_TRUE(g->button(Role::Print)->visible());
            EXPECT_TRUE(g->button(Role::Menu)->visible());
            for (Role r : {Role::Sales, Role::Estimate, Role::Stock})
                EXPECT_FALSE(g->button(r)->visible());
        }
        // The screen to unload is the entry screen for accepted codes and g for the others, so it
        // is taken from currentScreen() and not from g.
        term::currentScreen()->unload();
        forms::test::flushDeletes();
    }
}

TEST_F(Gamen4Test, HandOverPassesTheRowsUpToTheFirstBlankFirstSegment)
{
    // An estimate of rows 1-3 (row 3 without a first segment) with quantities as executed.
    bridge.screens = {replyScreen({})};
    auto* e = open<FrmGamen3>(ScreenId::Gamen3);
    (*e->txtM)(1).setText(QStringLiteral("1"));  // advances as typing would
    (*e->txtHinban1)(1).setText(QStringLiteral("11111"));
    (*e->txtHinban2)(2).setText(QStringLiteral("2"));
    (*e->txtHinban1)(2).setText(QStringLiteral("22222"));
    (*e->txtSuryo)(1).setText(QStringLiteral("7"));
    (*e->txtSuryo)(2).setText(QStringLiteral("12"));
    (*e->txtHinban2)(3).setText(QStringLiteral("33333"));
    // An accepted request moves on to the screen with the next number, here from 3 to 4. Row 3 has
    // a second segment but no first one, which is where the hand-over has to stop.
    e->click(Role::Execute);
    auto* g = current<FrmGamen4>();
    ASSERT_NE(g, nullptr);
    press(Qt::Key_F8);
    auto* sales = current<term::sales::FrmGamen1>();
    ASSERT_NE(sales, nullptr);
    // A locked row is one that was handed over. Rows 1 and 2 arrive with their quantities, while
    // row 3 stays open and empty.
    EXPECT_TRUE((*sales->txtM)(1).locked());
    EXPECT_EQ((*sales->txtHINBAN1)(1).text(), QStringLiteral("11111"));
    EXPECT_EQ((*sales->txtSURYO)(1).text(), QStringLiteral("7"));
    EXPECT_EQ((*sales->txtHINBAN1)(2).text(), QStringLiteral("22222"));
    EXPECT_EQ((*sales->txtSURYO)(2).text(), QStringLiteral("12"));
    EXPECT_FALSE((*sales->txtM)(3).locked());
    EXPECT_EQ((*sales->txtHINBAN2)(3).text(), QString());
    EXPECT_TRUE(sales->txtDUP->locked());
    // Loading the sales screen has taken both rows, so none is left waiting for a further page.
    EXPECT_EQ(term::terminal().LinkedCount, 0);
}

TEST_F(Gamen4Test, SwitchesOpenEmptyScreensAndDropTheLinkedRows)
{
    // With LinkedCount at 0 the F8, F9 and F10 keys are offered, while LinkedPage 1 stays behind
    // as a remainder. The switch must reset that page too, or the new screen would open as a
    // linked one.
    link(5);
    term::terminal().LinkedCount = 0;
    term::terminal().LinkedPage = 1;
    ASSERT_NE(open4(), nullptr);
    press(Qt::Key_F10);
    auto* stock = current<term::stock::FrmGamen5>();
    ASSERT_NE(stock, nullptr);
    EXPECT_FALSE((*stock->txtM)(1).locked());
    EXPECT_EQ(term::terminal().LinkedPage, 0);
    stock->unload();
    ASSERT_NE(open4(), nullptr);
    press(Qt::Key_F9);
    auto* e = current<FrmGamen3>();
    ASSERT_NE(e, nullptr);
    // An unlocked DUP field shows that the entry screen opened for free typing, in contrast to the
    // locked one after a hand-over.
    EXPECT_FALSE(e->txtDup->locked());
    EXPECT_EQ((*e->txtHinban1)(1).text(), QString());
}

}  // namespace
}  // namespace term::estimate
