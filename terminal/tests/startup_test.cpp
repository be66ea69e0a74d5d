// Start-up and logon on real files of a temporary machine, with a recording bridge.
#include "host/logon.h"
#include "linked/linked_parts.h"
#include "session/files.h"
#include "startup/startup.h"
#include "tests/fake_bridge.h"
#include "tests/terminal_settings.h"

#include "forms/testing.h"

#include <gtest/gtest.h>

#include <optional>

namespace term {
namespace {

using forms::test::FakeMessageBoxes;
using forms::test::FakeServices;

// Runs the terminal's start-up and logon against files on a temporary machine and checks the boxes
// shown, the sends to the bridge, the files left behind and the terminal state. runMain and logon
// turn ProgramEnded into a return value, so a test can assert how a run ended. Both fixtures work
// on the one global terminal state, seen through st; SetUp resets it, and loops over cases reset
// it again in each pass. The Logon fixture starts where Main leaves off: settings and hand-over
// written, run marker "1" in the file and in the state.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { resetTerminal(); }

    // Runs Main; the screen it would open, or nothing when the program ended.
    std::optional<ScreenId> runMain()
    {
        // Stays empty when Main returns without asking for a screen, so the caller sees that as no
        // screen too.
        std::optional<ScreenId> opened;
        try {
            // The callback notes the id and builds no screen, so no logon follows from here. Tests
            // that need one call logon() afterwards.
            Main([&](ScreenId id) { opened = id; });
        } catch (const ProgramEnded&) {
            // The exception alone is not enough: the end of the program must also have been
            // recorded by the services fake.
            EXPECT_FALSE(services.ends.empty());
            return std::nullopt;
        }
        return opened;
    }
    // Runs LogonToHost; false when the program ended.
    bool logon()
    {
        // LogonToHost reports a final failure by throwing, not by a result. Other exceptions are
        // not caught here and fail the test.
        try {
            LogonToHost();
            return true;
        } catch (const ProgramEnded&) {
            return false;
        }
    }

    win::testing::TempMachine machine;
    FakeMessageBoxes boxes;
    FakeServices services;
    test::FakeBridge host;
    // A reference to the shared state, not a copy, so it shows the fresh values after a
    // resetTerminal in the middle of a test.
    TerminalState& st = terminal();
};

// The online marker leads to a warning, while the run marker decides whether the terminal starts.
// Online "1" with run " " shows two boxes and still opens the screen; online "1" with run "1"
// shows the same two boxes and then ends.
TEST_F(Startup, OnlineAndRunMarkers)
{
    struct Case {
        const char* online;  // nullptr: no file
        const char* run;
        // Boxes expected, and also the number of OK answers queued before the run.
        int boxes;
        bool runs;
    } cases[] = {
        {nullptr, " ", 0, true}, {" ", " ", 0, true}, {"1", " ", 2, true},
        {nullptr, "1", 0, false}, {"1", "1", 2, false},
        {"", " ", 0, true},       // an empty online marker counts as clear
        {nullptr, nullptr, 0, true},  // no run marker file either
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("online ") + (c.online ? c.online : "none") + ", run " + (c.run ? c.run : "none"));
        // A new machine per case: the null cases depend on a marker file not existing, and the
        // cases without boxes on there being no log yet.
        win::testing::TempMachine m;
        resetTerminal();
        FakeMessageBoxes b;
        for (int i = 0; i < c.boxes; ++i) b.answer(forms::mb::OK);
        // Written as raw bytes so that "" gives a file of zero length; the other values get their
        // line end by hand.
        if (c.online) m.writeBytes(session::OnlineMarkerFile, QByteArray(c.online) + (*c.online ? "\r\n" : ""));
        if (c.run) m.writeFile(session::RunMarkerFile, {QString::fromLatin1(c.run)});
        test::writeHandOver(m, QStringLiteral("A01"));

        const auto opened = runMain();
        EXPECT_EQ(opened.has_value(), c.runs);
        // Must stop the test on a mismatch, because the boxes are indexed below.
        ASSERT_EQ(int(b.boxes().size()), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(b.boxes()[0].text, QStringLiteral("ＱＬ６オンラインが起動している可能性があります。"));
            EXPECT_EQ(b.boxes()[1].text,
                      QStringLiteral("正常に動作しない場合がありますので、ただちにオンラインを終了させて下さい。"));
            for (const auto& box : b.boxes()) {
                EXPECT_EQ(box.style, 4096);
                EXPECT_EQ(box.title, QStringLiteral("二重運用警告"));
            }
            const QByteArray log = m.readFile(paths::OnCheckLog);
            EXPECT_EQ(log.size(), 86);  // 80 characters, the four kanji two bytes each, CR LF
            EXPECT_TRUE(log.startsWith(win::toAnsi(QStringLiteral("発生日時 1996/10/03 - 09:30:00"))));
        } else {
            EXPECT_FALSE(m.fileExists(paths::OnCheckLog));
        }
        // A second terminal leaves the markers and the hand-over as they were.
        EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray("1\r\n"));
        // Main reads the hand-over but leaves the file in place; it is LogonToHost that deletes
        // it.
        EXPECT_TRUE(m.fileExists(paths::Interface));
        if (c.runs) {
            EXPECT_EQ(*opened, ScreenId::Gamen1);
            // The state's marker counts the stages of a run: "1" after Main, "2" after the logon.
            // LogonToHost does its work at "1".
            EXPECT_EQ(st.RunMarker, QStringLiteral("1"));
        }
        // A refused second start sends no PF3 either, unlike the end on a missing hand-over.
        EXPECT_TRUE(host.calls.empty());
    }
}

