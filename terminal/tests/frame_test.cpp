// The screen frame on real widgets (offscreen): designs, look, scaling, stamp, print button,
// busy guard, function keys, screen change, and the start-up that opens the first screen.
#include "frame/screen_frame.h"
#include "session/files.h"
#include "startup/screens.h"
#include "startup/startup.h"
#include "temp_machine.h"
#include "tests/fake_bridge.h"
#include "tests/terminal_settings.h"

#include "forms/focus.h"
#include "forms/testing.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPointer>
#include <QWidget>

#include <cmath>

namespace term {
namespace {

using forms::test::FakeMessageBoxes;
using forms::test::FakeServices;

// Runs the terminal's screens on offscreen widgets against a fake bridge, a test clock, scripted
// message boxes and a temporary machine. Most tests open a screen through openScreen, whose load
// scales it, stamps date and time and sets the print button. They then press buttons or keys and
// check widgets, bridge calls and program ends. RunMarker "3" lets transactions send at once; the
// start-up tests reset the state and go through Main instead. Screens are deleted late, so a test
// that opens several unloads each one and flushes the deletions before the next.
class Frame : public ::testing::Test {
protected:
    void SetUp() override
    {
        installScreens();
        resetTerminal();
        st.RunMarker = QStringLiteral("3");  // logon and job-screen wait are done
        st.WaitValue = 10;
        machine.makeDir(QStringLiteral("C:\\VELNOR\\WORK"));
    }
    // Some tests open no screen or have already unloaded theirs, so there may be no current one.
    // The flush carries out the late deletion while bridge and services still exist; members are
    // destroyed only after TearDown.
    void TearDown() override
    {
        if (TerminalScreen* s = currentScreen()) s->unload();
        forms::test::flushDeletes();
    }
    // Loading is part of opening: the caller gets a screen that is already scaled and stamped.
    TerminalScreen* open(ScreenId id)
    {
        TerminalScreen* s = openScreen(id);
        EXPECT_TRUE(s->loaded());
        return s;
    }

