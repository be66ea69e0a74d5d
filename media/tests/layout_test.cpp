// The media as the build lays them out: every file in its place under its Windows name, dated and
// read-only, the texts in code page 932 with CR LF, the two set-up scripts, and the settings files
// as the terminal reads them once installed.
#include "media_files.h"

#include "host/logon.h"
#include "installed_machine.h"
#include "state/terminal_state.h"
#include "tests/fake_bridge.h"

#include "forms/testing.h"
#include "temp_machine.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace media::test {
namespace {

enum class Kind { Built, Script, Text };

struct CdFile {
    const char* path;   // relative to the CD, as the script spells it
    Kind kind;
    const char* built;  // the built file it is a copy of
};

const CdFile cdFiles[] = {
    {"INSTALL.EXE", Kind::Built, BUILT_INSTALL},
    {"STKIT432.DLL", Kind::Built, BUILT_STKIT},
    {"SETUP95.INI", Kind::Text, nullptr},
    {"SETUPNT.INI", Kind::Text, nullptr},
    {"SYSTEM/STKIT432.DLL", Kind::Built, BUILT_STKIT},
    {"SYSTEM/RBTLIB.DLL", Kind::Built, BUILT_RBTLIB},
    {"SYSTEM/RAWDISC.DLL", Kind::Built, BUILT_RAWDISC},
    {"APLI/TXBRIDGE.DLL", Kind::Built, BUILT_TXBRIDGE},
    {"APLI/QL6BEGIN.EXE", Kind::Built, BUILT_QL6BEGIN},
    {"APLI/QL6LIVE.EXE", Kind::Built, BUILT_QL6LIVE},
    {"APLI/QL6STOP.EXE", Kind::Built, BUILT_QL6STOP},
    {"APLI/QL6TERM.EXE", Kind::Built, BUILT_QL6TERM},
    {"APLI/LNSWAP.EXE", Kind::Built, BUILT_LNSWAP},
    {"APLI/DIALPREP.EXE", Kind::Built, BUILT_DIALPREP},
    {"APLI/MONSTART.EXE", Kind::Built, BUILT_MONSTART},
    {"APLI/MONSTOP.EXE", Kind::Built, BUILT_MONSTOP},
    {"APLI/VNCAT.EXE", Kind::Built, BUILT_VNCAT},
    {"APLI/MODEM95.PIF", Kind::Script, nullptr},
    {"APLI/MODEMNT.PIF", Kind::Script, nullptr},
    {"APLI/MONSTA95.PIF", Kind::Script, nullptr},
    {"APLI/MONSTANT.PIF", Kind::Script, nullptr},
    {"APLI/MONSTP95.PIF", Kind::Script, nullptr},
    {"APLI/MONSTPNT.PIF", Kind::Script, nullptr},
    {"APLI/MONSTP95.BAT", Kind::Script, nullptr},
    {"APLI/MONSTPNT.BAT", Kind::Script, nullptr},
    {"DATA/DENSETUP.FIL", Kind::Text, nullptr},
    {"DATA/DLAY.VBD", Kind::Text, nullptr},
    {"BUHIN/CATALOG.DAT", Kind::Text, nullptr},
    {"KYOHAN/CATALOG.DAT", Kind::Text, nullptr},
};

std::set<std::string> filesUnder(const fs::path& root)
{
    std::set<std::string> found;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (!e.is_directory()) found.insert(fs::relative(e.path(), root).generic_string());
    return found;
}

QStringList scriptLines(const char* name)
{
    return win::fromAnsi(bytesOf(cdDir() / name)).split(QStringLiteral("\r\n"));
}

// The lines of a section, up to the next header or empty line.
QStringList section(const QStringList& lines, const QString& header)
{
    QStringList out;
    qsizetype i = lines.indexOf(header);
    if (i < 0) return out;
    for (++i; i < lines.size() && !lines[i].isEmpty() && !lines[i].startsWith(u'['); ++i) out << lines[i];
    return out;
}

fs::path onCd(const QString& windowsPath)
{
    QString p = windowsPath;
    return cdDir() / p.replace(u'\\', u'/').toStdString();
}

TEST(MediaLayout, TheCdHoldsItsFilesDatedReadOnlyAndNothingElse)
{
    std::set<std::string> expected;
    for (const CdFile& f : cdFiles) expected.insert(f.path);
    EXPECT_EQ(filesUnder(cdDir()), expected);

    for (const CdFile& f : cdFiles) {
        SCOPED_TRACE(f.path);
        const fs::path p = cdDir() / f.path;
        const struct stat st = statOf(p);
        ASSERT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_mtime, releaseDate());
        EXPECT_EQ(st.st_mode & 0222, 0u) << "writable";
        const QByteArray bytes = bytesOf(p);
        switch (f.kind) {
        case Kind::Built:
            EXPECT_NE(st.st_mode & 0100, 0u);
            EXPECT_TRUE(bytes == bytesOf(f.built)) << "not a copy of " << f.built;
            break;
        case Kind::Script:
            EXPECT_TRUE(bytes.startsWith("#!/bin/sh\n"));
            EXPECT_FALSE(bytes.contains('\r')) << "/bin/sh reads LF lines";
            break;
        case Kind::Text:
            EXPECT_TRUE(isCleanCp932(bytes));
            EXPECT_TRUE(hasCrLfLines(bytes));
            break;
        }
    }
}

