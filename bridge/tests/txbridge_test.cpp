// The bridge against the recording stand-in: routing, argument order and widths, and the copy
// rules of the two receiving exports.
#include "standin.h"
#include "txbridge.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

class Bridge : public ::testing::Test {
protected:
    void SetUp() override { standin::reset(); }

    static void script(const char* fn, int32_t result, int32_t code)
    {
        standin::script().outcomes[fn].push_back({result, code});
    }
    static const std::vector<standin::Call>& calls() { return standin::calls(); }
};

// One export, called with distinct values; what TEMUXAPI must see.
struct Route {
    const char* exportName;
    std::function<int32_t(int32_t* code, int32_t* api)> call;
    const char* temuxName;
    std::vector<long long> values;
    std::vector<const void*> addresses;  // after the code address
};

int16_t handleVar = 0;
char text1[] = "T";
char text2[] = "P";
InformRecord inform{1, -1, 1};
char senseHead[2], senseBody[8];
int area1, area2;
const int32_t big = 0x00012345;  // a val32 slot passes all 32 bits

}  // namespace

TEST_F(Bridge, EveryExportReachesItsFunctionWithItsArgumentsInOrder)
{
    const std::vector<Route> routes = {
        {"KC_OPEN", [](int32_t* c, int32_t* a) { return KC_OPEN(&handleVar, c, a); }, "TemuxOpen", {}, {&handleVar}},
        {"KC_CONNECT", [](int32_t* c, int32_t* a) { return KC_CONNECT(-1, c, text1, text2, a); }, "TemuxConnect", {-1},
         {text1, text2}},
        {"KC_DISCONNECT", [](int32_t* c, int32_t* a) { return KC_DISCONNECT(big, c, 1, 5, a); }, "TemuxDisconnect",
         {big, 1, 5}, {}},
        {"KC_STATUS", [](int32_t* c, int32_t* a) { return KC_STATUS(big, c, -7, a); }, "TemuxStatus", {big, -7}, {}},
        {"KC_INFORM", [](int32_t* c, int32_t* a) { return KC_INFORM(3, c, 1, &inform, a); }, "TemuxInform", {3, 1},
         {&inform}},
        {"KC_SENSE", [](int32_t* c, int32_t* a) { return KC_SENSE(4, c, senseHead, senseBody, a); }, "TemuxSense", {4},
         {senseHead, senseBody}},
        {"KC_ESTART", [](int32_t* c, int32_t* a) { return KC_ESTART(big, c, text1, 9, a); }, "TemuxScreenStart",
         {big, 9}, {text1}},
        {"KC_EEND", [](int32_t* c, int32_t* a) { return KC_EEND(big, c, a); }, "TemuxScreenEnd", {big}, {}},
        {"KC_EWAIT", [](int32_t* c, int32_t* a) { return KC_EWAIT(big, c, 11, a); }, "TemuxScreenWait", {big, 11}, {}},
        {"KC_ESCREEN", [](int32_t* c, int32_t* a) { return KC_ESCREEN(big, c, 12, a); }, "TemuxScreen", {big, 12}, {}},
        {"KC_ESTATUS", [](int32_t* c, int32_t* a) { return KC_ESTATUS(big, c, 13, a); }, "TemuxScreenStatus",
         {big, 13}, {}},
        {"DC_OPEN", [](int32_t* c, int32_t* a) { return DC_OPEN(big, c, a); }, "TemuxDcOpen", {big}, {}},
        {"DC_CLOSE", [](int32_t* c, int32_t* a) { return DC_CLOSE(big, c, a); }, "TemuxDcClose", {big}, {}},
        {"DC_WRITE", [](int32_t* c, int32_t* a) { return DC_WRITE(-2, c, big, -3, a); }, "TemuxDcWrite",
         {-2, big, -3}, {}},
        {"DF_OPEN", [](int32_t* c, int32_t* a) { return DF_OPEN(big, c, a); }, "TemuxDfOpen", {big}, {}},
        {"DF_CLOSE", [](int32_t* c, int32_t* a) { return DF_CLOSE(big, c, a); }, "TemuxDfClose", {big}, {}},
        {"DF_WAITSTART", [](int32_t* c, int32_t* a) { return DF_WAITSTART(5, c, 14, 15, 16, a); }, "TemuxDfWaitStart",
         {5, 14, 15, 16}, {}},
        {"DF_SETPARA", [](int32_t* c, int32_t* a) { return DF_SETPARA(6, c, 17, 18, a); }, "TemuxDfSetPara",
         {6, 17, 18}, {}},
        {"DF_WHATIS", [](int32_t* c, int32_t* a) { return DF_WHATIS(big, c, 19, 20, 21, a); }, "TemuxDfWhatIs",
         {big, 19, 20, 21}, {}},
        {"DF_CANCEL", [](int32_t* c, int32_t* a) { return DF_CANCEL(big, c, 22, a); }, "TemuxDfCancel", {big, 22}, {}},
    };
    int32_t result = 0x51;
    for (const Route& r : routes) {
        SCOPED_TRACE(r.exportName);
        standin::reset();
        ++result;
        script(r.temuxName, result, result + 0x100);
        int32_t code = -1, api = -1;
        EXPECT_EQ(r.call(&code, &api), result);
        EXPECT_EQ(api, result);
        EXPECT_EQ(code, result + 0x100);
        ASSERT_EQ(calls().size(), 1u);
        const standin::Call& c = calls()[0];
        EXPECT_EQ(c.name, r.temuxName);
        EXPECT_EQ(c.values, r.values);
        std::vector<const void*> expected{&code};
        expected.insert(expected.end(), r.addresses.begin(), r.addresses.end());
        EXPECT_EQ(c.addresses, expected);
    }
}

