// frmGAMEN6: the stock inquiry confirmation screen (host job I78). For each of the four part
// numbers of the request one row: the part number, its alternative, the fields under the column
// heads and 24 branch cells. F6 goes on to the next page of linked part numbers, F8 hands the part
// numbers over to unshipped sales entry, F9 and F10 open an empty estimate or stock inquiry.
//
// Layer: the screens (stock/). Uses the frame and what lies below it; never sales/, estimate/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include "frame/screen_frame.h"
#include "stock/stock_records.h"

#include <array>

namespace term::stock {

inline const QString StockChooseNextText = QStringLiteral("「６：次画面」を選択してください");
inline const QString StockPressKeyText = QStringLiteral("以下のＰＦキーを押して下さい");

class FrmGamen6 : public ConfirmationScreen {
public:
    FrmGamen6();

    // The label arrays of the reply fields f = 1-35: lblML, lblHinbanL, lblDaihinL, lblLPL,
    // lblTyuL, lblDaiL, lblNouL, lblHonZL, lblHonIL, lblGL, lblLocL, lblKyoten101 to lblKyoten124.
    std::array<forms::ControlArray<forms::Label>*, stock::StockFields> fieldLabels{};
    forms::Label& replyLabel(int row, int field) const { return (*fieldLabels[field - 1])(row); }

protected:
    void loadFields() override;
    void onNext() override;
    void onSales() override;
    void onEstimate() override;
    void onStock() override;

private:
    void buildDesign();
};

}  // namespace term::stock
