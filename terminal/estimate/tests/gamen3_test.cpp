// frmGAMEN3 on the offscreen platform: its design, the request typed field by field, the request
// record and page store, the host's answers (warning with D.VBD, failed send, job not started),
// the linked pages, cancel and the field chains.
#include "estimate/frmgamen3.h"
#include "estimate/frmgamen4.h"
#include "estimate/tests/inquiry_fixture.h"

namespace term::estimate {
namespace {

using namespace term::test;

const QString Prompt = QStringLiteral("入力後、「１０：実行」を選択してください");
const QString JobNotStarted = QStringLiteral("指定のジョブが起動されていません");

class Gamen3Test : public InquiryTest {
protected:
    FrmGamen3* open3() { return open<FrmGamen3>(ScreenId::Gamen3); }
    QByteArray note() const { return machine.readFile(QStringLiteral("C:\\VELNOR\\WORK\\D.VBD")); }
};

TEST_F(Gamen3Test, DesignFieldsLengthsAndFirstFocus)
{
    FrmGamen3* g = open3();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->caption(), QStringLiteral("見積り照会－入力画面－"));
    EXPECT_EQ(g->jobLabel().caption(), QStringLiteral("JOB= C40"));
    struct Header { forms::TextBox* box; int max; bool centred; };
    const Header header[] = {{g->txtUsercode, 5, false}, {g->txtRate, 5, false}, {g->txtSelect, 1, true},
                             {g->txtRemake, 8, false},   {g->txtKyoten, 2, true}, {g->txtDup, 1, false}};
    for (const Header& h : header) {
        EXPECT_EQ(h.box->maxLength(), h.max) << h.box->name().toStdString();
        EXPECT_EQ(h.box->alignment() == forms::align::Center, h.centred) << h.box->name().toStdString();
        EXPECT_FALSE(h.box->locked());
    }
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ((*g->txtM)(i).maxLength(), 1);
        EXPECT_EQ((*g->txtHinban1)(i).maxLength(), 5);
        EXPECT_EQ((*g->txtHinban2)(i).maxLength(), 5);
        EXPECT_EQ((*g->txtHinban3)(i).maxLength(), 4);
        EXPECT_EQ((*g->txtSuryo)(i).maxLength(), 5);
    }
    EXPECT_LT((*g->txtM)(4).left(), (*g->txtM)(5).left());
    EXPECT_EQ((*g->txtM)(1).top(), (*g->txtM)(5).top());
    // 46 labels (lblError2 hidden), 46 text boxes, 30 lines.
    EXPECT_EQ(countVisible(*g, forms::Kind::Label), 45);
    EXPECT_EQ(countVisible(*g, forms::Kind::TextBox), 46);
    EXPECT_EQ(countVisible(*g, forms::Kind::Line), 30);
    EXPECT_EQ(g->promptLabel().caption(), Prompt);
    EXPECT_FALSE(g->lblError2().visible());
    EXPECT_EQ(focus(), g->txtUsercode);
    EXPECT_EQ(term::terminal().LinkedPage, 0);
}

