// The installer's shared helpers on temporary machines, with the built set-up toolkit loaded by
// its bare name from the CD's root (the installer's current folder), as the installer finds it.
#include "installer/common.h"

#include "error_of.h"
#include "forms/basics.h"
#include "forms/form.h"
#include "forms/screen.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace installer {
namespace {

namespace fs = std::filesystem;
using win::testing::errorOf;
using win::testing::TempMachine;
using namespace Qt::StringLiterals;

// A machine whose CD holds the toolkit (or another library under its name), the program in D:\.
struct InstallMachine {
    // A null toolkitFile leaves the CD without a toolkit, and NO_ROUTINES puts a library there
    // that lacks its routines. The current folder is set last, once the CD is in, because the bare
    // library name is looked up from it.
    explicit InstallMachine(int platform = 2, const char* toolkitFile = STKIT_MEDIA_COPY) : m(platform) {
        m.insertCd();
        if (toolkitFile) fs::copy_file(toolkitFile, m.drive(u'd') / "STKIT432.DLL");
        win::setCurrentDir(u"D:\\"_s);
    }
    TempMachine m;
};

// One machine serves all four cases and changes its platform between calls, so an answer
// remembered from an earlier call would fail here. Value 3 sets both bits and value 0 neither,
// which shows that the two tests are independent of each other.
TEST(PlatformTests, TestTheBitOfEachFamilyOnEveryCall) {
    InstallMachine im;
    struct Case {
        int platform;
        Truth win95, nt;
    };
    for (const Case c : {Case{0, TruthFalse, TruthFalse}, Case{1, TruthFalse, TruthTrue},
                         Case{2, TruthTrue, TruthFalse}, Case{3, TruthTrue, TruthTrue}}) {
        SCOPED_TRACE(c.platform);
        im.m.setPlatform(c.platform);
        EXPECT_EQ(OnWin95Platform(), c.win95);
        EXPECT_EQ(OnNtPlatform(), c.nt);
    }
}

TEST(PlatformTests, RaiseTheToolkitsErrorWhenItCannotBeReached) {
    {
        // The inner block ends this machine before the next one is set up.
        InstallMachine missing(2, nullptr);
        EXPECT_EQ(errorOf([] { OnWin95Platform(); }), 53);
        EXPECT_EQ(errorOf([] { OnNtPlatform(); }), 53);
    }
    // This library loads under the toolkit's name, so the failure moves from finding the file (53)
    // to finding the routine (453).
    InstallMachine without(2, NO_ROUTINES);
    EXPECT_EQ(errorOf([] { OnWin95Platform(); }), 453);
    EXPECT_EQ(errorOf([] { OnNtPlatform(); }), 453);
}

TEST(PathExistsTest, IsTrueOnlyForAFileThatOpensForReading) {
    TempMachine m;
    m.writeFile(u"C:\\VELNOR\\SETFIL\\Den.fil"_s, {u"1"_s});
    struct Case {
        QString path;
        Truth expected;
    };
    // The second case differs from the written name in letter case only. The refused paths, such
    // as the unknown drive and the name with a bar, must come back as false; an error raised by
    // any of them would fail the test.
    for (const Case& c : {Case{u"C:\\VELNOR\\SETFIL\\Den.fil"_s, TruthTrue},
                          Case{u"c:\\velnor\\setfil\\DEN.FIL"_s, TruthTrue},
                          Case{u"C:\\VELNOR\\SETFIL"_s, TruthFalse},
                          Case{u"C:\\VELNOR\\SETFIL\\NONE.FIL"_s, TruthFalse},
                          Case{u""_s, TruthFalse},
                          Case{u"\\\\server\\share\\Den.fil"_s, TruthFalse},
                          Case{u"Q:\\Den.fil"_s, TruthFalse},
                          Case{u"C:\\A|B"_s, TruthFalse}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(PathExists(c.path), c.expected);
    }
}

TEST(TextRoutines, CutAtTheFirstNul) {
    const QChar nul(0);
    EXPECT_EQ(CutAtNul(u"C:\\PROGRA~1"_s), u"C:\\PROGRA~1"_s);
    // A NUL in first place leaves nothing, since zero characters stand before it.
    EXPECT_EQ(CutAtNul(QString(nul) + u"abc"_s), u""_s);
    EXPECT_EQ(CutAtNul(u"ab"_s + nul + u"c"_s + nul), u"ab"_s);
    // The cut counts characters, not bytes: the NUL is at position 3 and both characters before it
    // stay.
    EXPECT_EQ(CutAtNul(u"販売"_s + nul + nul), u"販売"_s);
    EXPECT_EQ(CutAtNul(u""_s), u""_s);
}

TEST(TextRoutines, FindInTextIgnoresCaseUnlessTheFourthArgumentIsZero) {
    struct Case {
        int start;
        const char16_t* text;
        const char16_t* pattern;
        int compare;  // -1: the two-argument form; -2: the three-argument form
        int expected;
    };
    // In "abcABC" the pattern "C" is found at 3 when case is ignored and at 6 when it counts. From
    // start 5 the last "A", at 4, is already passed, so the answer is 0; start 7 lies beyond the
    // text and gives 0 as well.
    for (const Case& c : {Case{1, u"abcABC", u"C", -1, 3},
                          Case{1, u"abcABC", u"C", 0, 6},
                          Case{1, u"abcABC", u"c", 1, 3},
                          Case{4, u"abcABC", u"a", -2, 4},
                          Case{5, u"abcABC", u"a", -2, 0},
                          Case{5, u"abcABC", u"a", 0, 0},
                          Case{7, u"abcABC", u"a", -2, 0},
                          Case{1, u"abc", u"x", -1, 0},
                          Case{1, u"", u"x", -1, 0},
                          Case{2, u"abc", u"", -2, 2},
                          Case{1, u"ｄｅｎ ｓｅｔｕｐ", u"ＳＥＴ", -1, 5},  // full-width letters too
                          Case{1, u"straße x", u"X", -1, 8},           // positions stay put
                          Case{1, u"ｽﾀｰﾄ ﾒﾆｭｰ", u"ﾒﾆｭｰ", 0, 6}}) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + " / " + QString::fromUtf16(c.pattern).toStdString());
        const QString text = QString::fromUtf16(c.text), pattern = QString::fromUtf16(c.pattern);
        // The negative values pick an overload and never reach FindInText as a compare argument.
        // The two-argument form takes no start, so those rows hold 1, the start it uses itself.
        const int found = c.compare == -1   ? FindInText(text, pattern)
                          : c.compare == -2 ? FindInText(c.start, text, pattern)
                                            : FindInText(c.start, text, pattern, c.compare);
        EXPECT_EQ(found, c.expected);
    }
    EXPECT_EQ(errorOf([] { FindInText(0, u"abc"_s, u"a"_s); }), 5);
}

