// frmGAMEN4: the estimate inquiry confirmation screen (host job C40). Shows the reply to the
// accepted EstimateRequest: header, the two totals and eight detail rows. F6 starts the next
// estimate (a DUP code given, or linked part numbers pending), F8 hands the part numbers over to
// unshipped sales entry, F9 and F10 open an empty estimate or stock inquiry.
//
// Layer: the screens (estimate/). Uses the frame and what lies below it; never sales/, stock/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include "estimate/estimate_records.h"
#include "frame/screen_frame.h"

namespace term::estimate {

inline const QString EstimatePressF6Text = QStringLiteral("ＰＦ６キーを押してください");
inline const QString EstimateChooseNextText = QStringLiteral("「６：次画面」を選択してください");
inline const QString EstimateChooseKeyText = QStringLiteral("以下のＰＦキーを選択して下さい");

class FrmGamen4 : public ConfirmationScreen {
public:
    FrmGamen4();

    // Header values.
    forms::Label* lblUscd = nullptr;
    forms::Label* lblUsnm = nullptr;
    forms::Label* lblRate1 = nullptr;
    forms::Label* lblSelect1 = nullptr;
    forms::Label* lblRemake1 = nullptr;
    forms::Label* lblKyoten1 = nullptr;
    forms::Label* lblSikirikei1 = nullptr;
    forms::Label* lblKingakukei1 = nullptr;
    // Rows 1-8.
    forms::ControlArray<forms::Label>* lblML = nullptr;
    forms::ControlArray<forms::Label>* lblSyuhinL = nullptr;
    forms::ControlArray<forms::Label>* lblSuryoL = nullptr;
    forms::ControlArray<forms::Label>* lblMitumoriL = nullptr;
    forms::ControlArray<forms::Label>* lblSikiriL = nullptr;
    forms::ControlArray<forms::Label>* lblKingakuL = nullptr;
    forms::ControlArray<forms::Label>* lblKZSZHZL = nullptr;
    forms::ControlArray<forms::Label>* lblHinmeiL = nullptr;
    forms::ControlArray<forms::Label>* lblCdL = nullptr;

protected:
    void loadFields() override;
    void onNext() override;
    void onSales() override;
    void onEstimate() override;
    void onStock() override;

private:
    void buildDesign();
    void showReply(const estimate::EstimateReply& reply);
};

}  // namespace term::estimate
