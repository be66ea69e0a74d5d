// Text boxes, buttons, labels: what the screens rely on, on real widgets.
#include "fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <functional>

using forms::test::pressKey;
using forms::test::typeText;

// TinyForm's onChange handler writes the text as it stands after the change. Of the three
// assignments, the first logs AB, the repeated AB logs nothing, and the empty text logs an entry
// that ends at the equals sign.
TEST(TextBox, ChangeRunsForProgramAssignmentsButNotForTheSameText)
{
    // Declared first, so its destructor runs after those of the test's other locals. It also runs
    // when a failed ASSERT returns early, so no form is left loaded for the next test.
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    f->txtA->setText("AB");
    f->txtA->setText("AB");
    f->txtA->setText("");
    EXPECT_EQ(f->log, (QStringList{"change txtA=AB", "change txtA="}));
}

TEST(TextBox, ProgramAssignmentLeavesTheCaretAtZeroAndTypingRunsChangePerCharacter)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    f->txtA->setText("ABCD");
    // Because an assignment puts the caret at 0, tests that type after setText first move it with
    // setSelStart.
    EXPECT_EQ(f->txtA->selStart(), 0);
    f->txtB->setFocus();
    // The assignment to txtA and the move of the focus have both written to the log, so it is
    // emptied only after them.
    f->log.clear();
    typeText("xy");
    EXPECT_EQ(f->log, (QStringList{"change txtB=x", "change txtB=xy"}));
    EXPECT_EQ(f->txtB->selStart(), 2);
}

TEST(TextBox, MaxLengthCutsTypingButNotAssignment)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    f->txtA->setMaxLength(3);
    // A shown TinyForm starts with the focus in txtA, so the keys arrive there without a setFocus.
    // A, B and C fill the three places; D and E are dropped.
    typeText("ABCDE");
    EXPECT_EQ(f->txtA->text(), "ABC");

    f->txtA->setText("123456");  // the program may assign more
    EXPECT_EQ(f->txtA->text(), "123456");
    // The assignment left the caret at 0, where Backspace would have nothing to delete.
    f->txtA->setSelStart(6);
    pressKey(Qt::Key_Backspace);  // and the user may shorten it
    EXPECT_EQ(f->txtA->text(), "12345");
    // Five characters are still more than the limit of 3, so typing stays refused until the text
    // is shorter than the limit.
    typeText("Z");
    EXPECT_EQ(f->txtA->text(), "12345");

    // Japanese characters count one each.
    f->txtA->setText("");
    // Five characters are typed and three stay. A limit that counted UTF-8 bytes, three for each
    // of these, would stop after the first.
    typeText("日本語です");
    EXPECT_EQ(f->txtA->text(), "日本語");
}

namespace {

// The ways the user puts text into the focused box other than typing it.
struct Insertion {
    // Names the row in failure messages. The character rule test also compares it with "typing" to
    // choose its expected values, so a renamed row must be renamed there too.
    const char* name;
    // The ways that send keys ignore the box argument and reach whatever has the focus, so the box
    // passed in must be the focused one.
    std::function<void(forms::TextBox&, const QString&)> insert;
};

// The clipboard has to be filled before paste runs. The three clipboard ways share this and differ
// only in what triggers the paste.
void throughClipboard(const QString& text, const std::function<void()>& paste)
{
    QApplication::clipboard()->setText(text);
    paste();
}

// Each row goes through the same refused and accepted texts. A way that delivers its text in one
// piece fits the general expectations; one that delivers it character by character needs those of
// "typing".
const Insertion insertions[] = {
    {"typing", [](forms::TextBox&, const QString& t) { typeText(t); }},
    {"input method", [](forms::TextBox& b, const QString& t) { forms::test::commitInput(b, t); }},
    {"Ctrl+V", [](forms::TextBox&, const QString& t) {
         throughClipboard(t, [] { pressKey(Qt::Key_V, Qt::ControlModifier); });
     }},
    {"Shift+Insert", [](forms::TextBox&, const QString& t) {
         throughClipboard(t, [] { pressKey(Qt::Key_Insert, Qt::ShiftModifier); });
     }},
    {"paste action", [](forms::TextBox& b, const QString& t) { throughClipboard(t, [&b] { qobject_cast<QLineEdit*>(b.widget())->paste(); }); }},
    {"drop", [](forms::TextBox& b, const QString& t) { forms::test::dropText(b, t); }},
};

// The rule is asked about a whole code point: 'x' is 0x78 and passes, 漢 is 0x6F22 and is refused.
bool ascii(char32_t c) { return c < 0x80; }

}  // namespace

