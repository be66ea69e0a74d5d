// The installer's screens in this process, on temporary machines: the copy step as the user sees
// it at each repaint, the copy flags over read-only targets, the platform byte, the floppy step,
// the line-type screen, the final screen's texts and the restart.
#include "installer/app.h"
#include "installer/common.h"
#include "installer/script.h"

#include "fixture.h"
#include "forms/form.h"
#include "forms/testing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace installer::app {
namespace {

using namespace Qt::StringLiterals;
using forms::test::FakeMessageBoxes;
using forms::test::FakeServices;
using installer::testing::InstallerMachine;
namespace fs = std::filesystem;

// One run of screens in this process: fake boxes, clock and end; everything unloaded afterwards.
struct Steps {
    // values() and the flow's state belong to the whole process, so they are put back to their
    // start here and again in the destructor; otherwise a status or an end from one test would
    // reach the next. Platform 1 is NT and reads SETUPNT.INI, 2 is the 95 family with SETUP95.INI.
    explicit Steps(int platform = 2) : im(platform)
    {
        values() = InstallerValues{};
        resetFlow();
        values().ScriptFile = platform == 1 ? u"SETUPNT.INI"_s : u"SETUP95.INI"_s;
    }
    ~Steps()
    {
        // The order matters: the screens go first, with their deferred deletes, while the fakes
        // and the machine they use still exist (members are destroyed after this body). Then the
        // script a step may have left open is closed, before the temporary drives vanish.
        for (forms::Form* f : forms::Form::loadedForms()) f->unload();
        forms::test::flushDeletes();
        CloseScript();
        values() = InstallerValues{};
        resetFlow();
    }
    // Runs the deferred activations and deletes until nothing is left to do.
    static void settle()
    {
        // A fixed number of rounds, as one round can load the next screen and post its activation
        // in turn; Form5 goes on to Form6 and that to Form8 this way.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents();
            forms::test::flushDeletes();
        }
    }
    // Goes to the screen as the flow does (its load runs first) and lets its activation run.
    template <typename F>
    F* open()
    {
        auto* f = new F;
        // Placing the form runs its load, which may already end the installer. In that case the
        // form isn't shown, as its activation would start a step after the end.
        PlaceFormCentred(*f);
        if (!flowEnded()) {
            f->show();
            f->refresh();
        }
        // The form may be gone after settle(), once the flow has moved on, so a test may use this
        // pointer just as long as its screen is still there.
        return f;
    }
    // The screen shown last, by name (nullptr when none is shown).
    static forms::Form* shownScreen()
    {
        forms::Form* shown = nullptr;
        for (forms::Form* f : forms::Form::loadedForms())
            if (f->shown()) shown = f;
        return shown;
    }
    static QString shownName()
    {
        forms::Form* f = shownScreen();
        return f ? f->name() : QString();
    }
    template <typename F>
    static F* shownAs()
    {
        return dynamic_cast<F*>(shownScreen());
    }

    InstallerMachine im;
    FakeServices services;
    FakeMessageBoxes boxes;
};

// The texts and the bar of the copy screen at each of its repaints.
struct PaintRecord {
    // Has to be made after the form and before it is shown, or the first paint is missed. The hook
    // keeps pointers to this record and the form, so the record must stay in place and outlive the
    // form's repaints.
    explicit PaintRecord(Form5& f)
    {
        f.onRepainted = [this, &f] {
            // One line for each paint, its four fields split by '|' for QString::section: source,
            // destination, percentage, bar value.
            const QString seen = f.Label3->caption() + u'|' + f.Label4->caption() + u'|' + f.Label5->caption() + u'|'
                                 + QString::number(f.ProgressBar1->value());
            seen_.push_back(seen);
        };
    }
    QStringList seen() const { return QStringList(seen_.begin(), seen_.end()); }
    std::vector<QString> seen_;
};

QStringList copyScript(const QStringList& copyLines)
{
    return QStringList{u"[COPYFILE]"_s} + copyLines + QStringList{u""_s, u"[END]"_s};
}

const QString Source = u"複写元 ： 電子カタログインストールＣＤ"_s;

// -- the copy step --------------------------------------------------------------------------------

