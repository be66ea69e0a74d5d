// The runtime error number a call raises, for tests of the platform's failures:
//
//   EXPECT_EQ(win::testing::errorOf([&] { win::InputFile f("C:\\NONE.TXT"); }), 53);
#pragma once

#include "win/win.h"

namespace win::testing {

// The error number the call raises as win::RuntimeError, or 0 when it raises none.
template <typename F>
int errorOf(F&& f)
{
    try {
        f();
    } catch (const win::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace win::testing
