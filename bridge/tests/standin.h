// A recording stand-in for TEMUXAPI: every Temux* function records its call and plays back the
// scripted result and completion code (0 and 0 when nothing is scripted).
#pragma once

#include "temuxapi.h"

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace standin {

struct Call {
    std::string name;
    std::vector<long long> values;       // the integer arguments, in order
    std::vector<const void*> addresses;  // the address arguments, in order
    // TemuxSend: the descriptor as it was during the call.
    int descLength = 0;
    const char* descText = nullptr;
};

struct Outcome {
    int32_t result = 0;
    int32_t code = 0;
};

struct Script {
    std::map<std::string, std::deque<Outcome>> outcomes;  // by function name, used in order
    int16_t openHandle = 1;                               // written by a successful TemuxOpen
    const TemuxRecvBlock* recvBlock = nullptr;            // handed out by a successful TemuxRecv
    const char* dcData = nullptr;                         // DcBlockData of a successful TemuxDcRead
};

__attribute__((visibility("default"))) std::vector<Call>& calls();
__attribute__((visibility("default"))) Script& script();
__attribute__((visibility("default"))) void reset();

}  // namespace standin
