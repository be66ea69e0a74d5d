// frmGAMEN1 on the offscreen platform: its design, the request typed field by field, the host's
// answers (accepted, warning, job not started), the linked pages, cancel and the business menu.
#include "sales/tests/sales_fixture.h"

namespace term::sales {
namespace {

using namespace test;

// The key prompt of the input screen in its normal state. Tests compare against it to show that a
// warning or stop text has not replaced it, or has been taken back.
const QString Prompt = QStringLiteral("入力後、「１０：実行」を選択してください");

// Fixes the form's design as the other tests rely on it: the MaxLength values decide when typing
// hands the focus on, and the tab order decides where it goes.
TEST_F(SalesTest, DesignHasEveryFieldWithItsLengthAndPlace)
{
    FrmGamen1* g = open1();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption(), QStringLiteral("未出荷売上(通常）－入力画面－"));
    EXPECT_EQ(g->designWidth(), 9660);
    EXPECT_EQ(g->designHeight(), 6915);
    struct Header { forms::TextBox* box; const char* name; int max; bool centred; };
    const Header header[] = {
        {g->txtUsercode, "txtUsercode", 5, false}, {g->txtJyunou, "txtJyunou", 2, true},
        {g->txtFnouhin, "txtFnouhin", 1, true},    {g->txtRemake, "txtRemake", 8, false},
        {g->txtTantou, "txtTantou", 2, true},      {g->txtKyakutan, "txtKyakutan", 2, true},
        {g->txtKyoten, "txtKyoten", 2, true},      {g->txtRemake2, "txtRemake2", 10, false},
        {g->txtDUP, "txtDUP", 1, true},
    };
    for (const Header& h : header) {
        EXPECT_EQ(h.box->name(), QString::fromLatin1(h.name));
        EXPECT_EQ(h.box->maxLength(), h.max) << h.name;
        EXPECT_EQ(h.box->alignment() == forms::align::Center, h.centred) << h.name;
        EXPECT_FALSE(h.box->locked()) << h.name;
    }
    // These lengths equal the widths of the request's row slices (1, 5, 5, 4, 5, 1), so a full box
    // fills its slice and nothing is cut when the request is built.
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ((*g->txtM)(i).maxLength(), 1);
        EXPECT_EQ((*g->txtHINBAN1)(i).maxLength(), 5);
        EXPECT_EQ((*g->txtHINBAN2)(i).maxLength(), 5);
        EXPECT_EQ((*g->txtHINBAN3)(i).maxLength(), 4);
        EXPECT_EQ((*g->txtSURYO)(i).maxLength(), 5);
        EXPECT_EQ((*g->txtFC)(i).maxLength(), 1);
    }
    // Rows 1-4 in the left block, 5-8 in the right one (before the scaling of the load; the
    // ratio between the blocks stays).
    EXPECT_LT((*g->txtM)(4).left(), (*g->txtM)(5).left());
    EXPECT_EQ((*g->txtM)(1).top(), (*g->txtM)(5).top());
    // 51 labels, 57 text boxes and 35 lines; lblError2 hidden at design.
    EXPECT_EQ(countVisible(*g, forms::Kind::Label), 50);
    EXPECT_FALSE(g->lblError2().visible());
    // Nine header boxes plus 8 rows of 6 boxes make 57.
    EXPECT_EQ(countVisible(*g, forms::Kind::TextBox), 57);
    EXPECT_EQ(countVisible(*g, forms::Kind::Line), 35);
    EXPECT_EQ(g->promptLabel().caption(), Prompt);
    EXPECT_EQ(g->lblWar()->caption(), QString());
    // The screen opens in its first field; Tab visits the header, then the rows, in order.
    EXPECT_EQ(focus(), g->txtUsercode);
    // Array elements get their index appended and single controls do not. The nine header boxes
    // take places 0 to 8, so row 1 runs from 9 (txtM1) to 14 (txtFC1) and row 2 starts at 15.
    const auto order = g->tabOrder();
    std::vector<QString> names;
    for (forms::Control* c : order)
        if (c->kind() == forms::Kind::TextBox)
            names.push_back(c->name() + (c->index() >= 0 ? QString::number(c->index()) : QString()));
    ASSERT_GE(names.size(), 15u);
    EXPECT_EQ(names[0], "txtUsercode");
    EXPECT_EQ(names[8], "txtDUP");
    EXPECT_EQ(names[9], "txtM1");
    EXPECT_EQ(names[14], "txtFC1");
    EXPECT_EQ(names[15], "txtM2");
}