    win::testing::TempMachine machine;
    FakeMessageBoxes boxes;
    FakeServices services;
    test::FakeBridge host;
    TerminalState& st = terminal();
};

TEST_F(Frame, DesignsOfTheSixScreens)
{
    // Positions are in twips and hold for the unscaled design. The control names differ from
    // screen to screen, lblTitol, lblTaitol and lblTitle for example, and the lookup goes by these
    // exact names.
    struct Case {
        ScreenId id;
        const char16_t* caption;
        const char* job;
        const char16_t* jobText;
        const char* title;
        double width;
        std::vector<std::pair<const char*, double>> buttons;
    } cases[] = {
        {ScreenId::Gamen1, u"未出荷売上(通常）－入力画面－", "lblJobname", u"JOB= A01", "lblTitol", 9660,
         {{"cmd2print", 600}, {"cmd3menu", 1500}, {"cmd9gamencan", 6780}, {"cmd10exe", 7680}}},
        {ScreenId::Gamen2, u"未出荷売上(通常）－確認画面－", "lblJob", u"JOB=A01", "lblTaitol", 9600,
         {{"cmd2print", 600}, {"cmd3menu", 1500}, {"cmd6Next", 3960}, {"cmd8misyuka", 5820}, {"cmd9mitumori", 6720},
          {"cmd10zaiko", 7620}}},
        {ScreenId::Gamen3, u"見積り照会－入力画面－", "lblJobname", u"JOB= C40", "lblTitol", 9660,
         {{"cmd2print", 600}, {"cmd3menu", 1500}, {"cmd9gamencan", 6720}, {"cmd10exe", 7620}}},
        {ScreenId::Gamen4, u"見積り照会－確認画面－", "lblJob", u"JOB=C40", "lblTaitol", 9600,
         {{"cmd2print", 600}, {"cmd3menu", 1500}, {"cmd6Next", 3960}, {"cmd8misyuka", 5820}, {"cmd9mitumori", 6720},
          {"cmd10zaiko", 7620}}},
        {ScreenId::Gamen5, u"簡易全社在庫照会－入力画面－", "lblJobname", u"JOB= I78", "lblTitle", 9660,
         {{"cmd2print", 600}, {"cmd3menu", 1500}, {"cmd9gamencan", 6780}, {"cmd10exe", 7680}}},
        {ScreenId::Gamen6, u"簡易全社在庫照会 －確認画面－", "lblJobname", u"JOB= I78", "lblTitol", 9660,
         {{"cmd2print", 600}, {"cmd3menu", 1500}, {"cmd6Next", 3960}, {"cmd8Misyukka", 5880}, {"cmd9Mitumori", 6780},
          {"cmd10Zaiko", 7680}}},
    };
    for (const Case& c : cases) {
        const ScreenDesign d = designOf(c.id);
        SCOPED_TRACE(d.name.toStdString());
        EXPECT_EQ(d.caption, QString::fromUtf16(c.caption));
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, 6915);
        // The design before scaling: a fresh screen, not loaded.
        auto* screen = designOf(c.id).input ? static_cast<TerminalScreen*>(nullptr) : nullptr;
        (void)screen;
        std::unique_ptr<TerminalScreen> s;
        {
            // Construct through openScreen's factory without loading: build the design directly.
            s = std::make_unique<TerminalScreen>(d);
        }
        EXPECT_EQ(s->caption(), d.caption);
        // The cast gives null for a missing control as well as for one of another kind, and the
        // ASSERT stops the test before it is used.
        auto* job = dynamic_cast<forms::Label*>(s->control(QString::fromLatin1(c.job)));
        ASSERT_TRUE(job);
        EXPECT_EQ(job->caption(), QString::fromUtf16(c.jobText));
        EXPECT_EQ(job->top(), 120);
        auto* title = dynamic_cast<forms::Label*>(s->control(QString::fromLatin1(c.title)));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->foreColor(), forms::colors::Yellow);
        EXPECT_EQ(title->fontName(), QStringLiteral("ＭＳ 明朝"));
        EXPECT_EQ(title->fontSize(), 12);
        // The hint is part of the design but starts hidden; it appears with the warning of the
        // menu button.
        EXPECT_EQ(s->lblError2().caption(), MenuHint);
        EXPECT_FALSE(s->lblError2().visible());
        EXPECT_EQ(s->lblError2().top(), 5880);
        EXPECT_EQ(s->promptLabel().top(), 5580);
        EXPECT_EQ(s->promptLabel().foreColor(), forms::colors::Red);
        // Only input screens have a warning label. On confirmation screens lblWar() is null, so
        // shared code has to check it before use.
        EXPECT_EQ(s->lblWar() != nullptr, d.input);
        EXPECT_FALSE(s->control(QStringLiteral("linHeader")));  // no rule through the screens' header boxes
        EXPECT_EQ(s->backColor(), forms::colors::Black);
        EXPECT_EQ(s->borderStyle(), 0);
        EXPECT_FALSE(s->showInTaskbar());
        // The loop below indexes both lists together, so different sizes must end the test here.
        ASSERT_EQ(d.buttons.size(), c.buttons.size());
        for (std::size_t i = 0; i < c.buttons.size(); ++i) {
            auto* b = dynamic_cast<forms::CommandButton*>(s->control(QString::fromLatin1(c.buttons[i].first)));
            ASSERT_TRUE(b) << c.buttons[i].first;
            EXPECT_EQ(b->left(), c.buttons[i].second) << c.buttons[i].first;
            EXPECT_EQ(b->top(), 6240);
            EXPECT_EQ(b->width(), 885);
            EXPECT_EQ(b->height(), 615);
            EXPECT_EQ(b->fontSize(), 9);
            EXPECT_EQ(b->caption(), d.buttons[i].caption);
            // The next-page button is the only one that starts hidden, and click() does nothing on
            // a hidden button.
            EXPECT_EQ(b->visible(), d.buttons[i].role != Role::Next) << c.buttons[i].first;
        }
    }
    // Captions are fixed texts per screen, blanks included: the same button has three blanks after
    // the colon on Gamen4 and four on Gamen2. One shared caption would change a screen.
    EXPECT_EQ(designOf(ScreenId::Gamen3).buttons[2].caption, QStringLiteral("９：   画面取消"));
    EXPECT_EQ(designOf(ScreenId::Gamen4).buttons[5].caption, QStringLiteral("10：   在庫照会"));
    EXPECT_EQ(designOf(ScreenId::Gamen2).buttons[5].caption, QStringLiteral("10：    在庫照会"));
    EXPECT_EQ(designOf(ScreenId::Gamen1).buttons[3].caption, QStringLiteral("10：       実行"));
}