TEST(CopyStep, ShowsEachCopyBeforeItStartsAndPatchesThePlatformByte) {
    Steps s;
    QStringList lines;
    for (int i = 1; i <= 3; ++i) {
        // Each file differs in length and letter: F2.DAT is 20 times 'c', so a copy from the wrong
        // source would show.
        s.im.cdFile(u"F%1.DAT"_s.arg(i), QByteArray(10 * i, 'a' + char(i)));
        lines << u"  F%1.DAT C:\\VELNOR\\F%1.DAT"_s.arg(i);
    }
    s.im.cdFile(u"DENSETUP.FIL"_s, QByteArray(50, '9'));
    lines << u"  DENSETUP.FIL C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s;
    s.im.script(copyScript(lines));
    s.im.insertCd();
    s.im.machine.makeDir(u"C:\\VELNOR\\SETFIL"_s);

    // open() isn't used, because the record has to be hooked up between the making of the form and
    // its first paint.
    auto* f5 = new Form5;
    PaintRecord rec(*f5);
    PlaceFormCentred(*f5);
    // The load counts the lines of the list, so the total is known before the first copy.
    EXPECT_EQ(values().CopyCount, 4);
    f5->show();
    f5->repaint();
    Steps::settle();

    // Once as shown, then before each copy.
    EXPECT_EQ(rec.seen(),
              (QStringList{u"||0%|0"_s, Source + u"|複写先 ： C:\\VELNOR\\F1.DAT| 25%|1"_s,
                           Source + u"|複写先 ： C:\\VELNOR\\F2.DAT| 50%|2"_s, Source + u"|複写先 ： C:\\VELNOR\\F3.DAT| 75%|3"_s,
                           Source + u"|複写先 ： C:\\VELNOR\\SETFIL\\DENSETUP.FIL| 100%|4"_s}));
    EXPECT_EQ(s.im.machine.readFile(u"C:\\VELNOR\\F2.DAT"_s), QByteArray(20, 'c'));
    // Byte 28 only, "0" on the 95 family; the installed file stays writable.
    QByteArray expected(50, '9');
    expected[27] = '0';
    EXPECT_EQ(s.im.machine.readFile(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s), expected);
    EXPECT_EQ(win::getAttr(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s) & win::attr::ReadOnly, 0);
    EXPECT_EQ(s.services.sleeps.front(), 1000);
    // On to the shortcut screen (Form6), and from there to the floppy screen.
    EXPECT_EQ(Steps::shownName(), u"Form8"_s);
}

TEST(CopyStep, ThreeCopiesShowThirdsAndALineWithoutABlankCountsButCopiesNothing) {
    Steps s;
    s.im.cdFile(u"A.DAT"_s, "a");
    s.im.cdFile(u"DENSETUP.FIL"_s, QByteArray(30, '-'));
    // "U NOBLANK" has no blank after the file name, hence no destination. It still adds to the
    // total of 4, so the steps are quarters, and B.DAT after it shows that the list goes on.
    s.im.script(copyScript({u"  A.DAT C:\\A.DAT"_s, u"  DENSETUP.FIL C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s, u"U NOBLANK"_s,
                            u"  A.DAT C:\\B.DAT"_s}));
    s.im.insertCd();
    s.im.machine.makeDir(u"C:\\VELNOR\\SETFIL"_s);
    auto* f5 = new Form5;
    PaintRecord rec(*f5);
    PlaceFormCentred(*f5);
    f5->show();
    f5->repaint();
    Steps::settle();
    QStringList percents;
    // Fields 2 and 3 are the percentage and the bar, as in " 25%|1". The duplicates go because a
    // step may be painted more than once.
    for (const QString& seen : rec.seen()) percents << seen.section(u'|', 2, 3);
    percents.removeDuplicates();
    // Four lines counted, three copies: the bar stops at 3 of 4.
    EXPECT_EQ(percents, (QStringList{u"0%|0"_s, u" 25%|1"_s, u" 50%|2"_s, u" 75%|3"_s}));
    EXPECT_EQ(s.im.machine.readFile(u"C:\\B.DAT"_s), "a");
}