// Follows one entry from the keyboard to the bridge, the terminal state and the next screen. Row 1
// is typed and row 8 is set directly, so both ends of the row area are checked against the
// expected text.
TEST_F(SalesTest, TypedEntryIsSentAtTheRequestPositions)
{
    bridge.screens = {replyScreen({{338, "C0001"}})};
    FrmGamen1* g = open1();
    ASSERT_NE(g, nullptr);
    // Full fields hand the focus on; the quantity is ended by Enter.
    type("C0001");
    EXPECT_EQ(focus(), g->txtJyunou);
    // One run of 28 characters fills eight fields by their lengths: 12, 3, REMARK01, T1, K1, B1,
    // R2-4567890 and A. The focus reaches row 1 only if each field hands it on exactly when full.
    type("123REMARK01T1K1B1R2-4567890A");
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    // Splits into M, 12345, 67890, ABCD and 5. The quantity holds one of its five characters, so
    // the focus stays there until Enter.
    type("M1234567890ABCD5");
    EXPECT_EQ(focus(), &(*g->txtSURYO)(1));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtFC)(1));
    type("F");
    EXPECT_EQ(focus(), &(*g->txtM)(2));
    // Row 8 by hand.
    (*g->txtHINBAN1)(8).setText("88888");
    (*g->txtSURYO)(8).setText(" 12");
    press(Qt::Key_F10);

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mode, 2);
    EXPECT_EQ(sent[0].key, 125);
    EXPECT_EQ(sent[0].length, 204);
    // The header part is 36 characters, row 1 is 21, the empty rows 2 to 7 are 21 * 6 = 126 and
    // row 8 is 21, together 204. The quantity " 12" keeps its leading blank, because the request
    // takes box texts untrimmed.
    const QString expected = QStringLiteral("A01C000112" "3REMARK01T1K1B1R2-4567890A") +
                             QStringLiteral("M1234567890ABCD5    F") + QString(21 * 6, u' ') +
                             QStringLiteral(" 88888          12   ");
    EXPECT_EQ(sent[0].data, expected);
    EXPECT_EQ(sent[0].data.mid(51, 5), QStringLiteral("5    "));  // row 1 quantity at 52-56
    // The request record, then the confirmation screen in place of the input screen.
    EXPECT_EQ(term::terminal().DupCode, QStringLiteral("A"));
    // LastRequestRows is indexed from 1 like the screen rows, unlike SalesEntry::rows. Its texts
    // have a fixed width, so " 12" reads back with two trailing blanks.
    EXPECT_EQ(term::terminal().LastRequestRows[1].Hinban3.str(), QStringLiteral("ABCD"));
    EXPECT_EQ(term::terminal().LastRequestRows[8].Suryo.str(), QStringLiteral(" 12  "));
    EXPECT_NE(current<FrmGamen2>(), nullptr);
}

// An entry with nothing typed is still sent: the screen does not demand a customer code, and the
// 201 positions after the job code stay blank.
TEST_F(SalesTest, EmptyEntrySendsJobCodeAndBlanks)
{
    bridge.screens = {replyScreen({})};
    open1();
    press(Qt::Key_F10);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].data, QStringLiteral("A01") + QString(201, u' '));
}

