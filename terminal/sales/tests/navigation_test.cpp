// The field navigation of frmGAMEN1 with keys sent one at a time to the logical focus: the chain,
// the caret, Backspace, Left and Right at the ends, locked rows, and the quantity check.
#include "sales/tests/sales_fixture.h"

namespace term::sales {
namespace {

using namespace test;

int caretOf(forms::Control* c)
{
    auto* box = dynamic_cast<forms::TextBox*>(c);
    return box ? box->selStart() : -1;
}

TEST_F(SalesTest, FullFieldsWalkTheChainAcrossBothBlocks)
{
    FrmGamen1* g = open1();
    type("12345" "12" "1" "12345678" "12" "12" "12" "1234567890" "D");
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(focus(), &(*g->txtM)(i));
        type("M" "11111" "22222" "3333" "44444");
        EXPECT_EQ(focus(), &(*g->txtFC)(i));
        type("F");
    }
    // The last field: its one character moves nothing, and Enter does nothing.
    EXPECT_EQ(focus(), &(*g->txtFC)(8));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtFC)(8));
    EXPECT_EQ((*g->txtFC)(4).text(), QStringLiteral("F"));
    // A program assignment of a full text moves the focus as typing does; clearing does not.
    g->txtKyoten->setFocus();
    g->txtKyoten->setText("");
    EXPECT_EQ(focus(), g->txtKyoten);
    g->txtKyoten->setText("99");
    EXPECT_EQ(focus(), g->txtRemake2);
}

TEST_F(SalesTest, CaretGoesToTheEndOfTheTrimmedHeaderOrTheWholeRowText)
{
    FrmGamen1* g = open1();
    g->txtJyunou->setText(" A");   // not full: no move
    (*g->txtHINBAN1)(1).setText("12 ");
    g->txtJyunou->setFocus();
    EXPECT_EQ(caretOf(focus()), 1);  // trimmed length
    (*g->txtHINBAN1)(1).setFocus();
    EXPECT_EQ(caretOf(focus()), 3);  // untrimmed
    // Left from the caret steps inside the field, at 0 to the end of the previous one.
    press(Qt::Key_Left);
    press(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(caretOf(focus()), 1);
    EXPECT_EQ((*g->txtHINBAN1)(1).selLength(), 0);
    press(Qt::Key_Left);
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    // Right at the end steps to the next field, landing at its end.
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), &(*g->txtHINBAN1)(1));
    EXPECT_EQ(caretOf(focus()), 3);
    press(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(focus(), &(*g->txtHINBAN2)(1));
}

TEST_F(SalesTest, BackspaceStepsBackOnlyFromAnEmptyField)
{
    FrmGamen1* g = open1();
    g->txtUsercode->setText("123");
    g->txtJyunou->setFocus();
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), g->txtUsercode);
    EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("123"));  // nothing deleted there
    // In txtUsercode Backspace only edits, and in the empty field it does nothing.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    EXPECT_EQ(g->txtUsercode->text(), QString());
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), g->txtUsercode);
    // A field with text deletes one character and keeps the focus.
    g->txtJyunou->setFocus();
    type("7");
    press(Qt::Key_Backspace, Qt::ShiftModifier);
    EXPECT_EQ(g->txtJyunou->text(), QString());
    EXPECT_EQ(focus(), g->txtJyunou);
    // Left at the start of the first field goes to the execute button.
    g->txtUsercode->setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->button(term::Role::Execute));
}

TEST_F(SalesTest, EndsOfTheChain)
{
    FrmGamen1* g = open1();
    // Right at the end of txtFC(4) goes to the top of the right block.
    (*g->txtM)(5).setText("");
    (*g->txtFC)(4).setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), &(*g->txtM)(5));
    // Right at the end of the last field: the print button, or the menu button without it.
    (*g->txtFC)(8).setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), g->button(term::Role::Print));
    g->button(term::Role::Print)->setVisible(false);
    (*g->txtFC)(8).setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), g->button(term::Role::Menu));
}