TEST(TextBox, CharacterRuleRefusesAWholeInsertionOnEveryWayInWithOneBeep)
{
    FormsCleanup cleanup;
    // Counts the beeps in a field that the test can read and reset.
    forms::test::FakeServices services;
    TinyForm* f = shownTinyForm();
    f->txtA->setAcceptsCharacter(ascii);
    for (const Insertion& way : insertions) {
        // From the second row on, the box still holds the ABxy of the row before. Text, caret, log
        // and beep count are all reset, and the log comes after setText because that assignment
        // logs a change itself.
        f->txtA->setText("AB");
        f->txtA->setSelStart(2);
        f->log.clear();
        services.beeps = 0;
        // Refused whole, also where only a part is refused; typing refuses per character.
        way.insert(*f->txtA, QStringLiteral("漢字"));
        // Mixes an accepted character with a refused one. Delivered in one piece, the x is lost
        // with the rest; typed, it goes in alone.
        way.insert(*f->txtA, QStringLiteral("x漢"));
        // The QByteArray makes this a comparison of the characters; two plain char pointers would
        // be compared by address.
        const bool typing = QByteArray(way.name) == "typing";
        EXPECT_EQ(f->txtA->text(), typing ? "ABx" : "AB") << way.name;
        // Typing beeps for 漢, for 字 and for the second 漢, which makes 3, while the x goes in
        // silently. The other ways beep once for each of the two insertions, which makes 2.
        EXPECT_EQ(services.beeps, typing ? 3 : 2) << way.name;
        EXPECT_EQ(f->log, typing ? QStringList{"change txtA=ABx"} : QStringList{}) << way.name;
        // Accepted text goes in as before, without a beep.
        f->txtA->setText("AB");
        // Typing left ABx and the other ways AB. Starting again from AB with the caret at its end
        // gives every way the same expected ABxy.
        f->txtA->setSelStart(2);
        services.beeps = 0;
        way.insert(*f->txtA, QStringLiteral("xy"));
        EXPECT_EQ(f->txtA->text(), "ABxy") << way.name;
        EXPECT_EQ(services.beeps, 0) << way.name;
    }
}

TEST(TextBox, CharacterRuleLeavesProgramTextAlone)
{
    FormsCleanup cleanup;
    forms::test::FakeServices services;
    TinyForm* f = shownTinyForm();
    f->txtA->setAcceptsCharacter(ascii);
    f->txtA->setMaxLength(4);
    // Asking the rule directly inserts nothing and adds no beep, which the count of 1 further down
    // depends on.
    EXPECT_FALSE(f->txtA->acceptsCharacter(U'漢'));
    EXPECT_TRUE(f->txtB->acceptsCharacter(U'漢'));  // no rule: every character
    f->txtA->setText("漢字");                         // the program may assign anything
    EXPECT_EQ(f->txtA->text(), "漢字");
    f->txtA->setSelStart(2);
    typeText("A");  // what the program put there is not the user's insertion
    EXPECT_EQ(f->txtA->text(), "漢字A");
    pressKey(Qt::Key_Home);
    // Home puts the caret before 漢 and Delete removes it. Deleting is no insertion, so the rule
    // has no say although both characters break it.
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(f->txtA->text(), "字A");
    forms::test::commitInput(*f->txtA, QStringLiteral("字"));  // but the user adds none
    EXPECT_EQ(f->txtA->text(), "字A");
    // This one beep comes from the refused 字; the assignment, the typed A and the deletion made
    // none.
    EXPECT_EQ(services.beeps, 1);
    // MaxLength still applies to accepted characters, without a beep.
    f->txtA->setSelStart(2);
    // 字A holds two characters, so the limit of 4 leaves room for B and C, and D is dropped.
    typeText("BCD");
    EXPECT_EQ(f->txtA->text(), "字ABC");
    EXPECT_EQ(services.beeps, 1);
}

