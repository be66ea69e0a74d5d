// The estimate and stock screens' tests: the screens' fixture (tests/screen_fixture.h).
#pragma once

#include "screen_fixture.h"

namespace inquiry::test {

using term::test::blanks;
using term::test::replyScreen;
using InquiryTest = term::test::ScreenTest;

}  // namespace inquiry::test