TEST_F(SalesTest, LockedRowsAreSkippedBothWays)
{
    link(2);
    FrmGamen1* g = open1();
    ASSERT_TRUE(g->txtDUP->locked());
    // Forward: a full txtRemake2 goes straight to the first row's quantity.
    g->txtRemake2->setFocus();
    type("1234567890");
    EXPECT_EQ(focus(), &(*g->txtSURYO)(1));
    // From the end of row 1 over the locked part of row 2.
    (*g->txtFC)(1).setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtSURYO)(2));
    // Backward: from an empty quantity to the previous row's FC, and row 1 to txtRemake2.
    (*g->txtSURYO)(2).setText("");
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), &(*g->txtFC)(1));
    (*g->txtSURYO)(1).setFocus();
    (*g->txtSURYO)(1).setSelStart(0);
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->txtRemake2);
    // Row 3 is open: FC(2) leads into it.
    (*g->txtFC)(2).setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), &(*g->txtM)(3));
}

TEST_F(SalesTest, LockedDupWithOpenRowsLeadsToTheFirstRow)
{
    link(1);
    FrmGamen1* g = open1();
    press(Qt::Key_F9);  // cancel: rows open again, txtDUP stays locked
    ASSERT_TRUE(g->txtDUP->locked());
    ASSERT_FALSE((*g->txtM)(1).locked());
    g->txtRemake2->setFocus();
    type("1234567890");
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), g->txtRemake2);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtM)(1));
}

TEST_F(SalesTest, QuantityCheck)
{
    FrmGamen1* g = open1();
    // Five characters with a letter: the field advances, the check fails and takes it back.
    (*g->txtSURYO)(2).setFocus();
    type("12a45");
    EXPECT_EQ(focus(), &(*g->txtSURYO)(2));
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("数値エラー"));
    EXPECT_EQ(services.beeps, 1);
    EXPECT_EQ((*g->txtSURYO)(2).text(), QStringLiteral("12a45"));
    // Another bad quantity elsewhere: moving from one to the other beeps once, no ping-pong.
    (*g->txtSURYO)(3).setText("x");
    (*g->txtSURYO)(3).setFocus();
    EXPECT_EQ(services.beeps, 2);
    EXPECT_EQ(focus(), &(*g->txtSURYO)(2));
    // A valid quantity clears the warning, also a host warning; blanks leave it as it is.
    (*g->txtSURYO)(2).setText("-1.5");
    press(Qt::Key_Return);
    EXPECT_EQ(g->lblWar()->caption(), QString());
    EXPECT_EQ(focus(), &(*g->txtFC)(2));
    g->lblWar()->setCaption("HOST WARN");
    (*g->txtSURYO)(4).setText("   ");
    (*g->txtSURYO)(4).setFocus();
    g->txtUsercode->setFocus();
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("HOST WARN"));
    (*g->txtSURYO)(4).setText("7");
    (*g->txtSURYO)(4).setFocus();
    g->txtUsercode->setFocus();
    EXPECT_EQ(g->lblWar()->caption(), QString());
    EXPECT_EQ(services.beeps, 2);
}

TEST_F(SalesTest, FunctionKeysFromAnyField)
{
    bridge.screens = {replyScreen({})};
    FrmGamen1* g = open1();
    (*g->txtHINBAN2)(6).setFocus();
    type("1");
    press(Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ((*g->txtHINBAN2)(6).text(), QString());
    EXPECT_EQ(focus(), g->txtUsercode);
    // F9 while cancel is hidden does nothing.
    g->button(term::Role::Cancel)->setVisible(false);
    type("1");
    press(Qt::Key_F9);
    EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("1"));
    // F10 from a bad quantity still executes: the check runs when the focus leaves for cmd3menu.
    (*g->txtSURYO)(1).setFocus();
    type("zz");
    press(Qt::Key_F10);
    EXPECT_EQ(requests().size(), 1u);
}

TEST_F(SalesTest, OnlySingleByteCharactersCanBeTyped)
{
    FrmGamen1* g = open1();
    type(QStringLiteral("ｱ漢A"));
    EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("ｱA"));
}

}  // namespace
}  // namespace term::sales
