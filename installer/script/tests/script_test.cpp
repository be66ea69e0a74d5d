// The reading passes over real scripts on a temporary machine's CD, the installer's current
// directory.
#include "installer/script.h"

#include "error_of.h"
#include "script_fixture.h"

#include <QDir>

#include <filesystem>

namespace installer::test {
namespace {

namespace fs = std::filesystem;
using win::testing::errorOf;

const QString kSystem = QStringLiteral("C:\\WINDOWS\\SYSTEM");

// -- opening and the file itself ----------------------------------------------------------------

using ScriptOpening = ScriptMachine;

// All six entry points open the script through OpenScript, so one table covers them. For pass 2
// the opening step alone is called, since that is where the emptiness is noticed.
TEST_F(ScriptOpening, AnEmptyScriptShowsItsBoxAndEndsTheInstallerInEveryPass)
{
    scriptBytes({});
    const std::vector<std::pair<const char*, std::function<void()>>> passes = {
        {"pass 1", [&] { ReadPass1(v); }},
        {"pass 2", [&] { OpenPass2(v); }},
        {"pass 3", [&] { MakeScriptDirectories(v); }},
        {"count", [&] { CountCopyLines(v); }},
        {"copy", [&] { WalkCopyLines(v, [](const CopyLine&) {}); }},
        {"pass 5", [&] { WalkFloppyLines(v, [](const FloppyLine&) {}); }},
    };
    for (const auto& [name, pass] : passes) {
        SCOPED_TRACE(name);
        boxes.answer(forms::mb::OK);
        EXPECT_THROW(pass(), InstallerEnds);
        ASSERT_FALSE(boxes.boxes().empty());
        const forms::MessageBox& box = boxes.boxes().back();
        EXPECT_EQ(box.text, QStringLiteral("SETUP.INI の中身がありません。"));
        EXPECT_EQ(box.title, QStringLiteral("エラー"));
        EXPECT_EQ(box.style, 0);
        // The file must be closed although the pass was left by a throw; if it stayed open, the
        // next pass in the table would get error 55 instead of the box.
        EXPECT_FALSE(ScriptIsOpen());
    }
    // One box for each pass: none stays silent and none asks twice.
    EXPECT_EQ(boxes.boxes().size(), passes.size());
}

TEST_F(ScriptOpening, ReadsCodePage932WithAnyLineEnd)
{
    // CR LF, LF and CR mixed; the Japanese title and group come through whole.
    scriptBytes(win::toAnsi(QStringLiteral("[ICON]\r\nNAME=電子カタログ\nGROUP=ＶＥＬＮＯＲ\rFILE=C:\\A.EXE /M\r\n")));
    OpenPass2(v);
    ReadPass2(v);
    EXPECT_EQ(v.IconName, QStringLiteral("電子カタログ"));
    EXPECT_EQ(v.IconGroup, QStringLiteral("ＶＥＬＮＯＲ"));
    EXPECT_EQ(v.IconProgram, QStringLiteral("C:\\A.EXE"));
    // The arguments keep their leading blank. In "C:\A.EXE /M" the extension starts at position 5,
    // so the program is the first 8 characters and the rest, blank included, is the arguments.
    EXPECT_EQ(v.IconArgs, QStringLiteral(" /M"));
}

TEST_F(ScriptOpening, PassTwoKeepsTheFileOpenBetweenItsStepsAndAnotherOpenIsRefused)
{
    script({"[DIR]", "C:\\X", "", "[END]"});
    OpenPass2(v);
    EXPECT_TRUE(ScriptIsOpen());
    // The refusal comes from OpenScript before MakeScriptDirectories has created its guard. A
    // guard made earlier would close the file that pass 2 still needs.
    EXPECT_EQ(errorOf([&] { MakeScriptDirectories(v); }), 55);
    EXPECT_TRUE(ScriptIsOpen());  // still pass 2's
    // The script has no section of pass 2, so the read runs to the end of the file, which is that
    // pass's normal end, and its guard closes the file.
    ReadPass2(v);
    EXPECT_FALSE(ScriptIsOpen());
    MakeScriptDirectories(v);
    EXPECT_TRUE(fs::is_directory(m.linuxPath(QStringLiteral("C:\\X"))));
    // Reading pass 2 without its opening reads from no file.
    EXPECT_EQ(errorOf([&] { ReadPass2(v); }), 52);
}

TEST_F(ScriptOpening, TheScriptOfTheFamilyIsChosenByThePlatformTest)
{
    fs::copy_file(STKIT_MEDIA_COPY, m.drive(u'd') / "STKIT432.DLL");
    struct Case {
        int platform;
        const char* script;
    };
    // Platforms 2 and 3 pass the Windows 95 test, which is made first, and 1 passes the NT test.
    // Platform 0, tried after the loop, passes neither.
    for (const Case c : {Case{2, "SETUP95.INI"}, Case{3, "SETUP95.INI"}, Case{1, "SETUPNT.INI"}}) {
        SCOPED_TRACE(c.platform);
        m.setPlatform(c.platform);
        // Cleared because the fixture presets SETUP95.INI, which would hide a ChooseScript that
        // set nothing.
        v.ScriptFile.clear();
        ChooseScript(v);
        EXPECT_EQ(v.ScriptFile, QString::fromLatin1(c.script));
    }
    m.setPlatform(0);
    boxes.answer(forms::mb::OK);
    EXPECT_THROW(ChooseScript(v), InstallerEnds);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("32ビット専用プログラムです。"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("未対応ＯＳ"));
    // OKOnly adds nothing to the style, so 48 is the exclamation icon alone.
    EXPECT_EQ(boxes.boxes()[0].style, 48);
}

TEST_F(ScriptOpening, AMissingScriptShowsTheCurrentDirectoryAndEndsTheInstaller)
{
    script({"[END]"});
    // With the file present the call returns without a box; no answer has been prepared for one.
    RequireScript(v);
    EXPECT_TRUE(boxes.boxes().empty());

    v.ScriptFile = QStringLiteral("SETUPNT.INI");
    boxes.answer(forms::mb::OK);
    EXPECT_THROW(RequireScript(v), InstallerEnds);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    // The text says SETUP.INI whichever name was looked for, here SETUPNT.INI. The current
    // directory follows after a single carriage return.
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("SETUP.INI が見つかりません。\rD:\\"));
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("エラー"));
    EXPECT_EQ(boxes.boxes()[0].style, 0);
}