// Measures follow their own ratio; fonts the smaller one: on 4:3 (12,000 x 9,000 twips) that is
// the horizontal ratio, exactly as the written rule has it; on 16:9 (1920 x 1080 pixels at 15
// twips) the vertical one, with the glyphs stretched by rx / ry.
TEST_F(Frame, ScalingToTheDisplay)
{
    // For the 9660 form, 12000 x 9000 gives ratios of about 1.242 across and 1.301 down, so the
    // width decides the font. 28800 x 16200 gives about 2.981 and 2.343, so the height does.
    struct Case {
        double screenWidth, screenHeight;
        bool fontByWidth;
    } cases[] = {{12000, 9000, true}, {28800, 16200, false}};
    for (const Case& c : cases) {
        // Both design widths occur among the six screens, and each gives its own horizontal ratio.
        for (double width : {9660.0, 9600.0}) {
            SCOPED_TRACE(testing::Message() << c.screenWidth << " x " << c.screenHeight << ", form " << width);
            forms::Form form(QStringLiteral("frmScale"), width, 6915);
            // The label sits at a tenth of the 9660 x 6915 form. On 12000 x 9000 it must land at
            // 1200 and 900, again a tenth of each side.
            forms::Label& label = form.addLabel(QStringLiteral("lbl"), 966, 691.5, 1932, 300);
            label.setFontSize(12);
            forms::Line& line = form.addLine(QStringLiteral("lin"), 100, 200, 300, 400);
            st.ScaleEnabled = 1;
            FitFormToScreen(form, 2, c.screenWidth, c.screenHeight);
            // The ratios are rounded to single precision here, so the expected values are built
            // from float ratios.
            const double rx = float(float(c.screenWidth) / float(width));
            const double ry = float(float(c.screenHeight) / 6915.0f);
            // Form sizes may be off by 15 twips, which is one pixel, because a window has whole
            // pixels.
            EXPECT_NEAR(form.width(), c.screenWidth, 15);
            EXPECT_NEAR(form.height(), c.screenHeight, 15);
            EXPECT_NEAR(label.left(), 966 * rx, 0.5);
            EXPECT_NEAR(label.top(), 691.5 * ry, 0.5);
            EXPECT_NEAR(label.width(), 1932 * rx, 0.5);
            EXPECT_NEAR(label.height(), 300 * ry, 0.5);
            // On the wide display a 12 point font becomes about 28.1 points, 12 x 2.343. The
            // stretch is then 127 for the 9660 form, from 100 x 2.981 / 2.343, and 128 for the
            // 9600 form. On 4:3 it stays 0, Qt's value for no stretch set.
            EXPECT_NEAR(label.fontSize(), 12 * (c.fontByWidth ? rx : ry), 0.01);
            // On the wide display the glyphs are as much wider as the controls are.
            EXPECT_EQ(label.widget()->font().stretch(), c.fontByWidth ? 0 : std::lround(100 * rx / ry));
            // A line has end points instead of a size, so each coordinate is scaled by the ratio
            // of its own axis.
            EXPECT_NEAR(line.x1(), 100 * rx, 0.5);
            EXPECT_NEAR(line.y2(), 400 * ry, 0.5);
        }
    }
}