TEST(DriveFreeBytesTest, MeasuresTheNamedDriveAndLeavesTheCurrentOneAsItWas) {
    InstallMachine im;
    im.m.makeDir(u"C:\\WINDOWS"_s);
    im.m.drive(u'e');
    im.m.setDiskCapacity(u'C', 5);
    im.m.setDiskCapacity(u'E', 7);
    im.m.writeBytes(u"C:\\WINDOWS\\USED.BIN"_s, QByteArray(4096, 'u'));
    // Gives C: a current directory of its own before D: becomes current again, so that the loop
    // can check that measuring C: leaves that directory alone.
    win::chDir(u"C:\\WINDOWS"_s);
    win::setCurrentDir(u"D:\\"_s);

    struct Case {
        QString path;
        std::int32_t expected;
    };
    // C: holds 5 MB less the 4096 bytes written above, 5238784 in all; E: is empty and gives its
    // full 7 MB. The folder named on E: does not exist, which does not matter because only the
    // drive letter is used.
    for (const Case& c : {Case{u"c:\\x"_s, 5 * 1048576 - 4096}, Case{u"C:"_s, 5 * 1048576 - 4096},
                          Case{u"e"_s, 7 * 1048576}, Case{u"E:\\NONE\\DIR"_s, 7 * 1048576},
                          Case{u""_s, -1}, Case{u"\\\\server\\share"_s, -1}, Case{u"Q:"_s, -1},
                          Case{u"q:\\x"_s, -1}, Case{u"A:\\"_s, -1}, Case{u":"_s, -1}}) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(DriveFreeBytes(c.path), c.expected);
        // Checked after the failing paths too, since the drive change may have been tried before
        // the failure showed.
        EXPECT_EQ(win::currentDir(), u"D:\\"_s);
        EXPECT_EQ(win::curDir(u'C'), u"C:\\WINDOWS"_s);
    }
}

