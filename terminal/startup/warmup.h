// The font configuration loads on another thread while the program starts, so that the first
// screen's text does not wait for it.
//
// Layer: the program (see startup.h).
#pragma once

#include <memory>

namespace term {

class FontWarmUp {
public:
    FontWarmUp();   // starts loading
    ~FontWarmUp();  // waits for it
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;
    void wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace term