TEST_F(Startup, LogLineIsAppended)
{
    machine.writeFile(paths::OnCheckLog, {QStringLiteral("earlier")});
    machine.writeFile(session::OnlineMarkerFile, {QStringLiteral("1")});
    test::writeHandOver(machine, QStringLiteral("C40"));
    // One answer for each of the two online warnings.
    boxes.answer(forms::mb::OK).answer(forms::mb::OK);
    EXPECT_EQ(runMain(), ScreenId::Gamen3);
    const QByteArray log = machine.readFile(paths::OnCheckLog);
    EXPECT_TRUE(log.startsWith("earlier\r\n"));
    // "earlier" and its CR LF make 9 bytes, followed by one new line of 86.
    EXPECT_EQ(log.size(), 9 + 86);
}

TEST_F(Startup, MissingOrEmptyHandOverFile)
{
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        win::testing::TempMachine m;
        resetTerminal();
        test::FakeBridge h;
        FakeMessageBoxes b;
        b.answer(forms::mb::OK);
        // In the missing case the test writes no file here, so the folder is made by hand and the
        // hand-over alone is absent.
        m.makeDir(QStringLiteral("C:\\VELNOR\\WORK"));
        // Zero bytes count as missing. A file holding just a line end does not: it is a blank job
        // code, which HandOverRecordAndJobCode expects to open Gamen5.
        if (empty) m.writeBytes(paths::Interface, {});
        EXPECT_FALSE(runMain().has_value());
        ASSERT_EQ(b.boxes().size(), 1u);
        EXPECT_EQ(b.boxes()[0].text, QStringLiteral("「INTFACE.FIL」がありません"));
        EXPECT_EQ(b.boxes()[0].style, 4112);
        EXPECT_EQ(b.boxes()[0].title, QStringLiteral("ファイルエラー"));
        // PF3 on handle 0 with the wait 0; the marker is released for the next start.
        EXPECT_EQ(h.briefs(), QStringList{QStringLiteral("send 1/0 key 243 -1 []")});
        EXPECT_EQ(h.calls[0].handle, 0);
        EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
    }
}