TEST_F(Frame, StampDateTime)
{
    // 59 seconds past 09:05 still gives 09:05: seconds are cut off, not rounded.
    services.clock = QDateTime(QDate(1996, 10, 3), QTime(9, 5, 59));
    StampDateTime();
    EXPECT_EQ(st.ScreenDate, QStringLiteral("96.10.03"));
    EXPECT_EQ(st.ScreenTime, QStringLiteral("09:05"));
    services.clock = QDateTime(QDate(2000, 1, 2), QTime(23, 59, 0));
    StampDateTime();
    // The year is shown with two digits and keeps its leading zero, so 2000 reads "00".
    EXPECT_EQ(st.ScreenDate, QStringLiteral("00.01.02"));
    EXPECT_EQ(st.ScreenTime, QStringLiteral("23:59"));
}

TEST_F(Frame, PrintButtonFollowsPrintFlagOnEveryScreen)
{
    // Only "0" hides the print button. A blank or an unknown flag shows it, so a missing setting
    // does not take printing away.
    for (const char* flag : {"0", "1", " ", "x"}) {
        for (int n = 1; n <= 6; ++n) {
            // The flag is set before the screen opens because the load is what applies it.
            st.PrintFlag = QString::fromLatin1(flag);
            TerminalScreen* s = open(ScreenId(n));
            EXPECT_EQ(s->button(Role::Print)->visible(), *flag != '0') << flag << " frmGAMEN" << n;
            // The test sets no clock, so date and time are those FakeServices starts with; they
            // show that the load has stamped the screen.
            EXPECT_EQ(s->lblDate().caption(), QStringLiteral("96.10.03"));
            EXPECT_EQ(s->lblTime().caption(), QStringLiteral("09:30"));
            s->unload();
            forms::test::flushDeletes();
        }
    }
}

// The widgets are laid out from the start in the size the load's scaling gives them: after the
// load every control shows the font its properties say.
TEST_F(Frame, LoadedScreensShowEveryControlInItsFont)
{
    for (int n = 1; n <= 6; ++n) {
        TerminalScreen* s = open(ScreenId(n));
        for (forms::Control* c : s->controls()) {
            // Lines have no text, and a control without a widget has no font to compare.
            if (!c->widget() || c->kind() == forms::Kind::Line) continue;
            SCOPED_TRACE(c->widget()->objectName().toStdString() + " on frmGAMEN" + std::to_string(n));
            const QFont f = c->widget()->font();
            EXPECT_EQ(c->fontName(), look::Font);
            // QFontInfo tells which font is really drawn, not which was asked for. A machine
            // without IPAMincho fails here even though the controls ask for the right name.
            EXPECT_EQ(QFontInfo(f).family(), "IPAMincho");
            // Scaled sizes are fractions of a point, so the size is compared as a double; rounding
            // to whole points would show up here.
            EXPECT_DOUBLE_EQ(f.pointSizeF(), c->fontSize());
            EXPECT_EQ(f.stretch(), c->fontStretch());
            EXPECT_FALSE(f.bold());
        }
        s->unload();
        forms::test::flushDeletes();
    }
}

// A confirmation screen whose next-page handler reports what it sees.
class Probe : public ConfirmationScreen {
public:
    // Built on the Gamen2 design because the guard needs a real next-page button.
    Probe() : ConfirmationScreen(designOf(ScreenId::Gamen2)) {}
    void onNext() override
    {
        ++runs;
        // The guard hides the button before it calls the handler; this notes whether that had
        // happened by the time the handler ran.
        hiddenWhileRunning = !button(Role::Next)->visible();
        if (change) changeTo(ScreenId::Gamen1);
        if (fail) throw std::runtime_error("broken");
    }
    int runs = 0;
    bool hiddenWhileRunning = false, change = false, fail = false;
};

