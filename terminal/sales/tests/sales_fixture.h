// The sales screens' tests: the screens' fixture (tests/screen_fixture.h) with frmGAMEN1 at hand.
#pragma once

#include "frmgamen1.h"
#include "frmgamen2.h"
#include "screen_fixture.h"

namespace sales::test {

using term::test::replyScreen;

class SalesTest : public term::test::ScreenTest {
protected:
    FrmGamen1* open1() { return open<FrmGamen1>(term::ScreenId::Gamen1); }
};

}  // namespace sales::test
