// Starting a program from a link of an installed machine, and booting the machine, with a small
// built program installed as an ELF copy that tells how it was started.
#include "shortcut_launch.h"

#include "installed_machine.h"
#include "win/win.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using namespace Qt::StringLiterals;
using testsupport::InstalledMachine;

// The probe installed in the machine, and a link to it in the toolkit's format.
void installProbe(InstalledMachine& m, const QString& winPath)
{
    const fs::path to = m.machine().linuxPath(winPath);
    fs::create_directories(to.parent_path());
    fs::copy_file(LINK_PROBE, to, fs::copy_options::overwrite_existing);
}

// The file holds two lines ended by CR LF, in the ANSI code page. The arguments go in exactly as
// given, so leading and doubled blanks survive in the link and it is up to the launch to split
// them.
void writeLink(InstalledMachine& m, const QString& linkWinPath, const QString& target, const QString& arguments)
{
    m.writeBytes(linkWinPath, win::toAnsi(u"Target="_s + target + u"\r\nArguments="_s + arguments + u"\r\n"_s));
}

InstalledMachine::Options onPlatform(int platform)
{
    InstalledMachine::Options o;
    o.platform = platform;
    return o;
}

TEST(LaunchLink, StartsTheInstalledTargetInItsFolderWithItsArguments)
{
    InstalledMachine m;
    m.machine().makeFresh();
    installProbe(m, u"C:\\VELNOR\\APLI\\電子ﾒﾆｭｰ.EXE"_s);
    const QString link = u"C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ\\電子カタログ.lnk"_s;
    // The target in another letter case still names the installed file.
    writeLink(m, link, u"c:\\velnor\\apli\\電子ﾒﾆｭｰ.exe"_s, u" /A  ｶﾀﾛｸﾞ"_s);

    // Read back before the launch: the link still has the leading blank and the two blanks in the
    // middle, so any splitting seen below is done by the launch.
    EXPECT_EQ(testsupport::readLinkFile(m.machine(), link).arguments, u" /A  ｶﾀﾛｸﾞ"_s);
    const testsupport::ProcessResult r = testsupport::launchLink(m, link);
    // The probe returns argc - 1. The argument text splits at its runs of blanks into "/A" and
    // "ｶﾀﾛｸﾞ", which gives 2; the leading blank yields no empty argument.
    EXPECT_EQ(r.exitCode, 2);
    // The probe prints its current folder with symbolic links resolved, so the expected folder
    // must be made canonical too, or a temporary directory reached through a link would not
    // compare equal.
    const QString dir = QString::fromStdString(fs::canonical(m.machine().linuxPath(u"C:\\VELNOR\\APLI"_s)).string());
    EXPECT_EQ(QString::fromUtf8(r.out), u"cwd=%1\narg=/A\narg=ｶﾀﾛｸﾞ\nmachine=%2\n"_s.arg(dir, QString::fromStdString(m.path().string())));
}

TEST(LaunchLink, SaysWhatIsWrongWithABadLink)
{
    InstalledMachine m;
    m.machine().makeFresh();
    const QString link = u"C:\\WINDOWS\\ﾃﾞｽｸﾄｯﾌﾟ\\x.lnk"_s;
    // An empty string stands for a launch that did not throw, so each contains() check below fails
    // when no error comes.
    const auto message = [&] {
        try {
            testsupport::launchLink(m, link);
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // The three checks build on one link path: first no file at all, then a file without a target,
    // then a well-formed link whose target was never installed.
    EXPECT_TRUE(message().contains(u"no link file"_s)) << message().toStdString();
    m.writeBytes(link, "Arguments=\r\n");
    EXPECT_TRUE(message().contains(u"no Target= line"_s)) << message().toStdString();
    writeLink(m, link, u"C:\\VELNOR\\APLI\\NONE.EXE"_s, {});
    EXPECT_TRUE(message().contains(u"C:\\VELNOR\\APLI\\NONE.EXE of %1 is not installed"_s.arg(link)))
        << message().toStdString();
}

TEST(BootMachine, EndsTheEmulatorThenStartsEveryStartupLink)
{
    struct Case {
        int platform;
        QStringList startupLinks;  // made, in the order the boot starts them
        QString otherLink;         // a link a boot does not start
    };
    const QString programs95 = u"C:\\WINDOWS\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ"_s;
    const QString profiles = u"C:\\WINNT\\ProFiles\\"_s;
    const QString startup = u"\\ｽﾀｰﾄ ﾒﾆｭｰ\\ﾌﾟﾛｸﾞﾗﾑ\\ｽﾀｰﾄｱｯﾌﾟ\\"_s;
    // Platform 2 is the 95 family, 1 is NT. In the NT case the shared folder holds B and the
    // user's folder holds A, so the expected order B, A can only come from taking All Users first,
    // not from sorting the file names.
    for (const Case& c :
         {Case{2, {programs95 + u"\\ｽﾀｰﾄｱｯﾌﾟ\\A.lnk"_s, programs95 + u"\\ｽﾀｰﾄｱｯﾌﾟ\\B.lnk"_s},
               programs95 + u"\\A.lnk"_s},
          Case{1, {profiles + u"All Users"_s + startup + u"B.lnk"_s, profiles + u"tanaka"_s + startup + u"A.lnk"_s},
               profiles + u"All Users\\ﾃﾞｽｸﾄｯﾌﾟ\\A.lnk"_s}}) {
        SCOPED_TRACE(c.platform);
        InstalledMachine m(onPlatform(c.platform));
        m.machine().setIni(u"user"_s, u"tanaka"_s);
        m.machine().makeFresh();
        installProbe(m, u"C:\\VELNOR\\APLI\\PROBE.EXE"_s);
        // Each link passes its own file name as its single argument, so the output of a started
        // probe tells which link started it.
        for (const QString& link : c.startupLinks)
            writeLink(m, link, u"C:\\VELNOR\\APLI\\PROBE.EXE"_s, link.section(u'\\', -1));
        writeLink(m, c.otherLink, u"C:\\VELNOR\\APLI\\PROBE.EXE"_s, u"other"_s);
        // A file in the Startup folder that is not a link: if the boot started it or listed it,
        // the count of items below would be one too many.
        m.writeBytes(c.startupLinks.front().section(u'\\', 0, -2) + u"\\C.pif"_s, "not a link");

        // An open client brings up the emulator, which gives the boot something to end; without
        // the check on the pid, the later check that it is gone would prove nothing.
        testsupport::BridgeClient client;
        std::int16_t handle = 0;
        ASSERT_EQ(client.open(handle), 0);
        ASSERT_TRUE(m.daemonPid().has_value());

        const auto items = testsupport::bootMachine(m);
        EXPECT_FALSE(m.daemonPid().has_value());
        // This must stop the test when it fails, because the loop indexes the expected links by
        // the number of items returned.
        ASSERT_EQ(items.size(), size_t(c.startupLinks.size()));
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i].link, c.startupLinks[qsizetype(i)]);
            EXPECT_EQ(items[i].result.exitCode, 1);
            EXPECT_TRUE(items[i].result.out.contains("arg=" + c.startupLinks[qsizetype(i)].section(u'\\', -1).toUtf8()));
        }
    }
}

}  // namespace