TEST_F(Frame, BusyGuard)
{
    Probe probe;
    // Loaded directly, not through openScreen, so the test keeps the Probe itself and can read its
    // counters.
    probe.load();
    forms::CommandButton& next = *probe.button(Role::Next);
    probe.click(Role::Next);  // hidden: nothing
    EXPECT_EQ(probe.runs, 0);
    next.setVisible(true);
    probe.click(Role::Next);
    EXPECT_EQ(probe.runs, 1);
    EXPECT_TRUE(probe.hiddenWhileRunning);
    // A handler that returns normally gets its button back, ready for the next page.
    EXPECT_TRUE(next.visible());
    // A failing handler shows its box and the button again.
    probe.fail = true;
    boxes.answer(forms::mb::OK);
    // The exception does not leave click(): it ends in one box, and the button returns so the
    // operator can try again.
    probe.click(Role::Next);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(next.visible());
    // A handler that replaced the screen leaves the button as it was.
    probe.fail = false;
    probe.change = true;
    probe.click(Role::Next);
    // The screen has been replaced, so the guard must not show a button on it again.
    EXPECT_FALSE(next.visible());
    EXPECT_TRUE(probe.replaced());
}

TEST_F(Frame, ScreenChangeCreatesTheTargetAfresh)
{
    TerminalScreen* first = open(ScreenId::Gamen3);
    first->lblWar()->setCaption(QStringLiteral("W"));
    // QPointer turns null when its object is deleted, which lets the test see the deletion without
    // touching freed memory.
    QPointer<TerminalScreen> old(first);
    TerminalScreen* next = first->changeTo(ScreenId::Gamen4);
    EXPECT_EQ(currentScreen(), next);
    EXPECT_TRUE(next->shown());
    EXPECT_FALSE(next->button(Role::Next)->visible());
    // The old screen lives on until here. changeTo can be called from one of that screen's own
    // handlers, so deleting it at once would pull the object away under running code.
    forms::test::flushDeletes();
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(forms::Form::loadedForms().size(), 1u);
    // And back: the input screen in its design state.
    TerminalScreen* again = next->changeTo(ScreenId::Gamen3);
    // The "W" set on the first input screen is gone, because going back builds a new screen and
    // does not show the old one again.
    EXPECT_TRUE(again->lblWar()->caption().isEmpty());
}

TEST_F(Frame, JobNotStartedLeavesOnlyPrintAndMenuKeys)
{
    TerminalScreen* s = open(ScreenId::Gamen5);
    host.screens = {test::FakeBridge::reply(QStringLiteral("E"), QStringLiteral("指定のジョブが起動されていません"))};
    // F10 runs the execute button's transaction. The marker is "3", so the one scripted screen
    // serves as its reply.
    EXPECT_TRUE(s->dispatchFunctionKey(forms::keys::F10));
    EXPECT_EQ(s->promptLabel().caption(), QStringLiteral("指定のジョブが起動されていません"));
    EXPECT_FALSE(s->button(Role::Execute)->visible());
    EXPECT_FALSE(s->button(Role::Cancel)->visible());
    // The count after the refused transaction; the two dead keys below must leave it unchanged.
    const auto calls = host.calls.size();
    // F10 and F9 now do nothing; F3 still returns to the host menu.
    forms::test::pressKey(*s->button(Role::Print), Qt::Key_F10);
    forms::test::pressKey(*s->button(Role::Print), Qt::Key_F9);
    EXPECT_EQ(host.calls.size(), calls);
    forms::test::pressKey(*s->button(Role::Print), Qt::Key_F3);
    // F3 works like the menu button: it sends key 243, ends the program once and blanks the marker
    // file.
    EXPECT_EQ(host.briefs().last(), QStringLiteral("send 1/10 key 243 -1 []"));
    EXPECT_EQ(services.ends.size(), 1u);
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

TEST_F(Frame, MenuWarnsOnceWhileLinkedPartsArePending)
{
    TerminalScreen* s = open(ScreenId::Gamen3);
    st.LinkedPage = 1;  // a later page of a linked run
    // The first click only warns and shows the hint, with no call to the host and no end of the
    // program. The second goes through, so the operator can still leave with parts pending.
    s->click(Role::Menu);
    EXPECT_EQ(s->promptLabel().caption(), PartsPendingText);
    EXPECT_TRUE(s->lblError2().visible());
    EXPECT_TRUE(host.calls.empty());
    s->click(Role::Menu);
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("send 1/10 key 243 -1 []")});
    EXPECT_EQ(services.ends.size(), 1u);
}

