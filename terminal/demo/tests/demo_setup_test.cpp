// velnor_demo_setup on a machine directory that it makes itself: the machine is private (0700)
// and the file with the host password is 0600, whatever the umask lets through.
#include "temp_machine.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace term {
namespace {

namespace fs = std::filesystem;

using win::testing::modeOf;

class DemoSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string tmpl = (fs::temp_directory_path() / "velnor-demo-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        top = tmpl;
        machine = top / "share" / "velnor" / "machine";  // not there yet
        oldMask = ::umask(0);                            // nothing held back by the umask
    }
    void TearDown() override
    {
        ::umask(oldMask);
        std::error_code ec;
        fs::remove_all(top, ec);
    }

    // Runs the program with VELNOR_MACHINE on the test's machine; its exit code.
    int run(const QStringList& args = {})
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VELNOR_MACHINE"), QString::fromStdString(machine.string()));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VELNOR_DEMO_SETUP), args);
        if (!p.waitForFinished(60000))
            return -1;
        if (p.exitCode() != 0)
            ADD_FAILURE() << p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    fs::path top, machine;
    mode_t oldMask = 0;
};

TEST_F(DemoSetup, MachineIsPrivateAndTheLogonFileIsTheOwnersOnly)
{
    ASSERT_EQ(run(), 0);
    EXPECT_EQ(modeOf(machine), 0700u);
    const fs::path logon = machine / "c" / "VELNOR" / "SETFIL" / "LOGON.FIL";
    ASSERT_TRUE(fs::is_regular_file(logon));
    EXPECT_EQ(modeOf(logon), 0600u);
    // The other settings are ordinary files.
    EXPECT_EQ(modeOf(machine / "c" / "VELNOR" / "SETFIL" / "DENSETUP.FIL"), 0666u);

    // A machine left open to others, and a LOGON.FIL made readable, are closed by the next run.
    ::chmod(machine.c_str(), 0755);
    ::chmod(logon.c_str(), 0644);
    ASSERT_EQ(run({QStringLiteral("machine")}), 0);
    EXPECT_EQ(modeOf(machine), 0700u);
    EXPECT_EQ(modeOf(logon), 0600u);
}

}  // namespace
}  // namespace term