TEST(CopyStep, PercentagesAreWorkedOutInSinglePrecision) {
    struct Case {
        int count, total;
        const char* shown;
    };
    // The result is cut, not rounded: 2 of 3 is 66. In single precision 53 / 100 is 0.52999997 and
    // times 100 gives 52.999996, so 52 is shown; 59 of 100 comes to 58 in the same way, while 100
    // of 100 is exact. 32767 is the largest total an int16_t can hold.
    for (const Case c : {Case{1, 3, " 33%"}, Case{2, 3, " 66%"}, Case{3, 3, " 100%"}, Case{53, 100, " 52%"},
                         Case{59, 100, " 58%"}, Case{100, 100, " 100%"}, Case{1, 2, " 50%"}, Case{1, 32767, " 0%"}}) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(percentText(std::int16_t(c.count), std::int16_t(c.total)), QString::fromLatin1(c.shown));
    }
}

TEST(CopyStep, HundredCopiesShowFiftyTwoAtTheFiftyThird) {
    Steps s;
    QStringList lines;
    s.im.cdFile(u"A.DAT"_s, "a");
    // 99 plain copies and the set-up data file make 100, so the bar value and the exact percentage
    // would be the same number at each copy.
    for (int i = 1; i <= 99; ++i) lines << u"  A.DAT C:\\T\\%1.DAT"_s.arg(i);
    s.im.cdFile(u"DENSETUP.FIL"_s, QByteArray(30, '-'));
    lines << u"  DENSETUP.FIL C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s;
    s.im.script(copyScript(lines));
    s.im.insertCd();
    s.im.machine.makeDir(u"C:\\VELNOR\\SETFIL"_s);
    s.im.machine.makeDir(u"C:\\T"_s);
    auto* f5 = new Form5;
    PaintRecord rec(*f5);
    PlaceFormCentred(*f5);
    f5->show();
    f5->repaint();
    Steps::settle();
    const QStringList seen = rec.seen();
    // Finds the first paint with this bar value and gives its destination and percentage. A copy
    // that wasn't painted gives a null string, which fails the comparison.
    auto shownAt = [&](int copy) {
        for (const QString& line : seen)
            if (line.section(u'|', 3) == QString::number(copy)) return line.section(u'|', 1, 2);
        return QString();
    };
    EXPECT_EQ(shownAt(53), u"複写先 ： C:\\T\\53.DAT| 52%"_s);
    EXPECT_EQ(shownAt(59), u"複写先 ： C:\\T\\59.DAT| 58%"_s);
    EXPECT_EQ(shownAt(100).section(u'|', 1), u" 100%"_s);
}

TEST(CopyStep, LongDestinationsShowTheirLast34Characters) {
    const QString exact = u"C:\\VELNOR\\電子カタログ\\ABCDEFGHIJKLMNOPQ"_s;  // 34 characters
    ASSERT_EQ(exact.size(), 34);
    EXPECT_EQ(destinationText(exact), u"複写先 ： "_s + exact);
    // One character more makes 35: the leading C is dropped and four dots stand in its place
    // before the last 34.
    EXPECT_EQ(destinationText(exact + u"R"_s), u"複写先 ： ....:\\VELNOR\\電子カタログ\\ABCDEFGHIJKLMNOPQR"_s);
}

