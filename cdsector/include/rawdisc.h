// rawdisc: whole sectors of a CD drive, read through the drive's device and not its file system.
// The library keeps no state.
//
// Exports (ordinal  name):
//   1  CdxSectorsRead
#pragma once

#include <stdint.h>

#if defined(RAWDISC_BUILDING)
#define RAWDISC_EXPORT __attribute__((visibility("default")))
#else
#define RAWDISC_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Reads (count & 0xFFFF) sectors, from sector `first` on (0 is the disc's first sector), of the
// drive named by the first character of `drive` (a letter in either case; the rest of the text is
// not read) into `buf`, which must hold that many sectors of the drive's size (2048 bytes on a CD).
// 0 when every byte asked for was read; 1 on any failure (no CD in that drive, a drive that is not
// a CD drive, a negative `first`, a read that runs past the end of the disc).
RAWDISC_EXPORT int32_t CdxSectorsRead(const char* drive, int32_t first, int32_t count, void* buf);

// The type of CdxSectorsRead, for programs that load the library.
typedef int32_t (*CdxSectorsReadFn)(const char* drive, int32_t first, int32_t count, void* buf);

#ifdef __cplusplus
}
#endif
