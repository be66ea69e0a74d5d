// frmGAMEN3: the estimate inquiry input screen (host job C40). A header of six fields and eight
// part rows in two blocks; F10 sends the EstimateRequest and opens frmGAMEN4 on acceptance.
//
// Layer: the screens (estimate/). Uses the frame and what lies below it; never sales/, stock/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include "estimate/estimate_records.h"
#include "frame/screen_frame.h"
#include "keys/navigation.h"

#include <memory>

namespace term::estimate {

class FrmGamen3 : public InputScreen {
public:
    FrmGamen3();
    ~FrmGamen3() override;

    // Header fields.
    forms::TextBox* txtUsercode = nullptr;
    forms::TextBox* txtRate = nullptr;
    forms::TextBox* txtSelect = nullptr;
    forms::TextBox* txtRemake = nullptr;
    forms::TextBox* txtKyoten = nullptr;
    forms::TextBox* txtDup = nullptr;
    // Part rows 1-8.
    forms::ControlArray<forms::TextBox>* txtM = nullptr;
    forms::ControlArray<forms::TextBox>* txtHinban1 = nullptr;
    forms::ControlArray<forms::TextBox>* txtHinban2 = nullptr;
    forms::ControlArray<forms::TextBox>* txtHinban3 = nullptr;
    forms::ControlArray<forms::TextBox>* txtSuryo = nullptr;

    // The texts as the request takes them.
    estimate::EstimateHeader header() const;
    estimate::EstimateRowSet rows() const;

    // TransactionScreen
    QString buildRequest() override;
    void focusFirstField() override;
    QStringList jobNotStartedTexts() const override;
    bool writesEstimateNote() const override { return true; }

    // PageRows
    int rowsPerPage() const override { return estimate::EstimateRows; }
    bool storesRows() const override { return true; }

protected:
    void onCancel() override;

private:
    void buildDesign();
    void buildChain();

    std::unique_ptr<term::keys::Navigation> navigation_;
};

}  // namespace term::estimate
