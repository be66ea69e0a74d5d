// CdxSectorsRead on disc images in a temporary machine, through a layer that records every device
// call and passes it on to the machine's own devices.
#include "cdsector/device.h"
#include "rawdisc.h"

#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using cdsector::CdSectorBytes;
using Log = std::vector<std::string>;

namespace {

// The pattern of the test images: every byte of sector n is n mod 251.
unsigned char patternOf(std::int64_t sector) { return static_cast<unsigned char>(sector % 251); }

// An image of `sectors` sectors in which only the listed sectors are written (the rest is a hole
// that reads as zeros); with no list, every sector is written.
void makeImage(const fs::path& file, std::int64_t sectors, std::vector<std::int64_t> written = {}) {
    // An empty list cannot ask for an image of holes only, since it is filled here with every
    // sector number.
    if (written.empty())
        for (std::int64_t n = 0; n < sectors; ++n) written.push_back(n);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // A failed ASSERT leaves this helper only; the calling test carries on.
    ASSERT_GE(fd, 0) << file;
    // Setting the length first gives the image its full size even when its last sectors are not
    // listed: 300 sectors with only number 260 written still make 614400 bytes.
    ASSERT_EQ(::ftruncate(fd, sectors * CdSectorBytes), 0);
    std::vector<unsigned char> sector(CdSectorBytes);
    for (std::int64_t n : written) {
        std::memset(sector.data(), patternOf(n), sector.size());
        ASSERT_EQ(::pwrite(fd, sector.data(), sector.size(), n * CdSectorBytes), ssize_t(sector.size()));
    }
    ::close(fd);
}

// Passes every call on to the machine's device and writes it down.
class RecordingDevice final : public cdsector::Device {
public:
    // The log is held by reference, so the RecordingDevices that owns it must outlive this device.
    // The real device is owned here.
    RecordingDevice(std::unique_ptr<cdsector::Device> real, Log& log, bool refuseLock, bool throwOnRead)
        : real_(std::move(real)), log_(log), refuseLock_(refuseLock), throwOnRead_(throwOnRead) {}

    bool preventRemoval(bool prevent) override {
        log_.push_back(prevent ? "lock" : "unlock");
        // The real drive is asked even when a refusal is simulated; only the returned value
        // changes, and the log entry stays the same.
        const bool took = real_->preventRemoval(prevent);
        return took && !refuseLock_;
    }
    bool geometry(cdsector::DiskGeometry& out) override {
        // The real device is asked first because the entry depends on its answer.
        const bool answered = real_->geometry(out);
        log_.push_back(answered ? "geometry " + std::to_string(out.bytesPerSector) + " type " +
                                      std::to_string(out.mediaType)
                                : "geometry none");
        return answered;
    }
    std::int64_t read(std::int64_t offset, void* buf, std::uint64_t bytes) override {
        // Written down before anything can fail, so a read that throws or returns -1 still appears
        // in the log.
        log_.push_back("read " + std::to_string(offset) + " " + std::to_string(bytes));
        if (throwOnRead_) throw std::runtime_error("device lost");
        return real_->read(offset, buf, bytes);
    }
    void close() override {
        log_.push_back("close");
        real_->close();
    }

private:
    std::unique_ptr<cdsector::Device> real_;
    Log& log_;
    bool refuseLock_;
    bool throwOnRead_;
};

// Opens the machine's real device and wraps it in a recorder that writes to the shared log. The
// two flags are copied into the recorder at the open, so a test must set them before it calls
// read().
class RecordingDevices final : public cdsector::Devices {
public:
    std::unique_ptr<cdsector::Device> open(char letter) override {
        auto real = cdsector::machineDevices().open(letter);
        // A refused open is logged too, which tells a drive that could not be opened from a letter
        // that was rejected before any device was asked for.
        log.push_back(std::string("open ") + letter + (real ? "" : " refused"));
        if (!real) return nullptr;
        return std::make_unique<RecordingDevice>(std::move(real), log, refuseLock, throwOnRead);
    }