TEST(TextBox, LockedBoxTakesTheFocusButRefusesEditing)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    f->txtB->setText("12");
    f->txtB->setLocked(true);
    f->log.clear();
    // An ASSERT, because the keys below go to the focused box and would prove nothing about txtB
    // if it had refused the focus.
    ASSERT_TRUE(f->txtB->setFocus());
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtB"}));
    // With the caret after the 2, Backspace would have a character to delete if the lock did not
    // stop it.
    f->txtB->setSelStart(2);
    typeText("3");
    pressKey(Qt::Key_Backspace);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(f->txtB->text(), "12");
    pressKey(Qt::Key_Left);  // the caret still moves
    EXPECT_EQ(f->txtB->selStart(), 1);
    f->txtB->setText("99");  // the program still writes it
    EXPECT_EQ(f->txtB->text(), "99");
    // Only the last entry is compared, since the two focus entries still stand before it.
    EXPECT_EQ(f->log.last(), "change txtB=99");
}

TEST(TextBox, KeyCodeZeroKeepsTheBoxFromActingOnTheKey)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    std::vector<int> seen;
    // The handler captures this by reference, so the test can switch from consuming to passing on
    // without installing another handler.
    bool consume = true;
    // The code arrives by reference, and writing 0 into it consumes the key. It is recorded before
    // that, so seen holds the real codes of consumed keys too.
    f->txtA->onKeyDown = [&](int& code, int) {
        seen.push_back(code);
        if (consume) code = 0;
    };
    f->txtA->setText("abc");
    f->txtA->setSelStart(3);

    pressKey(Qt::Key_Left);
    EXPECT_EQ(f->txtA->selStart(), 3) << "a consumed Left moves no caret";
    f->txtA->setSelStart(1);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(f->txtA->text(), "abc") << "a consumed Delete deletes nothing";
    // The character of Backspace is a KeyPress of its own: it still deletes.
    f->txtA->setSelStart(3);
    pressKey(Qt::Key_Backspace);
    EXPECT_EQ(f->txtA->text(), "ab");

    consume = false;
    // Backspace took the c from behind the caret and left it at 2, so a Left that is passed on
    // ends at 1.
    pressKey(Qt::Key_Left);
    EXPECT_EQ(f->txtA->selStart(), 1) << "a passed-on Left moves the caret";
    // Left, Delete, Backspace and Left again, one entry for each key pressed, whether consumed or
    // not.
    EXPECT_EQ(seen, (std::vector<int>{37, 46, 8, 37}));

    // Backspace handled by moving to another field: its character still goes to the box it was
    // pressed in, which is empty and deletes nothing; the field reached keeps its text.
    f->txtB->setFocus();
    f->txtB->onKeyDown = [f](int& code, int) {
        if (code == forms::keys::Back && f->txtB->text().isEmpty()) {
            f->txtA->setFocus();
            code = 0;
        }
    };
    // The caret goes behind "ab" in the box that the handler will move to. If the Backspace
    // character followed the focus there, it would delete the b and the text check below would
    // fail.
    f->txtA->setSelStart(2);
    pressKey(Qt::Key_Backspace);
    EXPECT_EQ(forms::activeControl(), f->txtA);
    EXPECT_EQ(f->txtA->text(), "ab");

    // KeyPress with 0 swallows the character.
    f->txtA->onKeyPress = [](int& ascii) { if (ascii == 'x') ascii = 0; };
    f->txtA->setText("");
    // The focus is in txtA since the handler above moved it there. The a and the b pass onKeyPress
    // unchanged, and only the x is dropped.
    typeText("axb");
    EXPECT_EQ(f->txtA->text(), "ab");
}

TEST(TextBox, KeyDownGetsTheKeyCodesAndShiftState)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    std::vector<std::pair<int, int>> seen;
    f->txtA->onKeyDown = [&](int& code, int shift) { seen.emplace_back(code, shift); };
    struct Case { int key; Qt::KeyboardModifiers mods; int code; int shift; };
    // Shift is reported as 1 and Ctrl as 2. The keypad modifier adds nothing, so Enter on the
    // keypad gives the same 13 and 0 as Return.
    const Case cases[] = {
        {Qt::Key_F2, Qt::NoModifier, 113, 0},       {Qt::Key_F3, Qt::ShiftModifier, 114, 1},
        {Qt::Key_F10, Qt::ControlModifier, 121, 2}, {Qt::Key_Return, Qt::NoModifier, 13, 0},
        {Qt::Key_Enter, Qt::KeypadModifier, 13, 0}, {Qt::Key_Right, Qt::ShiftModifier, 39, 1},
        {Qt::Key_Backspace, Qt::NoModifier, 8, 0},  {Qt::Key_A, Qt::NoModifier, 65, 0},
    };
    for (const Case& c : cases) {
        seen.clear();
        pressKey(c.key, c.mods);
        // One press must give exactly one KeyDown. As an ASSERT it also keeps seen[0] below from
        // reading an empty vector.
        ASSERT_EQ(seen.size(), 1u) << c.key;
        EXPECT_EQ(seen[0].first, c.code) << c.key;
        EXPECT_EQ(seen[0].second, c.shift) << c.key;
    }
}

