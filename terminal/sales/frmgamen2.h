// frmGAMEN2: the unshipped sales confirmation screen (host job A01). Its load shows the host's
// reply to the accepted SalesRequest by fixed positions of the screen text; F6 starts the next
// entry (a DUP code given, or linked part numbers pending), F8, F9 and F10 switch to the input
// screen of unshipped sales, estimate inquiry or stock inquiry.
//
// Layer: the screens (sales/). Uses the frame and what lies below it; never estimate/, stock/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include "frame/screen_frame.h"
#include "sales/sales_records.h"

#include <array>

namespace term::sales {

// The texts of the key state the load fixes.
inline const QString PressF6Text = QStringLiteral("ＰＦ６キーを押してください");
inline const QString NextPageText = QStringLiteral("「６：次画面」を選択してください");
inline const QString ChooseKeyText = QStringLiteral("以下のＰＦキーを選択してください");

class FrmGamen2 : public term::ConfirmationScreen {
public:
    FrmGamen2();

    // Header values, in the order of ReplyHeaderField.
    std::array<forms::Label*, ReplyHeaderFieldCount> header{};
    forms::Label* lblUsercd = nullptr;
    forms::Label* lblJyunou1 = nullptr;
    forms::Label* lblFNkbn = nullptr;
    forms::Label* lblRemk = nullptr;
    forms::Label* lblTan = nullptr;
    forms::Label* lblKyatan = nullptr;
    forms::Label* lblKyo = nullptr;
    forms::Label* lblRemk2 = nullptr;
    forms::Label* lblUsname = nullptr;
    // Row label arrays 1-8, in the order of ReplyRowField.
    std::array<forms::ControlArray<forms::Label>*, ReplyRowFieldCount> rows{};
    forms::ControlArray<forms::Label>& rowArray(ReplyRowField field) const { return *rows[field]; }

protected:
    void loadFields() override;
    void onNext() override;
    void onSales() override;
    void onEstimate() override;
    void onStock() override;

private:
    void placeFrame();
    void buildDesign();
};

}  // namespace term::sales
