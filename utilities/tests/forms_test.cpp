// The utilities' forms in the test process, on the offscreen platform: real widgets, real files in
// a temporary machine, real command files started; the boxes and the clock are the test's.
#include "dialprep_form.h"
#include "lnswap_form.h"
#include "monstart_form.h"
#include "monstop_form.h"
#include "qt_printers.h"
#include "utility_machine.h"
#include "utilities/launch.h"

#include "forms/form.h"
#include "forms/testing.h"
#include "win/win.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QPointer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using namespace Qt::StringLiterals;
using win::testing::TempMachine;

// Repeated here because the form keeps its own paths and texts in an unnamed namespace, out of the
// tests' reach.
const QString Tone = u"C:\\VELNOR\\SETFIL\\TONE.FIL"_s;
const QString Pulse = u"C:\\VELNOR\\SETFIL\\PLUSE.FIL"_s;
const QString PushInUse = u"現在は「プッシュ回線」を利用されています。"_s;
const QString DialInUse = u"現在は「ダイヤル回線」を利用されています。"_s;

// A machine for the utilities, the boxes answered OK and the clock at 3 October 1996.
struct Desk {
    // The platform is a set of bits: 1 is NT, 2 the 95 family, 3 both and 0 neither. The default
    // therefore gives at most one start per action.
    explicit Desk(int platform = 2, bool withToolkit = true) : m(platform) {
        utilitytest::equip(m, withToolkit);
        // Answers are queued ahead, since a box is shown in the middle of a click or a load. No
        // test here shows more than two on one desk.
        for (int i = 0; i < 4; ++i) boxes.answer(1);
    }
    // The command files started run to their end before the machine goes.
    ~Desk() {
        // Forms still waiting to be deleted go now, while the machine, the boxes and the services
        // exist: the members are destroyed only after this body.
        forms::test::flushDeletes();
        // Each logged start leaves one line in the trace, so the number of starts is the number of
        // lines to wait for.
        utilitytest::waitForTrace(m, int(m.platformLog().filter(u"start "_s).size()));
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& b : boxes.boxes()) out << b.text;
        return out;
    }
    // Declared first, so built before the fakes and destroyed after them.
    TempMachine m;
    forms::test::FakeMessageBoxes boxes;
    forms::test::FakeServices services;
};

// Callers that look at the form after it may have unloaded hold the result in a QPointer, which
// turns null when the form is deleted.
lnswap::Form1* showLnswap() {
    auto* f = new lnswap::Form1;
    f->show();
    return f;
}

// The load looks for TONE.FIL first, so push wins when both files exist, and dial is taken when
// neither does.
TEST(LnswapStart, TakesThePushLineOnlyFromItsFileAndFocusesTheButtonOfTheLineInUse) {
    struct Case {
        const char* name;
        bool tone, pulse;
        QString label;
        bool pushFocused;
    };
    for (const Case& c : {Case{"neither", false, false, DialInUse, false}, Case{"tone", true, false, PushInUse, true},
                          Case{"pulse", false, true, DialInUse, false}, Case{"both", true, true, PushInUse, true}}) {
        SCOPED_TRACE(c.name);
        Desk d;
        // The line is a type digit, 1 for push and 2 for dial, then the date as yyyyMMdd:
        // 119990305 is push on 5 March 1999. The load ignores the content and only asks whether
        // the file exists.
        if (c.tone) d.m.writeFile(Tone, {u"119990305"_s});
        if (c.pulse) d.m.writeFile(Pulse, {u"219990305"_s});
        QPointer<lnswap::Form1> f = showLnswap();
        EXPECT_EQ(f->Label4->caption(), c.label);
        EXPECT_EQ(f->PushLine, c.pushFocused ? -1 : 0);
        // The focus comes from the load, which gives tab index 0 to the button of the line in use.
        EXPECT_TRUE((c.pushFocused ? f->Command1 : f->Command2)->hasFocus());
        // A choice changes nothing on the screen: the label keeps the line in use.
        forms::test::click(c.pushFocused ? *f->Command2 : *f->Command1);
        EXPECT_EQ(f->Label4->caption(), c.label);
        f->unload();
    }
}

