// The logical focus: order of LostFocus and GotFocus, redirects, skips, Tab, hiding, the mouse.
#include "fixture.h"

#include <QTest>

using forms::test::pressKey;

TEST(Focus, MovesRunLostFocusThenGotFocusAndNothingForTheSameControl)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    EXPECT_EQ(forms::activeControl(), f->txtA) << "the first tab stop has the focus after show";
    ASSERT_TRUE(f->txtB->setFocus());
    // Setting the focus where it already is succeeds, but runs no events.
    ASSERT_TRUE(f->txtB->setFocus());
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtB"}));
    EXPECT_TRUE(f->txtB->hasFocus());
    // Qt gives a widget the focus only in an active window, which a test run cannot count on. The
    // logical focus checked above must be right in either case.
    EXPECT_TRUE(f->txtB->widget()->hasFocus() || !f->widget()->isActiveWindow());
}

TEST(Focus, RedirectInLostFocusCancelsTheMoveAndTheAbandonedTargetGetsNoEvents)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    // This replaces the fixture's handler, so it has to write the log line itself.
    f->txtA->onLostFocus = [f] {
        f->log << "lost txtA";
        (*f->txtM)(2).setFocus();
    };
    // The result is true although txtB never gets the focus, so it does not tell where the focus
    // ended up. For that, ask activeControl().
    ASSERT_TRUE(f->txtB->setFocus());
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtM(2)"}));
    EXPECT_EQ(forms::activeControl(), &(*f->txtM)(2));

    // Putting the focus back into the field that loses it (a failed check) works too.
    f->log.clear();
    f->txtA->setFocus();
    // Installed only once txtA has the focus again, so that the first handler cannot send the
    // focus away while the test is being set up.
    f->txtA->onLostFocus = [f] {
        f->log << "lost txtA";
        f->txtA->setFocus();
    };
    f->log.clear();
    f->txtB->setFocus();
    // The field hears of losing and regaining the focus although it never left, and its handler
    // does not run a second time for the move it made itself.
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtA"}));
    EXPECT_EQ(forms::activeControl(), f->txtA);
}

TEST(Focus, GotFocusCanSkipOnAlongAChain)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    (*f->txtM)(1).setLocked(true);
    (*f->txtM)(2).setLocked(true);
    f->txtM->onGotFocus = [f](int i) {
        f->log << QStringLiteral("got txtM(%1)").arg(i);
        // Each locked box passes the focus on from within its own GotFocus, so these moves are
        // nested. The third box is unlocked, which ends the chain before an index of 4 is asked
        // for; the array would throw for it.
        if ((*f->txtM)(i).locked()) (*f->txtM)(i + 1).setFocus();
    };
    (*f->txtM)(1).setFocus();
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtM(1)", "lost txtM(1)", "got txtM(2)",
                                   "lost txtM(2)", "got txtM(3)"}));
    EXPECT_EQ(forms::activeControl(), &(*f->txtM)(3));
}

TEST(Focus, TabFollowsTheTabOrderAndHidingTheFocusedControlMovesOn)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    // With txtB out of the tab order, Tab goes from txtA straight to cmdGo.
    f->txtB->setTabStop(false);
    pressKey(Qt::Key_Tab);
    EXPECT_EQ(forms::activeControl(), f->cmdGo);
    pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(forms::activeControl(), f->txtA);
    // cmdGo now comes before txtA, so going backwards from txtA reaches it.
    f->cmdGo->setTabIndex(0);
    pressKey(Qt::Key_Backtab);
    EXPECT_EQ(forms::activeControl(), f->cmdGo);
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got cmdGo", "lost cmdGo", "got txtA",
                                   "lost txtA", "got cmdGo"}));
    f->log.clear();
    f->cmdGo->setVisible(false);  // the next tab stop after cmdGo (index 0) is txtA
    EXPECT_EQ(forms::activeControl(), f->txtA);
    EXPECT_EQ(f->log, (QStringList{"lost cmdGo", "got txtA"}));
}

TEST(Focus, NoFocusForControlsOfAnUnshownForm)
{
    FormsCleanup cleanup;
    auto* f = new TinyForm;
    f->load();
    // A loaded form is not enough: until it is shown, the move is refused and neither event runs.
    EXPECT_FALSE(f->txtB->setFocus());
    EXPECT_TRUE(f->log.isEmpty());
    f->unload();
}

TEST(Focus, MovingToAnotherFormRunsNoLostFocusOnTheFormLeft)
{
    FormsCleanup cleanup;
    TinyForm* first = shownTinyForm();
    TinyForm* second = shownTinyForm();
    // The second shownTinyForm cleared only its own form's log, so a LostFocus on the first form
    // would still be found here.
    EXPECT_TRUE(first->log.isEmpty()) << first->log.join(", ").toStdString();
    EXPECT_EQ(forms::activeControl(), second->txtA);
    // Unloading the form in the background must not disturb the focus of the one in front.
    first->unload();
    EXPECT_EQ(forms::activeControl(), second->txtA);
}

TEST(Focus, MouseClickOnAnActiveWindowRunsTheSameRules)
{
    FormsCleanup cleanup;
    TinyForm* f = shownTinyForm();
    // A real click moves Qt's focus, and that works only in an active window, unlike the calls to
    // setFocus() in the other tests.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f->widget()));
    f->log.clear();
    QTest::mouseClick(f->txtB->widget(), Qt::LeftButton);
    EXPECT_EQ(forms::activeControl(), f->txtB);
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtB"}));
    QTest::mouseClick(f->cmdGo->widget(), Qt::LeftButton);
    // The log is not cleared between the clicks, so it holds both. The button gets the focus
    // before its click runs, which lets the LostFocus check of the field come first.
    EXPECT_EQ(f->log, (QStringList{"lost txtA", "got txtB", "lost txtB", "got cmdGo",
                                   "click cmdGo"}));
}
