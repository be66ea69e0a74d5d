/*
 * Turns the typed estimate entry into one fixed-width host record and cuts the reply screen back
 * into fields. Both directions work purely by character position counted from 1, so an offset or
 * width changed here must also change in the host's layout. Neither function keeps state or
 * validates a value.
 */
#include "estimate/estimate_records.h"

#include "state/fields.h"

namespace term::estimate {

namespace {
constexpr auto put = term::putField;
constexpr auto slice = term::sliceField;
}  // namespace

QString buildEstimateRequest(const EstimateHeader& header, const EstimateRowSet& rows)
{
    QString request(EstimateRequestLength, QLatin1Char(' '));
    put(request, 1, QStringLiteral("C40"), 3);
    put(request, 4, header.usercode, 5);
    put(request, 9, header.rate, 5);
    put(request, 14, header.select, 1);
    put(request, 15, header.remake, 8);
    put(request, 23, header.kyoten, 2);
    put(request, 25, header.dup, 1);
    for (int i = 1; i <= EstimateRows; ++i) {
        const EstimateRow& row = rows[i - 1];
        // Row 1 takes 26 to 45 and row 2 starts at 46, so the rows join without a gap. Row 8 ends
        // at 185, and 186 to 204 keep the blanks of the initial fill.
        const int s = estimateRowStart(i);
        put(request, s, row.m, 1);
        put(request, s + 1, row.hinban1, 5);
        put(request, s + 6, row.hinban2, 5);
        put(request, s + 11, row.hinban3, 4);
        put(request, s + 15, row.suryo, 5);
    }
    return request;
}

EstimateReply readEstimateReply(const QString& screenText)
{
    EstimateReply reply;
    reply.uscd = slice(screenText, 338, 5);
    reply.usnm = slice(screenText, 343, 10);
    reply.rate = slice(screenText, 353, 5);
    reply.select = slice(screenText, 358, 1);
    reply.remake = slice(screenText, 359, 8);
    reply.kyoten = slice(screenText, 367, 2);
    reply.sikirikei = slice(screenText, 369, 11);
    reply.kingakukei = slice(screenText, 380, 11);

    // Pads without cutting: a 5-character suryo gains 25 blanks.
    const auto cell = [&](int start, int offset, int length) {
        return slice(screenText, start + offset, length).leftJustified(EstimateRowCaptionLength, QLatin1Char(' '));
    };
    for (int i = 1; i <= EstimateRows; ++i) {
        // Row 2 starts at 391 + 66 = 457; row 8 covers 853 to 918.
        const int b = EstimateReplyRowStart + EstimateReplyRowLength * (i - 1);
        EstimateReplyRow& row = reply.rows[i - 1];
        row.m = cell(b, 0, 1);
        row.syuhin = cell(b, 1, 14);
        row.suryo = cell(b, 15, 5);
        row.mitumori = cell(b, 20, 7);
        row.sikiri = cell(b, 27, 7);
        row.kingaku = cell(b, 34, 7);
        row.kzszhz = cell(b, 41, 6);
        row.hinmei = cell(b, 47, 17);
        row.cd = cell(b, 64, 2);
    }
    return reply;
}

}  // namespace term::estimate