// The job code is matched exactly: "A01" opens Gamen1, while "a01" and "C41" fall through to
// Gamen5. In the comma case the header and first item, 20 + 20 characters, come before the comma,
// so one item is left.
TEST_F(Startup, HandOverRecordAndJobCode)
{
    struct Case {
        QString line;
        ScreenId screen;
        int items;
    } cases[] = {
        {test::handOverLine("A01", {test::catalogItem("1", "AAAAA", "B", "C", "2")}), ScreenId::Gamen1, 1},
        {test::handOverLine("a01", {}), ScreenId::Gamen5, 0},
        {test::handOverLine("C41", {}), ScreenId::Gamen5, 0},
        // A comma cuts the record: the second item is gone.
        {test::handOverLine("C40", {test::catalogItem("1", "AAAAA", "", "", "1")}) + QStringLiteral(",") +
             test::catalogItem("1", "BBBBB", "", "", "1"),
         ScreenId::Gamen3, 1},
        // A line that is only a line end: a blank job code, the stock screen with no items.
        {QString(), ScreenId::Gamen5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.left(25).toStdString());
        resetTerminal();
        // The machine is shared by the cases and the previous run left the marker at "1", which
        // would make Main end as a second terminal.
        machine.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
        machine.writeFile(paths::Interface, {c.line});
        EXPECT_EQ(runMain(), c.screen);
        // The record keeps its fixed length however short the line is.
        EXPECT_EQ(st.InterfaceRecord.str().size(), InterfaceRecordLength);
        // Main does not fill the linked parts table, so the test loads it from the record itself.
        loadLinkedParts();
        EXPECT_EQ(st.LinkedCount, c.items);
    }
}

// ---------------------------------------------------------------------------------------------
class Logon : public Startup {
protected:
    void SetUp() override
    {
        // The reset has to come first, or it would wipe the marker and the record set below.
        Startup::SetUp();
        test::writeSettings(machine, settings);
        test::writeHandOver(machine, QStringLiteral("A01"), {test::catalogItem("1", "AAAAA", "B", "C", "3")});
        machine.writeFile(session::RunMarkerFile, {QStringLiteral("1")});
        st.RunMarker = QStringLiteral("1");
        // The items are loaded from this record in memory, not from the file. A test that writes
        // other items and checks them must read the record again or run Main.
        st.InterfaceRecord = win::readFirstItem(paths::Interface);
    }
    test::TerminalSettings settings;
};

TEST_F(Logon, ReadsTheSettingsConsumesTheHandOverAndLogsOnOnce)
{
    ASSERT_TRUE(logon());
    EXPECT_EQ(host.briefs(), QStringList{QStringLiteral("send 1/5 key 125 -1 [LOGON HOX,DEALER01,PASS1234]")});
    const test::Call& c = host.calls[0];
    EXPECT_EQ(c.handle, 1);
    // "LOGON HOX," is 10 characters, the user 8, the comma 1 and the password 8.
    EXPECT_EQ(c.length, 27);
    EXPECT_EQ(c.arg1, 0);
    EXPECT_EQ(c.arg2, 1);
    EXPECT_EQ(c.arg5, 0);
    EXPECT_EQ(c.reserved, 0);
    EXPECT_EQ(st.RunMarker, QStringLiteral("2"));
    // Character 5 of "QL6T1SETUP".
    EXPECT_EQ(st.PrintFlag.str(), QStringLiteral("1"));
    EXPECT_EQ(st.WaitValue, 10);
    EXPECT_EQ(st.LinkedCount, 1);
    EXPECT_FALSE(machine.fileExists(paths::Interface));
    // The file still says "1" while the state has moved on to "2": the file marks a running
    // terminal, not its stage.
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray("1\r\n"));

    // Later loads: nothing read, nothing sent.
    machine.writeFile(paths::Delay, {QStringLiteral("99")});
    // The state's marker is now "2", so the call returns without work. A second read would have
    // shown 99 as the wait.
    ASSERT_TRUE(logon());
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(st.WaitValue, 10);
}