// A reply with a warning keeps the same form open with its texts, so the operator can correct and
// resend. The warning goes to lblWar while the key prompt stays as it was.
TEST_F(SalesTest, HostWarningLeavesTheEntryForCorrection)
{
    bridge.screens = {replyScreen({}, QStringLiteral("ﾄｸｲｻｷ ｴﾗｰ"), QStringLiteral("お客様コードがありません"))};
    FrmGamen1* g = open1();
    type("99999");
    g->txtDUP->setText("b");
    (*g->txtM)(3).setText("7");
    press(Qt::Key_F10);
    ASSERT_EQ(current<FrmGamen1>(), g);
    // The nine-character warning comes back with one trailing blank, as the label shows a
    // fixed-length text of ten characters.
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("ﾄｸｲｻｷ ｴﾗｰ "));
    EXPECT_EQ(focus(), g->txtUsercode);
    EXPECT_TRUE(g->button(term::Role::Execute)->visible());
    EXPECT_TRUE(g->button(term::Role::Cancel)->visible());
    EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("99999"));
    EXPECT_EQ(g->promptLabel().caption(), Prompt);
    // The refused request still replaced the request record.
    EXPECT_EQ(term::terminal().DupCode, QStringLiteral("b"));
    EXPECT_EQ(term::terminal().LastRequestRows[3].M.str(), QStringLiteral("7"));
    // The warning has been taken out of the terminal state once shown, so it cannot be mistaken
    // for the answer to the next request.
    EXPECT_TRUE(term::terminal().ReplyWarning.isBlank());
    // Corrected and sent again.
    bridge.screens = {replyScreen({})};
    g->txtUsercode->setText("00001");
    press(Qt::Key_F10);
    // The count covers both sends, since the bridge's calls are not cleared in between.
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_NE(current<FrmGamen2>(), nullptr);
}

// Two host messages mean that the job cannot run. They take the Execute and Cancel buttons away
// and replace the prompt; another error text leaves the entry open for correction.
TEST_F(SalesTest, JobNotStartedLeavesOnlyPrintAndMenu)
{
    struct Case { QString message; bool stops; };
    // The last two cases are near misses. The third shares its first four characters with the
    // first message, and the fourth differs from the second at its third character, so a looser
    // comparison would stop the screen for them.
    const Case cases[] = {
        {QStringLiteral("指定のジョブが起動されていません"), true},
        {QStringLiteral("現在，ＣＡＴＳは停止中です"), true},
        {QStringLiteral("指定のジム"), false},
        {QStringLiteral("現在、ＣＡ"), false},  // an ideographic comma is another text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Clearing the recorded calls lets each case count its own requests from zero.
        bridge.calls.clear();
        bridge.screens = {replyScreen({}, QStringLiteral("JOB ERROR"), c.message)};
        FrmGamen1* g = open1();
        type("12345");
        press(Qt::Key_F10);
        ASSERT_EQ(current<FrmGamen1>(), g);
        EXPECT_EQ(g->button(term::Role::Execute)->visible(), !c.stops);
        EXPECT_EQ(g->button(term::Role::Cancel)->visible(), !c.stops);
        EXPECT_EQ(g->promptLabel().caption(), c.stops ? c.message : Prompt);
        if (c.stops) {
            // F10 and F9 do nothing now, from a field or a button.
            press(Qt::Key_F10);
            press(Qt::Key_F9);
            forms::test::pressKey(*g->button(term::Role::Print), Qt::Key_F10);
            // Still the one request from before the stop: neither F10 sent again, and the code
            // typed earlier shows that F9 did not clear the fields.
            EXPECT_EQ(requests().size(), 1u);
            EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("12345"));
            EXPECT_TRUE(g->button(term::Role::Print)->visible());
            // F3 still leaves: PF3 to the host and the blank run marker.
            press(Qt::Key_F3);
            ASSERT_FALSE(bridge.calls.empty());
            EXPECT_EQ(bridge.calls.back().key, 243);
            EXPECT_EQ(services.ends.size(), 1u);
            EXPECT_EQ(machine.readFile(QStringLiteral("c:\\VELNOR\\work\\duble.vbd")), QByteArray(" \r\n"));
            // The second stopping case expects exactly one end again, so this one must not stay
            // recorded.
            services.ends.clear();
        }
        // F3 has ended the run but the form object still exists here, so each case unloads it
        // before the next one opens a new form.
        g->unload();
        forms::test::flushDeletes();
    }
}

