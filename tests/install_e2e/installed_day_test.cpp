// A fresh installation of the parts-dealer edition from the CD, and then a working day with the
// installed copies only: Windows starts (the Startup link opens the host line), the desktop link
// starts the catalog, which hands a sales entry to the terminal, the line type is switched, the
// line monitor writes its file and the day is closed. Windows 95 and NT, and the NT machines
// whose user may not restart and that have no new shell.
#include "install_support.h"

#include "simhost.h"

namespace installe2e {
namespace {

const QString App = QStringLiteral("C:\\VELNOR\\APLI\\");
const QString IconName = u(u"VELNOR電子カタログ");
const QString StartupName = u(u"VELNOR回線接続");
const QString Confirm = u(u"確認メッセージ");

std::string platformName(int p) { return p == 1 ? "NT" : "Win95"; }

class InstalledDay : public ::testing::TestWithParam<int> {
protected:
    int platform() const { return GetParam(); }
    bool nt() const { return platform() == 1; }
};

INSTANTIATE_TEST_SUITE_P(Family, InstalledDay, ::testing::Values(2, 1),
                         [](const auto& info) { return platformName(info.param); });

void expectLink(const FreshMachine& m, const QString& file, const QString& target, const QString& arguments)
{
    SCOPED_TRACE(file.toStdString());
    const auto link = m.readLink(file);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->target, target);
    EXPECT_EQ(link->arguments, arguments);
}

TEST_P(InstalledDay, AFreshInstallationRunsTheWorkingDayFromTheInstalledPrograms)
{
    FreshMachine m(FreshMachine::Options::of(platform()));
    const fs::path scriptFile = m.cd() / familyScript(platform()).toStdString();

    // -- the installation -------------------------------------------------------------------------
    const Outcome r = m.install(script(freshPartsDealer()));
    ASSERT_EQ(r.exitCode, 0) << why(r);
    EXPECT_EQ(m.takeBoxTexts(), QStringList());
    expectCopied(m, copyLines(scriptFile, {"COPYFILE", "BUHIN"}), platform());
    for (const char* must : {"QL6TERM.EXE", "QL6BEGIN.EXE", "QL6STOP.EXE", "VNCAT.EXE", "lnswap.EXE"})
        EXPECT_TRUE(m.fileExists(App + QString::fromLatin1(must))) << must;
    EXPECT_EQ(m.readFile("C:\\VELNOR\\CATALOG\\CATALOG.DAT"), bytesOf(m.cd() / "BUHIN" / "CATALOG.DAT"));
    expectLineTypeFile(m.readFile("C:\\VELNOR\\SETFIL\\TONE.FIL"), '1');
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\PLUSE.FIL"));
    EXPECT_EQ(m.readFile("C:\\VELNOR\\SETFIL\\LOGON.FIL"), bytesOf(floppyMedia() / "LOGON.FIL"));
    EXPECT_EQ(m.readFile("C:\\VELNOR\\GROUPFIL\\GROUP.FIL"), bytesOf(floppyMedia() / "GROUP.FIL"));

    // The libraries are in the system folder and registered, then Windows restarts.
    QStringList expectedLog;
    const QStringList dlls = sectionLines(scriptFile, "DLL");
    ASSERT_EQ(dlls.size(), 3);
    for (const QString& line : dlls) {
        const QString name = line.mid(line.indexOf(u' ') + 1).trimmed();
        const QString target = win::systemDir() + u'\\' + name;
        EXPECT_EQ(m.readFile(target), bytesOf(onCd(m, line.left(line.indexOf(u' '))))) << name.toStdString();
        expectedLog << QStringLiteral("regsvr32 /s ") + target;
    }
    expectedLog << (nt() ? QStringLiteral("ExitWindowsEx reboot flags=2 reserved=0")
                         : QStringLiteral("ExitWindowsEx reboot flags=2 reserved=1"));
    EXPECT_EQ(m.platformLog(), expectedLog);
    EXPECT_EQ(m.debugLog().contains(QStringLiteral("Setting token")), nt());

    // The links: the program item in its group, on the desktop and atop the Start menu, and the
    // line connection at startup; on NT for every user, nothing left in the user's own profile.
    const QString shared = m.sharedProfile();
    const QString programs = shared + u(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\");
    for (const QString& file : {m.desktopLink(IconName), shared + u(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\") + IconName + ".lnk",
                                programs + IconName + u'\\' + IconName + ".lnk"})
        expectLink(m, file, App + "VNCAT.EXE", " /M");
    EXPECT_EQ(m.machine().list(m.startupFolder()), QStringList{StartupName + ".lnk"});
    expectLink(m, m.startupFolder() + u'\\' + StartupName + ".lnk", App + "QL6BEGIN.EXE", "");
    if (nt()) {
        const QString own = m.userProfile() + u(u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ");
        EXPECT_EQ(m.machine().list(own), QStringList{u(u"ｽﾀｰﾄｱｯﾌﾟ")});
        EXPECT_TRUE(m.machine().list(own + u(u"\\ｽﾀｰﾄｱｯﾌﾟ")).isEmpty());
        EXPECT_TRUE(m.machine().list(m.userProfile() + u(u"\\ﾃﾞｽｸﾄｯﾌﾟ")).isEmpty());
    }

    // -- Windows starts: the Startup link opens the host line ----------------------------------------
    const auto boot = m.boot();
    ASSERT_EQ(boot.size(), 1u);
    EXPECT_EQ(boot.begin()->second.exitCode, 0) << why(boot.begin()->second);
    EXPECT_EQ(m.readFile("C:\\VELNOR\\QL6DATA\\TXHNDL.VBD"), QByteArray(" 1 \r\n"));
    EXPECT_EQ(m.takeBoxTexts(), QStringList());

    // -- the desktop link: the catalog hands its parts to the installed terminal ----------------------
    const QString customer = QString::fromStdString(simhost::sampleCustomers().at(0).code);
    const Outcome catalog = m.openLink(m.desktopLink(IconName),
                                   script({"expect frmGAMEN1", "type " + customer, "key F10", "expect frmGAMEN2",
                                           "key F6", "expect frmGAMEN1", "key F10", "expect frmGAMEN2", "key F3"}),
                                   {}, 120000);
    EXPECT_EQ(catalog.exitCode, 0) << why(catalog);
    // The terminal may outlive the catalog that started it: its end clears the run marker.
    EXPECT_TRUE(waitFor([&] { return simhost::readSalesRecord(m.path()).size() == 2; }, 90000));
    EXPECT_TRUE(waitFor([&] { return m.readFile("C:\\VELNOR\\WORK\\duble.vbd") == " \r\n"; }, 30000));
    const auto record = simhost::readSalesRecord(m.path());
    ASSERT_EQ(record.size(), 2u);
    for (const auto& entry : record) {
        EXPECT_EQ(entry.request.substr(0, 8), "A01" + customer.toStdString());
        EXPECT_EQ(QString::fromStdString(entry.user).trimmed(), m.hostUser());
    }
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\WORK\\INTFACE.FIL"));
    for (const auto& box : m.takeBoxes())
        ADD_FAILURE() << "box: " << box.text.toStdString();

    // -- lnswap: from the push line to the dial line, and the modem set up for it -------------------------
    const Outcome swap = m.runProgram(App + "lnswap.EXE", {}, script(press(1) + press(1)), {1});
    EXPECT_EQ(swap.exitCode, 0) << why(swap);
    EXPECT_EQ(m.takeBoxTexts(), QStringList{Confirm + u(u"|ダイヤル回線が選択されました。ﾌﾟﾛｸﾞﾗﾑを終了します。")});
    EXPECT_FALSE(m.fileExists("C:\\VELNOR\\SETFIL\\TONE.FIL"));
    expectLineTypeFile(m.readFile("C:\\VELNOR\\SETFIL\\PLUSE.FIL"), '2');
    const QByteArray modemLine = nt() ? "modem NT pulse" : "modem 95 pulse";
    EXPECT_TRUE(waitFor([&] { return m.readFile(App + "MODEM.LOG").contains(modemLine); }))
        << m.readFile(App + "MODEM.LOG").toStdString();

    // -- the line monitor's trace into a file ----------------------------------------------------------
    const QString out = nt() ? "MONNTOUT.DAT" : "MON95OUT.DAT";
    const Outcome stopMonitor = m.runProgram(App + "MonStop.EXE", {}, script(press(2)), {1});
    EXPECT_EQ(stopMonitor.exitCode, 0) << why(stopMonitor);
    EXPECT_EQ(m.takeBoxTexts(), QStringList{Confirm + u(u"|「") + out + u(u"」に書き込まれました。")});
    EXPECT_TRUE(waitFor([&] { return m.fileExists(App + out); }));

    // -- the end of the day ----------------------------------------------------------------------------
    const Outcome stop = m.runProgram(App + "QL6STOP.EXE");
    EXPECT_EQ(stop.exitCode, 0) << why(stop);
    EXPECT_EQ(m.takeBoxTexts(), QStringList());
}

// -- NT machines of other kinds ----------------------------------------------------------------------

TEST(InstalledNt, AUserWithoutTheShutdownPrivilegeGetsTheRefusalAndNoRestart)
{
    FreshMachine m(FreshMachine::Options::of(1).withoutShutdownPrivilege());
    const Outcome r = m.install(script(freshPartsDealer()), {1});
    EXPECT_EQ(r.exitCode, 0) << why(r);
    const auto boxes = m.takeBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("ExitWindows = 1314"));
    EXPECT_TRUE(m.platformLog().filter(QStringLiteral("ExitWindowsEx")).isEmpty());
    EXPECT_TRUE(m.debugLog().contains(QStringLiteral("Setting token")));
    // The installation itself is whole.
    EXPECT_TRUE(m.fileExists(App + "QL6TERM.EXE"));
    EXPECT_EQ(m.machine().list(m.startupFolder()), QStringList{StartupName + ".lnk"});
}

TEST(InstalledNt, WithoutTheNewShellProgramManagerHoldsTheItemsAndNoLinkIsMade)
{
    FreshMachine m(FreshMachine::Options::of(1).withoutNewShell());
    const Outcome r = m.install(script(freshPartsDealer()));
    ASSERT_EQ(r.exitCode, 0) << why(r);
    EXPECT_EQ(m.takeBoxTexts(), QStringList());

    // The startup item's group has no name, so it lands in the group Program Manager holds
    // active: the catalog's.
    const fs::path group = m.path() / "progman" / (IconName + ".grp").toStdString();
    EXPECT_EQ(win::fromAnsi(bytesOf(group)),
              IconName + "\t" + App + "VNCAT.EXE  /M\r\n" + StartupName + "\t" + App + "QL6BEGIN.EXE \r\n");

    Tree links;
    for (const auto& [path, what] : snapshot(m.linuxPath(m.windowsDir())))
        if (QString::fromStdString(path).endsWith(".lnk", Qt::CaseInsensitive))
            links[path] = what;
    EXPECT_TRUE(links.empty()) << links.begin()->first;
    EXPECT_TRUE(m.fileExists(App + "QL6TERM.EXE"));
}

}  // namespace
}  // namespace installe2e