TEST(DriveFreeBytesTest, GivesMinusOneWithoutTheToolkit) {
    // Drive C: can be named here, so the -1 comes from the toolkit that is not on the CD.
    InstallMachine im(2, nullptr);
    EXPECT_EQ(DriveFreeBytes(u"C:\\"_s), -1);
    EXPECT_EQ(win::currentDir(), u"D:\\"_s);
}

TEST(BusyPointerTest, KeepsTheHourglassUntilTheOutermostRequestCloses) {
    // The counter belongs to the whole process; a request left open by an earlier test would shift
    // every depth below.
    ASSERT_EQ(BusyDepth(), 0);
    struct Step {
        std::int16_t code;
        int depth, pointer;
    };
    // The fifth step closes with nothing open, and the sixth still reaches depth 1, so the surplus
    // close is not carried over as a debt. Code 2 then changes the pointer but not the depth, and
    // the next 0 closes the request and brings the default pointer back.
    for (const Step s : {Step{11, 1, 11}, Step{11, 2, 11}, Step{0, 1, 11}, Step{0, 0, 0}, Step{0, 0, 0},
                         Step{11, 1, 11}, Step{2, 1, 2}, Step{0, 0, 0}, Step{1, 0, 1}, Step{0, 0, 0}}) {
        SCOPED_TRACE(s.code);
        BusyPointer(s.code);
        EXPECT_EQ(BusyDepth(), s.depth);
        EXPECT_EQ(forms::Screen::mousePointer(), s.pointer);
    }
}

TEST(PlaceFormCentredTest, TheScreenCountsAsEightyFivePerCentOfItsHeight) {
    struct Case {
        double screen, form;
        std::int32_t top, left;
    };
    // N rounds halves to even; \ divides toward zero.
    for (const Case c : {Case{9000, 3600, 3825 - 1800, 4500 - 1800},
                         Case{9000, 3615, 3825 - 1807, 4500 - 1807},
                         Case{8990.5, 1000.5, 3821 - 500, 4495 - 500},  // 7641.925 -> 7642; 8990.5 -> 8990
                         Case{1000, 1999.5, 425 - 1000, 500 - 1000},    // 1999.5 -> 2000
                         Case{1000, 3001, 425 - 1500, 500 - 1500}}) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(CentredTop(c.screen, c.form), c.top);
        EXPECT_EQ(CentredLeft(c.screen, c.form), c.left);
    }
}

TEST(PlaceFormCentredTest, LoadsTheFormUnderTheHourglassAndPlacesIt) {
    auto* form = new forms::Form(u"frmDemo"_s, 4800, 3600);
    // Neither value can be -1 once Load has run, so a handler that was never called shows up in
    // the checks below.
    int depthInLoad = -1, pointerInLoad = -1;
    form->onLoad = [&] {
        // Taken inside Load because the request is closed again by the time PlaceFormCentred
        // returns.
        depthInLoad = BusyDepth();
        pointerInLoad = forms::Screen::mousePointer();
    };
    PlaceFormCentred(*form);
    EXPECT_TRUE(form->loaded());
    EXPECT_EQ(depthInLoad, 1);
    EXPECT_EQ(pointerInLoad, forms::pointers::Hourglass);
    EXPECT_EQ(BusyDepth(), 0);
    EXPECT_EQ(forms::Screen::mousePointer(), forms::pointers::Default);
    const double pixel = forms::Screen::twipsPerPixelY();
    // One pixel of tolerance leaves room for a place rounded to whole pixels.
    EXPECT_NEAR(form->top(), CentredTop(forms::Screen::height(), form->height()), pixel);
    EXPECT_NEAR(form->left(), CentredLeft(forms::Screen::width(), form->width()), pixel);
    // Counting 85 per cent of the height lifts the form by 7.5 per cent of the screen, 675 twips
    // on a height of 9000.
    EXPECT_LT(form->top(), (forms::Screen::height() - form->height()) / 2);  // above the centre
    form->unload();
}

TEST(PlaceFormCentredTest, ClosesTheRequestWhenLoadFails) {
    auto* form = new forms::Form(u"frmBad"_s, 4800, 3600);
    form->onLoad = [] { win::raise(win::ErrFileNotFound, u"load"_s); };
    // The error from Load must come through unchanged, while the request opened before it is
    // closed on the way out.
    EXPECT_EQ(errorOf([&] { PlaceFormCentred(*form); }), 53);
    EXPECT_EQ(BusyDepth(), 0);
    EXPECT_EQ(forms::Screen::mousePointer(), forms::pointers::Default);
    form->unload();
}

}  // namespace
}  // namespace installer
