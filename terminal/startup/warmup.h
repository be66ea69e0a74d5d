// The font configuration loads on another thread while the program starts, so that the first
// screen's text does not wait for it.
#pragma once

namespace term {

class FontWarmUp {
public:
    FontWarmUp();   // starts loading
    ~FontWarmUp();  // waits for it
    void wait();

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace term
