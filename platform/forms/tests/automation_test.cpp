// The desktop's automation: a forms program run as a real process, its keys typed from a script
// and its message boxes answered from a file.
#include "forms/automation.h"
#include "forms/msgbox.h"
#include "forms/testing.h"
#include "temp_machine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using forms::automation::readBoxRecord;

// What one run of the probe left behind. exitCode is -1 after a crash, and it means something only
// when finished is true, so tests assert that first.
struct ProbeRun {
    int exitCode = -1;
    bool finished = false;
    QString out;
    QString err;
};

// Runs the probe as a child process that shares three files with the test, all in a temporary
// folder: the key script, the queued box answers and the record of the boxes shown. Each test gets
// a fresh fixture and so starts with an empty folder.
class Automation : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }

    // Does not create folders, so a subfolder in the name must exist already. A failed open leaves
    // only this helper; the test itself goes on.
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // The probe with the scripted boxes and, unless script is null, the key script.
    ProbeRun run(const char* script, const QStringList& args = {}, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Merged first, so the settings below win over the same names in extra.
        env.insert(extra);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("VELNOR_BOX_RECORD"), file(QStringLiteral("shown")));
        env.insert(QStringLiteral("VELNOR_BOX_ANSWERS"), file(QStringLiteral("answers")));
        if (script) {
            write(QStringLiteral("keys.txt"), script);
            env.insert(QStringLiteral("VELNOR_KEY_SCRIPT"), file(QStringLiteral("keys.txt")));
        } else {
            // The variable still names a script, one that does not exist, so that the program has
            // to refuse it. Leaving it unset would be a different case: a run without automation.
            env.insert(QStringLiteral("VELNOR_KEY_SCRIPT"), file(QStringLiteral("no-such-script")));
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(FORMS_AUTOMATION_PROBE), args);
        ProbeRun r;
        // Longer than the 30 seconds after which the probe ends itself with code 9, so a stuck
        // event loop normally shows up as that code and not as an unfinished run.
        r.finished = p.waitForFinished(40000);
        if (!r.finished)
            p.kill();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    win::testing::TempMachine machine;
    QTemporaryDir dir;
};

TEST_F(Automation, KeysReachTheFocusedFormOnceShownAndBoxesTakeTheQueuedAnswers)
{
    // Two answers, 6 (Yes) and 7 (No), for the three boxes that the script brings up; the blank
    // line between them must not count as an answer.
    write(QStringLiteral("answers"), "6\n\n7\n");
    // The probe shows its form only after its event loop has run a while: the script waits.
    const ProbeRun r = run("# the probe\r\n"
                      "type Ab 1\r\n"
                      "\n"
                      "key F2\n"
                      "key F2\n"
                      "key F2\n"
                      "key F4\n"
                      "expect frmSecond\n"
                      "type  z \n"
                      "key F3\n",
                      {QStringLiteral("late")});
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Only the one space after the word "type" is dropped, so the second form receives " z " with
    // a blank on each side. F3 is answered by frmSecond here, which is why no "text=" line
    // appears.
    EXPECT_EQ(r.out, QStringLiteral("started\nanswer=6\nanswer=7\nanswer=7\nsecond=[ z ]\n"));

    // Three boxes recorded; the third found the queue empty and answered as closed (No).
    const auto boxes = readBoxRecord(file(QStringLiteral("shown")));
    // Asserted, not just expected, because the code below indexes the boxes up to 2.
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.style, forms::mb::YesNo + forms::mb::Question);
        EXPECT_EQ(box.title, QStringLiteral("AUTOPROBE"));
        EXPECT_EQ(box.text, QStringLiteral("一行目\n二行目\t\\終わり"));
    }
    EXPECT_FALSE(boxes[0].unanswered);
    EXPECT_FALSE(boxes[1].unanswered);
    EXPECT_TRUE(boxes[2].unanswered);
    EXPECT_EQ(boxes[2].answer, forms::mb::No);
    // Used answers are taken out of the file, so nothing but white space may be left.
    QFile answers(file(QStringLiteral("answers")));
    ASSERT_TRUE(answers.open(QIODevice::ReadOnly));
    EXPECT_TRUE(answers.readAll().trimmed().isEmpty());
}

