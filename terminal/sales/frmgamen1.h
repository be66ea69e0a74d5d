// frmGAMEN1: the unshipped sales input screen (host job A01). A header of nine fields and eight
// part rows in two blocks of four; F10 sends the SalesRequest and, once the host accepts it,
// opens the confirmation screen frmGAMEN2.
//
// Layer: the screens (sales/). Uses the frame and what lies below it; never estimate/, stock/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include "frame/screen_frame.h"
#include "keys/navigation.h"
#include "sales/sales_records.h"

#include <memory>

namespace term::sales {

class FrmGamen1 : public term::InputScreen {
public:
    FrmGamen1();
    ~FrmGamen1() override;

    // Header fields, in screen order.
    forms::TextBox* txtUsercode = nullptr;
    forms::TextBox* txtJyunou = nullptr;
    forms::TextBox* txtFnouhin = nullptr;
    forms::TextBox* txtRemake = nullptr;
    forms::TextBox* txtTantou = nullptr;
    forms::TextBox* txtKyakutan = nullptr;
    forms::TextBox* txtKyoten = nullptr;
    forms::TextBox* txtRemake2 = nullptr;
    forms::TextBox* txtDUP = nullptr;
    // Part rows 1-8.
    forms::ControlArray<forms::TextBox>* txtM = nullptr;
    forms::ControlArray<forms::TextBox>* txtHINBAN1 = nullptr;
    forms::ControlArray<forms::TextBox>* txtHINBAN2 = nullptr;
    forms::ControlArray<forms::TextBox>* txtHINBAN3 = nullptr;
    forms::ControlArray<forms::TextBox>* txtSURYO = nullptr;
    forms::ControlArray<forms::TextBox>* txtFC = nullptr;

    // The field of a request header position or of a row, and the texts as the request takes them.
    forms::TextBox& headerField(HeaderField field) const;
    forms::TextBox& rowField(int row, RowField field) const;
    SalesEntry entry() const;

    // PageRows (the page store of this screen stores no rows: it only advances the page).
    int rowsPerPage() const override { return SalesRows; }

    // TransactionScreen.
    QString buildRequest() override;
    void focusFirstField() override;
    QStringList jobNotStartedTexts() const override;

protected:
    void onCancel() override;

private:
    void placeFrame();
    void buildDesign();
    void buildChain();

    std::unique_ptr<term::keys::Navigation> navigation_;
};

}  // namespace term::sales
