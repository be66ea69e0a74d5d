// The sales screens' tests: the screens' fixture (tests/screen_fixture.h) with frmGAMEN1 at hand.
#pragma once

#include "sales/frmgamen1.h"
#include "sales/frmgamen2.h"
#include "tests/screen_fixture.h"

namespace term::sales::test {

using term::test::blanks;
using term::test::replyScreen;

class SalesTest : public term::test::ScreenTest {
protected:
    FrmGamen1* open1() { return open<FrmGamen1>(ScreenId::Gamen1); }
};

}  // namespace term::sales::test