TEST_F(Gamen3Test, TypedEstimateIsSentRecordedAndStored)
{
    bridge.screens = {replyScreen({{338, "C0001"}})};
    FrmGamen3* g = open3();
    // Typing runs through the header by auto-advance: 5 + 5 + 1 + 8 + 2 + 1 characters.
    type(QStringLiteral("C0001R0080SREMARK01BR "));
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    // Row 1 in full; row 2 with a short first segment; row 3 without a first segment.
    type(QStringLiteral("1ABCDE12345WXYZ00010"));
    EXPECT_EQ(focus(), &(*g->txtM)(2));
    type(QStringLiteral("2AB"));
    press(Qt::Key_Return);
    type(QStringLiteral("BBBBBCCC"));
    press(Qt::Key_Return);
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtM)(3));
    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    type(QStringLiteral("222229999"));
    EXPECT_EQ(focus(), &(*g->txtSuryo)(3));
    type(QStringLiteral("7"));
    press(Qt::Key_F10);

    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    const QString r = sent[0].data;
    ASSERT_EQ(r.size(), 204);
    EXPECT_EQ(r.left(25), QStringLiteral("C40C0001R0080SREMARK01BR "));
    EXPECT_EQ(r.mid(25, 20), QStringLiteral("1ABCDE12345WXYZ00010"));
    EXPECT_EQ(r.mid(45, 20), QStringLiteral("2AB   BBBBBCCC 3    "));
    EXPECT_EQ(r.mid(65, 20), QStringLiteral("3     222229999""7    "));
    EXPECT_EQ(r.mid(85), blanks(119));

    const term::TerminalState& s = term::terminal();
    EXPECT_EQ(s.DupCode, QString());  // one blank typed: trimmed away
    EXPECT_EQ(s.LastRequestRows[2].Hinban1.str(), QStringLiteral("AB   "));
    EXPECT_EQ(s.LastRequestRows[3].Hinban1.str(), blanks(5));
    EXPECT_EQ(s.LastRequestRows[3].Suryo.str(), QStringLiteral("7    "));

    // Accepted: the page is stored with end marks for rows without a first segment.
    ASSERT_NE(current<FrmGamen4>(), nullptr);
    EXPECT_EQ(s.LinkedPartTable[1].Hinban1.str(), QStringLiteral("ABCDE"));
    EXPECT_EQ(s.LinkedPartTable[1].Suryo.str(), QStringLiteral("00010"));
    EXPECT_EQ(s.LinkedPartTable[2].Hinban1.str(), QStringLiteral("AB   "));
    EXPECT_EQ(s.LinkedPartTable[3].Hinban1.str(), QStringLiteral("*****"));  // segments 2 and 3 filled
    EXPECT_EQ(s.LinkedPartTable[3].Hinban2.str(), QStringLiteral("22222"));
    for (int k = 4; k <= 8; ++k)
        EXPECT_EQ(s.LinkedPartTable[k].Hinban1.str(), QStringLiteral("*****")) << k;
    EXPECT_EQ(s.LinkedPage, 1);
    EXPECT_EQ(s.LinkedCount, 0);
}

TEST_F(Gamen3Test, WarningsAndFailedSendsWriteTheNote)
{
    FrmGamen3* g = open3();
    g->txtUsercode->setText(QStringLiteral("X"));
    (*g->txtSuryo)(8).setText(QStringLiteral("99"));

    struct Case {
        std::vector<int> sendCodes;
        QString screen;
        QString war;       // lblWar afterwards
        QByteArray note;   // D.VBD
    };
    const Case cases[] = {
        {{}, replyScreen({}, QStringLiteral("ﾄｸｲｻｷﾅｼ"), QStringLiteral("指定の得意先がありません")),
         QStringLiteral("ﾄｸｲｻｷﾅｼ   "), QByteArray("\x8e\x77\r\n")},
        {{}, replyScreen({}, QStringLiteral("WARN"), {}), QStringLiteral("WARN      "), QByteArray("\r\n")},
        // Refused twice by the emulator: no message, the warning stays, an empty line.
        {{5, 5}, replyScreen({}, QStringLiteral("NEVERREAD"), QStringLiteral("x")), QStringLiteral("WARN      "),
         QByteArray("\r\n")},
    };
    for (const Case& c : cases) {
        bridge.sendCodes = {c.sendCodes.begin(), c.sendCodes.end()};
        bridge.screens = {c.screen};
        g->button(Role::Print)->setFocus();
        g->click(Role::Execute);
        EXPECT_EQ(current<FrmGamen3>(), g);
        EXPECT_EQ(g->lblWar()->caption(), c.war);
        EXPECT_EQ(note(), c.note);
        EXPECT_EQ(focus(), g->txtUsercode);
        EXPECT_TRUE(g->button(Role::Execute)->visible());
        EXPECT_TRUE(g->button(Role::Cancel)->visible());
        // The request's last quantity is at 181-185.
        EXPECT_EQ(requests().back().data.mid(180, 5), QStringLiteral("99   "));
    }
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Gamen3Test, JobNotStartedLeavesOnlyPrintAndMenu)
{
    FrmGamen3* g = open3();
    // 15 characters of the message are not enough.
    bridge.screens = {replyScreen({}, QStringLiteral("ｼﾞｮﾌﾞﾃｲｼ"), JobNotStarted.left(15))};
    g->click(Role::Execute);
    EXPECT_TRUE(g->button(Role::Execute)->visible());
    EXPECT_EQ(g->promptLabel().caption(), Prompt);

    bridge.screens = {replyScreen({}, QStringLiteral("ｼﾞｮﾌﾞﾃｲｼ"), JobNotStarted + QStringLiteral("（Ｃ４０）"))};
    g->click(Role::Execute);
    EXPECT_FALSE(g->button(Role::Execute)->visible());
    EXPECT_FALSE(g->button(Role::Cancel)->visible());
    EXPECT_TRUE(g->button(Role::Print)->visible());
    EXPECT_EQ(g->promptLabel().caption(), JobNotStarted + QStringLiteral("（Ｃ４０）"));
    // F9 and F10 from a field do nothing now.
    g->txtUsercode->setFocus();
    g->txtUsercode->setText(QStringLiteral("AB"));
    const auto before = requests().size();
    press(Qt::Key_F9);
    press(Qt::Key_F10);
    EXPECT_EQ(g->txtUsercode->text(), QStringLiteral("AB"));
    EXPECT_EQ(requests().size(), before);
}