TEST(CommandButton, ConsumedKeysNeverPressAndPassedOnEnterOrSpaceClicks)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    ASSERT_TRUE(f->cmdGo->setFocus());
    bool consume = true;
    f->cmdGo->onKeyDown = [&](int& code, int) { if (consume) code = 0; };
    f->log.clear();
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(f->log.isEmpty()) << f->log.join(", ").toStdString();
    consume = false;
    pressKey(Qt::Key_Space);
    pressKey(Qt::Key_Return);
    // Each key clicks once. A button that acted on both the press and the release of Space would
    // log a third entry.
    EXPECT_EQ(f->log, (QStringList{"click cmdGo", "click cmdGo"}));
}

TEST(CommandButton, HiddenButtonStaysHiddenBeforeTheFormShowsAndItsGuardHolds)
{
    FormsCleanup cleanup;
    // Built by hand instead of with shownTinyForm, because the test looks at the state between
    // load and show.
    auto* f = new TinyForm;
    int work = 0;
    // Replaces the logging handler that TinyForm installed, so clicks are counted in work and not
    // in the log.
    f->cmdGo->onClick = [&] {
        if (!f->cmdGo->visible()) return;  // the busy guard of the screens
        ++work;
    };
    f->load();
    // Qt calls a child visible only while its ancestors are shown, so the two answers differ here.
    // A guard that asked Qt would return for each button of a form that is loaded but not yet
    // shown.
    EXPECT_TRUE(f->txtA->visible()) << "Visible is the control's own flag";
    EXPECT_FALSE(f->txtA->widget()->isVisible()) << "while Qt sees the unshown form";
    f->cmdGo->setVisible(false);
    EXPECT_FALSE(f->cmdGo->visible());
    f->show();
    EXPECT_FALSE(f->cmdGo->visible());
    // Asks for isHidden because it tells that the widget itself was hidden, whatever the state of
    // its form.
    EXPECT_TRUE(f->cmdGo->widget()->isHidden());
    EXPECT_FALSE(f->cmdGo->setFocus()) << "a hidden button takes no focus";
    // The count stays 0 whether or not click reaches the handler, since the guard returns before
    // the increment.
    f->cmdGo->click();
    EXPECT_EQ(work, 0);
    f->cmdGo->setVisible(true);
    f->cmdGo->click();
    EXPECT_EQ(work, 1);
}

TEST(CommandButton, ShowsTheLogicalFocusAndOnlyThat)
{
    FormsCleanup cleanup;
    auto* f = new TinyForm;
    // Has the same width and height as cmdGo, so that images of the two can be compared pixel by
    // pixel.
    forms::CommandButton* other = &f->addButton("cmdOther", 1200, 1200, 885, 615);
    other->setCaption(f->cmdGo->caption());  // the same look as cmdGo
    f->show();
    auto look = [](forms::CommandButton* b) { return b->widget()->grab().toImage(); };
    ASSERT_EQ(forms::activeControl(), f->txtA);
    const QImage plain = look(f->cmdGo);
    // The premise of the comparisons below: without the focus both buttons give the same image, so
    // a later difference can only come from the focus.
    ASSERT_EQ(look(other), plain);

    ASSERT_TRUE(f->cmdGo->setFocus());
    const QImage focused = look(f->cmdGo);
    EXPECT_NE(focused, plain);
    EXPECT_EQ(look(other), plain);
    // The indication goes with the focus to the next button, and away from both to a text box.
    ASSERT_TRUE(other->setFocus());
    EXPECT_EQ(look(f->cmdGo), plain);
    EXPECT_EQ(look(other), focused);
    ASSERT_TRUE(f->txtB->setFocus());
    EXPECT_EQ(look(f->cmdGo), plain);
    EXPECT_EQ(look(other), plain);
    // A button that the desktop's focus is on without the logical focus shows none.
    f->cmdGo->widget()->setFocus();
    // The widget was given the focus through Qt, past the control's own setFocus, so the active
    // control is still txtB.
    EXPECT_EQ(forms::activeControl(), f->txtB);
    EXPECT_EQ(look(f->cmdGo), plain);
}