// The confirmation writes the one line of the chosen line's file and leaves no other; the modem
// set-up is started before the box says so.
TEST(LnswapConfirm, WritesOnlyTheLastChoiceAndStartsTheModemSetUpBeforeTheBox) {
    struct Case {
        const char* name;
        bool tone, pulse;
        std::vector<int> clicks;  // 1 push, 2 dial
        QString file;
        QByteArray content;
        QString box;
    };
    const QString pushBox = u"プッシュ回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。"_s;
    const QString dialBox = u"ダイヤル回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。"_s;
    // Without a click the line found by the load is confirmed. No file means dial, so PLUSE.FIL
    // receives 219961003: type 2 and the desk's date, 3 October 1996.
    for (const Case& c : {Case{"none at once", false, false, {}, u"PLUSE.FIL"_s, "219961003\r\n", dialBox},
                          Case{"dial to push", false, true, {1}, u"TONE.FIL"_s, "119961003\r\n", pushBox},
                          Case{"push, dial, push", true, false, {2, 1}, u"TONE.FIL"_s, "119961003\r\n", pushBox},
                          Case{"push to dial", true, false, {1, 2}, u"PLUSE.FIL"_s, "219961003\r\n", dialBox},
                          Case{"both to dial", true, true, {2}, u"PLUSE.FIL"_s, "219961003\r\n", dialBox}}) {
        SCOPED_TRACE(c.name);
        Desk d;
        if (c.tone) d.m.writeFile(Tone, {u"119990305"_s});
        if (c.pulse) d.m.writeFile(Pulse, {u"219990305"_s});
        QStringList loggedAtBox;
        // The log is copied at the moment the box appears, which is what proves that the start
        // came first; read after the click, it could not tell the order.
        d.boxes.onShow = [&](const forms::MessageBox&) { loggedAtBox = d.m.platformLog(); };
        QPointer<lnswap::Form1> f = showLnswap();
        // These clicks only set PushLine, so the last one counts: 2 then 1 ends as push. Nothing
        // is written before the click on Command3.
        for (int button : c.clicks) forms::test::click(button == 1 ? *f->Command1 : *f->Command2);
        forms::test::click(*f->Command3);

        // A list of exactly one name also proves that the other line's file was deleted.
        EXPECT_EQ(d.m.list(u"C:\\VELNOR\\SETFIL"_s), QStringList{c.file});
        EXPECT_EQ(d.m.readFile(u"C:\\VELNOR\\SETFIL\\"_s + c.file), c.content);
        ASSERT_EQ(d.boxes.boxes().size(), 1u);
        EXPECT_EQ(d.boxes.boxes()[0].text, c.box);
        EXPECT_EQ(d.boxes.boxes()[0].title, u"確認メッセージ"_s);
        EXPECT_EQ(d.boxes.boxes()[0].style, 0);
        EXPECT_EQ(loggedAtBox, QStringList{u"start C:\\VELNOR\\APLI\\MODEM95.PIF"_s});
        // After its unload the form may be deleted already or still wait for it; both count as
        // ended.
        EXPECT_TRUE(!f || !f->loaded());
        EXPECT_EQ(utilities::exitCode(), 0);
    }
}

