// The drive devices that CdxSectorsRead works through, and the read itself over them.
//
// A device stands for a drive opened as a device ("\\.\X:"): it takes the media-removal request
// (lock and unlock), answers the geometry request, reads bytes at a position and is closed.
// machineDevices() are the drives of the machine; tests put a recording layer in between.
#pragma once

#include <cstdint>
#include <memory>

namespace cdsector {

// The geometry a drive reports (24 bytes, the field order of the drive's answer).
struct DiskGeometry {
    std::int64_t cylinders = 0;
    std::int32_t mediaType = 0;
    std::uint32_t tracksPerCylinder = 0;
    std::uint32_t sectorsPerTrack = 0;
    std::uint32_t bytesPerSector = 0;
};
static_assert(sizeof(DiskGeometry) == 24, "the geometry answer is 24 bytes");

// The media type a CD drive reports: removable media.
constexpr std::int32_t RemovableMedia = 11;
// The sector size of a CD.
constexpr std::uint32_t CdSectorBytes = 2048;

class Device {
public:
    virtual ~Device() = default;
    // The media-removal request: prevent (lock) or allow (unlock). True when the drive took it.
    virtual bool preventRemoval(bool prevent) = 0;
    // The geometry request. False when the drive has no answer (not a CD drive, no disc).
    virtual bool geometry(DiskGeometry& out) = 0;
    // Reads up to `bytes` bytes from byte `offset` of the disc into `buf`: the number of bytes
    // read (fewer at the end of the disc), or -1 when the read fails.
    virtual std::int64_t read(std::int64_t offset, void* buf, std::uint64_t bytes) = 0;
    virtual void close() = 0;
};

class Devices {
public:
    virtual ~Devices() = default;
    // The device of drive `letter` ('A' to 'Z'), or null when it cannot be opened.
    virtual std::unique_ptr<Device> open(char letter) = 0;
};

// The drives of the machine (VELNOR_MACHINE, read afresh on every call):
// - the device of X: opens when X:'s folder exists in the machine or X: is the CD drive;
// - only the CD drive with a disc in it (its folder exists) answers the geometry request:
//   2048 bytes per sector, removable media;
// - the disc's sectors are the image <machine>/<letter>.iso (lower-case letter); a disc without
//   an image cannot be read.
Devices& machineDevices();

// CdxSectorsRead over the given devices.
// 1. Only the first character of `drive` counts: a letter, in either case; anything else gives 1.
// 2. Open the device; when it cannot be opened, 1.
// 3. Lock the disc (the outcome does not matter).
// 4. The geometry; without it, 1.
// 5. Read (count & 0xFFFF) times bytes-per-sector bytes from byte first times bytes-per-sector,
//    a 64-bit position: 0 when all of them were read, 1 when the read failed or came short, or
//    when `first` is negative (there is no such sector) or `buf` is null for a read of any bytes.
// 6. Unlock and close, on every path once the device is open.
std::int32_t readSectors(Devices& devices, const char* drive, std::int32_t first, std::int32_t count,
                         void* buf);

}  // namespace cdsector