TEST_F(Bridge, CloseAlwaysPassesOneWhateverTheHandle)
{
    for (int32_t handle : {0, 1, 3, -1, big}) {
        standin::reset();
        script("TemuxClose", 0x1B, 0x1B);
        int32_t code = 0, api = 0;
        EXPECT_EQ(KC_CLOSE(handle, &code, &api), 0x1B);
        ASSERT_EQ(calls().size(), 1u);
        EXPECT_EQ(calls()[0].values, std::vector<long long>{1}) << handle;
        EXPECT_EQ(calls()[0].addresses, std::vector<const void*>{&code});
        EXPECT_EQ(code, 0x1B);
        EXPECT_EQ(api, 0x1B);
    }
}

TEST_F(Bridge, SendBuildsTheDescriptorFromTheRecordAndChangesNothing)
{
    for (int16_t length : {int16_t(0), int16_t(204), int16_t(4097)}) {
        standin::reset();
        SendRecord rec;
        rec.SendLength = length;
        std::memset(rec.SendText, 'x', sizeof rec.SendText);
        SendRecord before = rec;
        SendControl ctl{2, 0, 0};
        int32_t code = 5, api = 5;
        EXPECT_EQ(KC_SEND(big, &code, &ctl, 0, 1, 125, 6, 0, &rec, &api), 0);
        ASSERT_EQ(calls().size(), 1u);
        const standin::Call& c = calls()[0];
        EXPECT_EQ(c.name, "TemuxSend");
        EXPECT_EQ(c.values, (std::vector<long long>{big, 0, 1, 125, 6, 0}));
        EXPECT_EQ(c.addresses[1], &ctl);
        EXPECT_EQ(c.descLength, length);
        EXPECT_EQ(c.descText, rec.SendText);
        EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(api, 0);
    }
}

TEST_F(Bridge, SendPassesSixteenBitValuesSignExtended)
{
    SendRecord rec{};
    SendControl ctl{1, 0, 10};
    int32_t code, api;
    KC_SEND(1, &code, &ctl, -1, -1, 243, -1, -1, &rec, &api);
    EXPECT_EQ(calls()[0].values, (std::vector<long long>{1, -1, -1, 243, -1, -1}));
}

TEST_F(Bridge, ConnectPassesANullConnectionTextAsNull)
{
    const char empty[] = "";
    int32_t code, api;
    KC_CONNECT(1, &code, nullptr, empty, &api);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].addresses, (std::vector<const void*>{&code, nullptr, empty}));
}

// ---------------------------------------------------------------------------------------------
// KC_RECV

namespace {

struct Block {
    std::array<char, 4000> text{};
    TemuxRecvExtra extra{0x1234, 0xAB, 0xCD};
    TemuxRecvBlock block{};

    Block(uint16_t length, int16_t flag, char fill)
    {
        text.fill(fill);
        block.BlockHead = 77;
        block.BlockLength = length;
        block.BlockText = text.data();
        block.BlockExtraFlag = flag;
        block.BlockExtra = &extra;
    }
};

ScreenRecord oldRecord()
{
    ScreenRecord r;
    r.ScreenHead = -5;
    r.ScreenLength = 1921;
    std::memset(r.ScreenText, 'o', sizeof r.ScreenText);
    r.Pad = 0x5A;
    r.ScreenExtraFlag = 9;
    r.ScreenExtraWord = 0x7777;
    r.ScreenExtraByte1 = 0x11;
    r.ScreenExtraByte2 = 0x22;
    return r;
}

int32_t recv(ScreenRecord& rec, int32_t& code, int32_t& api)
{
    SendControl ctl{1, 0, 10};
    return KC_RECV(2, &code, &ctl, 0, 1, &area1, &area2, 0, &rec, &api);
}

}  // namespace

TEST_F(Bridge, FailedReceiveLeavesTheRecordAndReleasesNothing)
{
    Block b(1920, 1, 'n');
    standin::script().recvBlock = &b.block;
    script("TemuxRecv", 0x17, 0x17);
    ScreenRecord rec = oldRecord(), before = rec;
    int32_t code = 0, api = 0;
    EXPECT_EQ(recv(rec, code, api), 0x17);
    EXPECT_EQ(api, 0x17);
    EXPECT_EQ(code, 0x17);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "TemuxRecv");
    EXPECT_EQ(calls()[0].values, (std::vector<long long>{2, 0, 1, 0}));
    EXPECT_EQ(calls()[0].addresses[2], &area1);
    EXPECT_EQ(calls()[0].addresses[3], &area2);
}

