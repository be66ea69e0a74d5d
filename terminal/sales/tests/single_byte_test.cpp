// frmGAMEN1's fields take only characters of one byte in code page 932 on every way in: an input
// method's commit or a paste of kanji leaves a field as it was, beeps, and the request keeps its
// 204 bytes with every field at its place.
#include "sales/tests/sales_fixture.h"

#include "win/win.h"

#include <QApplication>
#include <QClipboard>

#include <functional>

namespace term::sales {
namespace {

using namespace test;

using term::test::blanks;

const QString Kanji = QStringLiteral("漢字");

TEST_F(SalesTest, KanjiFromAnInputMethodOrAPasteIsRefusedAndTheRequestKeepsItsBytes)
{
    bridge.screens = {replyScreen({})};
    FrmGamen1* g = open1();
    ASSERT_NE(g, nullptr);
    forms::TextBox* part = &(*g->txtHINBAN1)(1);
    QApplication::clipboard()->setText(Kanji);

    // Each refused insertion: the field as it was, one beep.
    auto refused = [this](forms::TextBox* box, const char* way, const std::function<void()>& insert) {
        const QString before = box->text();
        const int beeps = services.beeps;
        insert();
        EXPECT_EQ(box->text(), before) << way;
        EXPECT_EQ(services.beeps, beeps + 1) << way;
        EXPECT_EQ(focus(), box) << way;
    };
    for (forms::TextBox* box : {g->txtUsercode, part}) {
        ASSERT_TRUE(box->setFocus());
        type(box == part ? "P1" : "C00");
        refused(box, "input method", [box] { forms::test::commitInput(*box, Kanji); });
        refused(box, "Ctrl+V", [] { press(Qt::Key_V, Qt::ControlModifier); });
        refused(box, "Shift+Insert", [] { press(Qt::Key_Insert, Qt::ShiftModifier); });
        // Half-width katakana is one byte: taken.
        forms::test::commitInput(*box, QStringLiteral("ｱ"));
        EXPECT_EQ(box->text(), box == part ? "P1ｱ" : "C00ｱ");
        press(Qt::Key_Backspace);
    }
    // The user name field fills up and hands the focus on as typed.
    ASSERT_TRUE(g->txtUsercode->setFocus());
    type("01");
    EXPECT_EQ(g->txtUsercode->text(), "C0001");
    EXPECT_EQ(focus(), g->txtJyunou);
    ASSERT_TRUE(part->setFocus());
    type("234");
    EXPECT_EQ(part->text(), "P1234");
    EXPECT_EQ(focus(), &(*g->txtHINBAN2)(1));

    press(Qt::Key_F10);
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].length, 204);
    EXPECT_EQ(win::toAnsi(sent[0].data).size(), 204);
    // Header: job code, user code at 4-8, the other header fields blank to 36; row 1: M at 37,
    // the part number's first field at 38-42; every other field blank.
    const QString expected = QStringLiteral("A01C0001") + blanks(28) + QStringLiteral(" P1234") + blanks(15) +
                             blanks(7 * 21);
    EXPECT_EQ(sent[0].data, expected);
    EXPECT_EQ(sent[0].data.mid(3, 5), QStringLiteral("C0001"));
    EXPECT_EQ(sent[0].data.mid(37, 5), QStringLiteral("P1234"));
}

}  // namespace
}  // namespace term::sales
