// The host records of job I78, company-wide stock inquiry: the 204-character request that the input
// screen frmGAMEN5 sends, and the 4 x 35 fields that the confirmation screen frmGAMEN6 reads from
// the reply screen. Pure functions over texts; positions are 1-based characters.
//
// Layer: the screens (stock/). Uses the frame and what lies below it; never sales/, estimate/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include <QString>

#include <array>

namespace term::stock {

constexpr int StockRows = 4;
constexpr int StockRequestLength = 204;

// One row of the input screen, as typed.
struct StockRow {
    QString m;        // txtM, 1
    QString hinban1;  // txtHinban1, 5
    QString hinban2;  // txtHinban2, 5
    QString hinban3;  // txtHinban3, 4
};

using StockRowSet = std::array<StockRow, StockRows>;

// First position of row i (1-4) in the request: 15 i - 11.
constexpr int stockRowStart(int row) { return 15 * row - 11; }

// "I78" and the four rows, each text written left-aligned from its field's first position and cut
// at the field's width; positions 64-204 blank. Nothing is trimmed.
QString buildStockRequest(const StockRowSet& rows);

// The reply: row i is 260 characters from 338 + 260 (i - 1), cut into 35 fields.
constexpr int StockReplyRowStart = 338;
constexpr int StockReplyRowLength = 260;
constexpr int StockFields = 35;
constexpr int StockBranchCells = 24;
constexpr int StockCaptionLength = 23;

// Width of field f (1-35) and its offset in the row.
int stockFieldWidth(int field);
int stockFieldOffset(int field);
// Fields 5 (中) and 7 (納) show trimmed; every other field padded to 23 characters.
bool stockFieldTrimmed(int field);

// The captions of one reply row: fields[f - 1] for f = 1-35; field 11 + c is branch cell c.
struct StockReplyRow {
    std::array<QString, StockFields> fields;
    const QString& field(int f) const { return fields[f - 1]; }
    const QString& branch(int cell) const { return fields[11 + cell - 1]; }
};

using StockReply = std::array<StockReplyRow, StockRows>;

// Reads all four rows from the untrimmed screen text, whatever the request held; a short text
// reads as blanks past its end.
StockReply readStockReply(const QString& screenText);

}  // namespace term::stock
