/*
 * Turns a typed sales entry into the host request and a host screen text into label texts, both
 * through tables of fixed slices indexed by the field enums. The order of a table must therefore
 * match the order of its enum. The builder overwrites slices of an all-blank text, so a field
 * shorter than its slice stays blank-filled. Row and field indexes are not checked here.
 */
#include "sales/sales_records.h"

#include "state/fields.h"

#include <win/win.h>

namespace term::sales {

namespace {

constexpr Slice HeaderSlices[HeaderFieldCount] = {
    {4, 5}, {9, 2}, {11, 1}, {12, 8}, {20, 2}, {22, 2}, {24, 2}, {26, 10}, {36, 1},
};
// Offset from the row's first position, width.
constexpr Slice RowSlices[RowFieldCount] = {
    {0, 1}, {1, 5}, {6, 5}, {11, 4}, {15, 5}, {20, 1},
};

constexpr Slice ReplyHeaderSlices[ReplyHeaderFieldCount] = {
    {338, 5}, {343, 2}, {345, 1}, {346, 8}, {354, 2}, {356, 2}, {358, 2}, {360, 10}, {370, 10},
};
constexpr Slice ReplyRowSlices[ReplyRowFieldCount] = {
    {0, 7}, {7, 1}, {8, 15}, {23, 5}, {28, 1}, {29, 7}, {36, 5}, {41, 4}, {45, 4}, {49, 4},
    {53, 3}, {56, 5}, {61, 1}, {62, 4},
};
constexpr int ReplyRowStart = 380;
constexpr int ReplyRowLength = 66;

// Writes text, cut at the width, left-aligned from the slice's first position.
void put(QString& record, Slice slice, const QString& text)
{
    term::putField(record, slice.position, text, slice.width);
}

}  // namespace

Slice requestHeaderSlice(HeaderField field) { return HeaderSlices[field]; }

Slice requestRowSlice(int row, RowField field)
{
    const Slice s = RowSlices[field];
    // Row 1 starts at 37, directly after the one-character Dup at 36. Row 8 starts at 21 * 8 + 16
    // = 184, and its Fc at offset 20 lands on 204, the last character of the request.
    return {21 * row + 16 + s.position, s.width};
}

QString buildSalesRequest(const SalesEntry& entry)
{
    QString request(SalesRequestLength, u' ');
    put(request, {1, 3}, QStringLiteral("A01"));
    for (int f = 0; f < HeaderFieldCount; ++f)
        put(request, HeaderSlices[f], entry.header[f]);
    for (int i = 1; i <= SalesRows; ++i)
        for (int f = 0; f < RowFieldCount; ++f)
            put(request, requestRowSlice(i, RowField(f)), entry.rows[i - 1][f]);
    return request;
}

Slice replyHeaderSlice(ReplyHeaderField field) { return ReplyHeaderSlices[field]; }

Slice replyRowSlice(int row, ReplyRowField field)
{
    const Slice s = ReplyRowSlices[field];
    // Row 1 starts directly after the header's last character at 379. Row 8 starts at 380 + 66 * 7
    // = 842 and ends at 907.
    return {ReplyRowStart + ReplyRowLength * (row - 1) + s.position, s.width};
}

SalesReply readSalesReply(const QString& screenText)
{
    // A short screen reads as blanks beyond its end, so every slice has its full width.
    auto slice = [&](Slice s) { return win::fixedText(win::mid(screenText, s.position, s.width), s.width); };
    SalesReply reply;
    for (int f = 0; f < ReplyHeaderFieldCount; ++f)
        reply.header[f] = slice(ReplyHeaderSlices[f]);
    for (int i = 1; i <= SalesRows; ++i)
        for (int f = 0; f < ReplyRowFieldCount; ++f)
            reply.rows[i - 1][f] =
                win::fixedText(slice(replyRowSlice(i, ReplyRowField(f))), ReplyRowLabelLength);
    return reply;
}

}  // namespace term::sales