// A line type that cannot be recorded is reported; the files stay as they were, nothing is
// started and the program ends with 1.
TEST(LnswapConfirm, ReportsALineTypeThatCannotBeRecordedAndStartsNothing) {
    struct Case {
        const char* name;
        std::function<void(TempMachine&)> prepare;
        std::vector<int> clicks;
        QString named;
    };
    // Makes a preparation step for one path. The path is captured by value because the returned
    // function is called after this one has ended.
    const auto readOnly = [](const QString& path) { return [path](TempMachine& m) { win::setAttr(path, 1); (void)m; }; };
    for (const Case& c : {
             // With the folder gone neither file is found, so the load takes dial and the message
             // must name PLUSE.FIL, without any click.
             Case{"no SETFIL folder",
                  [](TempMachine& m) { std::filesystem::remove_all(m.linuxPath(u"C:\\VELNOR\\SETFIL"_s)); }, {}, Pulse},
             Case{"the chosen file is read-only",
                  [&](TempMachine& m) {
                      // Both files exist, so the load takes push. Writing the read-only TONE.FIL
                      // fails before PLUSE.FIL is touched, and both must keep their old lines.
                      m.writeFile(Pulse, {u"219990305"_s});
                      m.writeFile(Tone, {u"119990305"_s});
                      readOnly(Tone)(m);
                  },
                  {1}, Tone},
             Case{"the push line's file cannot be deleted",
                  [&](TempMachine& m) {
                      // Here the write of PLUSE.FIL succeeds but TONE.FIL cannot be deleted. The
                      // form then removes the new PLUSE.FIL again, so the folder must list
                      // TONE.FIL alone, and the message names the file that stayed.
                      m.writeFile(Tone, {u"119990305"_s});
                      readOnly(Tone)(m);
                  },
                  {2}, Tone},
         }) {
        SCOPED_TRACE(c.name);
        Desk d;
        c.prepare(d.m);
        // Taken after the preparation and before the form exists, so the comparison covers the
        // load as well as the confirmation.
        const QStringList filesBefore = d.m.list(u"C:\\VELNOR\\SETFIL"_s);
        const QByteArray toneBefore = d.m.readFile(Tone), pulseBefore = d.m.readFile(Pulse);
        QPointer<lnswap::Form1> f = showLnswap();
        for (int button : c.clicks) forms::test::click(button == 1 ? *f->Command1 : *f->Command2);
        forms::test::click(*f->Command3);

        ASSERT_EQ(d.boxes.boxes().size(), 1u);
        const auto& box = d.boxes.boxes()[0];
        EXPECT_EQ(box.title, u"エラー"_s);
        // 48 is the exclamation icon with a single OK button. Failures to record the line use it,
        // while the launcher's own errors come with 16.
        EXPECT_EQ(box.style, 48);
        EXPECT_TRUE(box.text.contains(u"「"_s + c.named + u"」"_s)) << box.text.toStdString();
        EXPECT_EQ(d.m.list(u"C:\\VELNOR\\SETFIL"_s), filesBefore);
        EXPECT_EQ(d.m.readFile(Tone), toneBefore);
        EXPECT_EQ(d.m.readFile(Pulse), pulseBefore);
        // An empty log shows that the form returned before it reached the modem set-up.
        EXPECT_TRUE(d.m.platformLog().isEmpty());
        EXPECT_TRUE(!f || !f->loaded());
        EXPECT_EQ(utilities::exitCode(), 1);
    }
}

TEST(LnswapEnd, CancelAndTheCloseBoxChangeNothing) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        Desk d;
        d.m.writeFile(Pulse, {u"219990305"_s});
        QPointer<lnswap::Form1> f = showLnswap();
        // Push is chosen while dial is recorded, so that a choice written too early would show up
        // as a TONE.FIL.
        forms::test::click(*f->Command1);
        if (closeBox)
            f->widget()->close();
        else
            forms::test::click(*f->Command4);
        EXPECT_TRUE(!f || !f->loaded());
        EXPECT_EQ(d.m.list(u"C:\\VELNOR\\SETFIL"_s), QStringList{u"PLUSE.FIL"_s});
        EXPECT_EQ(d.m.readFile(Pulse), "219990305\r\n");
        EXPECT_TRUE(d.m.platformLog().isEmpty());
        EXPECT_TRUE(d.boxes.boxes().empty());
        EXPECT_EQ(utilities::exitCode(), 0);
    }
}

