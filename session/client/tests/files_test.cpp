// The handle file and the two markers: exact bytes, every spelling onto one file, bad content.
#include "session/files.h"

#include "error_of.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace session {
namespace {

namespace fs = std::filesystem;
using win::testing::errorOf;
using win::testing::TempMachine;

class SessionFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m.makeDir("C:\\VELNOR\\QL6DATA");
        m.makeDir("C:\\VELNOR\\work");
    }
    TempMachine m;
};

TEST_F(SessionFiles, HandleBytesAndReadBack) {
    const struct {
        std::int16_t handle;
        QByteArray bytes;
    } cases[] = {{3, " 3 \r\n"},   {0, " 0 \r\n"},         {-5, "-5 \r\n"},
                 {1, " 1 \r\n"},   {32767, " 32767 \r\n"}, {-32768, "-32768 \r\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.handle);
        session::writeHandle(c.handle);
        EXPECT_EQ(m.readFile(session::HandleFile), c.bytes);
        EXPECT_EQ(session::readHandle(), c.handle);
        EXPECT_EQ(session::readHandle("c:\\velnor\\ql6data\\txhndl.vbd"), c.handle);
    }
    EXPECT_EQ(m.list("C:\\VELNOR\\QL6DATA"), QStringList{"TXHNDL.VBD"});
}

TEST_F(SessionFiles, HandleFromWhateverTheFileHolds) {
    const struct {
        QByteArray bytes;
        int handle;  // < -40000: the error number negated
    } cases[] = {
        {" 7 ,x\r\n", 7},
        {"12", 12},
        {"\t4\n", 4},
        {"3 4\r\n", 3},       // the number ends at a blank
        {"\"9\"\r\n", 9},
        {" 2.5 \r\n", 2},     // half to even
        {" \r\n", 0},         // no number: 0, which the emulator refuses as a handle
        {"abc\r\n", 0},
        {"\x81\xFF\r\n", 0},  // broken bytes
        {"40000\r\n", -40000 - win::ErrOverflow},
        {"-32769\r\n", -40000 - win::ErrOverflow},
        {"", -40000 - win::ErrInputPastEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        m.writeBytes(session::HandleFile, c.bytes);
        if (c.handle > -40000) EXPECT_EQ(session::readHandle(), c.handle);
        else EXPECT_EQ(errorOf([] { session::readHandle(); }), -40000 - c.handle);
    }
    fs::remove(m.linuxPath(session::HandleFile));
    EXPECT_EQ(errorOf([] { session::readHandle(); }), win::ErrFileNotFound);
    fs::remove_all(m.linuxPath("C:\\VELNOR\\QL6DATA"));
    EXPECT_EQ(errorOf([] { session::readHandle(); }), win::ErrPathNotFound);
    EXPECT_EQ(errorOf([] { session::writeHandle(3); }), win::ErrPathNotFound);
    EXPECT_FALSE(m.fileExists(session::HandleFile));
}

TEST_F(SessionFiles, MarkerBytesAndValues) {
    m.writeFile(session::RunMarkerFile, {"a longer line left by something else"});
    for (session::Marker mk : {session::Marker::Run, session::Marker::Online}) {
        const QString path = session::markerPath(mk);
        SCOPED_TRACE(path.toStdString());
        session::writeMarker(mk, true);
        EXPECT_EQ(m.readFile(path), QByteArray("1\r\n"));
        EXPECT_EQ(session::readMarker(mk), "1");
        EXPECT_TRUE(session::markerSet(mk));
        session::writeMarker(mk, false);
        EXPECT_EQ(m.readFile(path), QByteArray(" \r\n"));
        EXPECT_EQ(session::readMarker(mk), "");
        EXPECT_FALSE(session::markerSet(mk));
        EXPECT_TRUE(session::markerExists(mk));
    }
    const struct {
        QByteArray bytes;
        const char* item;
    } cases[] = {{"1\r\n", "1"}, {" \r\n", ""}, {"1", "1"}, {"\r\n", ""}, {" 1 \r\n", "1"}, {"2\r\n", "2"}};
    for (const auto& c : cases) {
        m.writeBytes(session::OnlineMarkerFile, c.bytes);
        EXPECT_EQ(session::readMarker(session::OnlineMarkerOpenName), c.item);
    }
    m.writeBytes(session::OnlineMarkerFile, "");
    EXPECT_EQ(errorOf([] { session::readMarker(session::Marker::Online); }), win::ErrInputPastEnd);
    // The terminal's start-up reading: an empty or a missing file is a clear marker.
    EXPECT_EQ(session::markerIfPresent(session::Marker::Online), "");
    fs::remove(m.linuxPath(session::OnlineMarkerFile));
    EXPECT_EQ(session::markerIfPresent(session::Marker::Online), "");
    m.writeBytes("C:\\VELNOR\\work\\ONCHECK.vbd", "1\r\n");
    EXPECT_EQ(session::markerIfPresent(session::Marker::Online), "1");
}

TEST_F(SessionFiles, EverySpellingReachesTheOneFile) {
    // Whichever spelling made the file first, every other spelling reads and replaces it.
    const struct {
        QString created;
        QStringList others;
    } cases[] = {
        {session::RunMarkerFile, {session::RunMarkerReadName}},
        {session::RunMarkerReadName, {session::RunMarkerFile}},
        {session::OnlineMarkerFile, {session::OnlineMarkerOpenName, session::OnlineMarkerWriteName}},
        {session::OnlineMarkerWriteName, {session::OnlineMarkerFile, session::OnlineMarkerOpenName}},
        {session::OnlineMarkerOpenName, {session::OnlineMarkerWriteName, session::OnlineMarkerFile}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.created.toStdString());
        fs::remove_all(m.linuxPath("C:\\VELNOR\\work"));
        m.makeDir("C:\\VELNOR\\work");
        m.writeFile("C:\\VELNOR\\work\\ONCHECK.TXT", {"2024/01/01 log line"});
        EXPECT_FALSE(session::markerExists(c.created));
        session::writeMarker(c.created, true);
        const QString stored = c.created.section(u'\\', -1);
        for (const QString& other : c.others) {
            EXPECT_TRUE(session::markerExists(other));
            EXPECT_TRUE(session::markerSet(other));
            session::writeMarker(other, false);
            EXPECT_EQ(session::readMarker(c.created), "");
            session::writeMarker(other, true);
        }
        QStringList expected{"ONCHECK.TXT", stored};
        expected.sort();
        EXPECT_EQ(m.list("C:\\VELNOR\\work"), expected);
        EXPECT_EQ(win::dir(c.others.first()), stored);
    }
}

TEST_F(SessionFiles, WritingWithoutTheFolderFailsAndMakesNothing) {
    fs::remove_all(m.linuxPath("C:\\VELNOR\\work"));
    EXPECT_EQ(errorOf([] { session::writeMarker(session::Marker::Run, false); }), win::ErrPathNotFound);
    EXPECT_EQ(errorOf([] { session::readMarker(session::Marker::Run); }), win::ErrPathNotFound);
    EXPECT_FALSE(session::markerExists(session::Marker::Online));
    EXPECT_FALSE(fs::exists(m.linuxPath("C:\\VELNOR\\work")));
}

}  // namespace
}  // namespace session
