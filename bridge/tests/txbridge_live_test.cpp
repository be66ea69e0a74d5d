// The bridge as the programs use it, through TEMUXAPI, the daemon and the simulated host.
#include "simhost.h"
#include "temp_machine.h"
#include "temuxtesting.h"
#include "txbridge.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class Live : public ::testing::Test {
protected:
    void SetUp() override { simhost::seedHost(machine.path(), "TANAKA", "pw42"); }
    void TearDown() override
    {
        int32_t code, api;
        if (handle > 0) {
            KC_DISCONNECT(handle, &code, 1, 5, &api);
            KC_CLOSE(handle, &code, &api);
        }
        temuxtest::stopDaemon(machine.path(), 15);
    }

    void openAndConnect()
    {
        int32_t code = -1, api = -1;
        ASSERT_EQ(KC_OPEN(&handle, &code, &api), 0);
        ASSERT_EQ(code, 0);
        ASSERT_EQ(handle, 1);
        ASSERT_EQ(KC_CONNECT(handle, &code, nullptr, "SIM", &api), 0);
        ASSERT_EQ(code, 0);
    }

    int32_t send(int16_t mode, int16_t wait, int16_t key, int16_t field, const std::string& data)
    {
        SendControl ctl{mode, 0, wait};
        SendRecord rec;
        std::memset(rec.SendText, ' ', sizeof rec.SendText);
        std::memcpy(rec.SendText, data.data(), data.size());
        rec.SendLength = static_cast<int16_t>(data.size());
        int32_t code = -1, api;
        KC_SEND(handle, &code, &ctl, 0, 1, key, field, 0, &rec, &api);
        return code;
    }

    // A read into the test's screen record; the code of the call.
    int32_t recv(int16_t mode, int16_t wait)
    {
        SendControl ctl{mode, 0, wait};
        int32_t code = -1, api;
        KC_RECV(handle, &code, &ctl, 0, 1, area, area + 1, 0, &screen, &api);
        return code;
    }
    std::string text(int pos, int width) const { return std::string(screen.ScreenText + pos - 1, width); }
    std::string all() const { return std::string(screen.ScreenText, 1920); }

    win::testing::TempMachine machine;
    int16_t handle = 0;
    ScreenRecord screen{};
    int area[2] = {};
};

std::string salesRequest()
{
    std::string r(204, ' ');
    r.replace(0, 3, "A01");
    r.replace(3, 5, "10001");
    r.replace(36, 1, "1");       // row 1: M
    r.replace(37, 5, "VN011");   // H1
    r.replace(42, 5, "10110");   // H2
    r.replace(51, 1, "3");       // quantity
    return r;
}

}  // namespace

TEST_F(Live, LogonJobScreenAndASalesEntry)
{
    openAndConnect();
    ASSERT_EQ(send(1, 5, 125, -1, "LOGON HOX,TANAKA  ,pw42"), 0);
    ASSERT_EQ(recv(0, 0), 0);
    EXPECT_NE(all().find("JOB="), std::string::npos);

    ASSERT_EQ(send(2, 0, 125, 6, salesRequest()), 0);
    ASSERT_EQ(recv(1, 5), 0);
    EXPECT_EQ(text(338, 5), "10001");
    EXPECT_EQ(text(388, 15), "VN01110110     ");
    EXPECT_EQ(text(403, 5), "    3");
    EXPECT_EQ(all().rfind('/'), 1760u);
    EXPECT_EQ(text(1772, 10), std::string(10, ' '));  // accepted
    EXPECT_EQ(simhost::readSalesRecord(machine.path()).size(), 1u);

    EXPECT_EQ(send(1, 5, 243, -1, ""), 0);  // back to the menu
}

TEST_F(Live, RefusedLogonFailedReadAndFailedSendGiveCodes)
{
    openAndConnect();
    EXPECT_NE(send(1, 5, 125, -1, "LOGON HOX,TANAKA  ,wrong"), 0);
    ASSERT_EQ(send(1, 5, 125, -1, "LOGON HOX,TANAKA  ,pw42"), 0);

    ASSERT_EQ(recv(0, 0), 0);
    const ScreenRecord before = screen;
    simhost::setSwitch(machine.path(), "failread", "1");
    EXPECT_NE(recv(0, 0), 0);
    EXPECT_EQ(std::memcmp(&screen, &before, sizeof screen), 0);  // a failed read leaves the record
    EXPECT_EQ(recv(0, 0), 0);

    simhost::setSwitch(machine.path(), "failsend", "1");
    EXPECT_NE(send(2, 0, 125, 6, salesRequest()), 0);
    EXPECT_EQ(send(1, 5, 125, 6, salesRequest()), 0);
    EXPECT_EQ(simhost::readSalesRecord(machine.path()).size(), 1u);
}

TEST_F(Live, JobScreenWaitAsTheTerminalMakesIt)
{
    simhost::setSwitch(machine.path(), "holdjob", "3");
    openAndConnect();
    ASSERT_EQ(send(1, 5, 125, -1, "LOGON HOX,TANAKA  ,pw42"), 0);
    ASSERT_EQ(recv(0, 0), 0);  // read 1
    EXPECT_EQ(all().find("JOB="), std::string::npos);
    EXPECT_EQ(send(1, 10, 96, -1, "\x1bQ"), 0);  // the no-key send
    for (int read = 2; read <= 3; ++read) {
        ASSERT_EQ(recv(1, 5), 0);
        EXPECT_EQ(all().find("JOB="), std::string::npos) << read;
    }
    ASSERT_EQ(recv(1, 5), 0);  // read 4
    EXPECT_NE(all().find("JOB="), std::string::npos);
}
