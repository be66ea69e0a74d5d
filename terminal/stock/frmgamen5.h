// frmGAMEN5: the stock inquiry input screen (host job I78, simple company-wide stock inquiry).
// Four rows of an M code and a three-segment part number; F10 sends the StockRequest and opens
// frmGAMEN6 on acceptance.
//
// Layer: the screens (stock/). Uses the frame and what lies below it; never sales/, estimate/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include "frame/screen_frame.h"
#include "keys/navigation.h"
#include "stock/stock_records.h"

#include <memory>

namespace term::stock {

class FrmGamen5 : public InputScreen {
public:
    FrmGamen5();
    ~FrmGamen5() override;

    forms::ControlArray<forms::TextBox>* txtM = nullptr;
    forms::ControlArray<forms::TextBox>* txtHinban1 = nullptr;
    forms::ControlArray<forms::TextBox>* txtHinban2 = nullptr;
    forms::ControlArray<forms::TextBox>* txtHinban3 = nullptr;

    stock::StockRowSet rows() const;

    // TransactionScreen
    QString buildRequest() override;
    void focusFirstField() override;
    QStringList jobNotStartedTexts() const override;

    // PageRows
    int rowsPerPage() const override { return stock::StockRows; }
    bool trimmedRows() const override { return true; }
    bool storesRows() const override { return true; }
    QString storedQuantity(int) const override { return QStringLiteral("1"); }

protected:
    void onCancel() override;

private:
    void buildDesign();
    void buildChain();
    // A print of this screen is under way: the print switch is "1" and cmd2print is hidden. The
    // rows' focus rules do nothing then.
    bool printing() const;

    std::unique_ptr<term::keys::Navigation> navigation_;
};

}  // namespace term::stock
