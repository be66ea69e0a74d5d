// Form life: Load, Activate, focus on show, QueryUnload and Unload, deferred deletion.
#include "fixture.h"

#include <QCoreApplication>
#include <QPointer>

TEST(Form, ShowLoadsThenActivatesOnceSynchronouslyThenFocusesTheFirstTabStop)
{
    FormsCleanup cleanup;
    auto* f = new TinyForm;
    f->onLoad = [f] { f->log << "load"; };
    f->onActivate = [f] { f->log << "activate"; };
    EXPECT_FALSE(f->loaded());
    f->show();
    // Compared right after show(), without running the event loop, so all three must have happened
    // inside the call.
    EXPECT_EQ(f->log, (QStringList{"load", "activate", "got txtA"}));
    f->hide();
    f->show();
    f->show();
    // Neither showing the form again after hide() nor showing it while visible repeats Load,
    // Activate or the first GotFocus.
    EXPECT_EQ(f->log.size(), 3) << "Activate runs once";
    EXPECT_TRUE(f->shown());
}

TEST(Form, ActivateThatSetsTheFocusKeepsIt)
{
    FormsCleanup cleanup;
    auto* f = new TinyForm;
    f->onActivate = [f] { f->txtB->setFocus(); };
    f->show();
    // This handler logs nothing itself. One entry means that show() did not pass through txtA on
    // its way to txtB.
    EXPECT_EQ(f->log, (QStringList{"got txtB"}));
}

TEST(Form, DeferredActivateRunsFromTheEventLoop)
{
    FormsCleanup cleanup;
    auto* f = new TinyForm;
    // Must be set before show(), which otherwise activates the form at once.
    f->setActivateTiming(forms::ActivateTiming::Deferred);
    f->onActivate = [f] { f->log << "activate"; };
    f->show();
    EXPECT_TRUE(f->log.isEmpty());
    QCoreApplication::processEvents();
    // The first focus waits together with Activate, so a handler that sets the focus itself still
    // comes before the default choice.
    EXPECT_EQ(f->log, (QStringList{"activate", "got txtA"}));
}

TEST(Form, UnloadRunsQueryUnloadThenUnloadEitherCancelsAndDeletionWaits)
{
    FormsCleanup cleanup;
    // A QPointer becomes null when its object is deleted, so the test can tell an unloaded form
    // from a deleted one.
    QPointer<TinyForm> f = new TinyForm;
    f->show();
    bool refuse = true;
    std::vector<forms::UnloadMode> modes;
    f->onQueryUnload = [&](bool& cancel, forms::UnloadMode mode) {
        modes.push_back(mode);
        cancel = refuse;
    };
    // TaskManager is used here only as a mark for "Unload ran"; both handlers write to one list,
    // which shows their order.
    f->onUnload = [&](bool&) { modes.push_back(forms::UnloadMode::TaskManager); };
    EXPECT_FALSE(f->unload());
    EXPECT_TRUE(f->loaded());
    f->widget()->close();  // the user's close button
    EXPECT_TRUE(f->loaded());
    refuse = false;
    EXPECT_TRUE(f->unload());
    // The first two attempts, by code and by the close button, are refused and leave no mark of
    // Unload. Only the third gets past QueryUnload and adds it.
    EXPECT_EQ(modes, (std::vector<forms::UnloadMode>{forms::UnloadMode::Code,
                                                      forms::UnloadMode::ControlMenu,
                                                      forms::UnloadMode::Code,
                                                      forms::UnloadMode::TaskManager}));
    ASSERT_TRUE(f) << "the form lives on until the event loop deletes it";
    EXPECT_FALSE(f->loaded());
    EXPECT_FALSE(f->widget()->isVisible());
    EXPECT_TRUE(forms::Form::loadedForms().empty());
    EXPECT_EQ(forms::activeControl(), nullptr);
    forms::test::flushDeletes();
    EXPECT_FALSE(f);
}

TEST(Form, AScreenCanReplaceItselfFromItsOwnButton)
{
    FormsCleanup cleanup;
    QPointer<TinyForm> first = shownTinyForm();
    QPointer<TinyForm> next;
    first->cmdGo->onClick = [&] {
        next = new TinyForm;
        next->show();
        // This runs inside the click handler of the form being unloaded. Deleting the form at once
        // would destroy the button and this very handler while they are still in use.
        first->unload();
        first->lblMsg->setCaption("still safe");  // the object lives until the loop runs
    };
    first->cmdGo->setFocus();
    forms::test::pressKey(Qt::Key_Return);
    forms::test::flushDeletes();
    EXPECT_FALSE(first);
    ASSERT_TRUE(next);
    // Only the new form counts as loaded, and it keeps the focus it got before the old one went.
    EXPECT_EQ(forms::Form::loadedForms(), (std::vector<forms::Form*>{next.data()}));
    EXPECT_EQ(forms::activeControl(), next->txtA);
}

TEST(Form, ControlsAreFoundByNameAndIndexInTheOrderAdded)
{
    FormsCleanup cleanup;
    auto* f = new TinyForm;
    // Names are compared without regard to case. A member of an array is found only with its
    // index; the array's name alone gives nullptr.
    EXPECT_EQ(f->control("txtm", 2), &(*f->txtM)(2));
    EXPECT_EQ(f->control("txtM"), nullptr);
    // Two text boxes, the button, the label and the three members of txtM; the array itself is not
    // counted.
    EXPECT_EQ(f->controls().size(), 7u);
    EXPECT_EQ(f->txtM->lbound(), 1);
    EXPECT_EQ(f->txtM->ubound(), 3);
    EXPECT_THROW((*f->txtM)(4), std::out_of_range);
    EXPECT_EQ((*f->txtM)(3).index(), 3);
    // This form was never loaded, so FormsCleanup, which walks the loaded forms, would not find
    // it.
    delete f;
}

TEST(Form, DesignSizeInTwipsAndWindowSettings)
{
    FormsCleanup cleanup;
    auto* f = new forms::Form("frmOnline", 9660, 6915);
    f->setCaption("ＱＬ６Ｏｎｌｉｎｅ");
    f->setBorderStyle(0);
    f->setControlBox(false);
    f->setBackColor(forms::colors::Black);
    f->setWindowState(forms::WindowState::Maximized);
    // Checked before show(), while the design size still applies; a maximised window takes the
    // size of the screen.
    EXPECT_EQ(f->widget()->width(), forms::Screen::toPixelsX(9660));
    EXPECT_TRUE(f->widget()->windowFlags() & Qt::FramelessWindowHint);
    f->show();
    EXPECT_EQ(f->windowState(), forms::WindowState::Maximized);
    EXPECT_EQ(f->widget()->palette().color(QPalette::Window), QColor(0, 0, 0));
    f->setMousePointer(forms::pointers::Hourglass);
    EXPECT_EQ(f->widget()->cursor().shape(), Qt::WaitCursor);
}