// A set-up line of four characters has no character 5, so the print flag is blank. The user is
// padded to 8 characters in the logon text; the password loses its outer blanks but keeps inner
// ones, so " p w " goes out as "p w".
TEST_F(Logon, SettingsVariants)
{
    struct Case {
        QString setup, user, password;
        QString printFlag, line;
    } cases[] = {
        {QStringLiteral("1234"), QStringLiteral("AB"), QStringLiteral(" p w "), QStringLiteral(" "),
         QStringLiteral("LOGON HOX,AB      ,p w")},
        {QStringLiteral("xxxx0yyy"), QStringLiteral("U"), QStringLiteral("12345678"), QStringLiteral("0"),
         QStringLiteral("LOGON HOX,U       ,12345678")},
    };
    for (const Case& c : cases) {
        resetTerminal();
        test::FakeBridge h;
        test::TerminalSettings s;
        s.setupLine = c.setup;
        s.user = c.user;
        s.password = c.password;
        test::writeSettings(machine, s);
        test::writeHandOver(machine, QStringLiteral("A01"));
        // The reset cleared the marker, and without "1" the logon would not be sent.
        st.RunMarker = QStringLiteral("1");
        ASSERT_TRUE(logon());
        EXPECT_EQ(st.PrintFlag.str(), c.printFlag);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].data, c.line);
        EXPECT_EQ(h.calls[0].length, c.line.size());
    }
}

TEST_F(Logon, BlankHostUserEndsWithTheSetUpBox)
{
    machine.writeFile(paths::Logon, {QStringLiteral("0001        PASS1234")});
    // A value that would show up in DelayCode if the file were read before the user is checked.
    machine.writeFile(paths::Delay, {QStringLiteral("x")});
    boxes.answer(forms::mb::OK);
    EXPECT_FALSE(logon());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text,
              QStringLiteral("セットアップが完了していません。ＱＬ６セットアップを行ってください。"));
    EXPECT_EQ(boxes.boxes()[0].style, 4112);
    EXPECT_EQ(boxes.boxes()[0].title, QStringLiteral("電子カタログ"));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(st.DelayCode.str(), QStringLiteral("   "));  // DLAY.VBD was not read
    // This end differs from the file errors: no PF3 is sent and the marker stays "1", though the
    // hand-over has already been consumed.
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray("1\r\n"));
    EXPECT_FALSE(machine.fileExists(paths::Interface));
}

// The PF3 sent on Cancel shows how far the logon had come. Before the handle file is read it goes
// out on handle 0, afterwards on handle 1; the wait is 0 throughout because the delay file comes
// last. A missing delay file gives the same text as a missing logon file.
TEST_F(Logon, MissingFileBoxesByStageCancel)
{
    struct Case {
        QString file;
        QString text;
        int pf3Handle;
        int pf3Wait;
    } cases[] = {
        {paths::Setup, QStringLiteral("「DENSETUP.FIL」がありません"), 0, 0},
        {session::HandleFile, QStringLiteral("「TXHNDL.VBD」がありません"), 0, 0},
        {paths::Logon, QStringLiteral("「LOGON.FIL」がありません"), 1, 0},
        {paths::Delay, QStringLiteral("「LOGON.FIL」がありません"), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        win::testing::TempMachine m;
        resetTerminal();
        test::FakeBridge h;
        FakeMessageBoxes b;
        test::writeSettings(m);
        test::writeHandOver(m, QStringLiteral("A01"));
        // All settings were written just above, so exactly one file is missing in each case.
        std::filesystem::remove(m.linuxPath(c.file));
        st.RunMarker = QStringLiteral("1");
        b.answer(forms::mb::Cancel);
        EXPECT_FALSE(logon());
        ASSERT_EQ(b.boxes().size(), 1u);
        EXPECT_EQ(b.boxes()[0].text, c.text);
        EXPECT_EQ(b.boxes()[0].style, 4117);
        EXPECT_EQ(b.boxes()[0].title, QStringLiteral("ファイルエラー"));
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].key, AidPf3);
        EXPECT_EQ(h.calls[0].handle, c.pf3Handle);
        EXPECT_EQ(h.calls[0].wait, c.pf3Wait);
        EXPECT_EQ(m.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
    }
}

