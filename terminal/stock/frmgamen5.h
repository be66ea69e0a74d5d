// frmGAMEN5: the company-wide stock inquiry (job I78) screen.
#pragma once

#include "frame/screenframe.h"

namespace term {

class FrmGamen5 : public InputScreen {
public:
    FrmGamen5();

    // TransactionScreen
    QString buildRequest() override;
    void accepted() override;
    void focusFirstField() override;
    QStringList jobNotStartedTexts() const override;

    // PageRows
    int rowsPerPage() const override { return 4; }
    bool trimmedRows() const override { return true; }
    bool storesRows() const override { return true; }
    QString storedQuantity(int) const override { return QStringLiteral("1"); }
};

}  // namespace term
