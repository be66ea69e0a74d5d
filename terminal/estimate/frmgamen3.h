// frmGAMEN3: the estimate inquiry (job C40) screen.
#pragma once

#include "frame/screenframe.h"

namespace term {

class FrmGamen3 : public InputScreen {
public:
    FrmGamen3();

    // TransactionScreen
    QString buildRequest() override;
    void accepted() override;
    void focusFirstField() override;
    QStringList jobNotStartedTexts() const override;
    bool writesEstimateNote() const override { return true; }

    // PageRows
    int rowsPerPage() const override { return 8; }
    bool storesRows() const override { return true; }
};

}  // namespace term