TEST_F(Logon, RetryAfterTheFileAppearsGoesOn)
{
    std::filesystem::remove(machine.linuxPath(session::HandleFile));
    boxes.answer(forms::mb::Retry).answer(forms::mb::Retry);
    int shown = 0;
    boxes.onShow = [&](const forms::MessageBox&) {
        // The first Retry finds the file still missing and brings a second box. The file is
        // written while that box is up, before its Retry is returned, so the next read succeeds.
        if (++shown == 2) machine.writeFile(session::HandleFile, {QStringLiteral(" 4 ")});
    };
    ASSERT_TRUE(logon());
    EXPECT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(st.SessionHandle, 4);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].handle, 4);
}

// A quantity of "1E999" overflows as a number. That item keeps its part number with a blank
// quantity, the count stays 3, and neither the other items nor the logon is held up.
TEST_F(Logon, AnItemWhoseQuantityCannotBeReadLoadsBlankAndTheRestLoads)
{
    test::writeHandOver(machine, QStringLiteral("C40"),
                        {test::catalogItem("1", "AAAAA", "A2", "A3", "00002"),
                         test::catalogItem("1", "BBBBB", "B2", "B3", "1E999"),  // overflows
                         test::catalogItem("2", "CCCCC", "C2", "C3", "7")});
    st.InterfaceRecord = win::readFirstItem(paths::Interface);
    ASSERT_TRUE(logon());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(host.calls.size(), 1u);  // the logon went out
    EXPECT_FALSE(machine.fileExists(paths::Interface));
    ASSERT_EQ(st.LinkedCount, 3);
    const auto& t = st.LinkedPartTable;
    EXPECT_EQ(t[1].Suryo.trimmed(), QStringLiteral("2"));
    EXPECT_EQ(t[2].Hinban1.str(), QStringLiteral("BBBBB"));
    EXPECT_EQ(t[2].Hinban3.str(), QStringLiteral("B3  "));
    EXPECT_TRUE(t[2].Suryo.isBlank());
    EXPECT_EQ(t[3].M.str(), QStringLiteral("2"));
    EXPECT_EQ(t[3].Suryo.trimmed(), QStringLiteral("7"));
    // The row after the last item carries the end mark, so the table needs one row more than the
    // count.
    EXPECT_EQ(t[4].Hinban1.str(), QStringLiteral("*****"));
}

// The 20-character header and 990 items of 20 characters make 19,820 characters. Item 991 and
// later are dropped without a box.
TEST_F(Logon, AHandOverLongerThanTheRecordLoadsItsFirst990Items)
{
    // 2,000 items: the record holds the first 990, the rest are cut with it.
    QStringList items;
    for (int n = 1; n <= 2000; ++n)
        items << test::catalogItem("1", QStringLiteral("P%1").arg(n, 4, 10, QChar(u'0')), "B", "C", "1");
    test::writeHandOver(machine, QStringLiteral("A01"), items);
    // SetUp left "1" in the file; Main would take that for a running terminal and end.
    machine.writeFile(session::RunMarkerFile, {QStringLiteral(" ")});
    // Drops the marker and the record from SetUp, so that what logon loads comes from this run of
    // Main.
    resetTerminal();
    EXPECT_EQ(runMain(), ScreenId::Gamen1);
    ASSERT_TRUE(logon());
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(st.LinkedCount, 990);
    EXPECT_EQ(st.LinkedPartTable[990].Hinban1.str(), QStringLiteral("P0990"));
    EXPECT_EQ(st.LinkedPartTable[991].Hinban1.str(), QStringLiteral("*****"));
    EXPECT_FALSE(machine.fileExists(paths::Interface));
}