// Both send attempts are refused. The second goes out with mode 1, where an accepted first send
// uses mode 2, and there is no third. The form stays open and usable, and no message box appears.
TEST_F(SalesTest, RefusedSendLeavesTheScreenAsItWas)
{
    bridge.sendCodes = {5, 5};
    FrmGamen1* g = open1();
    type("12345");
    g->lblWar()->setCaption("OLD");
    press(Qt::Key_F10);
    EXPECT_EQ(requests().size(), 2u);
    EXPECT_EQ(requests()[1].mode, 1);
    ASSERT_EQ(current<FrmGamen1>(), g);
    EXPECT_EQ(focus(), g->txtUsercode);
    EXPECT_TRUE(g->button(term::Role::Execute)->visible());
    EXPECT_TRUE(boxes.boxes().empty());
}

// With ten linked parts the load fills all eight rows from the table and locks the part number
// boxes, while the quantity stays open for changes. Filling the boxes must not hand the focus on
// as typing would.
TEST_F(SalesTest, LinkedPageFillsLockedRowsWithoutMovingTheFocus)
{
    link(10);
    // Changed before the form opens, because the load copies the table into the boxes. Entry 3 of
    // the table belongs to row 3 of the first page.
    term::terminal().LinkedPartTable[3].Hinban1 = QStringLiteral("AB");
    FrmGamen1* g = open1();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(focus(), g->txtUsercode);
    EXPECT_TRUE(g->txtDUP->locked());
    EXPECT_FALSE(g->txtDUP->tabStop());
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE((*g->txtM)(i).locked()) << i;
        EXPECT_TRUE((*g->txtHINBAN3)(i).locked()) << i;
        EXPECT_FALSE((*g->txtSURYO)(i).locked()) << i;
        EXPECT_EQ((*g->txtFC)(i).text(), QString()) << i;
    }
    EXPECT_EQ((*g->txtHINBAN1)(1).text(), QStringLiteral("P001 "));
    EXPECT_EQ((*g->txtHINBAN1)(3).text(), QStringLiteral("AB   "));  // trailing blanks kept
    EXPECT_EQ((*g->txtSURYO)(2).text(), QStringLiteral("2"));
    EXPECT_EQ((*g->txtSURYO)(8).text(), QStringLiteral("8"));
    // Locked part numbers do not take typing.
    (*g->txtHINBAN2)(1).setFocus();
    type("X");
    EXPECT_EQ((*g->txtHINBAN2)(1).text(), QStringLiteral("201  "));
}

