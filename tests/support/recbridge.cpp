// A stand-in for TXBRIDGE that tests install as the machine's C:\VELNOR\APLI\TXBRIDGE.dll in place
// of the copy of the real bridge. Every call is forwarded to the real bridge (so the real daemon
// and simulated host answer) and written to <machine>/bridge-calls.log, one line per call:
//     KC_DISCONNECT 3 code=18
// The data of a send is never written (the logon line carries the host password): a send is
// recorded with its key and length only.
//
// VELNOR_BRIDGE_FAIL lets a test make calls fail without reaching the real bridge:
// "NAME:code:count[,NAME:code:count...]" makes the first `count` calls of NAME answer `code`
// (and 1 as its result). Such a call is recorded with "injected". An injected KC_SENSE also puts
// 1 in the sense flag (byte 2 of the body): with code 0 it asks for PF3, with another code it
// catches a caller that looks at the flag of a failed sense.
#include "txbridge.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#ifndef VELNOR_REAL_TXBRIDGE
#error "VELNOR_REAL_TXBRIDGE must name the real bridge"
#endif

namespace {

std::mutex mutex;

void* realBridge()
{
    static void* handle = ::dlopen(VELNOR_REAL_TXBRIDGE, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

template <typename F>
F real(const char* name)
{
    void* h = realBridge();
    return h ? reinterpret_cast<F>(::dlsym(h, name)) : nullptr;
}

void record(const std::string& line)
{
    const char* machine = std::getenv("VELNOR_MACHINE");
    if (!machine)
        return;
    const std::string path = std::string(machine) + "/bridge-calls.log";
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    [[maybe_unused]] auto n = ::write(fd, text.data(), text.size());
    ::close(fd);
}

// The injected failure for a call of `name`, if one is left: its code.
bool injected(const char* name, int32_t& code)
{
    std::lock_guard lock(mutex);
    static std::map<std::string, std::pair<int32_t, int>> table = [] {
        std::map<std::string, std::pair<int32_t, int>> t;
        const char* spec = std::getenv("VELNOR_BRIDGE_FAIL");
        std::string s = spec ? spec : "";
        size_t pos = 0;
        while (pos < s.size()) {
            size_t end = s.find(',', pos);
            if (end == std::string::npos)
                end = s.size();
            const std::string item = s.substr(pos, end - pos);
            const size_t a = item.find(':');
            const size_t b = a == std::string::npos ? a : item.find(':', a + 1);
            if (b != std::string::npos)
                t[item.substr(0, a)] = {int32_t(std::strtol(item.c_str() + a + 1, nullptr, 0)),
                                        int(std::strtol(item.c_str() + b + 1, nullptr, 10))};
            pos = end + 1;
        }
        return t;
    }();
    auto it = table.find(name);
    if (it == table.end() || it->second.second <= 0)
        return false;
    --it->second.second;
    code = it->second.first;
    return true;
}

std::string num(long v) { return std::to_string(v); }

constexpr int32_t Unbound = 0x7FFF0001;  // the real bridge could not be reached

// A call of the stand-in: a failure injected for it answers at once (result 1), recorded as
// "HEAD code=N injected"; otherwise the real bridge's function runs with the arguments (Unbound in
// the code when it cannot be reached) and the call is recorded as "HEAD code=N".
template <typename F, typename... A>
int32_t callThrough(const char* name, const std::string& head, int32_t* code, int32_t* apiReturn, A... args)
{
    if (injected(name, *code)) {
        record(head + " code=" + num(*code) + " injected");
        return *apiReturn = 1;
    }
    auto f = real<F>(name);
    const int32_t r = f ? f(args...) : (*code = Unbound);
    record(head + " code=" + num(*code));
    return r;
}

}  // namespace

extern "C" {

TXBRIDGE_EXPORT int32_t KC_OPEN(int16_t* handle, int32_t* code, int32_t* apiReturn)
{
    int32_t r;
    if (injected("KC_OPEN", *code)) {
        r = *apiReturn = 1;
        record("KC_OPEN code=" + num(*code) + " injected");
        return r;
    }
    auto f = real<decltype(&KC_OPEN)>("KC_OPEN");
    r = f ? f(handle, code, apiReturn) : (*code = Unbound);
    record("KC_OPEN code=" + num(*code) + " handle=" + num(*handle));
    return r;
}

TXBRIDGE_EXPORT int32_t KC_CLOSE(int32_t handle, int32_t* code, int32_t* apiReturn)
{
    return callThrough<decltype(&KC_CLOSE)>("KC_CLOSE", "KC_CLOSE " + num(handle), code, apiReturn, handle, code,
                                            apiReturn);
}

TXBRIDGE_EXPORT int32_t KC_CONNECT(int16_t handle, int32_t* code, const char* connText, const char* connPath,
                                   int32_t* apiReturn)
{
    const std::string path = connPath ? std::string("\"") + connPath + "\"" : std::string("null");
    const std::string text = connText ? "given" : "null";
    const std::string head = "KC_CONNECT " + num(handle) + " text=" + text + " path=" + path;
    return callThrough<decltype(&KC_CONNECT)>("KC_CONNECT", head, code, apiReturn, handle, code, connText, connPath,
                                              apiReturn);
}

TXBRIDGE_EXPORT int32_t KC_DISCONNECT(int32_t handle, int32_t* code, int32_t option1, int32_t option2,
                                      int32_t* apiReturn)
{
    const std::string opts = " options=" + num(option1) + "," + num(option2);
    return callThrough<decltype(&KC_DISCONNECT)>("KC_DISCONNECT", "KC_DISCONNECT " + num(handle) + opts, code,
                                                 apiReturn, handle, code, option1, option2, apiReturn);
}

TXBRIDGE_EXPORT int32_t KC_SEND(int32_t handle, int32_t* code, SendControl* control, int32_t arg1, int32_t arg2,
                                int16_t key, int16_t arg4, int32_t arg5, SendRecord* rec, int32_t* apiReturn)
{
    const std::string what = " control=" + num(control->ControlMode) + "," + num(control->ControlReserved) + "," +
                             num(control->ControlWait) + " args=" + num(arg1) + "," + num(arg2) + " key=" + num(key) +
                             " field=" + num(arg4) + " arg5=" + num(arg5) + " len=" + num(rec->SendLength);
    return callThrough<decltype(&KC_SEND)>("KC_SEND", "KC_SEND " + num(handle) + what, code, apiReturn, handle, code,
                                           control, arg1, arg2, key, arg4, arg5, rec, apiReturn);
}

TXBRIDGE_EXPORT int32_t KC_RECV(int16_t handle, int32_t* code, SendControl* control, int16_t arg1, int32_t arg2,
                                void* area1, void* area2, int32_t arg5, ScreenRecord* rec, int32_t* apiReturn)
{
    if (injected("KC_RECV", *code)) {
        record("KC_RECV " + num(handle) + " code=" + num(*code) + " injected");
        return *apiReturn = 1;
    }
    auto f = real<decltype(&KC_RECV)>("KC_RECV");
    const int32_t r = f ? f(handle, code, control, arg1, arg2, area1, area2, arg5, rec, apiReturn) : (*code = Unbound);
    record("KC_RECV " + num(handle) + " mode=" + num(control->ControlMode) + " wait=" + num(control->ControlWait) +
           " code=" + num(*code));
    return r;
}

TXBRIDGE_EXPORT int32_t KC_SENSE(int16_t handle, int32_t* code, void* senseHead, void* senseBody, int32_t* apiReturn)
{
    if (injected("KC_SENSE", *code)) {
        static_cast<unsigned char*>(senseBody)[2] = 1;
        record("KC_SENSE " + num(handle) + " code=" + num(*code) + " flag=1 injected");
        return *apiReturn = 1;
    }
    auto f = real<decltype(&KC_SENSE)>("KC_SENSE");
    const int32_t r = f ? f(handle, code, senseHead, senseBody, apiReturn) : (*code = Unbound);
    record("KC_SENSE " + num(handle) + " code=" + num(*code) +
           " flag=" + num(static_cast<unsigned char*>(senseBody)[2]));
    return r;
}

TXBRIDGE_EXPORT int32_t KC_INFORM(int16_t handle, int32_t* code, int32_t selector, InformRecord* rec,
                                  int32_t* apiReturn)
{
    auto f = real<decltype(&KC_INFORM)>("KC_INFORM");
    const int32_t r = f ? f(handle, code, selector, rec, apiReturn) : (*code = Unbound);
    record("KC_INFORM " + num(handle) + " code=" + num(*code));
    return r;
}

#define UNPAREN(...) __VA_ARGS__  // (a, b) -> a, b
#define SIMPLE_CALL(NAME, ARGS, PASS, HANDLE)                                                           \
    TXBRIDGE_EXPORT int32_t NAME ARGS                                                                   \
    {                                                                                                   \
        return callThrough<decltype(&NAME)>(#NAME, #NAME " " + num(HANDLE), code, apiReturn, UNPAREN PASS);   \
    }

TXBRIDGE_EXPORT int32_t KC_ESTART(int32_t handle, int32_t* code, const char* startText, int32_t option,
                                  int32_t* apiReturn)
{
    const std::string what = std::string(" text=") + (startText ? "\"" + std::string(startText) + "\"" : "null") +
                             " option=" + num(option);
    return callThrough<decltype(&KC_ESTART)>("KC_ESTART", "KC_ESTART " + num(handle) + what, code, apiReturn, handle,
                                             code, startText, option, apiReturn);
}

TXBRIDGE_EXPORT int32_t KC_EWAIT(int32_t handle, int32_t* code, int32_t option, int32_t* apiReturn)
{
    auto f = real<decltype(&KC_EWAIT)>("KC_EWAIT");
    const int32_t r = f ? f(handle, code, option, apiReturn) : (*code = Unbound);
    record("KC_EWAIT " + num(handle) + " option=" + num(option));
    return r;
}
SIMPLE_CALL(KC_EEND, (int32_t handle, int32_t* code, int32_t* apiReturn), (handle, code, apiReturn), handle)
SIMPLE_CALL(KC_STATUS, (int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn),
            (handle, code, arg3, apiReturn), handle)
SIMPLE_CALL(KC_ESCREEN, (int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn),
            (handle, code, arg3, apiReturn), handle)
SIMPLE_CALL(KC_ESTATUS, (int32_t handle, int32_t* code, int32_t arg3, int32_t* apiReturn),
            (handle, code, arg3, apiReturn), handle)

}  // extern "C"