TEST(CopyStep, OnlyTheFlagUOverwritesAReadOnlyTarget) {
    struct Case {
        QString flag;
        bool overwritten;
    };
    // The U counts in either of the two flag columns, but just in upper case. Without it the
    // read-only file stays as it was and the step still ends with StatusDone.
    for (const Case& c : {Case{u"U "_s, true}, Case{u" U"_s, true}, Case{u"u "_s, false}, Case{u"  "_s, false}}) {
        SCOPED_TRACE(c.flag.toStdString());
        Steps s;
        s.im.cdFile(u"NEW.DAT"_s, "new");
        // The step patches DENSETUP.FIL after the copies and ends with an error if it is missing,
        // so this list brings one along.
        s.im.cdFile(u"DENSETUP.FIL"_s, QByteArray(30, '-'));
        s.im.script(copyScript({c.flag + u"NEW.DAT C:\\OLD.DAT"_s, u"  DENSETUP.FIL C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s}));
        s.im.insertCd();
        s.im.machine.makeDir(u"C:\\VELNOR\\SETFIL"_s);
        s.im.machine.writeBytes(u"C:\\OLD.DAT"_s, "old");
        win::setAttr(u"C:\\OLD.DAT"_s, win::attr::ReadOnly);
        s.open<Form5>();
        Steps::settle();
        EXPECT_EQ(s.im.machine.readFile(u"C:\\OLD.DAT"_s), c.overwritten ? "new" : "old");
        EXPECT_EQ(values().EndStatus, StatusDone);
    }
}

TEST(CopyStep, TheSetUpDataFileIsPatchedAtByte28) {
    struct Case {
        const char* what;
        int platform;
        std::optional<QByteArray> before;  // none: no file
        bool readOnly;
        int status;
        QByteArray after;
    };
    QByteArray forty(40, 'x'), fortyNt = forty;
    fortyNt[27] = '1';
    // Ten bytes grow to 28: the 17 bytes between the old end and byte 28 are filled with zeros,
    // then comes the '0' of the 95 family (10 + 17 + 1).
    QByteArray ten = "0123456789", tenGrown = ten + QByteArray(17, '\0') + "0";
    const std::vector<Case> cases = {
        {"read-only, NT", 1, forty, true, StatusDone, fortyNt},
        {"short file grows", 2, ten, false, StatusDone, tenGrown},
        {"missing", 2, std::nullopt, false, StatusError, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Steps s(c.platform);
        s.im.cdFile(u"A.DAT"_s, "a");
        // The script's name has to follow the platform, as the Steps constructor chose SETUPNT.INI
        // for platform 1 while script() uses SETUP95.INI by default.
        s.im.script(copyScript({u"  A.DAT C:\\A.DAT"_s}), values().ScriptFile);
        s.im.insertCd();
        s.im.machine.makeDir(u"C:\\VELNOR\\SETFIL"_s);
        if (c.before) {
            s.im.machine.writeBytes(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s, *c.before);
            if (c.readOnly) win::setAttr(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s, win::attr::ReadOnly);
        }
        s.open<Form5>();
        Steps::settle();
        EXPECT_EQ(values().EndStatus, c.status);
        if (c.status == StatusError) {
            // A missing file isn't made anew: the step ends with error number 53 on the final
            // screen.
            EXPECT_EQ(values().LastErrorNumber, 53);
            EXPECT_EQ(Steps::shownName(), u"Form9"_s);
        } else {
            EXPECT_EQ(s.im.machine.readFile(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s), c.after);
            EXPECT_EQ(win::getAttr(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s) & win::attr::ReadOnly, 0);
        }
    }
}

TEST(CopyStep, AnEmptySetUpDataFileEndsTheInstaller) {
    Steps s;
    s.im.cdFile(u"A.DAT"_s, "a");
    s.im.script(copyScript({u"  A.DAT C:\\A.DAT"_s}));
    s.im.insertCd();
    // The file is there but has no bytes, which is a case apart from a missing one: it brings a
    // box of its own and an end with code 1 instead of Form9.
    s.im.machine.writeBytes(u"C:\\VELNOR\\SETFIL\\DENSETUP.FIL"_s, "");
    s.boxes.answer(forms::mb::OK);
    s.open<Form5>();
    Steps::settle();
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxes.boxes()[0].text, u"DENSETUP.FIL の中身がありません。"_s);
    EXPECT_EQ(s.boxes.boxes()[0].style, 0);
    EXPECT_EQ(s.boxes.boxes()[0].title, u"エラー"_s);
    // Ended at once (the real end stops the program here): no further screen.
    EXPECT_EQ(s.services.ends, std::vector<int>{1});
    EXPECT_EQ(Steps::shownName(), u"Form5"_s);
}

TEST(CountStep, NoCopyLineEndsTheInstallerAfterItsBox) {
    Steps s;
    // The blank line right after [COPYFILE] ends the list with nothing in it; the line under
    // [BUHIN] belongs to another list and isn't counted.
    s.im.script({u"[COPYFILE]"_s, u""_s, u"[BUHIN]"_s, u"  A.DAT C:\\A.DAT"_s, u""_s, u"[END]"_s});
    s.im.insertCd();
    s.boxes.answer(forms::mb::OK);
    s.open<Form5>();
    Steps::settle();
    ASSERT_EQ(s.boxes.boxes().size(), 1u);
    EXPECT_EQ(s.boxes.boxes()[0].text, u"コピーするファイルがありません。"_s);
    EXPECT_EQ(s.boxes.boxes()[0].style, 48);
    EXPECT_EQ(s.boxes.boxes()[0].title, u"エラー"_s);
    EXPECT_EQ(s.services.ends, std::vector<int>{1});
    EXPECT_FALSE(s.im.machine.fileExists(u"C:\\A.DAT"_s));
}

// -- the floppy step ------------------------------------------------------------------------------

struct FloppyCase {
    // The defaults describe the plain case, with the diskette in, no box, both files copied and
    // Form9 at the end, so a case names just what differs. Its initialisers must keep the order of
    // these fields, as C++20 demands for designated ones.
    const char* what;
    std::uint8_t status = StatusDone;
    bool diskette = true;
    std::vector<int> answers{};
    bool insertOnBox = false;  // the user puts the diskette in while the box asks
    QString destination = u"C:\\VELNOR\\SETFIL\\LOGON.FIL"_s;
    std::vector<QString> boxTexts{};
    std::vector<int> ends{};
    QString finalScreen = u"Form9"_s;  // the screen shown at the end (ended at once: the floppy screen)
    bool logonCopied = true;
};

TEST(FloppyStep, CopiesTheSetUpListFromDriveA) {
    const QString NoFloppy = u"Ａ：にフロッピーが見つかりません。\rまたは未フォーマットディスクが挿入されています。"_s;
    std::vector<FloppyCase> cases;
    // NOTHERE.FIL is listed but isn't on the diskette; it is passed over without a box, and
    // GROUP.FIL after it is still copied.
    cases.push_back({.what = "diskette in, a listed file missing on it"});
    cases.push_back({.what = "no diskette, retry after putting it in", .diskette = false, .answers = {forms::mb::Retry},
                     .insertOnBox = true, .boxTexts = {NoFloppy}});
    // StatusReinstalled differs from the default, so the check at the end shows that cancelling
    // leaves the status as it came in.
    cases.push_back({.what = "no diskette, cancel keeps the status", .status = StatusReinstalled, .diskette = false,
                     .answers = {forms::mb::Cancel}, .boxTexts = {NoFloppy}, .logonCopied = false});
    // The first line of the list fails with error 76, shown with a blank before it in the place of
    // the sign. The installer ends there, so GROUP.FIL isn't copied either.
    cases.push_back({.what = "missing destination folder", .answers = {forms::mb::OK},
                     .destination = u"C:\\NONE\\LOGON.FIL"_s, .boxTexts = {u" 76"_s}, .ends = {1}, .finalScreen = u"Form8"_s,
                     .logonCopied = false});
    for (const FloppyCase& c : cases) {
        SCOPED_TRACE(c.what);
        Steps s;
        // Just C:\VELNOR is made here; the copies into SETFIL and GROUPFIL count on the step to
        // make those folders, while C:\NONE stays missing.
        s.im.machine.makeDir(u"C:\\VELNOR"_s);
        values().EndStatus = c.status;
        s.im.script({u"[SETUP]"_s, u"LOGON.FIL "_s + c.destination, u"NOTHERE.FIL C:\\VELNOR\\SETFIL\\NOTHERE.FIL"_s,
                     u"GROUP.FIL C:\\VELNOR\\GROUPFIL\\GROUP.FIL"_s, u""_s, u"[END]"_s});
        s.im.insertCd();
        QTemporaryDir floppy;
        {
            QFile f(floppy.filePath(u"LOGON.FIL"_s));
            f.open(QIODevice::WriteOnly);
            f.write("LOGN");
            QFile g(floppy.filePath(u"GROUP.FIL"_s));
            g.open(QIODevice::WriteOnly);
            g.write("G");
        }
        const fs::path floppyDir = floppy.path().toStdString();
        if (c.diskette) s.im.machine.insertDiskette(floppyDir);
        else s.im.machine.ejectDiskette();
        for (int a : c.answers) s.boxes.answer(a);
        if (c.insertOnBox) s.boxes.onShow = [&](const forms::MessageBox&) { s.im.machine.insertDiskette(floppyDir); };

        auto* f8 = s.open<Form8>();
        f8->Command1->click();
        Steps::settle();
        std::vector<QString> texts;
        for (const auto& b : s.boxes.boxes()) texts.push_back(b.text);
        EXPECT_EQ(texts, c.boxTexts);
        if (!s.boxes.boxes().empty() && !c.boxTexts.empty() && c.boxTexts.front() == NoFloppy) {
            EXPECT_EQ(s.boxes.boxes()[0].style, 53);
            EXPECT_EQ(s.boxes.boxes()[0].title, u"エラー"_s);
        }
        if (!s.boxes.boxes().empty() && !c.boxTexts.empty() && c.boxTexts.front() == u" 76"_s) {
            EXPECT_EQ(s.boxes.boxes()[0].style, 16);
            EXPECT_EQ(s.boxes.boxes()[0].title, u"予測せぬエラー"_s);
        }
        EXPECT_EQ(s.services.ends, c.ends);
        EXPECT_EQ(Steps::shownName(), c.finalScreen);
        EXPECT_EQ(values().EndStatus, c.status);
        EXPECT_EQ(s.im.machine.readFile(c.destination), c.logonCopied ? QByteArray("LOGN") : QByteArray());
        EXPECT_EQ(s.im.machine.readFile(u"C:\\VELNOR\\GROUPFIL\\GROUP.FIL"_s), c.logonCopied ? QByteArray("G") : QByteArray());
        EXPECT_FALSE(s.im.machine.fileExists(u"C:\\VELNOR\\SETFIL\\NOTHERE.FIL"_s));
    }
}

// -- the line type ---------------------------------------------------------------------------------

const QString Tone = u"C:\\VELNOR\\SETFIL\\TONE.FIL"_s;
const QString Pulse = u"C:\\VELNOR\\SETFIL\\PLUSE.FIL"_s;
const QString PushText = u"現在は「プッシュ回線」が選択されています。"_s;
const QString DialText = u"現在は「ダイヤル回線」が選択されています。"_s;

TEST(LineType, StartsOnTheRecordedLineWithTheFocusOnItsButton) {
    struct Case {
        const char* what;
        bool tone, pulse;
        bool push;
    };
    // Without a file the push line is the default, and with both files the tone file wins; the
    // dial button is chosen just when its file is the one that exists.
    for (const Case c : {Case{"neither", false, false, true}, Case{"dial only", false, true, false},
                         Case{"tone only", true, false, true}, Case{"both", true, true, true}}) {
        SCOPED_TRACE(c.what);
        Steps s;
        s.im.insertCd();
        values().ToneFilePath = Tone;
        values().PulseFilePath = Pulse;
        // Written before the form is opened, since the screen chooses its line as it opens. The
        // first digit is the line, 1 for push and 2 for dial, then comes the date.
        if (c.tone) s.im.machine.writeFile(Tone, {u"119990101"_s});
        if (c.pulse) s.im.machine.writeFile(Pulse, {u"219990101"_s});
        auto* f7 = s.open<Form7>();
        Steps::settle();
        EXPECT_EQ(f7->Label2->caption(), u"回線の設定を行います。"_s);
        EXPECT_EQ(f7->Label3->caption(), u"現在ご使用の回線を選択してください。"_s);
        EXPECT_EQ(f7->Label4->caption(), c.push ? PushText : DialText);
        EXPECT_EQ(f7->activeControl(), c.push ? f7->Command1 : f7->Command2);
    }
}

TEST(LineType, TheConfirmedChoiceLeavesExactlyItsFile) {
    struct Case {
        const char* what;
        std::vector<int> clicks;  // 1 push, 2 dial
        bool pulseBefore;
        QString tone, pulse;      // the paths in the script
        QByteArray toneAfter, pulseAfter;  // "" when absent
        int status = StatusDone;
    };
    // A click on push or dial just selects; Command3 writes the file of the choice and removes the
    // other. When both paths name one file, differing in case, the new text must survive, so the
    // removal can't come after the writing.
    const std::vector<Case> cases = {
        {"push over a dial file", {1}, true, Tone, Pulse, "119990305\r\n", ""},
        {"dial, then push again", {2, 1}, false, Tone, Pulse, "119990305\r\n", ""},
        {"dial", {2}, false, Tone, Pulse, "", "219990305\r\n"},
        {"both paths name one file", {2}, false, Tone, u"c:\\velnor\\setfil\\tone.fil"_s, "219990305\r\n", "219990305\r\n"},
        {"no paths in the script", {}, false, {}, {}, "", "", StatusError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Steps s;
        // A fixed clock gives the date in the file: 5 March 1999 becomes 19990305, with month and
        // day filled up to two digits, and a leading 1 or 2 for the line.
        s.services.clock = QDateTime(QDate(1999, 3, 5), QTime(23, 59, 59));
        s.im.insertCd();
        values().ToneFilePath = c.tone;
        values().PulseFilePath = c.pulse;
        if (c.pulseBefore) s.im.machine.writeFile(Pulse, {u"219990101"_s});
        s.im.machine.makeDir(u"C:\\VELNOR\\SETFIL"_s);
        auto* f7 = s.open<Form7>();
        Steps::settle();
        for (int click : c.clicks) (click == 1 ? f7->Command1 : f7->Command2)->click();
        f7->Command3->click();
        Steps::settle();
        EXPECT_EQ(values().EndStatus, c.status);
        EXPECT_EQ(s.im.machine.readFile(Tone), c.toneAfter);
        EXPECT_EQ(s.im.machine.readFile(c.pulse.isEmpty() ? Pulse : c.pulse), c.pulseAfter);
        EXPECT_EQ(Steps::shownName(), c.status == StatusError ? u"Form9"_s : u"Form8"_s);
        if (c.status == StatusError) {
            EXPECT_NE(values().LastErrorNumber, 0);
        }
    }
}

// -- the final screen ------------------------------------------------------------------------------

TEST(FinalScreen, ShowsTheTextsAndButtonsOfEachStatus) {
    struct Case {
        std::uint8_t status;
        QString l2, l3, l4;
        int a2, a3;
        bool restart;
        QString c2;
    };
    // Status 0 is the one that offers the restart, so its second button reads 中 止 and not 確 認.
    // Status 4 builds in MinimumMB and status 6 the last error; both numbers take a blank in
    // front, as in " 20" and " 62".
    const std::vector<Case> cases = {
        {0, u"電子カタログシステムのインストールが完了しました。"_s, u"Ｗｉｎｄｏｗｓを再起動します。"_s, u"よろしいですか？"_s, 0, 0, true,
         u"中 止"_s},
        {2, {}, u"電子カタログシステムのインストールが完了しました。"_s, {}, 0, 2, false, u"確 認"_s},
        {3, {}, u"電子カタログシステムのインストールを中止します。"_s, {}, 0, 2, false, u"確 認"_s},
        {4, u"ディスクの空き容量が足りません。ディスクの空き容量を確"_s, u"認のうえ再度インストールを実行してください。"_s,
         u"（インストールを行うには最低 20ＭＢ必要です）"_s, 0, 0, false, u"確 認"_s},
        {6, u"エラーが発生したので中断します。"_s, u"エラーナンバー   ：  62"_s, u"エラーメッセージ ： "_s + win::errorText(62), 2, 0, false,
         u"確 認"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.status));
        Steps s;
        s.im.machine.makeDir(u"C:\\VELNOR"_s);
        values().EndStatus = c.status;
        values().MinimumMB = 20;
        values().LastErrorNumber = 62;
        values().LastErrorText = win::errorText(62);
        auto* f9 = s.open<Form9>();
        EXPECT_EQ(f9->Label2->caption(), c.l2);
        EXPECT_EQ(f9->Label3->caption(), c.l3);
        EXPECT_EQ(f9->Label4->caption(), c.l4);
        EXPECT_EQ(f9->Label2->alignment(), c.a2);
        EXPECT_EQ(f9->Label3->alignment(), c.a3);
        EXPECT_EQ(f9->Command1->visible(), c.restart);
        if (c.restart) {
            EXPECT_EQ(f9->Command1->caption(), u"確 認"_s);
        }
        EXPECT_EQ(f9->Command2->caption(), c.c2);
        EXPECT_EQ(f9->caption(), u"VELNOR 電子カタログ  インストール"_s);
    }
}

TEST(FinalScreen, ANegativeErrorNumberHasNoExtraBlank) {
    Steps s;
    values().EndStatus = StatusError;
    values().LastErrorNumber = -5;
    auto* f9 = s.open<Form9>();
    // The place before the digits is for the sign: 62 gives " 62", while -5 fills it with the
    // minus, so one blank is left after the colon.
    EXPECT_EQ(f9->Label3->caption(), u"エラーナンバー   ： -5"_s);
}

// -- the restart ----------------------------------------------------------------------------------------

struct RestartCase {
    const char* what;
    int platform = 2;
    bool diskette = false;
    bool probeFile = false;     // the diskette holds a file of the probe's name
    bool rbtlib = true;         // the restart library in the system folder (NT)
    int ejectAfterBoxes = 0;    // the user takes the diskette out at this box
    int floppyBoxes = 0;
    bool unexpected = false;
    QString logged{};           // platform.log's ExitWindowsEx line after the run
    int end = 0;
};

TEST(Restart, WaitsUntilTheFloppyIsOutThenRestartsWindows) {
    std::vector<RestartCase> cases;
    // The 95 family restarts with reserved=1, NT through the library with reserved=0, so the log
    // line tells which way was taken.
    cases.push_back({.what = "95, drive empty", .logged = u"ExitWindowsEx reboot flags=2 reserved=1"_s});
    // At the first box the diskette stays in, so the check finds it again and a second box
    // follows; taken out during that one, it is gone at the next check and the restart goes ahead.
    cases.push_back({.what = "95, floppy taken out at the second box", .diskette = true, .ejectAfterBoxes = 2,
                     .floppyBoxes = 2, .logged = u"ExitWindowsEx reboot flags=2 reserved=1"_s});
    // The diskette is in, yet no box comes: with a file of the probe's name on it the check takes
    // the drive for empty.
    cases.push_back({.what = "a probe file counts as no floppy", .diskette = true, .probeFile = true,
                     .logged = u"ExitWindowsEx reboot flags=2 reserved=1"_s});
    cases.push_back({.what = "NT through the restart library", .platform = 1, .logged = u"ExitWindowsEx reboot flags=2 reserved=0"_s});
    // Without the library the restart fails: one box for the unexpected error, no ExitWindowsEx in
    // the log, and an end with code 1.
    cases.push_back({.what = "NT without the restart library", .platform = 1, .rbtlib = false, .unexpected = true, .end = 1});
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.what);
        Steps s(c.platform);
        s.im.insertCd();
        if (c.rbtlib)
            fs::copy_file(RBTLIB_FILE, s.im.machine.linuxPath(win::systemDir()) / "rbtlib.dll");
        if (c.diskette) {
            s.im.machine.insertDiskette();
            if (c.probeFile) s.im.machine.writeBytes(u"A:\\~~dummy.^_^"_s, "x");
        }
        int shown = 0;
        s.boxes.onShow = [&](const forms::MessageBox&) {
            // The count is already 1 at the first box, so the default of 0 never ejects.
            if (++shown == c.ejectAfterBoxes) s.im.machine.ejectDiskette();
        };
        for (int i = 0; i < c.floppyBoxes + (c.unexpected ? 1 : 0); ++i) s.boxes.answer(forms::mb::OK);
        values().EndStatus = StatusDone;
        auto* f9 = s.open<Form9>();
        f9->Command1->click();
        Steps::settle();
        int floppy = 0, unexpected = 0;
        for (const auto& b : s.boxes.boxes()) {
            if (b.text == u"フロッピーを抜いてください。"_s && b.title == u"再起動準備"_s && b.style == 48) ++floppy;
            if (b.text == u"予期せぬエラー"_s && b.title == u"？？？"_s && b.style == 32) ++unexpected;
        }
        EXPECT_EQ(floppy, c.floppyBoxes);
        EXPECT_EQ(unexpected, c.unexpected ? 1 : 0);
        EXPECT_EQ(int(s.boxes.boxes().size()), floppy + unexpected);
        const QStringList log = s.im.machine.platformLog();
        if (c.logged.isEmpty()) {
            EXPECT_TRUE(log.filter(u"ExitWindowsEx"_s).isEmpty());
        } else {
            EXPECT_EQ(log.filter(u"ExitWindowsEx"_s), QStringList{c.logged});
        }
        EXPECT_EQ(s.services.ends, std::vector<int>{c.end});
        // An empty name means that no screen is left shown, even after the failed restart.
        EXPECT_EQ(Steps::shownName(), QString());
    }
}

}  // namespace
}  // namespace installer::app