// A platform test that cannot be made counts as false: the line type is still recorded.
TEST(LnswapConfirm, WithoutTheToolkitRecordsTheLineAndStartsNothing) {
    // No line-type file exists either, so dial is confirmed. The ignored test errors let the
    // launcher report success with nothing started, which is why the normal closing message
    // follows.
    Desk d(2, false);
    QPointer<lnswap::Form1> f = showLnswap();
    forms::test::click(*f->Command3);
    EXPECT_EQ(d.m.readFile(Pulse), "219961003\r\n");
    EXPECT_TRUE(d.m.platformLog().isEmpty());
    EXPECT_EQ(d.texts(), QStringList{u"ダイヤル回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。"_s});
    EXPECT_EQ(utilities::exitCode(), 0);
}

// Counts the widgets shown while it is installed.
struct ShowCounter : QObject {
    // A filter on the application object sees the events of every object in its thread, so no
    // widget has to be known beforehand.
    ShowCounter() { qApp->installEventFilter(this); }
    ~ShowCounter() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show && o->isWidgetType()) ++shows;
        // False passes the event on; the counter only watches.
        return false;
    }
    int shows = 0;
};

TEST(DialPrep, ShowsNoWindowAndEndsInItsLoad) {
    // 0 has no family to start and 2 has one; the form must end itself in both cases.
    for (const int platform : {0, 2}) {
        SCOPED_TRACE(platform);
        Desk d(platform);
        // In place before the form is made, so a window shown by its constructor would be counted
        // too.
        ShowCounter counter;
        QPointer<dialprep::Form1> f = new dialprep::Form1;
        // Showing the form runs its load, which does the work and unloads, so everything below can
        // be checked without a click.
        f->show();
        EXPECT_EQ(counter.shows, 0);
        EXPECT_TRUE(!f || !f->loaded());
        EXPECT_TRUE(forms::Form::loadedForms().empty());
        EXPECT_TRUE(d.boxes.boxes().empty());
        EXPECT_EQ(utilities::exitCode(), 0);
        EXPECT_EQ(d.m.platformLog(), platform ? QStringList{u"start C:\\VELNOR\\APLI\\MODEM95.PIF"_s} : QStringList{});
    }
}

// A platform test that cannot be made (no toolkit: 53; a library of its name without the routine:
// 453) ends DialPrep, MonStart and MonStop after a stop box that names the toolkit and the error:
// nothing is started, no confirmation follows, the exit code is 1.
TEST(PlatformTestError, IsReportedAndEndsTheProgramWithOne) {
    struct Program {
        const char* name;
        std::function<forms::Form*()> make;
        std::function<void(forms::Form*)> act;  // none: the load acts
    };
    const std::vector<Program> programs = {
        {"DialPrep", [] { return new dialprep::Form1; }, {}},
        {"MonStart", [] { return new monstart::Form1; },
         [](forms::Form* f) { forms::test::click(*static_cast<monstart::Form1*>(f)->Command1); }},
        {"MonStop printer", [] { return new monstop::Form1; },
         [](forms::Form* f) { forms::test::click(*static_cast<monstop::Form1*>(f)->Command1); }},
        {"MonStop file", [] { return new monstop::Form1; },
         [](forms::Form* f) { forms::test::click(*static_cast<monstop::Form1*>(f)->Command3); }},
    };
    for (const int error : {53, 453}) {
        for (const Program& p : programs) {
            SCOPED_TRACE(std::string(p.name) + " " + std::to_string(error));
            // Both families are set, so two tests could fail. The single box expected below shows
            // that the first failure ends the action.
            Desk d(3, false);
            // With no file of that name the call fails with 53. A library that is present but
            // lacks the routine gives 453 instead.
            if (error == 453) {
                const auto system = d.m.linuxPath(win::systemDir());
                // The copy needs its target folder to exist.
                std::filesystem::create_directories(system);
                std::filesystem::copy_file(NO_ROUTINES, system / "STKIT432.DLL");
            }
            QPointer<forms::Form> f = p.make();
            f->show();
            // An empty function counts as false, so DialPrep, whose load has already acted, is not
            // clicked.
            if (p.act) p.act(f);
            ASSERT_EQ(d.boxes.boxes().size(), 1u);
            const auto& box = d.boxes.boxes()[0];
            EXPECT_EQ(box.title, u"エラー"_s);
            EXPECT_EQ(box.style, 16);
            EXPECT_TRUE(box.text.contains(u"STKIT432.DLL"_s)) << box.text.toStdString();
            // The toolkit's name is the same in both rounds; only the error text tells 53 from
            // 453.
            EXPECT_TRUE(box.text.contains(win::errorText(error))) << box.text.toStdString();
            EXPECT_TRUE(d.m.platformLog().isEmpty());
            EXPECT_TRUE(!f || !f->loaded());
            EXPECT_EQ(utilities::exitCode(), 1);
        }
    }
}