// Ten parts need two entries: rows 1 to 8 of the first page, then parts 9 and 10 on the second.
// Goes through input, confirmation, F6 and input again, and checks the state between the steps.
TEST_F(SalesTest, TwoLinkedPagesThenTheSwitchKeys)
{
    link(10);
    bridge.screens = {replyScreen({{338, "C0001"}, {343, "12"}})};
    FrmGamen1* g = open1();
    type("C0001");
    press(Qt::Key_F10);
    // The count stays at the full 10 while parts are left over, and LinkedPage tells how many
    // pages have been filled. The confirmation screen offers F6 because the count is not zero.
    EXPECT_EQ(term::terminal().LinkedPage, 1);
    EXPECT_EQ(term::terminal().LinkedCount, 10);
    auto* g2 = current<FrmGamen2>();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ(g2->promptLabel().caption(), NextPageText);
    EXPECT_TRUE(g2->button(term::Role::Next)->visible());
    EXPECT_FALSE(g2->button(term::Role::Sales)->visible());
    EXPECT_EQ(focus(), g2->button(term::Role::Next));

    press(Qt::Key_F6);
    auto* second = current<FrmGamen1>();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, g);
    // The next page of linked rows, and the reply's header carried.
    EXPECT_EQ((*second->txtHINBAN1)(1).text(), QStringLiteral("P009 "));
    EXPECT_EQ((*second->txtHINBAN1)(2).text(), QStringLiteral("P010 "));
    EXPECT_FALSE((*second->txtM)(3).locked());
    EXPECT_EQ((*second->txtHINBAN1)(3).text(), QString());
    EXPECT_EQ(second->txtUsercode->text(), QStringLiteral("C0001"));
    EXPECT_EQ(second->txtJyunou->text(), QStringLiteral("12"));
    // Loading the last page sets the count to zero, even before that page is sent. The next
    // confirmation screen therefore offers the switch keys instead of F6.
    EXPECT_EQ(term::terminal().LinkedCount, 0);

    bridge.screens = {replyScreen({})};
    press(Qt::Key_F10);
    auto* last = current<FrmGamen2>();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->promptLabel().caption(), ChooseKeyText);
    EXPECT_FALSE(last->button(term::Role::Next)->visible());
    EXPECT_TRUE(last->button(term::Role::Sales)->visible());
    EXPECT_EQ(focus(), last->button(term::Role::Sales));
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 2u);
    // Position 184 is the start of row 8, here M "1" and part number "P008 ". Subtracting 1 turns
    // the record's 1-based positions into the 0-based ones of mid.
    EXPECT_EQ(sent[0].data.mid(184 - 1, 6), QStringLiteral("1P008 "));
    // Position 37 is row 1: M 1, then P009, 209, 3 and the quantity 9, each filled with blanks to
    // its width. Position 79 below is row 3 (21 * 3 + 16), which has no part.
    EXPECT_EQ(sent[1].data.mid(37 - 1, 21), QStringLiteral("1P009 209  3   9     "));
    EXPECT_EQ(sent[1].data.mid(79 - 1, 21), QString(21, u' '));
}

// The boundary case: eight parts fill the page exactly. Nothing is left over, so the count must
// drop to zero; otherwise F6 would lead to a page without parts.
TEST_F(SalesTest, EightLinkedPartsFillOnePageAndEndTheRun)
{
    link(8);
    bridge.screens = {replyScreen({})};
    open1();
    press(Qt::Key_F10);
    EXPECT_EQ(term::terminal().LinkedPage, 1);
    EXPECT_EQ(term::terminal().LinkedCount, 0);
    auto* g2 = current<FrmGamen2>();
    ASSERT_NE(g2, nullptr);
    EXPECT_FALSE(g2->button(term::Role::Next)->visible());
    EXPECT_TRUE(g2->button(term::Role::Stock)->visible());
}

// Leaving with linked parts pending takes two steps. F3 only warns, F9 drops the parts and unlocks
// the rows, and then F3 ends the run.
TEST_F(SalesTest, CancelOnALinkedPageGivesUpThePendingParts)
{
    link(12);
    FrmGamen1* g = open1();
    type("12");
    g->lblWar()->setCaption("WARN");
    press(Qt::Key_F3);  // pending: the warning first
    EXPECT_EQ(g->promptLabel().caption(), QStringLiteral("品番が連動されていません"));
    EXPECT_TRUE(g->lblError2().visible());
    EXPECT_TRUE(services.ends.empty());

    press(Qt::Key_F9);
    EXPECT_EQ(g->promptLabel().caption(), Prompt);
    EXPECT_FALSE(g->lblError2().visible());
    // Both values are reset together, so a later link starts again at its first page.
    EXPECT_EQ(term::terminal().LinkedCount, 0);
    EXPECT_EQ(term::terminal().LinkedPage, 0);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE((*g->txtM)(i).locked());
        EXPECT_FALSE((*g->txtHINBAN1)(i).locked());
        EXPECT_EQ((*g->txtHINBAN1)(i).text(), QString());
        EXPECT_EQ((*g->txtSURYO)(i).text(), QString());
    }
    EXPECT_EQ(g->txtUsercode->text(), QString());
    EXPECT_TRUE(g->txtDUP->locked());  // stays locked for the life of the form
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("WARN"));
    EXPECT_EQ(focus(), g->txtUsercode);
    EXPECT_TRUE(g->button(term::Role::Cancel)->visible());

    // Nothing pending any more: F3 leaves at once.
    press(Qt::Key_F3);
    EXPECT_EQ(services.ends.size(), 1u);
}