TEST_F(Gamen3Test, LinkedRunOfTenItemsOverTwoPages)
{
    link(10);
    FrmGamen3* g = open3();
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->txtDup->locked());
    EXPECT_FALSE(g->txtDup->tabStop());
    for (int i = 1; i <= 8; ++i) {
        EXPECT_TRUE((*g->txtM)(i).locked()) << i;
        EXPECT_TRUE((*g->txtHinban3)(i).locked()) << i;
        EXPECT_FALSE((*g->txtSuryo)(i).locked()) << i;
    }
    EXPECT_EQ((*g->txtHinban1)(1).text(), QStringLiteral("P001 "));  // as stored, trailing blank kept
    EXPECT_EQ((*g->txtSuryo)(8).text(), QStringLiteral("8"));
    EXPECT_EQ(focus(), g->txtUsercode);  // the fill moved no focus
    (*g->txtSuryo)(2).setText(QStringLiteral("20"));  // a changed quantity is what is stored

    bridge.screens = {replyScreen({})};
    g->click(Role::Execute);
    auto* c1 = current<FrmGamen4>();
    ASSERT_NE(c1, nullptr);
    const term::TerminalState& s = term::terminal();
    EXPECT_EQ(s.LinkedPage, 1);
    EXPECT_EQ(s.LinkedCount, 10);
    EXPECT_EQ(s.LinkedPartTable[2].Suryo.str(), QStringLiteral("20   "));
    EXPECT_TRUE(c1->button(Role::Next)->visible());
    EXPECT_FALSE(c1->button(Role::Sales)->visible());
    EXPECT_EQ(c1->promptLabel().caption(), estimate::EstimateChooseNextText);

    c1->click(Role::Next);
    auto* g2 = current<FrmGamen3>();
    ASSERT_NE(g2, nullptr);
    EXPECT_EQ((*g2->txtHinban1)(1).text(), QStringLiteral("P009 "));
    EXPECT_EQ((*g2->txtHinban1)(2).text(), QStringLiteral("P010 "));
    EXPECT_FALSE((*g2->txtM)(3).locked());
    EXPECT_TRUE(g2->txtDup->locked());
    EXPECT_EQ(s.LinkedCount, 0);  // the fill met the end mark
    // Reply header carried (DUP blank): customer code from the reply.
    bridge.screens = {replyScreen({})};
    g2->click(Role::Execute);
    auto* c2 = current<FrmGamen4>();
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(s.LinkedPage, 2);
    EXPECT_FALSE(c2->button(Role::Next)->visible());
    EXPECT_TRUE(c2->button(Role::Sales)->visible());
    EXPECT_EQ(c2->promptLabel().caption(), estimate::EstimateChooseKeyText);
    EXPECT_EQ(focus(), c2->button(Role::Sales));
}

