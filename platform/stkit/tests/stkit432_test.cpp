// The set-up toolkit on temporary machines of both families: the platform values, the free space
// of the current drive, folders and links as the files the installer copies afterwards, the names
// a shell refuses, and the built library loaded from the media under its Windows name.
#include "stkit432.h"

#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

namespace fs = std::filesystem;
using win::testing::TempMachine;
using namespace Qt::StringLiterals;

namespace {

// Both paths are written out in full instead of being built from the layer, so a change in the
// library's own path building shows up here. The NT path counts on "tester" being the logged-on
// user of the temporary machine.
const QString programs95 = QString::fromUtf16(u"C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ");
const QString programsNt = QString::fromUtf16(u"C:\\WINNT\\ProFiles\\tester\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ");

QByteArray ansi(const QString& text) { return win::toAnsi(text); }

TEST(StkitPlatform, ReportsThePlatformValueAndTheShellFlagOfTheMachine) {
    TempMachine m;
    // 0 and 3 belong to neither family: the export passes the value through unjudged, so a 0 from
    // the machine looks the same as its failure result.
    for (int platform : {0, 1, 2, 3}) {
        m.setPlatform(platform);
        EXPECT_EQ(GetWinPlatform(), platform);
    }
    m.setIni(u"ntshell"_s, u"0"_s);
    // The platform is still 3 from the loop; the flag follows ntshell= alone.
    EXPECT_EQ(fNTWithShell(), 0);
    m.setIni(u"ntshell"_s, u"1"_s);
    EXPECT_NE(fNTWithShell(), 0);
}

TEST(StkitDiskSpace, MeasuresTheCurrentDriveWithinItsCapacity) {
    TempMachine m;
    m.drive(u'e');
    m.setDiskCapacity(u'C', 1);
    m.setDiskCapacity(u'E', 2);
    m.writeBytes(u"C:\\DATA.BIN"_s, QByteArray(100000, 'x'));
    win::setCurrentDir(u"C:\\"_s);
    // One unit of capacity is 1048576 bytes, so 948576 remain. The exact figure holds only while
    // nothing else on C: is counted.
    EXPECT_EQ(DISKSPACEFREE(), 1048576 - 100000);
    win::setCurrentDir(u"E:\\"_s);
    EXPECT_EQ(DISKSPACEFREE(), 2 * 1048576);
    EXPECT_EQ(win::currentDir(), u"E:\\"_s);
}

TEST(StkitDiskSpace, CapsTheBytesAtTheLargestSigned32BitNumber) {
    TempMachine m;
    m.setDiskCapacity(u'C', 1e6);  // about 1 TB: what the file system has is the limit
    // 1e6 units are about 1.05e12 bytes, but the real file system can offer less. At or below
    // 2147483647 the cap would not come into play and the test would prove nothing.
    if (win::freeBytes(u'C') <= std::numeric_limits<std::int32_t>::max())
        GTEST_SKIP() << "the temporary folder's file system has less than 2 GiB free";
    EXPECT_EQ(DISKSPACEFREE(), std::numeric_limits<std::int32_t>::max());
}

TEST(StkitDiskSpace, GivesMinusOneForACurrentDriveThatCannotBeMeasured) {
    TempMachine m;
    m.insertCd();
    win::setCurrentDir(u"D:\\"_s);
    fs::remove_all(m.path() / "d");  // the disc taken out
    // 0 would read as a full disk, so a drive that cannot be measured needs a value of its own.
    EXPECT_EQ(DISKSPACEFREE(), -1);
}

struct FamilyCase {
    int platform;
    const QString* programs;
};

class StkitLinks : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(StkitLinks, MakeTheFolderAndTheLinkFileUnderTheUsersProgramsFolder) {
    TempMachine m(GetParam().platform);
    m.makeFresh();
    const QString p = *GetParam().programs;
    // The folder may already hold entries, so the later comparison is against this list plus "G";
    // a link put beside the folder by mistake would fail it.
    const QStringList before = m.list(p);

    EXPECT_EQ(fCreateShellFolder("G"), 1);
    EXPECT_EQ(fCreateShellFolder("G"), 1);  // there already
    // The blank before /A must survive, because arguments are written without trimming.
    EXPECT_EQ(fCreateShellLink("G", "N", "C:\\X.EXE", " /A"), 1);
    EXPECT_EQ(m.list(p + u"\\G"_s), QStringList{u"N.lnk"_s});
    EXPECT_EQ(m.readFile(p + u"\\G\\N.lnk"_s), QByteArray("Target=C:\\X.EXE\r\nArguments= /A\r\n"));
    QStringList after = before;
    after << u"G"_s;
    after.sort();
    EXPECT_EQ(m.list(p), after);

    // An empty folder puts the link into the Programs folder itself; kanji pass as code page 932.
    const QString title = u"販売管理"_s;
    // In code page 932 the second byte of ソ is 0x5C, the code of "\". The library writes the
    // program's bytes unconverted, so the expected text is compared as bytes too.
    const QByteArray program = ansi(u"C:\\VELNOR\\ソフト\\QL6TERM.EXE"_s);
    EXPECT_EQ(fCreateShellLink("", ansi(title).constData(), program.constData(), ""), 1);
    EXPECT_EQ(m.readFile(p + u'\\' + title + u".lnk"_s), "Target=" + program + "\r\nArguments=\r\n");

