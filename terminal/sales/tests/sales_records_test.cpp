// The A01 request and reply positions, checked against literal positions.
#include "sales/sales_records.h"

#include <gtest/gtest.h>

namespace term::sales {
namespace {

// The characters of a 1-based range.
QString at(const QString& text, int first, int last) { return text.mid(first - 1, last - first + 1); }

// The total of 204 is 3 for the job code, 33 for the header fields and 8 rows of 21, so 201 blanks
// must follow "A01" even when no field is filled.
TEST(SalesRequest, EmptyEntryIsJobCodeAndBlanks)
{
    const QString request = buildSalesRequest(SalesEntry{});
    EXPECT_EQ(request, QStringLiteral("A01") + QString(201, u' '));
}

// Each value fills its field's whole width, so a field written one position off, too short or too
// long also spoils a neighbour's slice.
TEST(SalesRequest, EveryFieldAtItsPositions)
{
    SalesEntry e;
    e.header = {"CUST1", "JU", "F", "REMARK01", "TA", "KT", "KY", "REMARK2-10", "A"};
    for (int i = 1; i <= 8; ++i) {
        const QString n = QString::number(i);
        // The values stand in the row's field order, with widths 1, 5, 5, 4, 5 and 1. Row 3, for
        // example, holds "3", "H1-3x", "H2-3y", "H3-3", "Q3000" and "c".
        e.rows[i - 1] = {n, "H1-" + n + "x", "H2-" + n + "y", "H3-" + n, "Q" + n + "000", "c"};
    }
    const QString r = buildSalesRequest(e);
    ASSERT_EQ(r.size(), 204);
    struct Case { int first, last; QString text; };
    const Case header[] = {
        {1, 3, "A01"}, {4, 8, "CUST1"}, {9, 10, "JU"}, {11, 11, "F"}, {12, 19, "REMARK01"},
        {20, 21, "TA"}, {22, 23, "KT"}, {24, 25, "KY"}, {26, 35, "REMARK2-10"}, {36, 36, "A"},
    };
    for (const Case& c : header)
        EXPECT_EQ(at(r, c.first, c.last), c.text) << c.first;
    // Row i starts at 37, 58, 79, 100, 121, 142, 163, 184.
    const int starts[] = {37, 58, 79, 100, 121, 142, 163, 184};
    for (int i = 1; i <= 8; ++i) {
        const int s = starts[i - 1];
        const QString n = QString::number(i);
        EXPECT_EQ(at(r, s, s), n) << i;
        EXPECT_EQ(at(r, s + 1, s + 5), "H1-" + n + "x") << i;
        EXPECT_EQ(at(r, s + 6, s + 10), "H2-" + n + "y") << i;
        EXPECT_EQ(at(r, s + 11, s + 14), "H3-" + n) << i;
        EXPECT_EQ(at(r, s + 15, s + 19), "Q" + n + "000") << i;
        EXPECT_EQ(at(r, s + 20, s + 20), "c") << i;
    }
    EXPECT_EQ(at(r, 204, 204), "c");
}

TEST(SalesRequest, TextsAreWrittenUntrimmedCutAndPadded)
{
    SalesEntry e;
    e.header[Usercode] = " AB";          // a leading blank is kept
    e.header[Jyunou] = "123";            // cut at the width
    e.rows[0][Suryo] = "5";              // row 1 quantity: 52, blanks to 56
    e.rows[0][Hinban3] = "12";
    e.rows[7][Fc] = "ZZ";                // the last position takes one character
    const QString r = buildSalesRequest(e);
    ASSERT_EQ(r.size(), 204);
    EXPECT_EQ(at(r, 4, 8), " AB  ");
    // Positions 9-10 take "12" of "123"; the blank at 11 shows that the cut character did not run
    // into the next header field.
    EXPECT_EQ(at(r, 9, 11), "12 ");
    EXPECT_EQ(at(r, 48, 51), "12  ");
    EXPECT_EQ(at(r, 52, 56), "5    ");
    EXPECT_EQ(at(r, 204, 204), "Z");
}

// The field is counted in QString characters, not code page bytes: four half-width katakana and
// two kanji make 6, so two blanks fill the 8 positions. Counted in bytes they would already fill
// it.
TEST(SalesRequest, DoubleByteCharactersCountAsOnePosition)
{
    SalesEntry e;
    e.header[Remake] = QStringLiteral("ﾘﾏｰｸ漢字");
    const QString r = buildSalesRequest(e);
    ASSERT_EQ(r.size(), 204);
    EXPECT_EQ(at(r, 12, 19), QStringLiteral("ﾘﾏｰｸ漢字  "));
    EXPECT_EQ(at(r, 20, 21), "  ");
}

// A 1921-character screen with text placed at 1-based positions.
QString screenWith(std::initializer_list<std::pair<int, QString>> parts)
{
    // Each part replaces as many characters as it has, so the length stays 1921 while a part ends
    // inside the screen. Where parts overlap, the later one wins.
    QString s(1921, u' ');
    for (const auto& [pos, text] : parts)
        s.replace(pos - 1, text.size(), text);
    return s;
}

TEST(SalesReply, HeaderSlicesAsCut)
{
    // The "<" at 337 and the "E" at 380 stand just outside the header's 338-379; a slice that
    // starts early or runs long would pick one up.
    const QString screen = screenWith({{337, "<"}, {338, "AB   "}, {343, "J1"}, {345, "F"},
                                       {346, "RMK 4567"}, {354, "T1"}, {356, "K1"}, {358, "B1"},
                                       {360, " REMARK2  "}, {370, QStringLiteral("ﾄｸｲｻｷ ﾒｲｼｮ")},
                                       {380, "E"}});
    const SalesReply r = readSalesReply(screen);
    EXPECT_EQ(r.header[RUsercd], "AB   ");
    EXPECT_EQ(r.header[RJyunou1], "J1");
    EXPECT_EQ(r.header[RFNkbn], "F");
    EXPECT_EQ(r.header[RRemk], "RMK 4567");
    EXPECT_EQ(r.header[RTan], "T1");
    EXPECT_EQ(r.header[RKyatan], "K1");
    EXPECT_EQ(r.header[RKyo], "B1");
    EXPECT_EQ(r.header[RRemk2], " REMARK2  ");
    EXPECT_EQ(r.header[RUsname], QStringLiteral("ﾄｸｲｻｷ ﾒｲｼｮ"));
}

TEST(SalesReply, RowSlicesPaddedToThirty)
{
    // Row 1 at 380-445 and row 8 at 842-907, each split at the same offsets.
    const QString expected[] = {"ERR0001", "M", "12345-12345-123", " 0000", "F", "TANKA01", "MISY1",
                                "SFO1", "HFO1", "RGA1", "FK1", "MAKER", "N", "TDY1"};
    QString row66;
    for (const QString& part : expected)
        row66 += part;
    // Guards the test's own data: with another sum of lengths, the text placed at 380 would not
    // end at 445, just before row 2.
    ASSERT_EQ(row66.size(), 66);
    const QString screen = screenWith({{380, row66}, {842, row66}, {446, "NEXTROW"}});
    const SalesReply r = readSalesReply(screen);
    // The first and the last row together check the row distance: 380 + 7 * 66 = 842.
    for (int row_ : {1, 8})
        for (int f = 0; f < ReplyRowFieldCount; ++f) {
            EXPECT_EQ(r.rows[row_ - 1][f], expected[f].leftJustified(30)) << row_ << " " << f;
        }
    // Position 446 is 380 + 66, directly behind row 1, so this text must land in row 2's first
    // field, and row 3 stays blank.
    EXPECT_EQ(r.rows[1][RErrorL], QStringLiteral("NEXTROW").leftJustified(30));
    EXPECT_EQ(r.rows[2][RErrorL], QString(30, u' '));
}

// A screen of four characters ends long before the header, yet the fields keep their full widths,
// 10 in the header and 30 in a row.
TEST(SalesReply, ShortScreenReadsAsBlanks)
{
    const SalesReply r = readSalesReply(QStringLiteral("JOB="));
    EXPECT_EQ(r.header[RRemk2], QString(10, u' '));
    EXPECT_EQ(r.rows[7][RTDYIL], QString(30, u' '));
}

}  // namespace
}  // namespace term::sales