TEST_F(Gamen3Test, CancelOnALinkedPage)
{
    link(3);
    FrmGamen3* g = open3();
    g->lblWar()->setCaption(QStringLiteral("OLD"));
    g->txtUsercode->setText(QStringLiteral("AB"));
    press(Qt::Key_F9);
    for (int i = 1; i <= 8; ++i) {
        EXPECT_FALSE((*g->txtM)(i).locked());
        EXPECT_EQ((*g->txtHinban1)(i).text(), QString());
        EXPECT_EQ((*g->txtSuryo)(i).text(), QString());
    }
    EXPECT_EQ(g->txtUsercode->text(), QString());
    EXPECT_TRUE(g->txtDup->locked());  // stays locked for the life of the form
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("OLD"));
    EXPECT_EQ(term::terminal().LinkedCount, 0);
    EXPECT_EQ(term::terminal().LinkedPage, 0);
    EXPECT_TRUE(g->button(Role::Cancel)->visible());
    EXPECT_EQ(focus(), g->txtUsercode);
    // With txtDup locked and no row locked, Backspace and Left at the start of txtM(1) go to
    // txtKyoten.
    (*g->txtM)(1).setFocus();
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), g->txtKyoten);
    (*g->txtM)(1).setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->txtKyoten);
    // A full txtKyoten goes to txtM(1).
    g->txtKyoten->setFocus();
    type(QStringLiteral("01"));
    EXPECT_EQ(focus(), &(*g->txtM)(1));
}

TEST_F(Gamen3Test, ChainWithFreeDupField)
{
    FrmGamen3* g = open3();
    g->txtKyoten->setFocus();
    type(QStringLiteral("01"));
    EXPECT_EQ(focus(), g->txtDup);
    type(QStringLiteral("A"));
    EXPECT_EQ(focus(), &(*g->txtM)(1));
    press(Qt::Key_Backspace);  // empty txtM(1): back to txtDup, caret at its end
    EXPECT_EQ(focus(), g->txtDup);
    EXPECT_EQ(g->txtDup->selStart(), 1);
    // Left at the start of the first field goes to execute; Backspace there only edits.
    g->txtUsercode->setFocus();
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), g->txtUsercode);
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->button(Role::Execute));
    // txtSuryo(4) leads to txtM(5) at the top of the right column.
    (*g->txtSuryo)(4).setFocus();
    type(QStringLiteral("12345"));
    EXPECT_EQ(focus(), &(*g->txtM)(5));
    // The last field: Enter and a full field do nothing, Right goes to print, or menu when hidden.
    (*g->txtSuryo)(8).setFocus();
    type(QStringLiteral("12345"));
    EXPECT_EQ(focus(), &(*g->txtSuryo)(8));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtSuryo)(8));
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), g->button(Role::Print));
    g->button(Role::Print)->setVisible(false);
    (*g->txtSuryo)(8).setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(focus(), g->button(Role::Menu));
}

TEST_F(Gamen3Test, ChainSkipsLockedRows)
{
    link(2);
    FrmGamen3* g = open3();
    // Rows 1 and 2 locked, so txtDup too: a full txtKyoten ends in txtSuryo(1).
    g->txtKyoten->setFocus();
    type(QStringLiteral("01"));
    EXPECT_EQ(focus(), &(*g->txtSuryo)(1));
    // A full txtSuryo(1) moves straight to txtSuryo(2).
    (*g->txtSuryo)(1).setText(QString());
    type(QStringLiteral("00005"));
    EXPECT_EQ(focus(), &(*g->txtSuryo)(2));
    // Backspace in the empty txtSuryo(2) ends in txtSuryo(1) (the skip of the locked row 2).
    (*g->txtSuryo)(2).setText(QString());
    press(Qt::Key_Backspace);
    EXPECT_EQ(focus(), &(*g->txtSuryo)(1));
    // Left at the start of txtSuryo(1) ends in txtKyoten.
    (*g->txtSuryo)(1).setSelStart(0);
    press(Qt::Key_Left);
    EXPECT_EQ(focus(), g->txtKyoten);
    // Enter and Right at the end of txtSuryo(1) end in txtSuryo(2) as well.
    (*g->txtSuryo)(1).setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), &(*g->txtSuryo)(2));
}

TEST_F(Gamen3Test, QuantityCheckOnLeavingTheField)
{
    FrmGamen3* g = open3();
    (*g->txtSuryo)(1).setFocus();
    type(QStringLiteral("1A"));
    press(Qt::Key_Return);
    EXPECT_EQ(g->lblWar()->caption(), QStringLiteral("数値エラー"));
    EXPECT_EQ(focus(), &(*g->txtSuryo)(1));
    EXPECT_EQ(services.beeps, 1);
    (*g->txtSuryo)(1).setText(QStringLiteral("12"));
    press(Qt::Key_Return);
    EXPECT_EQ(g->lblWar()->caption(), QString());
    EXPECT_EQ(focus(), &(*g->txtM)(2));
}

}  // namespace
}  // namespace term::estimate