TEST(MediaLayout, TextsKeepTheirKanaAndTheEditionsHaveTheirOwnCatalog)
{
    const QByteArray buhin = bytesOf(cdDir() / "BUHIN/CATALOG.DAT");
    const QByteArray kyohan = bytesOf(cdDir() / "KYOHAN/CATALOG.DAT");
    EXPECT_NE(buhin, kyohan);
    // Half-width katakana stay one byte each; the kanji are two.
    EXPECT_TRUE(buhin.contains("\xB6\xC0\xDB\xB8\xDE"));  // ｶﾀﾛｸﾞ
    EXPECT_TRUE(win::fromAnsi(buhin).startsWith(QStringLiteral("VELNOR電子カタログ 部品商版\r\n")));
    EXPECT_TRUE(win::fromAnsi(kyohan).startsWith(QStringLiteral("VELNOR電子カタログ 共販店版\r\n")));
}

TEST(MediaLayout, TheTwoScriptsDifferOnlyInTheSpaceBelowWhichAWarningShows)
{
    const QStringList s95 = scriptLines("SETUP95.INI");
    const QStringList snt = scriptLines("SETUPNT.INI");
    ASSERT_EQ(s95.size(), snt.size());
    std::vector<std::pair<QString, QString>> differing;
    for (qsizetype i = 0; i < s95.size(); ++i)
        if (s95[i] != snt[i]) differing.emplace_back(s95[i], snt[i]);
    ASSERT_EQ(differing.size(), 1u);
    EXPECT_EQ(differing[0].first, QStringLiteral("DATA=600"));
    EXPECT_EQ(differing[0].second, QStringLiteral("DATA=650"));

    EXPECT_EQ(s95.first(), QStringLiteral("[SYS]"));
    EXPECT_EQ(s95.last(), QString());  // the file ends with the line end of "[END]"
    EXPECT_EQ(s95[s95.size() - 2], QStringLiteral("[END]"));
    for (const char* line : {"NAME=VELNOR電子カタログ", "GROUP=VELNOR電子カタログ", "B_NAME=VELNOR回線接続",
                             "K_NAME=VELNOR電子カタログ起動", "FILE=C:\\VELNOR\\APLI\\VNCAT.EXE /M",
                             "K_FILE=C:\\VELNOR\\APLI\\VNCAT.EXE /K", "EXE=20"})
        EXPECT_TRUE(s95.contains(QString::fromUtf8(line))) << line;
}