TEST_F(Automation, TypedTextGoesWhereTheCaretIs)
{
    // After "Ab 1" the two Left keys put the caret behind the "b", so the shifted x lands there
    // and gives "AbX 1".
    const ProbeRun r = run("type Ab 1\nkey Left\nkey Left\nkey shift x\nkey F3\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("started\ntext=[AbX 1]\n"));
}

TEST_F(Automation, DisketteStepsTakeOutAndPutInTheDiskette)
{
    // The folders have to exist before write can put files in them.
    QDir(dir.path()).mkpath(QStringLiteral("first"));
    QDir(dir.path()).mkpath(QStringLiteral("second"));
    write(QStringLiteral("first/SETUP.DAT"), "1");
    write(QStringLiteral("second/DISK2.DAT"), "2");
    const QByteArray script = QStringLiteral("key F8\ndiskette in %1\nkey F8\ndiskette out\nkey F8\n"
                                             "diskette in %2\nkey F8\nkey F3\n")
                                  .arg(file(QStringLiteral("first")), file(QStringLiteral("second")))
                                  .toUtf8();
    const ProbeRun r = run(script.constData());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The four F8 steps see no diskette, the first folder, none again and then the second. The
    // empty text at the end shows that the diskette steps typed nothing into the box.
    EXPECT_EQ(r.out, QStringLiteral("started\ndiskette=none\ndiskette=[SETUP.DAT]\ndiskette=none\n"
                                    "diskette=[DISK2.DAT]\ntext=[]\n"));

    // A folder that is not there: the run ends with code 3 and says why.
    const ProbeRun missing = run("diskette in /no/such/folder\nkey F3\n");
    ASSERT_TRUE(missing.finished);
    EXPECT_EQ(missing.exitCode, 3);
    EXPECT_TRUE(missing.err.contains(QStringLiteral("no diskette folder"))) << missing.err.toStdString();
}

TEST_F(Automation, KeysReachAModalWindowWhileItWaits)
{
    // F7 opens the dialog from inside the key handler, which does not return until the dialog
    // closes. The script must therefore go on while that step is still being handled; after
    // Return, the "!" reaches the probe's text box again.
    const ProbeRun r = run("key F7\ntype hi\nkey Return\ntype !\nkey F3\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("started\ndialog=[hi]\ntext=[!]\n"));
}

// F5 unloads both forms and the program ends by itself. The script has no F3, and running out of
// steps at that point must not count as a failure.
TEST_F(Automation, ProgramThatEndsByUnloadingEndsTheRun)
{
    const ProbeRun r = run("key F5\n");
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST_F(Automation, ShotWritesAPictureOfTheDisplay)
{
    const QString path = file(QStringLiteral("probe.png"));
    // The temporary byte array lives until the end of this statement, so the script's pointer
    // stays valid for the whole run. F3 is needed to end the probe after the picture is saved.
    const ProbeRun r = run(QStringLiteral("shot %1\nkey F3\n").arg(path).toUtf8().constData());
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage image(path, "PNG");
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 0);
}

// Runs that cannot go on end with a code of their own and say why; a script that cannot be used
// ends the program before it does anything.
TEST_F(Automation, FailedRunsEndWithTheirCode)
{
    // One failing script with the exit code, a part of the error output and whether the probe got
    // as far as printing "started".
    struct Case {
        const char* script;  // null: the named script does not exist
        int code;
        const char* says;
        bool started;
    };
    const Case cases[] = {
        {nullptr, 2, "cannot read", false},
        {"key F3\nbogus step\n", 2, "line 2: not understood", false},
        {"key F13\n", 2, "unknown key", false},
        {"key hyper F3\n", 2, "unknown key", false},
        {"expect\n", 2, "expect of what", false},
        {"shot /nonexistent-folder/x.png\nkey F3\n", 3, "cannot save", true},
        {"expect frmProbe\n", 4, "the script ended while the program still runs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script ? c.script : "(no script)");
        const ProbeRun r = run(c.script);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, c.code);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
        EXPECT_EQ(r.out.contains(QStringLiteral("started")), c.started) << r.out.toStdString();
        // F3 would print this line, so its absence shows that no step after the failure was
        // carried out.
        EXPECT_FALSE(r.out.contains(QStringLiteral("text=")));
    }
}

TEST_F(Automation, ExpectingAnotherFormFailsAfterWaitingAndTellsWhatIsShown)
{
    // A short patience instead of the ten seconds; the step must still have waited for it.
    QProcessEnvironment patience;
    patience.insert(QStringLiteral("VELNOR_EXPECT_PATIENCE_MS"), QStringLiteral("600"));
    QElapsedTimer timer;
    timer.start();
    const ProbeRun r = run("expect frmSecond\nkey F3\n", {}, patience);
    ASSERT_TRUE(r.finished);
    // The time includes starting the process, so this is only a lower bound: it catches a step
    // that gives up at once.
    EXPECT_GE(timer.elapsed(), 600);
    EXPECT_EQ(r.exitCode, 3);
    // The message has to name the form that was expected and the one shown with its caption; the
    // check below wants the label's text as well.
    EXPECT_TRUE(r.err.contains(QStringLiteral("expected frmSecond, the screen is frmProbe \"プローブ\"")))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("lblState=[待機中]"))) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(QStringLiteral("text=")));
}