TEST(CommandButton, CaptionsWrapAtBlanks)
{
    QFont font(forms::substituteFont("ＭＳ 明朝"));
    // A size in pixels keeps the measured widths independent of the screen's resolution.
    font.setPixelSize(12);
    const QFontMetrics m(font);
    // The table gives its widths in full-width characters, and this is the width of one.
    const int unit = m.horizontalAdvance(u'未');
    struct Case { QString caption; int widthInChars; QStringList lines; };
    // A run of blanks vanishes where a line breaks, but 中 止 fits into 5 and keeps its blank. 在庫照会
    // is four characters in a width of 4, so an exact fit is not broken. ３：業務メニュー has eight
    // characters and no blank, so it splits into five and three. An empty caption gives no line at
    // all, not one empty line.
    const Case cases[] = {
        {"８：      未出荷     売上", 5, {"８：", "未出荷", "売上"}},
        {"10：       実行", 5, {"10：", "実行"}},
        {"２：印刷", 5, {"２：印刷"}},
        {"３：業務メニュー", 5, {"３：業務メ", "ニュー"}},  // too wide: broken between characters
        {"10：    在庫照会", 4, {"10：", "在庫照会"}},
        {"中 止", 5, {"中 止"}},
        {"", 5, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(forms::wrapAtBlanks(c.caption, m, unit * c.widthInChars), c.lines)
            << c.caption.toStdString();
}

TEST(Label, ShowsPlainTextAndTheMappedFont)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    f->lblMsg->setFontName("ＭＳ 明朝");
    f->lblMsg->setFontSize(12);
    // A label that detects the text format by itself would take the tags as markup and not show
    // them.
    f->lblMsg->setCaption("<b>数値エラー</b> & 1");
    auto* label = qobject_cast<QLabel*>(f->lblMsg->widget());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), "<b>数値エラー</b> & 1");
    // QFontInfo reports the font that is really used, while QFont would only repeat the family
    // asked for. The check therefore needs the IPA fonts installed.
    EXPECT_EQ(QFontInfo(label->font()).family(), "IPAMincho");
    f->lblMsg->setFontName("ＭＳ Ｐゴシック");
    EXPECT_EQ(QFontInfo(label->font()).family(), "IPAPGothic");
}