// The number is taken up to the first blank, and quotes around it are dropped. A line without a
// number gives handle 0 and the logon is still sent; a file with no line, or a value past 32767
// such as 40000, is treated like a missing file.
TEST_F(Logon, HandleFileReadAsTheSessionProgramsReadIt)
{
    struct Case {
        QByteArray bytes;
        std::optional<int> handle;  // nothing: the stage C box, then Cancel
    } cases[] = {
        {" 3 4 \r\n", 3},  // the number ends at the blank
        {" 3 \r\n", 3},      {"-5 \r\n", -5},     {"7", 7},           {"\"12\"\r\n", 12},
        {" \r\n", 0},        // no number: 0, which the emulator refuses
        {"", std::nullopt},    // no line at all
        {" 40000 \r\n", std::nullopt},  // outside 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        resetTerminal();
        test::FakeBridge h;
        FakeMessageBoxes b;
        test::writeHandOver(machine, QStringLiteral("A01"));
        machine.writeBytes(session::HandleFile, c.bytes);
        st.RunMarker = QStringLiteral("1");
        // A good handle shows no box, so an answer is queued just for the failing cases.
        if (!c.handle) b.answer(forms::mb::Cancel);
        EXPECT_EQ(logon(), c.handle.has_value());
        if (c.handle) {
            EXPECT_TRUE(b.boxes().empty());
            EXPECT_EQ(st.SessionHandle, *c.handle);
            ASSERT_EQ(h.calls.size(), 1u);
            EXPECT_EQ(h.calls[0].handle, *c.handle);
        } else {
            ASSERT_EQ(b.boxes().size(), 1u);
            EXPECT_EQ(b.boxes()[0].text, QStringLiteral("「TXHNDL.VBD」がありません"));
            EXPECT_EQ(st.ErrorStage.str(), QStringLiteral("C"));
            ASSERT_EQ(h.calls.size(), 1u);
            EXPECT_EQ(h.calls[0].key, AidPf3);
            EXPECT_EQ(h.calls[0].handle, 0);
        }
    }
}

TEST_F(Logon, RefusedLogonShowsTheCodeRetryClearsFirst)
{
    // The first send is refused with this code and the later ones go through. The box shows it in
    // hexadecimal, as "15".
    host.sendCodes = {0x15};
    boxes.answer(forms::mb::Retry);
    // Checked while the box is up, because the stage is that of the failing step and the retry
    // moves on from it.
    boxes.onShow = [&](const forms::MessageBox&) { EXPECT_EQ(st.ErrorStage.str(), QStringLiteral("F")); };
    ASSERT_TRUE(logon());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("LOGON 出来ません ERROR＿CODE =15"));
    EXPECT_EQ(boxes.boxes()[0].style, 4117);
    EXPECT_EQ(host.briefs(), (QStringList{QStringLiteral("send 1/5 key 125 -1 [LOGON HOX,DEALER01,PASS1234]"),
                                          QStringLiteral("send 1/10 key 109 -1 [ESCQ]"),
                                          QStringLiteral("send 1/5 key 125 -1 [LOGON HOX,DEALER01,PASS1234]")}));

    // Cancel: back to the host menu, the marker released.
    resetTerminal();
    test::FakeBridge h;
    // The first logon deleted the hand-over file.
    test::writeHandOver(machine, QStringLiteral("A01"));
    st.RunMarker = QStringLiteral("1");
    h.sendCodes = {0x17};
    // Removes the stage check of the first half before the second box is shown.
    boxes.onShow = {};
    boxes.answer(forms::mb::Cancel);
    EXPECT_FALSE(logon());
    // By now the delay file has been read, so PF3 waits 10 rather than 0.
    EXPECT_EQ(h.briefs().last(), QStringLiteral("send 1/10 key 243 -1 []"));
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

TEST_F(Logon, BridgeThatCannotBeLoadedGivesTheStageDBox)
{
    // Every call on this bridge throws, not just the logon. The box names LOGON.FIL although the
    // file is there, because the failure is reported under the same stage, and the marker is still
    // released after Cancel.
    host.throwOnCall = true;
    boxes.answer(forms::mb::Cancel);
    EXPECT_FALSE(logon());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, QStringLiteral("「LOGON.FIL」がありません"));
    EXPECT_EQ(machine.readFile(session::RunMarkerFile), QByteArray(" \r\n"));
}

}  // namespace
}  // namespace term
