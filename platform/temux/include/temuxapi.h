/* TEMUXAPI: the emulator's interface library. Every function makes one request to the temux
   daemon of the machine and returns a 32-bit result; the completion code is written through the
   second argument (0 = success). Argument widths and order are the ones the bridge binds.
   Ordinals (documentation only; Linux binds by name):
     2 TemuxOpen        3 TemuxClose       4 TemuxConnect     5 TemuxDisconnect
     6 TemuxRelease     7 TemuxStatus      8 TemuxSend        9 TemuxRecv
    10 TemuxSense      11 TemuxScreenStart 12 TemuxInform    13 TemuxScreenWait
    14 TemuxScreenEnd  15 TemuxScreenStatus 16 TemuxScreen   17 TemuxDcOpen
    18 TemuxDcClose    19 TemuxDcRead     20 TemuxDcWrite    21 TemuxDfOpen
    22 TemuxDfClose    23 TemuxDfWaitStart 24 TemuxDfSetPara 25 TemuxDfWhatIs
    26 TemuxDfCancel

   What the functions do here:
   - Sessions belong to the machine's temux daemon (started by TemuxOpen when none answers) and
     outlive the programs. Handles are given lowest free first, from 1, at most 8. A handle in a
     32-bit slot counts by its low 16 bits; 0 and negative handles are never valid.
   - TemuxClose(1, ...) closes every session that is open and not connected (code 0 when it closed
     at least one); other selectors are not supported.
   - TemuxConnect: the connection path "SIM" (or empty) is the simulated host; any other path is
     refused (TEMUX_E_HOST). The connection text is not used.
   - TemuxDisconnect: 0 only for a connected session, which stays open; ends every wait on it.
   - TemuxSend: the DescLength bytes at DescText (0 to 4097), then the attention key; the sixth
     argument is the input field (-1 at the cursor). ControlWait counts seconds. Mode 2 sends at
     once and fails while the keyboard is locked; any other mode waits up to ControlWait for the
     keyboard, sends, and waits up to ControlWait for the host's answer. A send that reached the
     host succeeds even when its answer is late. ESC "Q" at the start of the data is the keyboard
     reset and is taken while the keyboard is locked. A send whose request was written to the
     daemon but whose completion could not be confirmed (the daemon or the link lost on the way)
     gives TEMUX_E_UNCONFIRMED: the host may have taken it. TEMUX_E_UNREACHABLE means not sent.
   - TemuxRecv: mode 0 hands out the current screen at once; any other mode is the read of a
     reply: it succeeds once the host has answered the session's last send (at once when it
     already has) and gives TEMUX_E_TIMEOUT, handing out nothing, when ControlWait seconds pass
     first: the screen shown before the send is never handed out as the answer. The block holds 1920 bytes (24 rows of 80, code page
     932, no line ends), no extra fields, and lives until TemuxRelease takes it back. A failed read
     hands out nothing. The receive areas are never touched.
   - TemuxSense: code 0; the head (2 bytes) is zeroed, and of the body (8 bytes) byte 2 is the
     sense flag: 1 = "send PF3 before ending", when the user closed the emulator screen while the
     session was connected, after pressing attention keys on it (the last one not PF3), and the
     host is not at its business menu. The flag is readable until the screen is started again.
   - TemuxScreenStart shows the emulator screen (a window of the calling program, above its
     windows); TemuxScreenWait returns when the user closes it, or the session is disconnected or
     closed by anyone, or the daemon goes away; TemuxScreenEnd takes it down (again: harmless).
   - TemuxInform checks the handle and does nothing else. TemuxStatus, TemuxScreen,
     TemuxScreenStatus and the Dc and Df families are not supported: they write nothing but the
     code (TemuxDcRead never hands out a block).
   - Every result equals the completion code, which is also written through the second argument
     when that is not null. */
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define TEMUX_EXPORT __attribute__((visibility("default")))

/* Completion codes (all positive, below 10,000,000). */
enum {
    TEMUX_OK = 0,
    TEMUX_E_UNREACHABLE = 0x10,   /* daemon unreachable */
    TEMUX_E_HANDLE = 0x11,        /* invalid handle */
    TEMUX_E_NOTCONNECTED = 0x12,  /* session not connected */
    TEMUX_E_CONNECTED = 0x13,     /* session already connected */
    TEMUX_E_HOST = 0x15,          /* host unreachable / unknown connection path */
    TEMUX_E_LOCKED = 0x16,        /* keyboard locked */
    TEMUX_E_TIMEOUT = 0x17,       /* timeout */
    TEMUX_E_SCREEN = 0x18,        /* emulator screen already shown */
    TEMUX_E_UNSUPPORTED = 0x19,   /* function not supported */
    TEMUX_E_LENGTH = 0x1A,        /* bad length */
    TEMUX_E_NOSESSION = 0x1B,     /* no free handle / nothing to close */
    TEMUX_E_BLOCK = 0x1C,         /* unknown block address */
    TEMUX_E_ARGUMENT = 0x1D,      /* a required address is null */
    TEMUX_E_UNCONFIRMED = 0x1E    /* send written to the daemon, its completion never confirmed */
};