TEST(Controls, StartInTheFormsControlFontAndItsScaling)
{
    FormsCleanup cleanup;
    forms::Form plain(QStringLiteral("frmPlain"), 3000, 2000);
    forms::Label& p = plain.addLabel(QStringLiteral("lblP"), 0, 0, 1000, 300);
    EXPECT_EQ(p.fontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(p.fontSize(), 9);
    EXPECT_EQ(QFontInfo(p.widget()->font()).family(), "IPAPGothic");

    // A form scaled by 1.5 at its load: the widgets start in the shown size, the properties
    // keep the design's until the scaling sets them.
    forms::Form form(QStringLiteral("frmScaled"), 3000, 2000);
    // Has to come before the controls are added, as they take their starting font from it. The
    // widgets get 12 × 1.5 = 18 points while fontSize still says 12.
    form.setControlFont(QStringLiteral("ＭＳ 明朝"), 12, 1.5);
    // Taken before the text box is made, to have something to compare with afterwards.
    const QFont appFont = QApplication::font();
    forms::TextBox& box = form.addTextBox(QStringLiteral("txtA"), 0, 0, 1000, 300);
    // Making the text box leaves the application's font as it was.
    EXPECT_EQ(QApplication::font(), appFont);
    EXPECT_EQ(QFontInfo(QApplication::font()).family(), "IPAPGothic");
    forms::Label& label = form.addLabel(QStringLiteral("lblA"), 0, 400, 1000, 300);
    for (forms::Control* c : {static_cast<forms::Control*>(&box), static_cast<forms::Control*>(&label)}) {
        EXPECT_EQ(c->fontName(), QStringLiteral("ＭＳ 明朝"));
        EXPECT_EQ(c->fontSize(), 12);
        EXPECT_EQ(QFontInfo(c->widget()->font()).family(), "IPAMincho");
        EXPECT_DOUBLE_EQ(c->widget()->font().pointSizeF(), 18);
    }
    box.setFont(QStringLiteral("ＭＳ 明朝"), 12);  // the value it has: nothing changes
    EXPECT_DOUBLE_EQ(box.widget()->font().pointSizeF(), 18);
    // The property catches up with the widget. The factor is not applied a second time, which
    // would give 27 points.
    box.setFont(QStringLiteral("ＭＳ 明朝"), 18);  // the scaling
    EXPECT_EQ(box.fontSize(), 18);
    EXPECT_DOUBLE_EQ(box.widget()->font().pointSizeF(), 18);
    // An assigned size reaches the widget as it is, 9 and not 13.5; the factor belongs to the
    // starting font alone.
    label.setFontSize(9);
    EXPECT_DOUBLE_EQ(label.widget()->font().pointSizeF(), 9);
    label.setFontBold(true);
    EXPECT_TRUE(label.widget()->font().bold());
}

TEST(Controls, GeometryIsInTwipsAndColoursInFormsValues)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    const double tpp = forms::Screen::twipsPerPixelX();
    // An inch has 1440 twips. At 96 dots per inch that is 15 twips per pixel, so 1500 twips are
    // 100 pixels.
    EXPECT_DOUBLE_EQ(tpp, 1440.0 / f->widget()->screen()->logicalDotsPerInchX());
    f->txtA->move(1500, 600, 3000, 450);
    const QRect g = f->txtA->widget()->geometry();
    EXPECT_EQ(g.x(), forms::Screen::toPixelsX(1500));
    // The width is the distance between the two converted edges, here 300 - 100 = 200 pixels at 96
    // dots per inch. Converting 3000 by itself could differ by a pixel where the edges fall
    // between pixels.
    EXPECT_EQ(g.width(), forms::Screen::toPixelsX(4500) - forms::Screen::toPixelsX(1500));
    EXPECT_DOUBLE_EQ(f->txtA->left(), 1500);

    f->txtA->setBackColor(forms::colors::Black);
    // Green is the middle byte whether red or blue comes first. The Yellow and Red checks below
    // are the ones that would fail if those two were swapped.
    f->txtA->setForeColor(0x0000FF00);  // &H0000FF00& green
    const QPalette pal = f->txtA->widget()->palette();
    EXPECT_EQ(pal.color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(pal.color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(forms::toQColor(forms::colors::Yellow), QColor(255, 255, 0));
    EXPECT_EQ(forms::fromQColor(QColor(255, 0, 0)), forms::colors::Red);
}

TEST(Controls, ProgressBarPictureAndShapeKeepTheirValues)
{
    FormsCleanup cleanup;
    // On the heap, since unload deletes the form later.
    auto* f = new forms::Form("Form5", 7785, 5370);
    auto& bar = f->addProgressBar("ProgressBar1", 240, 3000, 7000, 300);
    bar.setMax(12);
    bar.setValue(5);
    EXPECT_EQ(bar.value(), 5);
    // A value above the maximum of 12 is cut to it and raises no error.
    bar.setValue(99);
    EXPECT_EQ(bar.value(), 12);
    auto& picture = f->addImage("Picture1", 240, 3240, 3150, 1950);
    // A file that cannot be read is reported by the return value, and the picture stays null.
    EXPECT_FALSE(picture.loadPicture("/nonexistent/picture.bmp"));
    EXPECT_TRUE(picture.picture().isNull());
    QImage red(8, 8, QImage::Format_RGB32);
    // A new QImage of a given size holds undefined pixels until it is filled.
    red.fill(Qt::red);
    picture.setStretch(true);
    picture.setPicture(red);
    auto& frame = f->addShape("Shape1", 240, 1080, 7335, 2055);
    frame.setBorderColor(forms::colors::Blue);
    f->show();
    const QImage image = forms::formImage(*f);
    // At 96 dots per inch this point lies 100 by 60 pixels inside the picture. The 8 by 8 image
    // covers it only when it is stretched.
    const QPoint inPicture(forms::Screen::toPixelsX(240 + 1500), forms::Screen::toPixelsY(3240 + 900));
    // The point is in logical pixels and the image is read in device pixels, hence the factor.
    EXPECT_EQ(QColor(image.pixel(inPicture * image.devicePixelRatio())), QColor(Qt::red));
    // Lies on the top edge of the shape, away from its corners and above the picture, which starts
    // at 3240.
    const QPoint onFrame(forms::Screen::toPixelsX(240 + 3000), forms::Screen::toPixelsY(1080));
    EXPECT_EQ(QColor(image.pixel(onFrame * image.devicePixelRatio())), QColor(Qt::blue));
}
