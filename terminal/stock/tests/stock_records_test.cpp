// The I78 request and reply records.
#include "stock/stock_records.h"

#include <gtest/gtest.h>

namespace term::stock {
namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

TEST(StockRequest, RowsAtFifteenCharacterSteps)
{
    // Each text fills its field exactly and carries its row number, so a swapped row, a swapped
    // segment or a shift by one character changes the result.
    StockRowSet rows;
    for (int i = 1; i <= 4; ++i) {
        const QString n = QString::number(i);
        rows[i - 1] = {QString(QChar(u'a' + i - 1)), QStringLiteral("A") + n.repeated(4),
                       QStringLiteral("B") + n.repeated(4), QStringLiteral("C") + n.repeated(3)};
    }
    const QString request = buildStockRequest(rows);
    ASSERT_EQ(request.size(), 204);
    EXPECT_EQ(request.left(63), QStringLiteral("I78"
                                               "aA1111B1111C111"
                                               "bA2222B2222C222"
                                               "cA3333B3333C333"
                                               "dA4444B4444C444"));
    // The four rows end at 63, which leaves 204 - 63 = 141 blanks.
    EXPECT_EQ(request.mid(63), blanks(141));
    // The M codes stand at 4, 19, 34 and 49.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(request.at(15 * i - 12), QChar(u'a' + i - 1));
}

TEST(StockRequest, EmptyAndShortTexts)
{
    // Default rows hold null strings, which must leave their fields blank just as empty ones do.
    EXPECT_EQ(buildStockRequest({}), QStringLiteral("I78") + blanks(201));
    StockRowSet rows;
    rows[0].hinban1 = QStringLiteral("12");
    rows[3].hinban3 = QStringLiteral(" 9");  // nothing trimmed
    const QString request = buildStockRequest(rows);
    EXPECT_EQ(request.mid(4, 5), QStringLiteral("12   "));  // 5-9
    // Row 4 starts at 49 and its third segment 11 further on, at 60, which is index 59 here.
    EXPECT_EQ(request.mid(59, 5), QStringLiteral(" 9   "));  // 60-63 and the first blank after
}

TEST(StockReply, FieldTable)
{
    struct Case { int field, offset, width; };
    // Field 12 is the first branch cell, right after the 68 characters of the main fields; field
    // 35 is the last, at 68 + 23 * 8 = 252.
    const Case cases[] = {{1, 0, 1}, {2, 1, 14}, {3, 15, 23}, {4, 38, 7}, {5, 45, 1}, {6, 46, 2},
                          {7, 48, 1}, {8, 49, 5}, {9, 54, 5}, {10, 59, 1}, {11, 60, 8},
                          {12, 68, 8}, {35, 252, 8}};
    for (const Case& c : cases) {
        EXPECT_EQ(stockFieldOffset(c.field), c.offset) << "field " << c.field;
        EXPECT_EQ(stockFieldWidth(c.field), c.width) << "field " << c.field;
    }
    // The last field must end exactly at the row length, because readStockReply runs from one row
    // into the next without a new start position.
    EXPECT_EQ(stockFieldOffset(35) + stockFieldWidth(35), 260);
}

// Every field of every row from its own position, with captions padded to 23 characters or, for
// 中 and 納, trimmed.
TEST(StockReply, EveryFieldOfFourRows)
{
    QString screen = blanks(1921);
    // Takes a 1-based position and overwrites as many characters as it inserts, so nothing behind
    // it shifts.
    const auto at = [&](int position, const QString& part) { screen.replace(position - 1, part.size(), part); };
    // Each text is as long as its field. The leading blanks in "  12000" and "  100" show that
    // padded fields are not trimmed on the left.
    const QString main[11] = {"M", "12345-67890-12", "98765-43210-98 ｵﾙﾀﾈｰﾄ!!", "  12000", "A", "B2",
                              "N", "  100", "   20", "G", "LOC-0001"};
    for (int row = 0; row < 4; ++row) {
        int position = 338 + 260 * row;
        for (int f = 0; f < 11; ++f) {
            at(position, main[f]);
            position += stockFieldWidth(f + 1);
        }
        // A marker such as "1-01" fills four of the cell's eight characters and names its row and
        // cell, so a wrong cut shows where it came from.
        for (int c = 1; c <= 24; ++c)
            at(338 + 260 * row + 68 + 8 * (c - 1), QStringLiteral("%1-%2").arg(row + 1).arg(c, 2, 10, QLatin1Char('0')));
    }
    // Row 4's 中 and 納 blank, its last cell ends at 1377.
    at(1118 + 45, " ");
    // 1118 is the start of row 4, 338 + 3 * 260, and 48 the offset of field 7.
    at(1118 + 48, " ");
    // Would turn up in the last cell of row 4 if that cell were cut too wide.
    at(1378, "X");  // past row 4

    const StockReply reply = readStockReply(screen);
    for (int row = 0; row < 4; ++row) {
        const StockReplyRow& r = reply[row];
        for (int f = 1; f <= 11; ++f) {
            // These two are trimmed, so the comparison with a text padded to 23 would fail.
            if (f == 5 || f == 7)
                continue;
            EXPECT_EQ(r.field(f), main[f - 1].leftJustified(23, QLatin1Char(' '))) << "row " << row + 1 << " field " << f;
        }
        for (int c = 1; c <= 24; ++c)
            EXPECT_EQ(r.branch(c), QStringLiteral("%1-%2").arg(row + 1).arg(c, 2, 10, QLatin1Char('0')).leftJustified(23, QLatin1Char(' ')))
                << "row " << row + 1 << " cell " << c;
        // Row 4 is left out because its two fields were blanked above.
        if (row < 3) {
            EXPECT_EQ(r.field(5), "A");
            EXPECT_EQ(r.field(7), "N");
        }
    }
    EXPECT_EQ(reply[0].field(3).size(), 23);
    // A trimmed blank field is empty, not 23 blanks. QString treats null and empty as equal, so
    // either passes.
    EXPECT_EQ(reply[3].field(5), QString());
    EXPECT_EQ(reply[3].field(7), QString());
}

TEST(StockReply, BlankOrShortScreenGivesPaddedBlanks)
{
    // "short" ends at character 5, far before the first reply row at 338, so every field is cut
    // from beyond the end of the text and must still come out at full caption length.
    for (const QString& screen : {blanks(1921), QStringLiteral("short")}) {
        const StockReply reply = readStockReply(screen);
        for (const StockReplyRow& r : reply) {
            for (int f = 1; f <= 35; ++f)
                EXPECT_EQ(r.field(f), stockFieldTrimmed(f) ? QString() : blanks(23)) << "field " << f;
        }
    }
}

}  // namespace
}  // namespace term::stock