    Log log;
    bool refuseLock = false;
    bool throwOnRead = false;
};

// What a successful read of `bytes` bytes from `sector` on drive D: records.
Log readOfD(std::int64_t sector, std::uint64_t bytes) {
    // The position is in bytes: sector 3 with 2048 bytes gives "read 6144 2048".
    return {"open D", "lock", "geometry 2048 type 11",
            "read " + std::to_string(sector * CdSectorBytes) + " " + std::to_string(bytes), "unlock", "close"};
}

// As a pattern this value, 238, would belong to sector 238. The sectors read in these tests have
// other patterns, so bytes left alone cannot pass for disc data.
constexpr unsigned char Untouched = 0xEE;

class CdSectors : public ::testing::Test {
protected:
    // Each test starts with a disc of 8 sectors, numbered 0 to 7, in drive D:, so 16384 is the
    // first byte position past its end.
    void SetUp() override {
        machine.insertCd();
        makeImage(machine.path() / "d.iso", ImageSectors);
    }

    // A buffer of `sectors` sectors, each byte Untouched.
    static std::vector<unsigned char> buffer(std::size_t sectors) {
        return std::vector<unsigned char>(sectors * CdSectorBytes, Untouched);
    }
    // True when sector `i` of the buffer holds the pattern of disc sector `sector`.
    static bool holds(const std::vector<unsigned char>& buf, std::size_t i, std::int64_t sector) {
        // Sector i of the buffer covers bytes i x 2048 up to, but not including, (i + 1) x 2048.
        // The buffer index and the disc sector are separate because a read can start anywhere on
        // the disc.
        for (std::size_t k = i * CdSectorBytes; k < (i + 1) * CdSectorBytes; ++k)
            if (buf[k] != patternOf(sector)) return false;
        return true;
    }
    static bool untouchedFrom(const std::vector<unsigned char>& buf, std::size_t byte) {
        // A start equal to the buffer's size checks nothing and gives true, so callers need spare
        // bytes behind the part that was read.
        for (std::size_t k = byte; k < buf.size(); ++k)
            if (buf[k] != Untouched) return false;
        return true;
    }