    // A link made again replaces the old one.
    EXPECT_EQ(fCreateShellLink("G", "N", "C:\\Y.EXE", ""), 1);
    // The new text is shorter than the old one, so a leftover tail of " /A" would show here.
    EXPECT_EQ(m.readFile(p + u"\\G\\N.lnk"_s), QByteArray("Target=C:\\Y.EXE\r\nArguments=\r\n"));
}

TEST_P(StkitLinks, MakeTheProgramsFolderOnAMachineWithoutIt) {
    TempMachine m(GetParam().platform);
    // Without makeFresh, makeFolders has to create the missing levels one by one before the link
    // can be written.
    EXPECT_EQ(fCreateShellLink("G", "N", "C:\\X.EXE", ""), 1);
    EXPECT_TRUE(m.fileExists(*GetParam().programs + u"\\G\\N.lnk"_s));
}

INSTANTIATE_TEST_SUITE_P(Families, StkitLinks,
                         ::testing::Values(FamilyCase{2, &programs95}, FamilyCase{1, &programsNt}),
                         [](const auto& info) { return info.param.platform == 1 ? "NT" : "Win95"; });

TEST(StkitNames, NamesAShellRefusesGiveZeroAndMakeNothing) {
    TempMachine m;
    m.makeFresh();
    const QStringList before = m.list(programs95);
    for (const char* bad : {"A\\B", "A/B", "A:B", "A*", "A?", "A\"B", "A<B", "A>B", "A|B", "..", "A..B", "."}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(fCreateShellFolder(bad), 0);
        EXPECT_EQ(fCreateShellLink(bad, "N", "C:\\X.EXE", ""), 0);
        EXPECT_EQ(fCreateShellLink("", bad, "C:\\X.EXE", ""), 0);
    }
    EXPECT_EQ(fCreateShellFolder(""), 0);
    // "G" is a good name, yet it must not appear in the final list: both names are checked before
    // any folder is made.
    EXPECT_EQ(fCreateShellLink("G", "", "C:\\X.EXE", ""), 0);
    // The lone lead byte decodes to the replacement character, which acceptedName refuses.
    EXPECT_EQ(fCreateShellFolder("\x81"), 0);  // half a double-byte character
    EXPECT_EQ(fCreateShellFolder(nullptr), 0);
    EXPECT_EQ(m.list(programs95), before);
}

TEST(StkitNames, AFolderThatCannotBeWrittenGivesZero) {
    TempMachine m;
    m.makeFresh();
    m.writeBytes(programs95 + u"\\F"_s, "a file");
    // The path exists but is no folder, so makeFolders stops without touching the file.
    EXPECT_EQ(fCreateShellFolder("F"), 0);
    EXPECT_EQ(fCreateShellLink("F", "N", "C:\\X.EXE", ""), 0);

    // A read-only link stays as it was.
    EXPECT_EQ(fCreateShellLink("G", "N", "C:\\X.EXE", ""), 1);
    win::setAttr(programs95 + u"\\G\\N.lnk"_s, win::attr::ReadOnly);
    // The old link can still be read, so the closing canOpenForReading would pass; the 0 has to
    // come from the failed write, which guarded turns into a result.
    EXPECT_EQ(fCreateShellLink("G", "N", "C:\\Y.EXE", ""), 0);
    EXPECT_EQ(m.readFile(programs95 + u"\\G\\N.lnk"_s), QByteArray("Target=C:\\X.EXE\r\nArguments=\r\n"));

    // A full disk.
    m.setDiskCapacity(u'C', 0);
    // "G" exists already, so the failure falls on writing the link and not on making its folder.
    EXPECT_EQ(fCreateShellLink("G", "M", "C:\\X.EXE", ""), 0);
    EXPECT_FALSE(m.fileExists(programs95 + u"\\G\\M.lnk"_s));
}

TEST(StkitLibrary, TheMediaCopyLoadsByItsWindowsNameAndSeesTheProgramsCurrentDrive) {
    TempMachine m(1);
    m.makeFresh();
    ASSERT_TRUE(fs::exists(STKIT_MEDIA_COPY));
    fs::copy_file(STKIT_MEDIA_COPY, m.linuxPath(u"C:\\WINNT\\SYSTEM32\\STKIT432.DLL"_s));
    m.drive(u'e');
    m.setDiskCapacity(u'E', 3);
    win::setCurrentDir(u"E:\\"_s);

    win::Library lib(u"STKIT432.DLL"_s);
    EXPECT_EQ(lib.function<GetWinPlatformFunction>("GetWinPlatform")(), 1);
    // 3145728 comes back only if the loaded library uses the same layer state as this program,
    // where E: was made current before the load.
    EXPECT_EQ(lib.function<DiskSpaceFreeFunction>("DISKSPACEFREE")(), 3 * 1048576);
    EXPECT_NE(lib.function<NTWithShellFunction>("fNTWithShell")(), 0);
    EXPECT_EQ(lib.function<CreateShellFolderFunction>("fCreateShellFolder")("G"), 1);
    EXPECT_EQ(lib.function<CreateShellLinkFunction>("fCreateShellLink")("G", "N", "C:\\X.EXE", " /A"), 1);
    EXPECT_EQ(m.readFile(programsNt + u"\\G\\N.lnk"_s), QByteArray("Target=C:\\X.EXE\r\nArguments= /A\r\n"));
}

}  // namespace