TEST_F(SalesTest, BusinessMenuWarnsOnlyWhilePartsPending)
{
    // A short first page (fewer parts than rows) leaves nothing pending after the load.
    link(3);
    // Three parts fit on the first page, so the count is zero as soon as the form is open.
    // Shift+F3 then finds nothing pending and ends the run without a warning.
    FrmGamen1* g = open1();
    EXPECT_EQ(term::terminal().LinkedCount, 0);
    press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(services.ends.size(), 1u);
    ASSERT_FALSE(bridge.calls.empty());
    EXPECT_EQ(bridge.calls.back().key, 243);
    EXPECT_EQ(g->promptLabel().caption(), Prompt);
}

// Keys pressed on a button take another path than keys in a text box: the print button swallows
// them apart from the function keys the screen serves, while the execute button lets Enter through
// to its Click.
TEST_F(SalesTest, ButtonKeys)
{
    bridge.screens = {replyScreen({})};
    FrmGamen1* g = open1();
    forms::CommandButton* print = g->button(term::Role::Print);
    forms::CommandButton* execute = g->button(term::Role::Execute);
    // F6 and F8 do nothing on an input screen; keys on cmd2print are all consumed.
    forms::test::pressKey(*print, Qt::Key_F6);
    forms::test::pressKey(*print, Qt::Key_F8);
    forms::test::pressKey(*print, Qt::Key_Return);
    forms::test::pressKey(*print, Qt::Key_Space);
    // Checked before the later steps, since the last one does send a request.
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(current<FrmGamen1>(), g);
    // F9 from a button cancels the screen.
    g->txtUsercode->setText("1");
    forms::test::pressKey(*print, Qt::Key_F9);
    EXPECT_EQ(g->txtUsercode->text(), QString());
    // cmd10exe passes its keys on: Enter presses it.
    execute->setFocus();
    forms::test::pressKey(*execute, Qt::Key_Return);
    EXPECT_EQ(requests().size(), 1u);
    EXPECT_NE(current<FrmGamen2>(), nullptr);
}

TEST_F(SalesTest, ButtonsConsumeKeysAsEachScreenDoes)
{
    // frmGAMEN1's cancel button consumes Space; frmGAMEN3's passes it on, so Space presses it.
    FrmGamen1* g = open1();
    g->txtUsercode->setText("1");
    forms::test::pressKey(*g->button(term::Role::Cancel), Qt::Key_Space);
    // The text is the witness: had Space pressed the cancel button, the field would be empty, as
    // it is for the other screen below.
    EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("1"));
    g->unload();
    forms::test::flushDeletes();

    term::TerminalScreen* g3 = term::openScreen(term::ScreenId::Gamen3);
    ASSERT_NE(g3, nullptr);
    // The control is fetched by name and cast, so the test needs no form type from the estimate
    // screens, which the sales layer must not use.
    auto* usercode = dynamic_cast<forms::TextBox*>(g3->control(QStringLiteral("txtUsercode")));
    ASSERT_NE(usercode, nullptr);
    usercode->setText("1");
    forms::test::pressKey(*g3->button(term::Role::Cancel), Qt::Key_Space);
    EXPECT_EQ(usercode->text(), QString());
    g3->unload();
    forms::test::flushDeletes();

    // Confirmation screens consume every key on every button: Space and Enter switch nothing.
    auto* g2 = dynamic_cast<FrmGamen2*>(term::openScreen(term::ScreenId::Gamen2));
    ASSERT_NE(g2, nullptr);
    forms::test::pressKey(*g2->button(term::Role::Sales), Qt::Key_Space);
    forms::test::pressKey(*g2->button(term::Role::Sales), Qt::Key_Return);
    EXPECT_EQ(current<FrmGamen2>(), g2);
    // A function key on any button runs its own button's Click: F9 opens the estimate screen.
    forms::test::pressKey(*g2->button(term::Role::Print), Qt::Key_F9);
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->id(), term::ScreenId::Gamen3);
}

}  // namespace
}  // namespace term::sales
