#include "startup/warmup.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace term {

struct FontWarmUp::Impl {
    std::thread thread;
};

FontWarmUp::FontWarmUp() : impl_(std::make_unique<Impl>())
{
    try {
        impl_->thread = std::thread([] { FcInit(); });
    } catch (...) {
        // No thread: the fonts load when first used.
    }
}

FontWarmUp::~FontWarmUp() { wait(); }

void FontWarmUp::wait()
{
    if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace term