TEST(MediaLayout, EverySourceTheScriptNamesIsOnTheMediaSpelledAsNamed)
{
    const QStringList lines = scriptLines("SETUP95.INI");
    std::set<std::string> named = {"INSTALL.EXE", "STKIT432.DLL", "SETUP95.INI", "SETUPNT.INI"};
    std::map<QString, QString> copies;  // destination -> line
    for (const QString& line : section(lines, QStringLiteral("[DLL]"))) {
        const QString source = line.section(u' ', 0, 0);
        EXPECT_TRUE(fs::is_regular_file(onCd(source))) << source.toStdString();
        named.insert(fs::relative(onCd(source), cdDir()).generic_string());
    }
    for (const char* list : {"[COPYFILE]", "[BUHIN]", "[KYOHAN]"}) {
        for (const QString& line : section(lines, QString::fromLatin1(list))) {
            const QString rest = line.mid(2);
            const QString source = rest.section(u' ', 0, 0);
            EXPECT_TRUE(fs::is_regular_file(onCd(source))) << source.toStdString();
            named.insert(fs::relative(onCd(source), cdDir()).generic_string());
            copies[rest.section(u' ', 1).trimmed()] = line;
        }
    }
    EXPECT_EQ(named, filesUnder(cdDir()));
    for (const QString& line : section(lines, QStringLiteral("[SETUP]")))
        EXPECT_TRUE(fs::is_regular_file(floppyDir() / line.section(u' ', 0, 0).toStdString())) << line.toStdString();

    // The file that marks an installation comes with the overwrite flag and carries the date the
    // script names, so that an installed copy is the same release.
    const QStringList check = section(lines, QStringLiteral("[CHECK]"));
    ASSERT_EQ(check.size(), 2);
    const QString checkFile = check[0].mid(5);
    ASSERT_TRUE(copies.count(checkFile)) << checkFile.toStdString();
    EXPECT_TRUE(copies[checkFile].startsWith(QStringLiteral("U ")));
    const QString source = copies[checkFile].mid(2).section(u' ', 0, 0);
    EXPECT_EQ(check[1], QStringLiteral("DATE=") + QDateTime::fromSecsSinceEpoch(statOf(onCd(source)).st_mtime)
                                                       .date()
                                                       .toString(QStringLiteral("yyyy-MM-dd")));
    // The dealer's settings are kept on a reinstall.
    EXPECT_TRUE(copies[QStringLiteral("C:\\VELNOR\\SETFIL\\DENSETUP.FIL")].startsWith(QStringLiteral("  ")));
}

TEST(MediaLayout, TheDisketteHoldsTheLogonAndGroupFiles)
{
    EXPECT_EQ(filesUnder(floppyDir()), (std::set<std::string>{"GROUP.FIL", "LOGON.FIL"}));
    for (const char* name : {"GROUP.FIL", "LOGON.FIL"}) {
        const QByteArray bytes = bytesOf(floppyDir() / name);
        EXPECT_TRUE(isCleanCp932(bytes) && hasCrLfLines(bytes)) << name;
    }
    EXPECT_EQ(statOf(floppyDir() / "LOGON.FIL").st_mode & 0777, 0600u);  // it holds the host password
    const testsupport::InstalledMachine::Options seeded;
    EXPECT_EQ(bytesOf(floppyDir() / "LOGON.FIL"),
              win::toAnsi(QStringLiteral("LOGN") + seeded.hostUser.leftJustified(8) +
                          seeded.hostPassword.leftJustified(8) + QStringLiteral("\r\n")));
}

TEST(MediaLayout, TheSettingsFilesAreWhatTheTerminalReadsOnceInstalled)
{
    const QByteArray setup = bytesOf(cdDir() / "DATA/DENSETUP.FIL");
    ASSERT_EQ(setup.size(), 52);  // 50 characters and the line end
    EXPECT_EQ(setup[4], '1');     // printing on
    EXPECT_EQ(setup[27], '9');    // the byte the installer sets for the family

    win::testing::TempMachine m;
    m.writeBytes(term::paths::Setup, setup);
    m.writeBytes(QStringLiteral("C:\\VELNOR\\QL6DATA\\DLAY.VBD"), bytesOf(cdDir() / "DATA/DLAY.VBD"));
    m.writeBytes(QStringLiteral("C:\\VELNOR\\SETFIL\\LOGON.FIL"), bytesOf(floppyDir() / "LOGON.FIL"));
    m.writeFile(QStringLiteral("C:\\VELNOR\\QL6DATA\\TXHNDL.VBD"), {QStringLiteral(" 1 ")});
    m.writeFile(term::paths::Interface, {QStringLiteral("A01")});

    term::resetTerminal();
    term::TerminalState& st = term::terminal();
    st.RunMarker = QStringLiteral("1");
    forms::test::FakeMessageBoxes boxes;
    forms::test::FakeServices services;
    term::test::FakeBridge host;
    term::LogonToHost();
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(st.PrintFlag.str(), QStringLiteral("1"));
    EXPECT_EQ(st.DelayCode.str().trimmed(), QStringLiteral("5"));
    ASSERT_EQ(host.calls.size(), 1u);
    const testsupport::InstalledMachine::Options seeded;
    EXPECT_EQ(host.calls[0].data, QStringLiteral("LOGON HOX,") + seeded.hostUser.leftJustified(8) + u',' +
                                      seeded.hostPassword);
}

}  // namespace
}  // namespace media::test
