/*
 * Writes the typed rows into the fixed-width request and cuts the reply into captions. Reply
 * positions are derived by adding up the widths from stockFieldWidth, so that function alone
 * determines where each field is read.
 */
#include "stock/stock_records.h"

#include "state/fields.h"

namespace term::stock {

namespace {

// These add up to 68; with 24 branch cells of 8 the row has 260 characters.
constexpr int MainWidths[11] = {1, 14, 23, 7, 1, 2, 1, 5, 5, 1, 8};

constexpr auto put = term::putField;
constexpr auto slice = term::sliceField;

}  // namespace

int stockFieldWidth(int field)
{
    if (field < 1 || field > StockFields)
        return 0;
    return field <= 11 ? MainWidths[field - 1] : 8;
}

int stockFieldOffset(int field)
{
    int offset = 0;
    // Field 12 gives 68; a field above 35 gives the full 260, one below 1 gives 0.
    for (int f = 1; f < field && f <= StockFields; ++f)
        offset += stockFieldWidth(f);
    return offset;
}

bool stockFieldTrimmed(int field)
{
    return field == 5 || field == 7;
}

QString buildStockRequest(const StockRowSet& rows)
{
    QString request(StockRequestLength, QLatin1Char(' '));
    put(request, 1, QStringLiteral("I78"), 3);
    for (int i = 1; i <= StockRows; ++i) {
        const StockRow& row = rows[i - 1];
        // Row 2 starts at 19, its segments at 20, 25 and 30.
        const int s = stockRowStart(i);
        put(request, s, row.m, 1);
        put(request, s + 1, row.hinban1, 5);
        put(request, s + 6, row.hinban2, 5);
        put(request, s + 11, row.hinban3, 4);
    }
    return request;
}

StockReply readStockReply(const QString& screenText)
{
    StockReply reply;
    // Never reset per row: the widths total 260, so row 2 begins at 598.
    int position = StockReplyRowStart;
    for (int i = 0; i < StockRows; ++i) {
        for (int f = 1; f <= StockFields; ++f) {
            const int width = stockFieldWidth(f);
            const QString cut = slice(screenText, position, width).leftJustified(StockCaptionLength, QLatin1Char(' '), true);
            reply[i].fields[f - 1] = stockFieldTrimmed(f) ? trimBlanks(cut) : cut;
            position += width;
        }
    }
    return reply;
}

}  // namespace term::stock