// On a machine of both families each message follows its own start.
TEST(MonStopFile, ConfirmsEachFamilysFileRightAfterItsStart) {
    Desk d(3);
    std::vector<int> loggedAtBox;
    d.boxes.onShow = [&](const forms::MessageBox&) { loggedAtBox.push_back(int(d.m.platformLog().size())); };
    auto* f = new monstop::Form1;
    f->show();
    forms::test::click(*f->Command3);
    EXPECT_EQ(d.texts(), (QStringList{u"「MON95OUT.DAT」に書き込まれました。"_s, u"「MONNTOUT.DAT」に書き込まれました。"_s}));
    // One start is logged at the first box and two at the second. Had both starts come before the
    // boxes, this would read 2 and 2.
    EXPECT_EQ(loggedAtBox, (std::vector<int>{1, 2}));
}

TEST(MonitorEnd, TheCloseBoxStartsNothing) {
    // With both families set, a start for either one would show in the log.
    Desk d(3);
    std::vector<forms::Form*> forms = {new monstart::Form1, new monstop::Form1};
    for (forms::Form* f : forms) {
        QPointer<forms::Form> p = f;
        f->show();
        f->widget()->close();
        EXPECT_TRUE(!p || !p->loaded());
    }
    EXPECT_TRUE(d.m.platformLog().isEmpty());
    EXPECT_TRUE(d.boxes.boxes().empty());
}

// Every text the user reads fits on one line of its control, at the control's own font.
TEST(Layout, EveryCaptionFitsItsControl) {
    // The forms are built but not shown, so no load runs: DialPrep does not unload itself, and
    // lnswap's Label4 has not yet received its text. The machine needs no command files for this.
    TempMachine m;
    std::vector<forms::Form*> all = {new lnswap::Form1, new dialprep::Form1, new monstart::Form1, new monstop::Form1};
    for (forms::Form* f : all) {
        SCOPED_TRACE(f->caption().toStdString());
        for (forms::Control* c : f->controls()) {
            QString text;
            int room = c->widget()->width();
            if (c->kind() == forms::Kind::Label) {
                text = static_cast<forms::Label*>(c)->caption();
            } else if (c->kind() == forms::Kind::CommandButton) {
                text = static_cast<forms::CommandButton*>(c)->caption();
                room -= 12;  // the frame and the focus rectangle
            } else {
                // Other kinds, such as lnswap's picture, have no caption to measure.
                continue;
            }
            SCOPED_TRACE(c->name().toStdString());
            const QFontMetrics metrics(c->widget()->font());
            EXPECT_LE(metrics.horizontalAdvance(text), room);
            // The font's height is that of one line, so a control that is too low for its text
            // fails even when the width is enough.
            EXPECT_LE(metrics.height(), c->widget()->height());
        }
        // Label4 gets its text only in the load, so the loop above could not measure it; both
        // possible texts are checked here.
        if (auto* lnswapForm = dynamic_cast<lnswap::Form1*>(f)) {
            // The label of the line in use holds the longer of its two texts.
            const QFontMetrics metrics(lnswapForm->Label4->widget()->font());
            EXPECT_LE(std::max(metrics.horizontalAdvance(PushInUse), metrics.horizontalAdvance(DialInUse)),
                      lnswapForm->Label4->widget()->width());
        }
        // These forms are never unloaded, so the test has to delete them itself.
        delete f;
    }
}

}  // namespace