TEST(AutomationRecord, BrokenLinesAreSkippedAndTextsComeBackWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("shown"));
    // Holds a backslash, a line feed, a tab and a carriage return, and ends in a backslash
    // followed by the letter n, which must not come back as a line break.
    const QString text = QStringLiteral("a\\b\nc\td\re \\n");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("garbage\n");
        // The fields are answer, style, title and text with tabs between them, and the leading "!"
        // marks a box without a queued answer. Escaping keeps the tab inside the title from
        // splitting it into two fields.
        f.write(QStringLiteral("!2\t1\t%1\t%2\n").arg(forms::automation::escapeRecordText(QStringLiteral("題\t名")),
                                                       forms::automation::escapeRecordText(text))
                    .toUtf8());
        // Has the right number of fields, but "x" is not a number, so the line is skipped like the
        // garbage above.
        f.write("x\t1\tt\ttext\n");
    }
    const auto boxes = readBoxRecord(path);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].unanswered);
    EXPECT_EQ(boxes[0].answer, 2);
    EXPECT_EQ(boxes[0].style, 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("題\t名"));
    EXPECT_EQ(boxes[0].text, text);
    // A record file that does not exist reads as no boxes, not as an error.
    EXPECT_TRUE(readBoxRecord(dir.filePath(QStringLiteral("none"))).empty());
}

TEST(AutomationScript, StepsAsWritten)
{
    QStringList steps;
    QString error;
    ASSERT_TRUE(forms::automation::parseKeyScript(
        QStringLiteral("# comment\r\n\r\n  key  ctrl   shift F3 \ntype  a b \nexpect frmA\nshot /tmp/x y.png\n"), steps,
        error))
        << error.toStdString();
    // Comment and blank lines are gone. For key, the outer blanks and the gap after the word are
    // reduced but the inner gaps stay; for type, everything after the first space is kept, since
    // blanks there are text to be typed.
    EXPECT_EQ(steps, QStringList({QStringLiteral("key ctrl   shift F3"), QStringLiteral("type  a b "),
                                  QStringLiteral("expect frmA"), QStringLiteral("shot /tmp/x y.png")}));
    ASSERT_TRUE(forms::automation::parseKeyScript(QStringLiteral("diskette out\ndiskette in /m/floppy 2\n close \n"), steps, error));
    // The same list is passed again, and the steps of the first script must not remain in it.
    EXPECT_EQ(steps, QStringList({QStringLiteral("diskette out"), QStringLiteral("diskette in /m/floppy 2"), QStringLiteral("close")}));
    // diskette needs "out", or "in" with a folder, and close takes no argument.
    for (const char* bad : {"diskette\n", "diskette in\n", "diskette eject\n", "close Form1\n"})
        EXPECT_FALSE(forms::automation::parseKeyScript(QString::fromUtf8(bad), steps, error)) << bad;
}

TEST(AutomationEnvironment, NothingIsInstalledUnlessNamed)
{
    // The environment of the test run may have these set, which would make the call below install
    // something.
    qunsetenv("VELNOR_BOX_RECORD");
    qunsetenv("VELNOR_KEY_SCRIPT");
    // The setter returns the former service, so it also serves to read it: null is put in, and
    // null must come back after the call. The last line restores the original service in the same
    // step.
    forms::MessageBoxService* before = forms::setMessageBoxService(nullptr);
    forms::automation::installFromEnvironment();
    EXPECT_EQ(forms::setMessageBoxService(before), nullptr);
}

}  // namespace
