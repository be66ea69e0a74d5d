// The estimate and stock screens' tests: the screens' fixture (tests/screen_fixture.h).
#pragma once

#include "tests/screen_fixture.h"

namespace term::test {

using InquiryTest = ScreenTest;

}  // namespace term::test
