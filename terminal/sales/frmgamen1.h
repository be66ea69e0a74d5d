// frmGAMEN1: the unshipped sales entry (job A01) screen.
#pragma once

#include "frame/screenframe.h"

namespace term {

class FrmGamen1 : public InputScreen {
public:
    FrmGamen1();

    // TransactionScreen
    QString buildRequest() override;
    void accepted() override;
    void focusFirstField() override;
    QStringList jobNotStartedTexts() const override;

    // PageRows
    int rowsPerPage() const override { return 8; }
};

}  // namespace term