// The whole start-up: Main opens the job's input screen, whose load logs on; the first
// frmGAMEN1 stamps after the logon, frmGAMEN3 before it.
TEST_F(Frame, StartUpOpensTheInputScreenLoggedOn)
{
    for (const char* job : {"A01", "C40"}) {
        SCOPED_TRACE(job);
        resetTerminal();
        // Takes over from the fixture's host for this job and starts with no calls, so the checks
        // below read h.
        test::FakeBridge h;
        services.clock = QDateTime(QDate(2026, 12, 21), QTime(8, 0, 0));
        // Each bridge call moves the clock on a minute, so the stamped time tells whether it was
        // taken before or after the logon: 08:00 or 08:01.
        h.onCall = [&] { services.clock = services.clock.addSecs(60); };
        test::writeSettings(machine);
        // A blank marker means that no run is active, so the start-up may go ahead; it then writes
        // "1".
        machine.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        test::writeHandOver(machine, QString::fromLatin1(job), {test::catalogItem("1", "AAAAA", "BBBBB", "CCCC", "2")});
        Main();
        TerminalScreen* s = currentScreen();
        ASSERT_TRUE(s);
        EXPECT_EQ(s->name(), QString::fromLatin1(job) == QStringLiteral("A01") ? QStringLiteral("frmGAMEN1")
                                                                               : QStringLiteral("frmGAMEN3"));
        EXPECT_TRUE(s->shown());
        // The logon is the only call so far. Its wait of 5 comes from the start-up, since the
        // fixture's 10 does not survive the reset.
        EXPECT_EQ(h.briefs(), QStringList{QStringLiteral("send 1/5 key 125 -1 [LOGON HOX,DEALER01,PASS1234]")});
        // Logged on, with the job screen still to be awaited: the first transaction will do that.
        EXPECT_EQ(st.RunMarker, QStringLiteral("2"));
        EXPECT_EQ(s->lblTime().caption(),
                  QString::fromLatin1(job) == QStringLiteral("A01") ? QStringLiteral("08:01") : QStringLiteral("08:00"));
        EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray("1\r\n"));
        s->unload();
        forms::test::flushDeletes();
    }
}

TEST_F(Frame, SetUpIncompleteEndsInTheFirstLoad)
{
    resetTerminal();
    test::TerminalSettings s;
    // An empty host user is enough to make the set-up incomplete.
    s.user = QString();
    test::writeSettings(machine, s);
    machine.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
    test::writeHandOver(machine, QStringLiteral("I78"));
    boxes.answer(forms::mb::OK);
    // The end raised in the first screen's load passes out through Main, so a caller has to expect
    // ProgramEnded.
    EXPECT_THROW(Main(), ProgramEnded);
    EXPECT_EQ(services.ends.size(), 1u);
    // The run had already been marked as active when the load ended it, and this path leaves the
    // "1" in the file.
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray("1\r\n"));
    // The set-up is checked before the logon, so the host sees nothing of this run.
    EXPECT_TRUE(host.calls.empty());
}

}  // namespace
}  // namespace term
