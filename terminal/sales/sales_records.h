// The records of host job A01 (unshipped sales, normal): the 204-character request that the input
// screen frmGAMEN1 sends, and the fixed positions of the reply screen that the confirmation screen
// frmGAMEN2 shows. Pure functions on texts; positions are 1-based characters of the decoded text.
//
// Layer: the screens (sales/). Uses the frame and what lies below it; never estimate/, stock/,
// printing/ or the program: other screens are opened by their ScreenId.
#pragma once

#include <QString>

#include <array>

namespace term::sales {

constexpr int SalesRows = 8;
constexpr int SalesRequestLength = 204;

// A slice of a fixed-length text: first position (1-based) and width in characters.
struct Slice {
    int position;
    int width;
};

// ---------------------------------------------------------------------------------------------
// The request. Header fields in screen order, each with its place in the request.
enum HeaderField {
    Usercode, Jyunou, Fnouhin, Remake, Tantou, Kyakutan, Kyoten, Remake2, Dup, HeaderFieldCount
};
// Row fields, each with its offset from the row's first position 21i + 16.
enum RowField { M, Hinban1, Hinban2, Hinban3, Suryo, Fc, RowFieldCount };

// The request's place of a header field (the width is the field's MaxLength too).
Slice requestHeaderSlice(HeaderField field);
// The request's place of field f of row i (1-8).
Slice requestRowSlice(int row, RowField field);

// The texts of the input screen as the text boxes hold them.
struct SalesEntry {
    std::array<QString, HeaderFieldCount> header;
    // rows[0] is row 1.
    std::array<std::array<QString, RowFieldCount>, SalesRows> rows;
};

// "A01" and the fields, each written untrimmed, left-aligned from its first position and cut at
// its width, over 204 blanks.
QString buildSalesRequest(const SalesEntry& entry);

// ---------------------------------------------------------------------------------------------
// The reply screen.
enum ReplyHeaderField {
    RUsercd, RJyunou1, RFNkbn, RRemk, RTan, RKyatan, RKyo, RRemk2, RUsname, ReplyHeaderFieldCount
};
enum ReplyRowField {
    RErrorL, RML, RSyukhinL, RSuryoL, RFcL, RTankaL, RMisyukaL, RSfL, RHfL, RRgL, RFkL, RMfL, RNL,
    RTDYIL, ReplyRowFieldCount
};

Slice replyHeaderSlice(ReplyHeaderField field);
// Row i (1-8) occupies 66 characters from 380 + 66 (i - 1).
Slice replyRowSlice(int row, ReplyRowField field);

// The texts the confirmation screen's labels receive: header slices as cut, row slices held in a
// fixed-length text of 30 characters (the slice followed by blanks).
struct SalesReply {
    std::array<QString, ReplyHeaderFieldCount> header;
    std::array<std::array<QString, ReplyRowFieldCount>, SalesRows> rows;
};
constexpr int ReplyRowLabelLength = 30;

// Reads the reply from a screen text; positions past its end read as blanks.
SalesReply readSalesReply(const QString& screenText);

}  // namespace term::sales