TEST_F(Bridge, ReceiveCopiesExactlyTheBlockAndKeepsTheRest)
{
    struct Case {
        const char* what;
        uint16_t length;
        int16_t flag;
        size_t copied;  // bytes of text that must come from the block
    };
    const Case cases[] = {
        {"empty block", 0, 0, 0},
        {"shorter block, no extra fields", 100, 0, 100},
        {"full screen with extra fields", 1920, 1, 1920},
        {"exactly ScreenText", 1921, 2, 1921},
        {"longer block is cut", 4000, 0, 1921},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standin::reset();
        Block b(c.length, c.flag, 'n');
        standin::script().recvBlock = &b.block;
        ScreenRecord rec = oldRecord();
        const ScreenRecord before = rec;
        int32_t code = -1, api = -1;
        EXPECT_EQ(recv(rec, code, api), 0);
        EXPECT_EQ(rec.ScreenHead, 77);
        EXPECT_EQ(rec.ScreenLength, static_cast<int16_t>(c.copied));
        for (size_t i = 0; i < sizeof rec.ScreenText; ++i)
            ASSERT_EQ(rec.ScreenText[i], i < c.copied ? 'n' : 'o') << "byte " << i;
        EXPECT_EQ(rec.Pad, before.Pad);
        EXPECT_EQ(rec.ScreenExtraFlag, c.flag);
        if (c.flag != 0) {
            EXPECT_EQ(rec.ScreenExtraWord, 0x1234);
            EXPECT_EQ(rec.ScreenExtraByte1, 0xAB);
            EXPECT_EQ(rec.ScreenExtraByte2, 0xCD);
        } else {
            EXPECT_EQ(rec.ScreenExtraWord, before.ScreenExtraWord);
            EXPECT_EQ(rec.ScreenExtraByte1, before.ScreenExtraByte1);
            EXPECT_EQ(rec.ScreenExtraByte2, before.ScreenExtraByte2);
        }
        ASSERT_EQ(calls().size(), 2u);
        EXPECT_EQ(calls()[1].name, "TemuxRelease");
        EXPECT_EQ(calls()[1].values, std::vector<long long>{2});
        EXPECT_EQ(calls()[1].addresses, (std::vector<const void*>{&code, &b.block}));
    }
}

TEST_F(Bridge, FailingReleaseGivesItsOwnResultAndCode)
{
    Block b(1920, 0, 'n');
    standin::script().recvBlock = &b.block;
    script("TemuxRecv", 0, 0);
    script("TemuxRelease", 0x1C, 0x2C);
    ScreenRecord rec = oldRecord();
    int32_t code = 0, api = 0;
    EXPECT_EQ(recv(rec, code, api), 0x1C);
    EXPECT_EQ(api, 0x1C);
    EXPECT_EQ(code, 0x2C);
    EXPECT_EQ(rec.ScreenText[0], 'n');  // the record is filled all the same
    EXPECT_EQ(rec.ScreenText[1919], 'n');
}

TEST_F(Bridge, ReceiveWithoutABlockFailsAndWritesNothing)
{
    standin::script().recvBlock = nullptr;
    ScreenRecord rec = oldRecord(), before = rec;
    int32_t code = 0, api = 0;
    EXPECT_NE(recv(rec, code, api), 0);
    EXPECT_NE(code, 0);
    EXPECT_EQ(api, code);
    EXPECT_EQ(std::memcmp(&rec, &before, sizeof rec), 0);
    EXPECT_EQ(calls().size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// DC_READ

TEST_F(Bridge, DcReadCopiesFourKilobytesAndNeverWritesTheHead)
{
    std::array<char, 4200> data;
    data.fill('d');
    standin::script().dcData = data.data();

    DcReadRecord rec;
    rec.DcRecordHead = 0x4242;
    std::memset(rec.DcRecordData, 'o', sizeof rec.DcRecordData);
    script("TemuxDcRead", 0x19, 0x19);
    int32_t code = 0, api = 0;
    EXPECT_EQ(DC_READ(3, &code, 4, 5, &rec, &api), 0x19);
    EXPECT_EQ(rec.DcRecordHead, 0x4242);
    EXPECT_EQ(rec.DcRecordData[0], 'o');
    ASSERT_EQ(calls().size(), 1u);  // no release after a failed read
    EXPECT_EQ(calls()[0].values, (std::vector<long long>{3, 4, 5}));

    standin::reset();
    standin::script().dcData = data.data();
    script("TemuxRelease", 0, 0);
    EXPECT_EQ(DC_READ(3, &code, 4, 5, &rec, &api), 0);
    EXPECT_EQ(rec.DcRecordHead, 0x4242);
    for (char ch : rec.DcRecordData) ASSERT_EQ(ch, 'd');
    ASSERT_EQ(calls().size(), 2u);
    EXPECT_EQ(calls()[1].name, "TemuxRelease");
    EXPECT_EQ(calls()[1].values, std::vector<long long>{3});
    EXPECT_EQ(calls()[1].addresses, (std::vector<const void*>{&code, data.data()}));
}