#pragma pack(push, 1)
/* The send control: mode, reserved, wait (seconds). */
typedef struct TemuxSendControl {
    int16_t ControlMode;
    int16_t ControlReserved;
    int16_t ControlWait;
} TemuxSendControl;

/* Built by the bridge for TemuxSend: length and the address of the text. */
typedef struct TemuxSendDescriptor {
    int16_t DescLength;
    const char* DescText;
} TemuxSendDescriptor;

typedef struct TemuxRecvExtra {
    int16_t ExtraWord;
    uint8_t ExtraByte1;
    uint8_t ExtraByte2;
} TemuxRecvExtra;

/* Handed out by TemuxRecv, valid until TemuxRelease. */
typedef struct TemuxRecvBlock {
    int16_t BlockHead;
    uint16_t BlockLength;
    const char* BlockText;
    int16_t BlockExtraFlag;
    const TemuxRecvExtra* BlockExtra;
} TemuxRecvBlock;

/* Filled by TemuxDcRead (this emulator never hands one out). */
typedef struct TemuxDcReadBlock {
    int16_t DcReserved;
    const char* DcBlockData;
    int16_t DcReserved2;
} TemuxDcReadBlock;
#pragma pack(pop)

TEMUX_EXPORT int32_t TemuxOpen(int16_t* handle, int32_t* code);
TEMUX_EXPORT int32_t TemuxClose(int32_t selector, int32_t* code);
TEMUX_EXPORT int32_t TemuxConnect(int16_t handle, int32_t* code, const char* connText, const char* connPath);
TEMUX_EXPORT int32_t TemuxDisconnect(int32_t handle, int32_t* code, int32_t option1, int32_t option2);
TEMUX_EXPORT int32_t TemuxRelease(int16_t handle, int32_t* code, const void* block);
TEMUX_EXPORT int32_t TemuxStatus(int32_t handle, int32_t* code, int32_t arg3);
TEMUX_EXPORT int32_t TemuxSend(int32_t handle, int32_t* code, TemuxSendControl* control, int32_t arg1,
                               int32_t arg2, int16_t key, int16_t arg4, int32_t arg5,
                               const TemuxSendDescriptor* descriptor);
TEMUX_EXPORT int32_t TemuxRecv(int16_t handle, int32_t* code, TemuxSendControl* control, int16_t arg1,
                               int32_t arg2, void* area1, void* area2, int32_t arg5,
                               const TemuxRecvBlock** block);
TEMUX_EXPORT int32_t TemuxSense(int16_t handle, int32_t* code, void* senseHead, void* senseBody);
TEMUX_EXPORT int32_t TemuxScreenStart(int32_t handle, int32_t* code, const char* startText, int32_t option);
TEMUX_EXPORT int32_t TemuxInform(int16_t handle, int32_t* code, int32_t selector, void* informRecord);
TEMUX_EXPORT int32_t TemuxScreenWait(int32_t handle, int32_t* code, int32_t option);
TEMUX_EXPORT int32_t TemuxScreenEnd(int32_t handle, int32_t* code);
TEMUX_EXPORT int32_t TemuxScreenStatus(int32_t handle, int32_t* code, int32_t arg3);
TEMUX_EXPORT int32_t TemuxScreen(int32_t handle, int32_t* code, int32_t arg3);
TEMUX_EXPORT int32_t TemuxDcOpen(int32_t handle, int32_t* code);
TEMUX_EXPORT int32_t TemuxDcClose(int32_t handle, int32_t* code);
TEMUX_EXPORT int32_t TemuxDcRead(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, TemuxDcReadBlock* block);
TEMUX_EXPORT int32_t TemuxDcWrite(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4);
TEMUX_EXPORT int32_t TemuxDfOpen(int32_t handle, int32_t* code);
TEMUX_EXPORT int32_t TemuxDfClose(int32_t handle, int32_t* code);
TEMUX_EXPORT int32_t TemuxDfWaitStart(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5);
TEMUX_EXPORT int32_t TemuxDfSetPara(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4);
TEMUX_EXPORT int32_t TemuxDfWhatIs(int32_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5);
TEMUX_EXPORT int32_t TemuxDfCancel(int32_t handle, int32_t* code, int32_t arg3);

#ifdef __cplusplus
}
#endif
