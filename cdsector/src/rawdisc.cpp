// The library's one export.
#include "rawdisc.h"

#include "cdsector/device.h"

// No exception may cross the C boundary, so one thrown while opening the device becomes 1.
extern "C" int32_t CdxSectorsRead(const char* drive, int32_t first, int32_t count, void* buf) {
    try {
        return cdsector::readSectors(cdsector::machineDevices(), drive, first, count, buf);
    } catch (...) {
        return 1;
    }
}
