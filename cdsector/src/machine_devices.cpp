/*
 * Presents drives to the sector reader out of folders and image files: a drive's folder stands for
 * its presence or for an inserted disc, and an image file supplies the bytes. The folder test is
 * repeated at each geometry request and each read, so a disc taken out after the open is noticed.
 * The image is opened by the first read, and its descriptor is kept for later reads until the
 * device is closed or destroyed.
 */
#include "cdsector/device.h"

#include "win/win.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace cdsector {

namespace {

// Tracks per cylinder and sectors per track that a CD drive reports; the cylinders follow from
// the size of the disc.
constexpr std::uint32_t CdTracksPerCylinder = 64;
constexpr std::uint32_t CdSectorsPerTrack = 32;

fs::path imagePath(char letter) {
    // Needs an upper-case letter, which the range check in open() ensures: 'D' gives "d.iso".
    const char lower = static_cast<char>(letter - 'A' + 'a');
    return win::machineDir() / (std::string(1, lower) + ".iso");
}

bool folderExists(char letter) {
    std::error_code ec;
    // With the error code passed in, a folder that cannot be examined counts as absent instead of
    // throwing.
    return fs::is_directory(win::driveDir(QChar(QLatin1Char(letter))), ec);
}

class MachineDrive final : public Device {
public:
    MachineDrive(char letter, bool cd) : letter_(letter), cd_(cd) {}
    ~MachineDrive() override { close(); }
    MachineDrive(const MachineDrive&) = delete;
    MachineDrive& operator=(const MachineDrive&) = delete;

    // Only a CD drive takes the media-removal request; it holds nothing back here.
    bool preventRemoval(bool) override { return cd_; }

    bool geometry(DiskGeometry& out) override {
        if (!discIn()) return false;
        out = DiskGeometry{};
        out.mediaType = RemovableMedia;
        out.tracksPerCylinder = CdTracksPerCylinder;
        out.sectorsPerTrack = CdSectorsPerTrack;
        out.bytesPerSector = CdSectorBytes;
        struct stat st;
        // A missing image still gives an answer, with 0 cylinders. The division drops any part
        // cylinder: one cylinder is 64 x 32 x 2048 = 4194304 bytes, so an image of 16384 bytes
        // also reports 0.
        if (::stat(imagePath(letter_).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            out.cylinders = st.st_size / (std::int64_t{CdTracksPerCylinder} * CdSectorsPerTrack * CdSectorBytes);
        return true;
    }

    std::int64_t read(std::int64_t offset, void* buf, std::uint64_t bytes) override {
        // The image is needed even when no bytes are asked for, so a read of 0 bytes fails without
        // one.
        if (offset < 0 || !discIn() || !openImage()) return -1;
        auto* to = static_cast<char*>(buf);
        std::uint64_t done = 0;
        // One pread may deliver less than was asked, so the loop goes on from offset + done until
        // the request is filled or the image ends. An interrupted call is repeated.
        while (done < bytes) {
            const ssize_t n = ::pread(fd_, to + done, static_cast<std::size_t>(bytes - done),
                                      static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
            if (n < 0) {
                if (errno == EINTR) continue;
                return -1;
            }
            if (n == 0) break;  // the end of the disc
            done += static_cast<std::uint64_t>(n);
        }
        return static_cast<std::int64_t>(done);
    }

    void close() override {
        if (fd_ >= 0) ::close(fd_);
        // Resetting the descriptor makes a second close harmless, as when the destructor follows
        // an explicit close().
        fd_ = -1;
    }

private:
    // The CD drive holds a disc when its folder exists, as every other part of the machine sees it.
    bool discIn() const { return cd_ && folderExists(letter_); }

    bool openImage() {
        if (fd_ >= 0) return true;
        fd_ = ::open(imagePath(letter_).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) return false;
        struct stat st;
        // Opening a directory read-only succeeds, so the type is checked on the open descriptor.
        // After a refusal fd_ is -1 again and the next read tries afresh.
        if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            close();
            return false;
        }
        return true;
    }

    char letter_;
    bool cd_;
    int fd_ = -1;
};

class MachineDevices final : public Devices {
public:
    std::unique_ptr<Device> open(char letter) override {
        if (letter < 'A' || letter > 'Z') return nullptr;
        const bool cd = win::machineConfig().cdrom == QLatin1Char(letter);
        // An empty CD drive still opens; its missing disc shows later, at the geometry request.
        if (!cd && !folderExists(letter)) return nullptr;
        return std::make_unique<MachineDrive>(letter, cd);
    }
};

}  // namespace

Devices& machineDevices() {
    static MachineDevices devices;
    return devices;
}

}  // namespace cdsector
