// The installer's ways through its screens, each on a fresh machine of the family (95 and NT):
// the shops' editions, the cancels, the disk space, an installation over an earlier one, a newer
// installed version and the ends after a failure.
#include "install_support.h"

#include "simhost.h"

#include <QFile>

namespace installe2e {
namespace {

const QString Title = u(u"VELNOR 電子カタログ インストール");
const QString AppFolder = QStringLiteral("C:\\VELNOR\\APLI");

// Used in the generated test names, which may hold no characters but letters, digits and
// underscores. Values other than 1 count as Win95.
std::string platformName(int p) { return p == 1 ? "NT" : "Win95"; }

// The parameter is the platform number, 1 for NT and 2 for 95. The fixture holds no machine: each
// test builds its own from options(), some of them one per case.
class InstallFlow : public ::testing::TestWithParam<int> {
protected:
    int platform() const { return GetParam(); }
    FreshMachine::Options options() const { return FreshMachine::Options::of(platform()); }
    fs::path familyScriptOn(const FreshMachine& m) const { return m.cd() / familyScript(platform()).toStdString(); }
};

INSTANTIATE_TEST_SUITE_P(Family, InstallFlow, ::testing::Values(2, 1),
                         [](const auto& info) { return platformName(info.param); });

// -- the shops' editions ---------------------------------------------------------------------------

struct EditionParam : ::testing::TestWithParam<std::tuple<int, Edition>> {};

// Runs for both shop editions on both platforms. The script on the disc decides which files are
// expected, so the test follows a change of the copy list by itself.
TEST_P(EditionParam, ShopEditionInstallsTheShopsCatalogAndStartsTheCatalogAtStartup)
{
    const auto [platform, edition] = GetParam();
    FreshMachine m(FreshMachine::Options::of(platform));
    const fs::path scriptFile = m.cd() / familyScript(platform).toStdString();
    // The disc's script holds SYS=0. For the single shop it is rewritten to SYS=1 before the
    // installer starts.
    if (edition == Edition::Single) {
        QStringList lines = scriptLines(scriptFile);
        // Without this check a script lacking the line would pass through the replacement
        // unchanged, and the test would run with the wrong setting.
        ASSERT_TRUE(lines.contains(QStringLiteral("SYS=0")));
        lines.replaceInStrings(QRegularExpression(QStringLiteral("^SYS=0$")), QStringLiteral("SYS=1"));
        // Has to come before the file is opened for writing, as files on the disc may be
        // read-only.
        writableOnDisc(scriptFile);
        QFile f(QString::fromStdString(scriptFile.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Written back in the ANSI code page with CR LF between the lines. f is closed at the end
        // of this block, so the text is complete on disk before the installer reads it.
        f.write(win::toAnsi(lines.join(QStringLiteral("\r\n"))));
    }

    // No line-type screen comes between the shortcuts and the diskette: the key script would
    // wait in vain for Form8 on Form7.
    const Outcome r = m.install(script(freshShopEdition(edition)));
    ASSERT_EQ(r.exitCode, 0) << why(r);
    EXPECT_EQ(m.takeBoxTexts(), QStringList());

    expectCopied(m, copyLines(scriptFile, {"COPYFILE", "KYOHAN"}), platform);
    for (const Copy& c : copyLines(scriptFile, {"BUHIN"})) {
        // CATALOG.DAT is left out because the KYOHAN folder supplies a file of that name as well,
        // so its presence proves nothing. The byte comparison further down tells which one was
        // installed.
        if (!c.target.endsWith(QStringLiteral("CATALOG.DAT"), Qt::CaseInsensitive)) {
            EXPECT_FALSE(m.fileExists(c.target)) << c.target.toStdString();
        }
    }
    EXPECT_EQ(m.readFile("C:\\VELNOR\\CATALOG\\CATALOG.DAT"), bytesOf(m.cd() / "KYOHAN" / "CATALOG.DAT"));
    // Guards the comparison above: if both catalogs on the disc were the same, it could not tell
    // the editions apart.
    EXPECT_NE(bytesOf(m.cd() / "KYOHAN" / "CATALOG.DAT"), bytesOf(m.cd() / "BUHIN" / "CATALOG.DAT"));
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\TONE.FIL"));
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\PLUSE.FIL"));

    // The startup item is the catalog's (K_), not the line connection (B_).
    const QString folder = m.startupFolder();
    // Compares the whole folder, so a second startup link would fail as well as a missing one.
    EXPECT_EQ(m.machine().list(folder), QStringList{u(u"VELNOR電子カタログ起動.lnk")});
    const auto link = m.readLink(folder + u(u"\\VELNOR電子カタログ起動.lnk"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target, AppFolder + QStringLiteral("\\VNCAT.EXE"));
    // The blank in front belongs to the stored arguments.
    EXPECT_EQ(link->arguments, QStringLiteral(" /K"));
}

INSTANTIATE_TEST_SUITE_P(Family, EditionParam,
                         ::testing::Combine(::testing::Values(2, 1),
                                            ::testing::Values(Edition::JointSales, Edition::Single)),
                         [](const auto& info) {
                             // Joins platform and edition, for example NTSingle or
                             // Win95JointSales.
                             return platformName(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) == Edition::Single ? "Single" : "JointSales");
                         });

// -- cancels -----------------------------------------------------------------------------------------

TEST_P(InstallFlow, CancelOnTheEditionScreenOrTheSpaceWarningMakesNothing)
{
    // Each case gets a fresh machine. Without a value diskMB leaves the capacity alone; 200 is
    // what brings up the warning on Form11, which the second case then cancels.
    struct Case {
        const char* name;
        std::optional<double> diskMB;
        QStringList keys;
    };
    const Case cases[] = {
        {"edition screen", std::nullopt, cancelEdition(Edition::PartsDealer) + endOnFinal()},
        {"space warning", 200.0, chooseEdition(Edition::PartsDealer) + cancelOn("Form11") + endOnFinal()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = options();
        o.diskMB = c.diskMB;
        FreshMachine m(o);
        // Taken after the machine is set up and before the installer runs, so the difference is
        // the installer's alone.
        const Tree before = snapshot(m.c());
        const Outcome r = m.install(script(c.keys));
        // Both cancels end with exit code 3, while a finished installation with a restart ends
        // with 0.
        EXPECT_EQ(r.exitCode, 3) << why(r);
        EXPECT_EQ(m.takeBoxTexts(), QStringList());
        expectOnlyLibrariesAdded(m, before);
        EXPECT_FALSE(m.folderExists("C:\\VELNOR"));
        // filter returns the matching log lines, and a size of 0 reads as false: no restart was
        // requested.
        EXPECT_FALSE(m.platformLog().filter(QStringLiteral("ExitWindowsEx")).size());
    }
}

TEST_P(InstallFlow, WithoutTheDisketteCopyTheRestartIsOfferedAndTheTerminalMissesItsLogon)
{
    FreshMachine m(options());
    const Outcome r = m.install(
        script(chooseEdition(Edition::PartsDealer) + keepLineType() + cancelOn("Form8") + restart()));
    ASSERT_EQ(r.exitCode, 0) << why(r);
    // The restart is still requested, and exactly once, although the diskette's files were not
    // copied.
    EXPECT_EQ(m.platformLog().filter(QStringLiteral("ExitWindowsEx reboot")).size(), 1);
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\LOGON.FIL"));
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\GROUPFIL\\GROUP.FIL"));
    EXPECT_EQ(m.takeBoxTexts(), QStringList());

    for (const auto& [name, run] : m.boot())
        EXPECT_EQ(run.exitCode, 0) << name.toStdString() << why(run);
    // The catalog hands its parts over and starts the terminal, which stops at its set-up box;
    // Cancel ends it.
    const Outcome catalog = m.openLink(m.desktopLink(u(u"VELNOR電子カタログ")), {}, {2});
    // This is the catalog's own exit code. The terminal it started runs on by itself, so its box
    // may not have been recorded yet at this point.
    EXPECT_EQ(catalog.exitCode, 0) << why(catalog);
    std::vector<forms::automation::RecordedBox> boxes;
    // Polls until the box appears. takeBoxes hands each box out once, so the boxes are gathered in
    // a vector that outlives the single poll.
    EXPECT_TRUE(waitFor([&] {
        for (auto& b : m.takeBoxes())
            boxes.push_back(b);
        return !boxes.empty();
    }));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u(u"「LOGON.FIL」がありません"));
    EXPECT_EQ(boxes[0].style, 4117);
    // The terminal was cancelled at its box, so no sales request may have reached the host.
    EXPECT_TRUE(simhost::readSalesRecord(m.path()).empty());
}

// The bytes of the drive's files, for sizing the disk to what is there.
double usedMB(const fs::path& root)
{
    // Adds up the sizes of regular files and converts bytes to megabytes of 1048576, so 3145728
    // bytes give 3.0. is_regular_file follows symbolic links, so these are excluded separately;
    // otherwise their targets would be counted as well.
    std::uintmax_t used = 0;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file() && !e.is_symlink())
            used += e.file_size();
    return double(used) / 1048576.0;
}

// -- disk space -------------------------------------------------------------------------------------

struct SpaceParam : ::testing::TestWithParam<std::tuple<int, int>> {};

// Each size leads to another end: 10 is refused, 200 installs after the warning, and 30 passes the
// warning but runs full while copying.
TEST_P(SpaceParam, TheSpaceOfDriveCDecidesTheWay)
{
    const auto [platform, megabytes] = GetParam();
    FreshMachine m(FreshMachine::Options::of(platform).disk(megabytes));
    const Tree before = snapshot(m.c());
    // The cases must match the sizes given to the suite below. A size without a case would run no
    // installation and still pass the box check at the end.
    switch (megabytes) {
    case 10: {  // below EXE=: the final screen tells the shortage, nothing is made
        const Outcome r = m.install(script(chooseEdition(Edition::PartsDealer) + endOnFinal()));
        EXPECT_EQ(r.exitCode, 4) << why(r);
        expectOnlyLibrariesAdded(m, before);
        EXPECT_FALSE(m.folderExists("C:\\VELNOR"));
        break;
    }
    case 200: {  // between EXE= and DATA=: the warning, and going on installs it all
        const Outcome r = m.install(script(chooseEdition(Edition::PartsDealer) + continueOn("Form11") +
                                       keepLineType() + continueOn("Form8") + restart()));
        // Going on after the warning leads to the same end as an installation without it: exit
        // code 0, the full set of files and one restart.
        EXPECT_EQ(r.exitCode, 0) << why(r);
        expectCopied(m, copyLines(m.cd() / familyScript(platform).toStdString(), {"COPYFILE", "BUHIN"}), platform);
        EXPECT_EQ(m.platformLog().filter(QStringLiteral("ExitWindowsEx reboot")).size(), 1);
        break;
    }
    case 30: {  // the warning, and the disk fills up during the copy: the error's end
        const Outcome r = m.install(script(chooseEdition(Edition::PartsDealer) + continueOn("Form11") + endOnFinal()));
        EXPECT_EQ(r.exitCode, 6) << why(r);
        // What was copied before the disk ran full stays there; the installer does not remove it.
        EXPECT_TRUE(m.folderExists("C:\\VELNOR\\APLI"));
        // As the last file of the copy, its absence shows that the copying broke off before the
        // end.
        EXPECT_FALSE(m.fileExists(AppFolder + QStringLiteral("\\MonStop.EXE")));  // copied last
        // The simulated drive must not hold more than its 30 MB, even after the failed copy.
        EXPECT_LE(usedMB(m.c()), 30.0);
        EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\TONE.FIL"));
        EXPECT_TRUE(m.platformLog().filter(QStringLiteral("ExitWindowsEx")).isEmpty());
        break;
    }
    }
    // Holds for all three sizes: shortage, warning and copy error are told on the installer's
    // screens and not in message boxes.
    EXPECT_EQ(m.takeBoxTexts(), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Family, SpaceParam,
                         ::testing::Combine(::testing::Values(2, 1), ::testing::Values(10, 200, 30)),
                         [](const auto& info) {
                             // Gives names such as NTWith200MB.
                             return platformName(std::get<0>(info.param)) + "With" +
                                    std::to_string(std::get<1>(info.param)) + "MB";
                         });

// -- over an earlier installation ------------------------------------------------------------------

TEST_P(InstallFlow, InstallingAgainRestoresTheProgramsAndKeepsTheDealersData)
{
    // One machine goes through three runs: a full installation, one cancelled on Form10, and one
    // over damaged programs and changed data.
    FreshMachine m(options());
    const Outcome first = m.install(
        script(chooseEdition(Edition::PartsDealer) + switchLineType() + continueOn("Form8") + restart()));
    ASSERT_EQ(first.exitCode, 0) << why(first);
    // Switching the line type leaves PLUSE.FIL, which the last run has to recognise and keep.
    ASSERT_TRUE(m.fileExists("C:\\VELNOR\\SETFIL\\PLUSE.FIL"));
    const QStringList startupLinks = m.machine().list(m.startupFolder());
    ASSERT_EQ(startupLinks.size(), 1);

    // A cancel on the screen that finds the installation changes nothing.
    const Tree installed = snapshot(m.c());
    const Outcome cancelled = m.install(script(chooseEdition(Edition::PartsDealer) + cancelOn("Form10") + endOnFinal()));
    ASSERT_EQ(cancelled.exitCode, 3) << why(cancelled);
    EXPECT_EQ(m.takeBoxTexts(), QStringList());
    // Compares the whole drive with its file times and modes, so even a file rewritten with the
    // same contents would show, unless it fell within the same second.
    EXPECT_EQ(snapshot(m.c()), installed);

    // The dealer's program is damaged (same size and date: the release stays the installed one),
    // the dealer's wait value changed.
    const fs::path term = m.linuxPath(AppFolder + QStringLiteral("\\QL6TERM.EXE"));
    const fs::path delay = m.linuxPath("C:\\VELNOR\\QL6DATA\\DLAY.VBD");
    // Kept because writing the file gives it the current time, and a later time would make the
    // installed program look like a newer release.
    const auto released = fs::last_write_time(term);
    // Installed files may be read-only, so the owner's write permission is added before they are
    // changed.
    fs::permissions(term, fs::perms::owner_write, fs::perm_options::add);
    {
        QByteArray bytes = bytesOf(term);
        // Flips bits of the middle byte. Exclusive or with a value other than zero always changes
        // the byte, and the length stays the same.
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        QFile f(QString::fromStdString(term.string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Comes after the block above, whose end closes the file. A write that was still buffered
    // could otherwise set the time anew.
    fs::last_write_time(term, released);
    fs::permissions(delay, fs::perms::owner_write, fs::perm_options::add);
    m.machine().writeBytes("C:\\VELNOR\\QL6DATA\\DLAY.VBD", "9\r\n");
    // Less free space than the programs need: an installation over one is not measured.
    m.machine().setDiskCapacity(u'C', usedMB(m.c()) + 5);
    m.machine().insertDiskette(floppyMedia());
    // The log runs on from the first installation, which did restart, so the last check compares
    // with this count and not with zero.
    const auto rebootsBefore = m.platformLog().filter(QStringLiteral("ExitWindowsEx")).size();

    // The line-type screen starts on the recorded dial line: confirming keeps it.
    const Outcome again = m.install(script(chooseEdition(Edition::PartsDealer) + continueOn("Form10") +
                                       keepLineType() + continueOn("Form8") + endOnFinal()));
    // Ending on the final screen instead of restarting gives 2 where the first run gave 0.
    ASSERT_EQ(again.exitCode, 2) << why(again);
    EXPECT_EQ(m.takeBoxTexts(), QStringList());
    // The two halves of the rule: the damaged program is the release's again, byte for byte, while
    // the changed wait value is still the dealer's.
    EXPECT_EQ(bytesOf(term), bytesOf(m.cd() / "APLI" / "QL6TERM.EXE"));
    EXPECT_EQ(m.readFile("C:\\VELNOR\\QL6DATA\\DLAY.VBD"), QByteArray("9\r\n"));
    EXPECT_TRUE(m.fileExists("C:\\VELNOR\\SETFIL\\PLUSE.FIL"));
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\TONE.FIL"));
    EXPECT_EQ(m.machine().list(m.startupFolder()), startupLinks);
    EXPECT_EQ(m.platformLog().filter(QStringLiteral("ExitWindowsEx")).size(), rebootsBefore);
}

TEST_P(InstallFlow, ANewerInstalledVersionEndsTheInstallerAndChangesNothing)
{
    FreshMachine m(options());
    // What the check looks at: the installed terminal of a later release.
    m.machine().makeDir(AppFolder);
    m.machine().writeBytes(AppFolder + QStringLiteral("\\QL6TERM.EXE"), "newer");
    const fs::path installed = m.linuxPath(AppFolder + QStringLiteral("\\QL6TERM.EXE"));
    const auto day = std::chrono::hours(24);
    // The release is told by the file's date: one day later than the copy on the CD makes it
    // newer. The date is set after the contents, since writing would replace it.
    fs::last_write_time(installed, fs::last_write_time(m.cd() / "APLI" / "QL6TERM.EXE") + day);
    const Tree before = snapshot(m.c());

    // The key script ends with the choice of the edition because no further screen follows; the
    // queued 1 answers the box.
    const Outcome r = m.install(script(chooseEdition(Edition::PartsDealer)), {1});
    EXPECT_EQ(r.exitCode, 1) << why(r);
    const auto boxes = m.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, u(u"既に最新バージョンのシステムがインストールされています。処理を終了します。"));
    EXPECT_EQ(boxes[0].title, Title);
    expectOnlyLibrariesAdded(m, before);
    // The short text put in above serves as a marker: it would be gone if the installer had copied
    // its own program over it.
    EXPECT_EQ(bytesOf(installed), QByteArray("newer"));
}

// -- failure ends -----------------------------------------------------------------------------------

TEST_P(InstallFlow, AMissingOrEmptyScriptEndsAfterItsBox)
{
    // Goes through both ways the script can fail, each on its own machine: first removed, then cut
    // to a length of 0.
    for (const bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty script" : "no script");
        FreshMachine m(options());
        const fs::path own = familyScriptOn(m);
        // Needed for both ways, before the file on the disc is changed or removed.
        writableOnDisc(own);
        if (empty)
            fs::resize_file(own, 0);
        else
            fs::remove(own);  // the other family's script stays on the disc
        const Tree before = snapshot(m.c());
        const Outcome r = m.install(script(chooseEdition(Edition::PartsDealer)), {1});
        EXPECT_EQ(r.exitCode, 1) << why(r);
        const auto boxes = m.takeBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].title, u(u"エラー"));
        // The two faults have different texts. The one for the missing script also names the drive
        // searched, after a line break written as a single CR.
        EXPECT_EQ(boxes[0].text, empty ? u(u"SETUP.INI の中身がありません。")
                                       : u(u"SETUP.INI が見つかりません。\rD:\\"));
        // The drive must be exactly as before, without even the libraries that the newer version's
        // end allows for.
        EXPECT_EQ(snapshot(m.c()), before);
    }
}

TEST_P(InstallFlow, WithoutTheToolkitOrTheRegistrationProgramTheFinalScreenShowsTheError)
{
    // Takes away one of the two files in turn, the toolkit from the CD or the registration program
    // from the machine's system folder, and expects the same end for both.
    for (const bool toolkit : {true, false}) {
        SCOPED_TRACE(toolkit ? "no STKIT432.DLL" : "no REGSVR32.EXE");
        FreshMachine m(options());
        if (toolkit)
            fs::remove(m.cd() / "STKIT432.DLL");
        else
            fs::remove(m.linuxPath(win::systemDir() + QStringLiteral("\\REGSVR32.EXE")));
        // The script holds the steps for the final screen alone: the failure comes before the
        // edition screen, so keys for that screen would wait in vain.
        const Outcome r = m.install(script(endOnFinal()));
        EXPECT_EQ(r.exitCode, 6) << why(r);
        EXPECT_EQ(m.takeBoxTexts(), QStringList());
        EXPECT_FALSE(m.folderExists("C:\\VELNOR"));
        // No registration may be logged in either round, even in the one where REGSVR32.EXE is
        // present.
        EXPECT_TRUE(m.platformLog().filter(QStringLiteral("regsvr32")).isEmpty());
    }
}

}  // namespace
}  // namespace installe2e
