/* TXBRIDGE: the host link bridge. 24 plain exports, each forwarding to one TEMUXAPI function;
   the last parameter receives the interface's result, which is also returned.
   Export ordinals (documentation only; Linux binds by name; 5 is not assigned):
     1 KC_OPEN  2 KC_CLOSE  3 KC_CONNECT  4 KC_DISCONNECT  6 KC_STATUS  7 KC_INFORM
     8 KC_SEND  9 KC_RECV  10 KC_SENSE  11 KC_ESTART  12 KC_EEND  13 KC_EWAIT  14 KC_ESCREEN
    15 KC_ESTATUS  16 DC_OPEN  17 DC_CLOSE  18 DC_READ  19 DC_WRITE  20 DF_OPEN  21 DF_CLOSE
    22 DF_WAITSTART  23 DF_SETPARA  24 DF_WHATIS  25 DF_CANCEL */
#pragma once
#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Keeps the exports visible to the dynamic linker even when the library is built with hidden
   visibility as the default. */
#define TXBRIDGE_EXPORT __attribute__((visibility("default")))

#pragma pack(push, 1)
/* 6 bytes */
typedef struct SendControl {
    /* KC_SEND and KC_RECV pass this record on by casting its address to TemuxSendControl, so the
       order and width of the fields must match that type. The assertion in the bridge source
       compares only the sizes. */
    int16_t ControlMode;
    int16_t ControlReserved;
    int16_t ControlWait;
} SendControl;

/* 4,099 bytes */
typedef struct SendRecord {
    /* KC_SEND hands this on unchecked as the length of SendText, so the caller keeps it from 0 to
       4,097. Packing matters here: 2 + 4,097 gives 4,099, where natural alignment would round up
       to 4,100. */
    int16_t SendLength;
    /* The interface is given the address of this text, not a copy, so it must stay unchanged
       during the call. */
    char SendText[4097];
} SendRecord;

/* 1,932 bytes */
typedef struct ScreenRecord {
    int16_t ScreenHead;
    /* After a successful KC_RECV this is the number of bytes copied, from 0 to 1,921; a longer
       block is cut to fit. */
    int16_t ScreenLength;
    /* No terminator is added, and bytes past ScreenLength may be left from an earlier screen, so
       read it by length and not as a C string. */
    char ScreenText[1921];
    uint8_t Pad;
    /* When this is zero, KC_RECV leaves the word and the two bytes below as they were; they then
       say nothing about the current screen. */
    int16_t ScreenExtraFlag;
    int16_t ScreenExtraWord;
    uint8_t ScreenExtraByte1;
    uint8_t ScreenExtraByte2;
} ScreenRecord;

/* 4,098 bytes */
typedef struct DcReadRecord {
    int16_t DcRecordHead;
    /* DC_READ fills all of this on success and reports no length, so the interface's data must be
       at least this long. */
    char DcRecordData[4096];
} DcReadRecord;

/* 12 bytes */
typedef struct InformRecord {
    /* KC_INFORM passes the record on as an untyped address, so the compiler cannot notice if its
       layout drifts from what the interface expects. */
    int32_t InformValue1;
    int32_t InformValue2;
    int32_t InformValue3;
} InformRecord;
#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(SendControl) == 6);
static_assert(sizeof(SendRecord) == 4099);
static_assert(sizeof(ScreenRecord) == 1932);
/* 2 + 2 + 1,921 + 1 = 1,926: the pad byte brings the flag to an even offset. The total size alone
   would not reveal two members that had changed places. */
static_assert(offsetof(ScreenRecord, ScreenExtraFlag) == 1926);
static_assert(sizeof(DcReadRecord) == 4098);
static_assert(sizeof(InformRecord) == 12);
#endif

/* Session family */
TXBRIDGE_EXPORT int32_t KC_OPEN(int16_t* handle, int32_t* code, int32_t* apiReturn);
/* As with the other exports, apiReturn is written without a null test, so pass a real address even
   when only the returned value is wanted. */
TXBRIDGE_EXPORT int32_t KC_CLOSE(int32_t handle, int32_t* code, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_CONNECT(int16_t handle, int32_t* code, const char* connText, const char* connPath,
                                   int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_DISCONNECT(int32_t handle, int32_t* code, int32_t option1, int32_t option2,
                                      int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_STATUS(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_INFORM(int16_t handle, int32_t* code, int32_t selector, InformRecord* record,
                                  int32_t* apiReturn);
/* Screen family */
TXBRIDGE_EXPORT int32_t KC_SEND(int32_t handle, int32_t* code, SendControl* control, int32_t arg1, int32_t arg2,
                                int16_t key, int16_t arg4, int32_t arg5, SendRecord* record, int32_t* apiReturn);
/* The caller has nothing to free: the text is copied into record and the block released before the
   return. If the receive itself fails, the previous screen in record survives. */
TXBRIDGE_EXPORT int32_t KC_RECV(int16_t handle, int32_t* code, SendControl* control, int16_t arg1, int32_t arg2,
                                void* area1, void* area2, int32_t arg5, ScreenRecord* record, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_SENSE(int16_t handle, int32_t* code, void* senseHead, void* senseBody,
                                 int32_t* apiReturn);
/* Emulator-screen family */
TXBRIDGE_EXPORT int32_t KC_ESTART(int32_t handle, int32_t* code, const char* startText, int32_t option,
                                  int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_EEND(int32_t handle, int32_t* code, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_EWAIT(int32_t handle, int32_t* code, int32_t option, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_ESCREEN(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t KC_ESTATUS(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn);
/* DC_ and DF_ families */
TXBRIDGE_EXPORT int32_t DC_OPEN(int32_t handle, int32_t* code, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DC_CLOSE(int32_t handle, int32_t* code, int32_t* apiReturn);
/* A zero result from the interface with no data behind it comes back as TEMUX_E_BLOCK, in both the
   code and the result, with record untouched. */
TXBRIDGE_EXPORT int32_t DC_READ(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, DcReadRecord* record,
                                int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DC_WRITE(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DF_OPEN(int32_t handle, int32_t* code, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DF_CLOSE(int32_t handle, int32_t* code, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DF_WAITSTART(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5,
                                     int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DF_SETPARA(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DF_WHATIS(int32_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5,
                                  int32_t* apiReturn);
TXBRIDGE_EXPORT int32_t DF_CANCEL(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn);

#ifdef __cplusplus
}
#endif