    std::int32_t read(const char* drive, std::int32_t first, std::int32_t count, void* buf) {
        return cdsector::readSectors(devices, drive, first, count, buf);
    }

public:
    static constexpr std::int64_t ImageSectors = 8;
    win::testing::TempMachine machine;
    RecordingDevices devices;
};

TEST_F(CdSectors, ReadsTheLow16BitsOfTheCountAsSectors) {
    struct Case {
        std::int32_t count;
        std::size_t sectors;
    };
    // 65538 is 0x10002, whose low 16 bits are 2; -65535 is 0xFFFF0001 as an unsigned value, which
    // leaves 1. The largest case reads sectors 3 to 7, just up to the end of the image.
    for (const Case c : {Case{1, 1}, Case{65538, 2}, Case{0, 0}, Case{-65535, 1}, Case{5, 5}}) {
        SCOPED_TRACE(c.count);
        devices.log.clear();
        // The one extra sector shows whether a read went beyond the masked count.
        auto buf = buffer(c.sectors + 1);
        EXPECT_EQ(read("D", 3, c.count, buf.data()), 0);
        for (std::size_t i = 0; i < c.sectors; ++i) EXPECT_TRUE(holds(buf, i, 3 + std::int64_t(i))) << i;
        EXPECT_TRUE(untouchedFrom(buf, c.sectors * CdSectorBytes));
        // A count of 0 also goes through the whole sequence, with a read of 0 bytes at 6144.
        EXPECT_EQ(devices.log, readOfD(3, c.sectors * CdSectorBytes));
    }
}

TEST_F(CdSectors, OnlyTheFirstCharacterNamesTheDriveInEitherCase) {
    // In "dQ" the second letter would name another drive if it were looked at.
    for (const char* drive : {"D", "d", "d:", "D:\\", "dQ"}) {
        SCOPED_TRACE(drive);
        devices.log.clear();
        auto buf = buffer(1);
        EXPECT_EQ(read(drive, 6, 1, buf.data()), 0);
        EXPECT_TRUE(holds(buf, 0, 6));
        EXPECT_EQ(devices.log, readOfD(6, CdSectorBytes));
    }
}

TEST_F(CdSectors, ATextThatDoesNotBeginWithALetterGivesOneWithoutDeviceCalls) {
    // The device path and " D" do contain a drive letter, but not in first place. The last text
    // starts with byte 0xC3, which is outside both ASCII letter ranges.
    for (const char* drive : {static_cast<const char*>(nullptr), "", "1", ":", "\\\\.\\D:", " D", "\xc3\xa4"}) {
        SCOPED_TRACE(drive ? drive : "(null)");
        devices.log.clear();
        auto buf = buffer(1);
        EXPECT_EQ(read(drive, 0, 1, buf.data()), 1);
        EXPECT_TRUE(untouchedFrom(buf, 0));
        // An empty log shows that the letter was rejected before an open was tried.
        EXPECT_EQ(devices.log, Log{});
    }
}

TEST_F(CdSectors, ADriveThatIsNotTheCdGivesOneAfterUnlockAndClose) {
    auto buf = buffer(1);
    EXPECT_EQ(read("C", 0, 1, buf.data()), 1);
    EXPECT_TRUE(untouchedFrom(buf, 0));
    // The folder of C: lets the device open, but the geometry request has no answer, so no read
    // follows.
    EXPECT_EQ(devices.log, (Log{"open C", "lock", "geometry none", "unlock", "close"}));
}

TEST_F(CdSectors, ALetterWithoutADriveGivesOneWithNoDeviceCalls) {
    auto buf = buffer(1);
    EXPECT_EQ(read("Q", 0, 1, buf.data()), 1);
    // With no device there is nothing to unlock or close.
    EXPECT_EQ(devices.log, Log{"open Q refused"});
}

TEST_F(CdSectors, EveryFailureAfterTheOpenUnlocksAndCloses) {
    struct Case {
        const char* name;
        // Changes the disc or the devices just before the read; a null function leaves the
        // standard disc as it is.
        std::function<void(CdSectors&)> setUp;
        std::int32_t first;
        std::int32_t count;
        Log calls;  // between the lock and the unlock
    };
    // Sector 8 starts at 8 x 2048 = 16384, the very end of the image, so 0 bytes come back. From
    // sector 7 two sectors are asked for, 4096 bytes at 14336, and only 2048 arrive. Negative
    // numbers are refused after the geometry and before the read, so their lists hold no read
    // entry.
    const Case cases[] = {
        {"no disc", [](CdSectors& t) { fs::remove_all(t.machine.path() / "d"); }, 0, 1, {"geometry none"}},
        {"a disc without an image", [](CdSectors& t) { fs::remove(t.machine.path() / "d.iso"); }, 0, 1,
         {"geometry 2048 type 11", "read 0 2048"}},
        {"first sector past the end", nullptr, 8, 1, {"geometry 2048 type 11", "read 16384 2048"}},
        {"a read that runs past the end", nullptr, 7, 2, {"geometry 2048 type 11", "read 14336 4096"}},
        {"far past the end", nullptr, INT32_MAX, 1,
         {"geometry 2048 type 11", "read " + std::to_string(std::int64_t{INT32_MAX} * 2048) + " 2048"}},
        {"a negative first sector", nullptr, -1, 1, {"geometry 2048 type 11"}},
        // In 32 bits this one times 2048 is 2048, the position of sector 1.
        {"a negative first sector whose 32-bit position is sector 1", nullptr, INT32_MIN + 1, 1,
         {"geometry 2048 type 11"}},
        {"the device fails during the read", [](CdSectors& t) { t.devices.throwOnRead = true; }, 0, 1,
         {"geometry 2048 type 11", "read 0 2048"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier cases remove the disc's folder or its image, so both are put back for each case.
        machine.insertCd();
        makeImage(machine.path() / "d.iso", ImageSectors);
        devices.log.clear();
        // Must come before the case's own set-up, which may switch the flag on.
        devices.throwOnRead = false;
        if (c.setUp) c.setUp(*this);
        // Two sectors are the largest request in the table. The content is not checked, because a
        // read that comes short may already have filled part of the buffer.
        auto buf = buffer(2);
        EXPECT_EQ(read("D", c.first, c.count, buf.data()), 1);
        Log expected{"open D", "lock"};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        expected.insert(expected.end(), {"unlock", "close"});
        EXPECT_EQ(devices.log, expected);
    }
}

TEST_F(CdSectors, ANullBufferGivesOneUnlessNothingIsRead) {
    EXPECT_EQ(read("D", 0, 1, nullptr), 1);
    // The buffer is checked after the geometry, since the number of bytes depends on the sector
    // size; the read is never reached.
    EXPECT_EQ(devices.log, (Log{"open D", "lock", "geometry 2048 type 11", "unlock", "close"}));
    devices.log.clear();
    // With 0 bytes wanted the null pointer is passed on to the device, and the read counts as
    // complete.
    EXPECT_EQ(read("D", 0, 0, nullptr), 0);
    EXPECT_EQ(devices.log, readOfD(0, 0));
}

TEST_F(CdSectors, ALockTheDriveRefusesDoesNotStopTheRead) {
    devices.refuseLock = true;
    auto buf = buffer(1);
    EXPECT_EQ(read("D", 2, 1, buf.data()), 0);
    EXPECT_TRUE(holds(buf, 0, 2));
    // The log notes the request and not its outcome, so it equals that of an ordinary read.
    EXPECT_EQ(devices.log, readOfD(2, CdSectorBytes));
}

TEST_F(CdSectors, TheCdDriveIsTheOneTheMachineNames) {
    // The setting must be changed before the disc is inserted again, so that the disc goes into
    // E:. The folder of D: from the fixture stays.
    machine.setIni(QStringLiteral("cdrom"), QStringLiteral("E"));
    machine.insertCd();
    // Sector 260 has the pattern 260 mod 251 = 9, while its neighbours read as zeros, so a wrong
    // position would show.
    makeImage(machine.path() / "e.iso", 300, {260});
    auto buf = buffer(1);
    EXPECT_EQ(read("e", 260, 1, buf.data()), 0);
    EXPECT_TRUE(holds(buf, 0, 260));
    // D: is an ordinary drive now: its folder opens, but it is no CD drive.
    devices.log.clear();
    EXPECT_EQ(read("D", 0, 1, buf.data()), 1);
    EXPECT_EQ(devices.log, (Log{"open D", "lock", "geometry none", "unlock", "close"}));
}

TEST_F(CdSectors, SectorsPastTwoAndFourGibibytesAreReadFromTheirOwnPlace) {
    // Sparse: 4 GiB and two sectors, only these sectors written. In 32 bits sector 1048577 would
    // be a negative position, and sector 2097153 would wrap round to sector 1.
    const std::vector<std::int64_t> written{0, 1, 2, 1048576, 1048577, 2097152, 2097153};
    // Sector 1048576 starts at exactly 2 GiB and sector 2097152 at exactly 4 GiB. The low sectors
    // are written as well, so a wrapped position would deliver a real but different pattern: 1 for
    // sector 1, against 48 for sector 2097153.
    makeImage(machine.path() / "d.iso", 2097154, written);
    for (std::int32_t sector : {1048576, 1048577, 2097153}) {
        SCOPED_TRACE(sector);
        devices.log.clear();
        auto buf = buffer(1);
        EXPECT_EQ(read("D", sector, 1, buf.data()), 0);
        EXPECT_TRUE(holds(buf, 0, sector));
        EXPECT_EQ(devices.log, readOfD(sector, CdSectorBytes));
    }
    // This read starts at 4 GiB and takes the last two sectors of the image in one call.
    auto buf = buffer(2);
    EXPECT_EQ(read("D", 2097152, 2, buf.data()), 0);
    EXPECT_TRUE(holds(buf, 0, 2097152));
    EXPECT_TRUE(holds(buf, 1, 2097153));
    // Sector 2097153 is the last one, so the second sector asked for lies past the end and the
    // read comes short.
    EXPECT_EQ(read("D", 2097153, 2, buf.data()), 1);
}

// The built library, as the installation media carry it, loaded by its Windows name.
TEST(RawdiscLibrary, LoadsByItsWindowsNameAndReadsTheCd) {
    win::testing::TempMachine machine;
    machine.insertCd();
    makeImage(machine.path() / "d.iso", 4);
    machine.makeDir(QStringLiteral("C:\\WINDOWS\\SYSTEM"));
    // The library has to be in the machine's system folder before it is loaded, because the load
    // below gives a bare file name without a path.
    fs::copy_file(RAWDISC_MEDIA_FILE, machine.linuxPath(QStringLiteral("C:\\WINDOWS\\SYSTEM\\rawdisc.dll")));

    win::Library lib(QStringLiteral("rawdisc.dll"));
    const auto cdxSectorsRead = lib.function<CdxSectorsReadFn>("CdxSectorsRead");
    std::vector<unsigned char> buf(2 * CdSectorBytes, Untouched);
    // 65537 is 0x10001, so one sector is read. The first and last bytes of that sector and the
    // first byte behind it mark where the read began and stopped.
    EXPECT_EQ(cdxSectorsRead("d", 2, 65537, buf.data()), 0);
    EXPECT_EQ(buf[0], patternOf(2));
    EXPECT_EQ(buf[CdSectorBytes - 1], patternOf(2));
    EXPECT_EQ(buf[CdSectorBytes], Untouched);
    // C: has a folder but is not the CD drive, so the exported function reports the failure as 1.
    EXPECT_EQ(cdxSectorsRead("C:", 0, 1, buf.data()), 1);
}

}  // namespace
