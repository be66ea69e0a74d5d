// The host records of job C40, estimate inquiry: the 204-character request that the input screen
// frmGAMEN3 sends, and the fields that the confirmation screen frmGAMEN4 reads from the reply
// screen. Pure functions over texts; positions are 1-based characters of the screen text.
//
// Layer: the screens (estimate/). Uses the frame and what lies below it; never sales/, stock/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include <QString>

#include <array>

namespace term::estimate {

constexpr int EstimateRows = 8;
constexpr int EstimateRequestLength = 204;

// The header fields of the input screen, as the text boxes hold them (not trimmed).
struct EstimateHeader {
    QString usercode;  // txtUsercode, 5 characters at 4-8
    QString rate;      // txtRate, 5 at 9-13
    QString select;    // txtSelect, 1 at 14
    QString remake;    // txtRemake, 8 at 15-22
    QString kyoten;    // txtKyoten, 2 at 23-24
    QString dup;       // txtDup, 1 at 25
};

// One part row of the input screen, as typed.
struct EstimateRow {
    QString m;        // txtM, 1
    QString hinban1;  // txtHinban1, 5
    QString hinban2;  // txtHinban2, 5
    QString hinban3;  // txtHinban3, 4
    QString suryo;    // txtSuryo, 5
};

using EstimateRowSet = std::array<EstimateRow, EstimateRows>;

// First position of part row i (1-8) in the request: 20 i + 6.
constexpr int estimateRowStart(int row) { return 20 * row + 6; }

// "C40", the header and the eight rows, each text written left-aligned from its field's first
// position and cut at the field's width; everything else blank. Always 204 characters.
QString buildEstimateRequest(const EstimateHeader& header, const EstimateRowSet& rows);

// The reply fields as the confirmation screen shows them.
struct EstimateReplyRow {
    QString m;         // lblML        offset 0, 1
    QString syuhin;    // lblSyuhinL   1-14
    QString suryo;     // lblSuryoL    15-19
    QString mitumori;  // lblMitumoriL 20-26
    QString sikiri;    // lblSikiriL   27-33
    QString kingaku;   // lblKingakuL  34-40
    QString kzszhz;    // lblKZSZHZL   41-46
    QString hinmei;    // lblHinmeiL   47-63
    QString cd;        // lblCdL       64-65
};

struct EstimateReply {
    // Header values, each the slice as cut.
    QString uscd;        // lblUscd        338-342
    QString usnm;        // lblUsnm        343-352
    QString rate;        // lblRate1       353-357
    QString select;      // lblSelect1     358
    QString remake;      // lblRemake1     359-366
    QString kyoten;      // lblKyoten1     367-368
    QString sikirikei;   // lblSikirikei1  369-379 (shown right-aligned)
    QString kingakukei;  // lblKingakukei1 380-390 (shown right-aligned)
    // Rows 1-8 at 391 + 66 (i - 1), each field held in a 30-character text.
    std::array<EstimateReplyRow, EstimateRows> rows;
};

constexpr int EstimateReplyRowStart = 391;
constexpr int EstimateReplyRowLength = 66;
constexpr int EstimateRowCaptionLength = 30;

// Reads the reply from the untrimmed screen text; a short text reads as blanks past its end.
EstimateReply readEstimateReply(const QString& screenText);

}  // namespace term::estimate
