/*
 * Replaces the interface with functions that only record and replay, so the bridge can be tested
 * without a daemon or host. Each function packs its arguments with make and passes them to play,
 * which takes the next scripted outcome, logs the call and sets the completion code. A test fills
 * script(), calls a bridge export and then inspects calls(). Both are shared by the whole process
 * and unlocked, so tests call reset() between cases and use one thread at a time.
 */
#include "standin.h"

namespace standin {

std::vector<Call>& calls()
{
    // Built on first use, so it is ready even if called while other static objects are being set
    // up.
    static std::vector<Call> c;
    return c;
}

Script& script()
{
    static Script s;
    return s;
}

void reset()
{
    calls().clear();
    // A fresh Script drops unused outcomes and restores handle 1 and null blocks. The blocks it
    // pointed to belong to the test and are not freed.
    script() = Script{};
}

}  // namespace standin

namespace {

using standin::Call;

// With {5, 7} and {0, 0} queued for a name, its first call returns 5 with code 7, the second 0
// with code 0, and later ones the default zeros.
int32_t play(Call call, int32_t* code)
{
    standin::Outcome outcome;
    // Outcomes are found by the exact function name, so a misspelt key in a test is silently never
    // played.
    auto& queue = standin::script().outcomes[call.name];
    if (!queue.empty()) {
        outcome = queue.front();
        queue.pop_front();
    }
    // Put in front here because make never sees the code's address; this gives it index 0 whatever
    // the function's other arguments are.
    call.addresses.insert(call.addresses.begin(), code);
    standin::calls().push_back(std::move(call));
    // The code is written even when the result is nonzero, so a test can script the two
    // independently.
    if (code) *code = outcome.code;
    return outcome.result;
}

// Integers of different widths are widened to one type, so tests can compare a whole argument list
// at once.
Call make(const char* name, std::vector<long long> values, std::vector<const void*> addresses = {})
{
    Call c;
    c.name = name;
    c.values = std::move(values);
    c.addresses = std::move(addresses);
    return c;
}

}  // namespace

// In every recorded call, addresses[0] is the completion code's address and the other addresses
// follow in argument order.
extern "C" {

int32_t TemuxOpen(int16_t* handle, int32_t* code)
{
    const int32_t r = play(make("TemuxOpen", {}, {handle}), code);
    // The handle is written on a zero result even if the scripted code is nonzero; a failed open
    // leaves the caller's variable alone.
    if (r == 0 && handle) *handle = standin::script().openHandle;
    return r;
}
int32_t TemuxClose(int32_t selector, int32_t* code) { return play(make("TemuxClose", {selector}), code); }
int32_t TemuxConnect(int16_t handle, int32_t* code, const char* connText, const char* connPath)
{
    return play(make("TemuxConnect", {handle}, {connText, connPath}), code);
}
int32_t TemuxDisconnect(int32_t handle, int32_t* code, int32_t option1, int32_t option2)
{
    return play(make("TemuxDisconnect", {handle, option1, option2}), code);
}
// Plays outcomes queued under its own name, so a receive can succeed and its release fail. The
// recorded address lets a test check that the block handed out is the one given back.
int32_t TemuxRelease(int16_t handle, int32_t* code, const void* block)
{
    return play(make("TemuxRelease", {handle}, {block}), code);
}
int32_t TemuxStatus(int32_t handle, int32_t* code, int32_t arg3) { return play(make("TemuxStatus", {handle, arg3}), code); }
int32_t TemuxSend(int32_t handle, int32_t* code, TemuxSendControl* control, int32_t arg1, int32_t arg2, int16_t key,
                  int16_t arg4, int32_t arg5, const TemuxSendDescriptor* descriptor)
{
    Call c = make("TemuxSend", {handle, arg1, arg2, key, arg4, arg5}, {control, descriptor});
    // The fields are copied now because the bridge's descriptor is a local variable: its recorded
    // address is stale once KC_SEND returns. The text itself is not copied, only its address.
    c.descLength = descriptor->DescLength;
    c.descText = descriptor->DescText;
    return play(std::move(c), code);
}
int32_t TemuxRecv(int16_t handle, int32_t* code, TemuxSendControl* control, int16_t arg1, int32_t arg2, void* area1,
                  void* area2, int32_t arg5, const TemuxRecvBlock** block)
{
    const int32_t r = play(make("TemuxRecv", {handle, arg1, arg2, arg5}, {control, area1, area2, block}), code);
    // With nothing scripted this hands out null on success, which drives KC_RECV into its
    // TEMUX_E_BLOCK branch.
    if (r == 0) *block = standin::script().recvBlock;
    return r;
}
int32_t TemuxSense(int16_t handle, int32_t* code, void* senseHead, void* senseBody)
{
    return play(make("TemuxSense", {handle}, {senseHead, senseBody}), code);
}
int32_t TemuxScreenStart(int32_t handle, int32_t* code, const char* startText, int32_t option)
{
    return play(make("TemuxScreenStart", {handle, option}, {startText}), code);
}
int32_t TemuxInform(int16_t handle, int32_t* code, int32_t selector, void* informRecord)
{
    return play(make("TemuxInform", {handle, selector}, {informRecord}), code);
}
int32_t TemuxScreenWait(int32_t handle, int32_t* code, int32_t option)
{
    return play(make("TemuxScreenWait", {handle, option}), code);
}
int32_t TemuxScreenEnd(int32_t handle, int32_t* code) { return play(make("TemuxScreenEnd", {handle}), code); }
int32_t TemuxScreenStatus(int32_t handle, int32_t* code, int32_t arg3)
{
    return play(make("TemuxScreenStatus", {handle, arg3}), code);
}
int32_t TemuxScreen(int32_t handle, int32_t* code, int32_t arg3) { return play(make("TemuxScreen", {handle, arg3}), code); }
int32_t TemuxDcOpen(int32_t handle, int32_t* code) { return play(make("TemuxDcOpen", {handle}), code); }
int32_t TemuxDcClose(int32_t handle, int32_t* code) { return play(make("TemuxDcClose", {handle}), code); }
int32_t TemuxDcRead(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, TemuxDcReadBlock* block)
{
    const int32_t r = play(make("TemuxDcRead", {handle, arg3, arg4}, {block}), code);
    // A non-null dcData must point to at least 4,096 bytes, since DC_READ copies that many.
    if (r == 0) block->DcBlockData = standin::script().dcData;
    return r;
}
int32_t TemuxDcWrite(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4)
{
    return play(make("TemuxDcWrite", {handle, arg3, arg4}), code);
}
int32_t TemuxDfOpen(int32_t handle, int32_t* code) { return play(make("TemuxDfOpen", {handle}), code); }
int32_t TemuxDfClose(int32_t handle, int32_t* code) { return play(make("TemuxDfClose", {handle}), code); }
int32_t TemuxDfWaitStart(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5)
{
    return play(make("TemuxDfWaitStart", {handle, arg3, arg4, arg5}), code);
}
int32_t TemuxDfSetPara(int16_t handle, int32_t* code, int32_t arg3, int32_t arg4)
{
    return play(make("TemuxDfSetPara", {handle, arg3, arg4}), code);
}
int32_t TemuxDfWhatIs(int32_t handle, int32_t* code, int32_t arg3, int32_t arg4, int32_t arg5)
{
    return play(make("TemuxDfWhatIs", {handle, arg3, arg4, arg5}), code);
}
int32_t TemuxDfCancel(int32_t handle, int32_t* code, int32_t arg3) { return play(make("TemuxDfCancel", {handle, arg3}), code); }

}  // extern "C"