// -- pass 1 -------------------------------------------------------------------------------------

class PassOne : public ScriptMachine {
protected:
    PassOne() { m.writeFile(QStringLiteral("D:\\SYSTEM\\A.DLL"), {QStringLiteral("library a")}); }
};

// Pass 1 tests the held line for [SYS] first and for [DLL] second, then reads on. A [DLL] that
// ends the [SYS] list is therefore still seen, while a [SYS] that ends the [DLL] list is passed
// over and its key ignored.
TEST_F(PassOne, SeesAHeaderOnlyWhereItsWalkTestsIt)
{
    struct Case {
        const char* what;
        QStringList lines;
        std::int16_t singleEdition;
        int registered;
    };
    // Many rows carry an "x" after [END]: when [END] closes the [SYS] list, the walk reads one
    // more line before it tests for the end, and without that line it would raise 62. A header on
    // the last line goes unseen, because the loop stops before testing it.
    const Case cases[] = {
        {"[DLL] ending the [SYS] list", {"[SYS]", "SYS=1", "[DLL]", "SYSTEM\\A.DLL A.DLL", "", "[END]"}, 1, 1},
        {"[SYS] ending the [DLL] list", {"[DLL]", "SYSTEM\\A.DLL A.DLL", "[SYS]", "SYS=1", "", "[END]"}, 0, 1},
        {"a header after the empty line ending a list", {"[DLL]", "SYSTEM\\A.DLL A.DLL", "", "[SYS]", "SYS=1", "[END]", "x"}, 1, 1},
        {"an empty line inside [SYS]", {"[SYS]", "", "SYS=1", "[END]", "x"}, 1, 0},
        {"the later key wins", {"[SYS]", "SYS=1", "SYS=0", "[END]", "x"}, 0, 0},
        {"a header as the last line", {"[END]", "[SYS]"}, 0, 0},
        {"a number rounded half to even", {"[SYS]", "SYS= 2.5", "[END]", "x"}, 2, 0},
        {"letters", {"[SYS]", "SYS=one", "[END]", "x"}, 0, 0},
        {"a key in another case", {"[SYS]", "sys=1", "[END]", "x"}, 0, 0},
        {"a line without a blank", {"[DLL]", "SYSTEM\\A.DLL", "", "[END]"}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The platform log grows over all rounds, so only the difference belongs to the current
        // script.
        const int before = int(registrations().size());
        script(c.lines);
        // A value no row expects, so a 0 afterwards proves that the pass reset the field itself.
        v.SingleEdition = 7;
        ReadPass1(v);
        EXPECT_EQ(v.SingleEdition, c.singleEdition);
        EXPECT_EQ(int(registrations().size()) - before, c.registered);
        EXPECT_FALSE(ScriptIsOpen());
    }
}

// The walk reads a line before its first test for the end, so even a script of one unrelated line
// raises 62. An empty line does not close [SYS], and a list closed by the very last line still
// leads to one read too many.
TEST_F(PassOne, ReadingPastTheEndOrAnOutOfRangeNumberIsAnError)
{
    struct Case {
        const char* what;
        QStringList lines;
        int error;
    };
    // In the two [DLL] rows the library line has been handled before the error comes, so its copy
    // and registration are not undone. 40000 is beyond 32767, the largest 16-bit value, and gives
    // 6.
    const Case cases[] = {
        {"a single line", {"[SYS]"}, 62},
        {"a single other line", {"[END]"}, 62},
        {"the file ends inside [SYS]", {"[SYS]", "SYS=1", ""}, 62},
        {"[SYS] ended by the last line", {"[SYS]", "SYS=1", "[END]"}, 62},
        {"the file ends inside [DLL]", {"[DLL]", "SYSTEM\\A.DLL A.DLL"}, 62},
        {"[DLL] ended by the last line", {"[DLL]", "SYSTEM\\A.DLL A.DLL", "[END]"}, 62},
        {"beyond 16 bits", {"[SYS]", "SYS=40000", "[END]", "x"}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script(c.lines);
        EXPECT_EQ(errorOf([&] { ReadPass1(v); }), c.error);
        // The guard closes the file on the way out of the error; otherwise the next round would
        // fail with 55 and not with its own number.
        EXPECT_FALSE(ScriptIsOpen());
    }
}

TEST_F(PassOne, CopiesALibraryOnceAndRegistersItOnEveryRun)
{
    const QString target = kSystem + QStringLiteral("\\a.dll");
    // Two days back, so that the date comparison below can fail if the copy takes the current
    // time.
    fs::last_write_time(m.linuxPath(QStringLiteral("D:\\SYSTEM\\A.DLL")),
                        fs::last_write_time(m.linuxPath(QStringLiteral("D:\\SYSTEM\\A.DLL"))) - std::chrono::hours(48));
    // The line is split at its first blank and the rest is trimmed, so the extra blanks around
    // "a.dll" do not become part of the target name.
    script({"[SYS]", "SYS=0", "[DLL]", "SYSTEM\\A.DLL   a.dll  ", "", "[END]"});
    ReadPass1(v);
    EXPECT_EQ(m.readFile(target), m.readFile(QStringLiteral("D:\\SYSTEM\\A.DLL")));
    EXPECT_EQ(win::fileDateTime(target), win::fileDateTime(QStringLiteral("D:\\SYSTEM\\A.DLL")));

    // A library already there is never replaced, but registered again.
    fs::permissions(m.linuxPath(target), fs::perms::owner_write, fs::perm_options::add);
    m.writeFile(target, {QStringLiteral("newer library")});
    // The same script is read again over a changed target. The contents show that CopyIfMissing
    // left it alone, and the log shows that the registration does not depend on a copy having been
    // made.
    ReadPass1(v);
    EXPECT_EQ(m.readFile(target), QByteArray("newer library\r\n"));
    const QString line = QStringLiteral("regsvr32 /s ") + target;
    EXPECT_EQ(registrations(), QStringList({line, line}));
}

// The names are fetched at the start of the pass as well as at each library line, so a script with
// [SYS] alone still fills them.
TEST_F(PassOne, KnowsTheMachineNamesAlsoWithoutALibraryLine)
{
    script({"[SYS]", "SYS=1", "[END]", "x"});
    ReadPass1(v);
    EXPECT_EQ(v.SystemDir, kSystem);
    EXPECT_EQ(v.WindowsDir, QStringLiteral("C:\\WINDOWS"));
    EXPECT_EQ(v.UserName, QStringLiteral("tester"));
}

TEST_F(PassOne, ALibraryThatCannotBeCopiedOrRegisteredOrThatLeavesTheSystemFolderIsAnError)
{
    struct Case {
        const char* what;
        QString line;
        int error;
    };
    // A name with a backslash, slash, colon or two dots is refused with 52 before anything is
    // copied or started. The missing source gets past that test and fails in the copy with 53,
    // still before the registration.
    const Case cases[] = {
        {"missing source", QStringLiteral("SYSTEM\\NONE.DLL none.dll"), 53},
        {"a parent step", QStringLiteral("SYSTEM\\A.DLL ..\\a.dll"), 52},
        {"a sub-folder", QStringLiteral("SYSTEM\\A.DLL sub\\a.dll"), 52},
        {"a slash", QStringLiteral("SYSTEM\\A.DLL sub/a.dll"), 52},
        {"a drive", QStringLiteral("SYSTEM\\A.DLL C:a.dll"), 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script({"[DLL]", c.line, "", "[END]"});
        EXPECT_EQ(errorOf([&] { ReadPass1(v); }), c.error);
        EXPECT_FALSE(ScriptIsOpen());
    }
    // Only the program that the fresh tree already held is there, so no row left a library in the
    // system folder.
    EXPECT_EQ(m.list(kSystem), QStringList({"REGSVR32.EXE"}));
    // The parent step would have put its library here, one level above the system folder.
    EXPECT_EQ(m.list(QStringLiteral("C:\\WINDOWS")).filter(QStringLiteral("a.dll"), Qt::CaseInsensitive), QStringList());
    EXPECT_TRUE(registrations().isEmpty());

    // Without regsvr32 the start fails, after the copy.
    fs::remove(m.linuxPath(kSystem + QStringLiteral("\\REGSVR32.EXE")));
    script({"[DLL]", "SYSTEM\\A.DLL a.dll", "", "[END]"});
    EXPECT_EQ(errorOf([&] { ReadPass1(v); }), 53);
    // The copy is made before regsvr32 is started and is not taken back when the start fails; a
    // later run finds the library in place and only registers it.
    EXPECT_TRUE(m.fileExists(kSystem + QStringLiteral("\\a.dll")));
}

// -- pass 2 -------------------------------------------------------------------------------------

class PassTwo : public ScriptMachine {
protected:
    // Runs both steps of pass 2. It reuses the same values, and the pass resets only HasIcon and
    // HasStartup, so a text or number without a key in the script keeps what an earlier read left.
    void read(const QStringList& lines, std::int16_t edition = PartsDealerEdition)
    {
        script(lines);
        v.Edition = edition;
        OpenPass2(v);
        ReadPass2(v);
        EXPECT_FALSE(ScriptIsOpen());
    }
};

// A header that ends one section stays in ScriptLine and is looked up at once, so sections need no
// empty line between them. Outside a section the line is trimmed before the lookup; inside one,
// only a "[" in the first column ends it.
TEST_F(PassTwo, ReadsSectionsBackToBackAndTestsTrimmedHeadersOnlyOutsideThem)
{
    // The script stops inside [STARTUP] with no closing header: the 62 raised there is caught, and
    // what was read up to then counts.
    read({"junk", "  [CHECK]  ", "FILE=C:\\VELNOR\\APLI\\QL6TERM.EXE ", "DATE=1999-03-31",
          "[DISK]", "EXE=20", " [MODEMFIL]", "DATA=600", "[MODEMFIL]", "PLUSE= P.FIL", "TONE=T.FIL",
          "[ICON]", "FILE=C:\\A\\CAT.EXE /M", "DIR=C:\\A", "NAME=N", "GROUP=G", "[STARTUP]",
          "B_FILE=C:\\A\\BEGIN.EXE", "B_NAME=B", "K_FILE=C:\\A\\K.EXE /K", "K_NAME=K"});
    EXPECT_EQ(v.CheckFile, QStringLiteral("C:\\VELNOR\\APLI\\QL6TERM.EXE "));  // untrimmed
    EXPECT_EQ(v.ReleaseDate, QStringLiteral("1999-03-31"));
    EXPECT_EQ(v.MinimumMB, 20);
    EXPECT_EQ(v.FullMB, 600);  // " [MODEMFIL]" inside [DISK] neither ended it nor was seen
    // The blank after "PLUSE=" belongs to the value, because the text after the key is taken as it
    // stands.
    EXPECT_EQ(v.PulseFilePath, QStringLiteral(" P.FIL"));
    EXPECT_EQ(v.ToneFilePath, QStringLiteral("T.FIL"));
    EXPECT_EQ(v.HasIcon, 1);
    EXPECT_EQ(v.IconProgram, QStringLiteral("C:\\A\\CAT.EXE"));
    EXPECT_EQ(v.IconArgs, QStringLiteral(" /M"));
    EXPECT_EQ(v.IconName, QStringLiteral("N"));
    EXPECT_EQ(v.IconGroup, QStringLiteral("G"));
    EXPECT_EQ(v.HasStartup, 1);
    EXPECT_EQ(v.StartupProgram, QStringLiteral("C:\\A\\BEGIN.EXE"));
    // No blank follows ".EXE" here, so no extension is found and the whole value remains the
    // program.
    EXPECT_EQ(v.StartupArgs, QString());
    EXPECT_EQ(v.StartupName, QStringLiteral("B"));
}

// The edition selects the prefix, K_ here. The B_ lines come first in the script but match no key,
// so they neither set HasStartup nor need to be overwritten.
TEST_F(PassTwo, TakesOnlyTheChosenEditionsStartupKeys)
{
    read({"[STARTUP]", "B_FILE=C:\\B.EXE", "B_NAME=B", "K_FILE=C:\\K.EXE /K", "K_NAME=K", "[END]"},
         JointSalesEdition);
    EXPECT_EQ(v.HasStartup, 1);
    EXPECT_EQ(v.StartupProgram, QStringLiteral("C:\\K.EXE"));
    EXPECT_EQ(v.StartupArgs, QStringLiteral(" /K"));
    EXPECT_EQ(v.StartupName, QStringLiteral("K"));
}

TEST_F(PassTwo, ReadsNumbersByValIntoThirtyTwoBits)
{
    struct Case {
        const char* data;
        std::int32_t full;
    };
    // The halves go to the even neighbour, 12.5 to 12 and 13.5 to 14. The number ends where the
    // digits do, so " 7 MB" gives 7, and text without a number gives 0. The last row is the
    // largest 32-bit value.
    for (const Case c : {Case{"12.5", 12}, Case{"13.5", 14}, Case{" 7 MB", 7}, Case{"abc", 0}, Case{"", 0},
                         Case{"2147483647", 2147483647}}) {
        SCOPED_TRACE(c.data);
        read({"[DISK]", QStringLiteral("DATA=") + QString::fromLatin1(c.data)});
        EXPECT_EQ(v.FullMB, c.full);
    }
    // One above the 32-bit maximum. Pass 2 swallows only error 62, so this 6 reaches the caller,
    // and the guard has closed the file.
    script({"[DISK]", "EXE=2147483648", "[END]"});
    OpenPass2(v);
    EXPECT_EQ(errorOf([&] { ReadPass2(v); }), 6);
    EXPECT_FALSE(ScriptIsOpen());
}

TEST_F(PassTwo, LaterKeysWinAndMissingKeysLeaveNoShortcut)
{
    // HasIcon and HasStartup are set by the program keys alone. The icon has only a title, and the
    // startup entry only a K_ key, which the default edition ignores, so both stay 0.
    read({"[CHECK]", "FILE=A", "FILE=B", "[ICON]", "NAME=only a title", "[STARTUP]", "K_FILE=C:\\K.EXE"});
    EXPECT_EQ(v.CheckFile, QStringLiteral("B"));
    EXPECT_EQ(v.HasIcon, 0);
    EXPECT_EQ(v.HasStartup, 0);  // the dealer's edition has no B_FILE=
    EXPECT_EQ(v.IconProgram, QString());
}

TEST(CommandSplit, SplitsAtTheFirstExtensionFollowedByABlank)
{
    InstallerValues v;
    struct Case {
        QString command, program, arguments;
        int extPos;
    };
    const QString far = QString(240, u'x') + QStringLiteral(".EXE /A");  // the extension at 241
    // In the fourth row ".bat " stands at 7, but ".EXE " at 16 is tried first and wins: the
    // program is the first 16 + 3 = 19 characters, batch file and its first argument together.
    // ".Exe" matches no listed spelling, so that command is not split.
    const Case cases[] = {
        {QStringLiteral("C:\\APP\\MENU.EXE /A"), QStringLiteral("C:\\APP\\MENU.EXE"), QStringLiteral(" /A"), 12},
        {QStringLiteral("C:\\APP\\MENU.Exe /A"), QStringLiteral("C:\\APP\\MENU.Exe /A"), QString(), 0},
        {QStringLiteral("C:\\APP\\MENU.EXE"), QStringLiteral("C:\\APP\\MENU.EXE"), QString(), 0},
        {QStringLiteral("C:\\RUN.bat C:\\X.EXE /Y"), QStringLiteral("C:\\RUN.bat C:\\X.EXE"), QStringLiteral(" /Y"), 16},
        {QStringLiteral("C:\\RUN.bat  /Y"), QStringLiteral("C:\\RUN.bat"), QStringLiteral("  /Y"), 7},
        {QStringLiteral("C:\\A.com x"), QStringLiteral("C:\\A.com"), QStringLiteral(" x"), 5},
        {far, far.left(244), QStringLiteral(" /A"), 241},
        {QString(), QString(), QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command.left(40).toStdString());
        QString program = c.command;
        // Old text in the arguments shows that a command without a match clears them and does not
        // just leave them alone.
        QString arguments = QStringLiteral("old");
        SplitCommand(v, program, arguments);
        EXPECT_EQ(program, c.program);
        EXPECT_EQ(arguments, c.arguments);
        EXPECT_EQ(v.ExtPos, c.extPos);
    }
    // ExtPos is a single byte. With 254 characters in front the extension starts at 255, which
    // fits; one more makes it 256 and raises 6. A result of 0 means that no error came.
    for (const int at : {255, 256}) {
        SCOPED_TRACE(at);
        QString program = QString(at - 1, u'x') + QStringLiteral(".exe /A");
        QString arguments;
        EXPECT_EQ(errorOf([&] { SplitCommand(v, program, arguments); }), at > 255 ? 6 : 0);
    }
}

// -- pass 3 -------------------------------------------------------------------------------------

using PassThree = ScriptMachine;

// Each folder is tried on its own and its error dropped, so the existing C:\OLD and the child
// without a parent do not stop the lines after them.
TEST_F(PassThree, MakesEachLineUpToTheFirstEmptyLineIgnoringErrors)
{
    m.makeDir(QStringLiteral("C:\\OLD"));
    // "[DIR] " with a trailing blank is not the header, because this pass compares the line
    // untrimmed; the list begins at the next line. The first empty line ends it, so AFTER is not
    // made.
    script({"[SYS]", "[DIR] ", "[DIR]", "C:\\VELNOR", "C:\\OLD", "C:\\MISSING\\CHILD", "C:\\VELNOR\\APLI",
            "[COPYFILE]", "C:\\VELNOR\\WORK", "", "C:\\VELNOR\\AFTER", "[END]"});
    MakeScriptDirectories(v);
    EXPECT_FALSE(ScriptIsOpen());
    EXPECT_EQ(m.list(QStringLiteral("C:\\VELNOR")), QStringList({"APLI", "WORK"}));
    // Only the last step of a path is made, so the failed child did not bring its parent into
    // being.
    EXPECT_FALSE(m.list(QStringLiteral("C:\\")).contains(QStringLiteral("MISSING")));
}

// A line that begins with "[" does not end the list: it is made as a folder name of its own,
// relative to the current directory.
TEST_F(PassThree, AHeaderInsideTheListIsMadeAsAFolder)
{
    // The script lies on C: here, with the current directory moved there too, because the header
    // line is made as a relative folder and has to land on the hard disk to be found.
    m.writeFile(QStringLiteral("C:\\SETUP95.INI"), {"[DIR]", "C:\\VELNOR", "[COPYFILE]", "C:\\VELNOR\\APLI", "", "[END]"});
    win::setCurrentDir(QStringLiteral("C:\\"));
    MakeScriptDirectories(v);
    EXPECT_TRUE(std::filesystem::is_directory(m.linuxPath(QStringLiteral("C:\\[COPYFILE]"))));
    EXPECT_EQ(m.list(QStringLiteral("C:\\VELNOR")), QStringList({"APLI"}));
}

// The search for [DIR] tests for the end before each read and so finishes quietly, while the list
// itself is read without that test and raises 62.
TEST_F(PassThree, WithoutAListMakesNothingAndAListToTheEndIsAnError)
{
    // "[DIR]x" is no header either: the whole line has to match.
    script({"[SYS]", "SYS=1", "[DIR]x"});
    EXPECT_EQ(errorOf([&] { MakeScriptDirectories(v); }), 0);
    EXPECT_FALSE(ScriptIsOpen());

    script({"[DIR]", "C:\\VELNOR", "C:\\VELNOR\\APLI"});
    EXPECT_EQ(errorOf([&] { MakeScriptDirectories(v); }), 62);
    EXPECT_FALSE(ScriptIsOpen());
    // The handler that drops folder errors surrounds only the making of a folder, not the read, so
    // the 62 gets out after both folders exist.
    EXPECT_EQ(m.list(QStringLiteral("C:\\VELNOR")), QStringList({"APLI"}));  // what was made stays
}

// -- pass 4 -------------------------------------------------------------------------------------

class PassFour : public ScriptMachine {
protected:
    // Returns the raw lines in the order they were handed over, which shows both what was picked
    // and in which sequence.
    QStringList walk(std::int16_t edition)
    {
        v.Edition = edition;
        QStringList seen;
        WalkCopyLines(v, [&](const CopyLine& c) { seen << c.line; });
        EXPECT_FALSE(ScriptIsOpen());
        return seen;
    }
};

TEST_F(PassFour, WalksTheCommonListAndTheEditionsInScriptOrder)
{
    // For the dealer, [BUHIN] ends the first list and is tested right after it, so its line is
    // taken. The [COPYFILE] that ends [BUHIN] comes too late for its own test, so "U X" is
    // skipped, and the last [COPYFILE], standing after an empty line, is found again.
    script({"[COPYFILE]", "U A C:\\A", "[BUHIN]", "U B C:\\B", "[COPYFILE]", "U X C:\\X", "", "[KYOHAN]",
            "U K C:\\K", "", "[COPYFILE]", "U Y C:\\Y", "", "[END]"});
    EXPECT_EQ(walk(PartsDealerEdition), QStringList({"U A C:\\A", "U B C:\\B", "U Y C:\\Y"}));
    // Here [BUHIN] is no list: the walk reads on and finds the second [COPYFILE] on its own line.
    EXPECT_EQ(walk(JointSalesEdition), QStringList({"U A C:\\A", "U X C:\\X", "U K C:\\K", "U Y C:\\Y"}));
    v.Edition = PartsDealerEdition;
    // Counting uses the same walk as copying, so the count equals the number of lines later handed
    // over, skipped lists included.
    EXPECT_EQ(CountCopyLines(v), 3);
    EXPECT_EQ(v.CopyCount, 3);
}

// The flag is the first two characters without blanks, and the search for the separating blank
// starts at the third. Blanks in the flag therefore do not split the line, and only the first
// blank after it does, which lets the destination contain blanks.
TEST_F(PassFour, SplitsACopyLineIntoFlagSourceAndDestination)
{
    // " UAPLI\B.EXE C:\B" has the flag " U", reduced to "U", and its source starts directly behind
    // it. "U" alone is too short to hold a blank from the third character on, so source and
    // destination stay empty.
    script({"[COPYFILE]", "U APLI\\A.EXE   C:\\Program Files\\A.EXE  ", " UAPLI\\B.EXE C:\\B", "u C D", "  E F",
            "  NOBLANK", "U", "", "[END]"});
    std::vector<CopyLine> lines;
    WalkCopyLines(v, [&](const CopyLine& c) { lines.push_back(c); });
    // Checked with ASSERT because the loop below indexes both arrays by this size.
    ASSERT_EQ(lines.size(), 6u);
    struct Expected {
        const char *flag, *source, *destination;
        bool hasBlank;
    };
    const Expected expected[] = {
        {"U", "APLI\\A.EXE", "C:\\Program Files\\A.EXE", true},
        {"U", "APLI\\B.EXE", "C:\\B", true},
        {"u", "C", "D", true},
        {"", "E", "F", true},
        {"", "", "", false},
        {"U", "", "", false},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].line.toStdString());
        EXPECT_EQ(lines[i].flag, QString::fromLatin1(expected[i].flag));
        EXPECT_EQ(lines[i].source, QString::fromLatin1(expected[i].source));
        EXPECT_EQ(lines[i].destination, QString::fromLatin1(expected[i].destination));
        EXPECT_EQ(lines[i].hasBlank, expected[i].hasBlank);
    }
    EXPECT_EQ(CountCopyLines(v), 6);  // lines without a blank count too
}

TEST_F(PassFour, ListsToTheEndAndTooManyLinesAreErrors)
{
    struct Case {
        const char* what;
        QStringList lines;
        int error;
    };
    // After a list ends, the walk reads once more before it tests for the end, so an [END] on the
    // last line is not enough. An empty line followed by [END], or any further line, is what lets
    // the pass finish.
    const Case cases[] = {
        {"a single line", {"[COPYFILE]"}, 62},
        {"the list runs to the end", {"[COPYFILE]", "U A B"}, 62},
        {"the list ended by the last line", {"[COPYFILE]", "U A B", "[END]"}, 62},
        {"the edition's list ended by the last line", {"[BUHIN]", "U A B", "[END]"}, 62},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        script(c.lines);
        v.Edition = PartsDealerEdition;
        EXPECT_EQ(errorOf([&] { CountCopyLines(v); }), c.error);
        // The lines before the failing read have already been handed over when the 62 comes, so a
        // caller that copies has done part of its work by then.
        EXPECT_EQ(errorOf([&] { walk(PartsDealerEdition); }), c.error);
        EXPECT_FALSE(ScriptIsOpen());
    }

    QStringList many{"[COPYFILE]"};
    // One line more than a 16-bit count can hold: the 32768th finds CopyCount at 32767 and raises
    // 6 before adding to it.
    for (int i = 0; i < 32768; ++i) many << QStringLiteral("U A B");
    many << "" << "[END]";
    script(many);
    EXPECT_EQ(errorOf([&] { CountCopyLines(v); }), 6);
    EXPECT_FALSE(ScriptIsOpen());
}

// The walk does not catch what a handler raises: the second line is not handed over, the error
// number arrives unchanged, and the guard closes the script.
TEST_F(PassFour, AnErrorOfAHandledLineLeavesTheWalkAndClosesTheScript)
{
    script({"[COPYFILE]", "U A B", "U C D", "", "[END]"});
    int handled = 0;
    EXPECT_EQ(errorOf([&] {
                  WalkCopyLines(v, [&](const CopyLine&) {
                      ++handled;
                      win::raise(win::ErrDiskFull);
                  });
              }),
              61);
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(ScriptIsOpen());
}

// -- pass 5 -------------------------------------------------------------------------------------

TEST_F(ScriptMachine, PassFiveHandsOverTheFloppyLinesOfItsList)
{
    // [END] closes the first list by its "[" alone, and the walk goes on to the second [SETUP], so
    // the four lines come from two lists. The line without a blank is handed over too, with
    // hasBlank false and no name.
    script({"[SETUP]", "LOGON.FIL  C:\\VELNOR\\SETFIL\\LOGON.FIL ", "NOBLANK", "GROUP.FIL C:\\G\\GROUP.FIL",
            "[END]", "[SETUP]", "LATE.FIL C:\\L", "", "[END]"});
    std::vector<FloppyLine> lines;
    WalkFloppyLines(v, [&](const FloppyLine& f) { lines.push_back(f); });
    EXPECT_FALSE(ScriptIsOpen());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].name, QStringLiteral("LOGON.FIL"));
    EXPECT_EQ(lines[0].destination, QStringLiteral("C:\\VELNOR\\SETFIL\\LOGON.FIL"));
    EXPECT_TRUE(lines[0].hasBlank);
    EXPECT_FALSE(lines[1].hasBlank);
    EXPECT_EQ(lines[1].name, QString());
    EXPECT_EQ(lines[2].name, QStringLiteral("GROUP.FIL"));
    EXPECT_EQ(lines[3].name, QStringLiteral("LATE.FIL"));

    script({"[SETUP]", "A.FIL C:\\A", "[END]"});
    // Pass 5 shares the rule of the other lists: the header that closes the list is the last line,
    // and the read that follows raises 62.
    EXPECT_EQ(errorOf([&] { WalkFloppyLines(v, [](const FloppyLine&) {}); }), 62);
    EXPECT_FALSE(ScriptIsOpen());
}

}  // namespace
}  // namespace installer::test
