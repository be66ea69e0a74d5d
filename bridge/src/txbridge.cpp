// TXBRIDGE: each export makes one TEMUXAPI call (the two receiving exports also give the block
// back), stores the interface's result through its last parameter and returns it. No state, no
// threads, nothing done at load or unload.
#include "txbridge.h"

#include "temuxapi.h"

#include <cstring>

static_assert(sizeof(SendControl) == sizeof(TemuxSendControl));

namespace {

inline TemuxSendControl* control(SendControl* c) { return reinterpret_cast<TemuxSendControl*>(c); }

inline int32_t store(int32_t* apiReturn, int32_t result)
{
    *apiReturn = result;
    return result;
}

constexpr uint16_t ScreenTextBytes = sizeof(ScreenRecord::ScreenText);  // 1921
constexpr size_t DcDataBytes = sizeof(DcReadRecord::DcRecordData);      // 4096

}  // namespace

extern "C" {

/* Session family */

int32_t KC_OPEN(int16_t* handle, int32_t* code, int32_t* apiReturn)
{
    return store(apiReturn, TemuxOpen(handle, code));
}

int32_t KC_CLOSE(int32_t /*handle*/, int32_t* code, int32_t* apiReturn)
{
    // The interface's close takes the constant 1, whatever handle the caller holds.
    return store(apiReturn, TemuxClose(1, code));
}

int32_t KC_CONNECT(int16_t handle, int32_t* code, const char* connText, const char* connPath, int32_t* apiReturn)
{
    return store(apiReturn, TemuxConnect(handle, code, connText, connPath));
}

int32_t KC_DISCONNECT(int32_t handle, int32_t* code, int32_t option1, int32_t option2, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDisconnect(handle, code, option1, option2));
}

int32_t KC_STATUS(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn)
{
    return store(apiReturn, TemuxStatus(handle, code, arg3));
}

int32_t KC_INFORM(int16_t handle, int32_t* code, int32_t selector, InformRecord* record, int32_t* apiReturn)
{
    return store(apiReturn, TemuxInform(handle, code, selector, record));
}

/* Screen family */

int32_t KC_SEND(int32_t handle, int32_t* code, SendControl* sendControl, int32_t arg1, int32_t arg2, int16_t key,
                int16_t arg4, int32_t arg5, SendRecord* record, int32_t* apiReturn)
{
    // The descriptor lives for this call only; the text stays in the caller's record.
    TemuxSendDescriptor descriptor;
    descriptor.DescLength = record->SendLength;
    descriptor.DescText = record->SendText;
    return store(apiReturn, TemuxSend(handle, code, control(sendControl), arg1, arg2, key, arg4, arg5, &descriptor));
}

int32_t KC_RECV(int16_t handle, int32_t* code, SendControl* sendControl, int16_t arg1, int32_t arg2, void* area1,
                void* area2, int32_t arg5, ScreenRecord* record, int32_t* apiReturn)
{
    const TemuxRecvBlock* block = nullptr;
    const int32_t result = TemuxRecv(handle, code, control(sendControl), arg1, arg2, area1, area2, arg5, &block);
    if (result != 0) return store(apiReturn, result);  // nothing copied, nothing given back
    if (block == nullptr) {
        // A success without a block would leave nothing to copy or give back: report it.
        *code = TEMUX_E_BLOCK;
        return store(apiReturn, TEMUX_E_BLOCK);
    }

    // Exactly BlockLength bytes of text, never more than ScreenText holds; the rest of the text
    // and the pad byte keep what the caller's record held.
    uint16_t length = block->BlockLength;
    if (length > ScreenTextBytes) length = ScreenTextBytes;
    const char* text = block->BlockText;
    if (text == nullptr) length = 0;
    record->ScreenHead = block->BlockHead;
    record->ScreenLength = static_cast<int16_t>(length);
    if (length > 0) std::memcpy(record->ScreenText, text, length);
    record->ScreenExtraFlag = block->BlockExtraFlag;
    const TemuxRecvExtra* extra = block->BlockExtra;
    if (record->ScreenExtraFlag != 0 && extra != nullptr) {
        record->ScreenExtraWord = extra->ExtraWord;
        record->ScreenExtraByte1 = extra->ExtraByte1;
        record->ScreenExtraByte2 = extra->ExtraByte2;
    }

    // The release's result and code are those of the receive.
    return store(apiReturn, TemuxRelease(handle, code, block));
}

int32_t KC_SENSE(int16_t handle, int32_t* code, void* senseHead, void* senseBody, int32_t* apiReturn)
{
    return store(apiReturn, TemuxSense(handle, code, senseHead, senseBody));
}

/* Emulator-screen family */

int32_t KC_ESTART(int32_t handle, int32_t* code, const char* startText, int32_t option, int32_t* apiReturn)
{
    return store(apiReturn, TemuxScreenStart(handle, code, startText, option));
}

int32_t KC_EEND(int32_t handle, int32_t* code, int32_t* apiReturn)
{
    return store(apiReturn, TemuxScreenEnd(handle, code));
}

int32_t KC_EWAIT(int32_t handle, int32_t* code, int32_t option, int32_t* apiReturn)
{
    return store(apiReturn, TemuxScreenWait(handle, code, option));
}

int32_t KC_ESCREEN(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn)
{
    return store(apiReturn, TemuxScreen(handle, code, arg3));
}

int32_t KC_ESTATUS(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn)
{
    return store(apiReturn, TemuxScreenStatus(handle, code, arg3));
}

/* DC_ and DF_ families */

int32_t DC_OPEN(int32_t handle, int32_t* code, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDcOpen(handle, code));
}

int32_t DC_CLOSE(int32_t handle, int32_t* code, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDcClose(handle, code));
}

int32_t DC_READ(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, DcReadRecord* record, int32_t* apiReturn)
{
    TemuxDcReadBlock block{};
    const int32_t result = TemuxDcRead(handle, code, arg3, arg4, &block);
    if (result != 0) return store(apiReturn, result);  // nothing copied, nothing given back
    const char* data = block.DcBlockData;
    if (data == nullptr) {
        *code = TEMUX_E_BLOCK;
        return store(apiReturn, TEMUX_E_BLOCK);
    }
    // A fixed 4,096 bytes into the data; the head of the caller's record is never written.
    std::memcpy(record->DcRecordData, data, DcDataBytes);
    return store(apiReturn, TemuxRelease(handle, code, data));
}

int32_t DC_WRITE(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDcWrite(handle, code, arg3, arg4));
}

int32_t DF_OPEN(int32_t handle, int32_t* code, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDfOpen(handle, code));
}

int32_t DF_CLOSE(int32_t handle, int32_t* code, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDfClose(handle, code));
}

int32_t DF_WAITSTART(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDfWaitStart(handle, code, arg3, arg4, arg5));
}

int32_t DF_SETPARA(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDfSetPara(handle, code, arg3, arg4));
}

int32_t DF_WHATIS(int32_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDfWhatIs(handle, code, arg3, arg4, arg5));
}

int32_t DF_CANCEL(int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn)
{
    return store(apiReturn, TemuxDfCancel(handle, code, arg3));
}

}  // extern "C"
