#include "cdsector/device.h"

namespace cdsector {

namespace {

// Steps 3 to 5, on an open device.
std::int32_t lockAndRead(Device& device, std::int32_t first, std::int32_t count, void* buf) {
    device.preventRemoval(true);
    DiskGeometry g;
    if (!device.geometry(g)) return 1;
    // There is no sector before the first one: a negative number is refused, never taken as a
    // position counted from somewhere else.
    if (first < 0) return 1;
    const std::int64_t offset = static_cast<std::int64_t>(first) * g.bytesPerSector;
    const std::uint64_t sectors = static_cast<std::uint32_t>(count) & 0xFFFFu;
    const std::uint64_t bytes = sectors * g.bytesPerSector;
    if (bytes > 0 && !buf) return 1;
    const std::int64_t got = device.read(offset, buf, bytes);
    return got >= 0 && static_cast<std::uint64_t>(got) == bytes ? 0 : 1;
}

}  // namespace

std::int32_t readSectors(Devices& devices, const char* drive, std::int32_t first, std::int32_t count,
                         void* buf) {
    if (!drive) return 1;
    char letter = drive[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'A' || letter > 'Z') return 1;

    std::unique_ptr<Device> device = devices.open(letter);
    if (!device) return 1;

    std::int32_t result = 1;
    try {
        result = lockAndRead(*device, first, count, buf);
    } catch (...) {
        result = 1;
    }
    // Unlocked and closed whatever happened above.
    try {
        device->preventRemoval(false);
    } catch (...) {
    }
    try {
        device->close();
    } catch (...) {
    }
    return result;
}

}  // namespace cdsector
