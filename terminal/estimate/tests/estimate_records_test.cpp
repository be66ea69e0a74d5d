// The C40 request and reply records.
#include "estimate/estimate_records.h"

#include <gtest/gtest.h>

namespace term::estimate {
namespace {

QString blanks(int n) { return QString(n, QLatin1Char(' ')); }

// A 1921-character screen of blanks with texts placed at 1-based positions.
struct Screen {
    QString text = blanks(1921);
    // Overwrites as many characters as the part has, so the length stays 1921 while the part ends
    // within the screen. Position 338 with "CUS01" replaces indexes 337 to 341. Returning the
    // object allows chained calls.
    Screen& at(int position, const QString& part)
    {
        text.replace(position - 1, part.size(), part);
        return *this;
    }
};

// Gives every field a text that names its column and row and fills its width, so a shifted or
// swapped field shows up. Row 3 becomes c, A3333, B3333, C333, Q3333: 1 + 5 + 5 + 4 + 5 = 20
// characters.
EstimateRowSet fullRows()
{
    EstimateRowSet rows;
    for (int i = 1; i <= 8; ++i) {
        const QString n = QString::number(i);
        rows[i - 1] = {QString(QChar(u'a' + i - 1)), QStringLiteral("A") + n.repeated(4),
                       QStringLiteral("B") + n.repeated(4), QStringLiteral("C") + n.repeated(3),
                       QStringLiteral("Q") + n.repeated(4)};
    }
    return rows;
}

TEST(EstimateRequest, EveryFieldAtItsPosition)
{
    const EstimateHeader header{QStringLiteral("UC123"), QStringLiteral("RT456"), QStringLiteral("S"),
                                QStringLiteral("REMARK01"), QStringLiteral("KY"), QStringLiteral("D")};
    const QString request = buildEstimateRequest(header, fullRows());
    // 3 for the job, 22 for the header, 8 * 20 for the rows and 19 trailing blanks make 204. The
    // assertion stops the test here, before any position is compared.
    ASSERT_EQ(request.size(), 204);
    struct Case { int position; QString text; };
    const Case cases[] = {
        {1, "C40"}, {4, "UC123"}, {9, "RT456"}, {14, "S"}, {15, "REMARK01"}, {23, "KY"}, {25, "D"},
        // Row 1 at 26-45, row 2 at 46-65, row 8 at 166-185.
        {26, "aA1111B1111C111Q1111"}, {46, "bA2222B2222C222Q2222"}, {66, "cA3333B3333C333Q3333"},
        {86, "dA4444B4444C444Q4444"}, {106, "eA5555B5555C555Q5555"}, {126, "fA6666B6666C666Q6666"},
        {146, "gA7777B7777C777Q7777"}, {166, "hA8888B8888C888Q8888"}, {181, "Q8888"},
        {186, blanks(19)},
    };
    // Positions in the table count from 1 and mid counts from 0. The position is printed on
    // failure to tell the cases apart.
    for (const Case& c : cases)
        EXPECT_EQ(request.mid(c.position - 1, c.text.size()), c.text) << "at " << c.position;
}

TEST(EstimateRequest, EmptyFieldsGiveBlanks)
{
    // Only the job code remains: 3 + 201 gives the same 204 characters as a full request.
    EXPECT_EQ(buildEstimateRequest({}, {}), QStringLiteral("C40") + blanks(201));
}

TEST(EstimateRequest, TextsAreWrittenAsTypedAndCutAtTheirWidth)
{
    EstimateHeader header;
    header.usercode = QStringLiteral("12");      // short: rest of the field blank
    header.rate = QStringLiteral(" 7");          // a leading blank is kept
    header.dup = QStringLiteral(" ");
    header.remake = QStringLiteral("123456789"); // longer than the field: cut
    EstimateRowSet rows;
    rows[0].hinban1 = QStringLiteral("12");
    rows[0].suryo = QStringLiteral("5");
    const QString request = buildEstimateRequest(header, rows);
    ASSERT_EQ(request.size(), 204);
    EXPECT_EQ(request.mid(3, 5), QStringLiteral("12   "));
    EXPECT_EQ(request.mid(8, 5), QStringLiteral(" 7   "));
    // Reads one character beyond the field: the blank at 23 proves that the cut "9" did not spill
    // into the next field.
    EXPECT_EQ(request.mid(14, 9), QStringLiteral("12345678 "));  // 15-22 and the branch at 23
    EXPECT_EQ(request.mid(26, 5), QStringLiteral("12   "));      // row 1 segment 1 at 27-31
    EXPECT_EQ(request.mid(40, 5), QStringLiteral("5    "));      // quantity 41-45
}

TEST(EstimateReply, EveryFieldFromItsPosition)
{
    Screen screen;
    screen.at(338, "CUS01").at(343, "ｶﾌﾞｼｷｶﾞｲｼｬ").at(353, "R0001").at(358, "S").at(359, "REMARK-1")
        .at(367, "BR").at(369, "    123,456").at(380, "  1,234,567");
    // Row 1 at 391-456, row 8 at 853-918.
    screen.at(391, "M").at(392, "12345-67890-12").at(406, "   10").at(411, "   1000").at(418, "    900")
        .at(425, "   9000").at(432, "KZSZHZ").at(438, "ﾌﾞﾚｰｷﾊﾟｯﾄﾞ       ").at(455, "CD");
    // Rows are 66 characters apart, so row 8 starts at 391 + 7 * 66 = 853 and its last field at
    // 455 + 462 = 917.
    screen.at(853, "Z").at(854, "ROW8-PART-XXX").at(917, "C8");
    screen.at(919, "!");  // past the last row: read by nothing

    const EstimateReply reply = readEstimateReply(screen.text);
    EXPECT_EQ(reply.uscd, "CUS01");
    EXPECT_EQ(reply.usnm, QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬ"));
    EXPECT_EQ(reply.rate, "R0001");
    EXPECT_EQ(reply.select, "S");
    EXPECT_EQ(reply.remake, "REMARK-1");
    EXPECT_EQ(reply.kyoten, "BR");
    EXPECT_EQ(reply.sikirikei, "    123,456");  // as cut, leading blanks kept for the right alignment
    EXPECT_EQ(reply.kingakukei, "  1,234,567");

    // Row texts are expected filled up to 30 characters whatever their width on the screen, while
    // the header texts above keep their cut width. "M" is thus compared as M and 29 blanks, and a
    // field's own trailing blanks merge into the filling.
    const auto padded = [](const QString& s) { return s.leftJustified(30, QLatin1Char(' ')); };
    const EstimateReplyRow& r1 = reply.rows[0];
    EXPECT_EQ(r1.m, padded("M"));
    EXPECT_EQ(r1.syuhin, padded("12345-67890-12"));
    EXPECT_EQ(r1.suryo, padded("   10"));
    EXPECT_EQ(r1.mitumori, padded("   1000"));
    EXPECT_EQ(r1.sikiri, padded("    900"));
    EXPECT_EQ(r1.kingaku, padded("   9000"));
    EXPECT_EQ(r1.kzszhz, padded("KZSZHZ"));
    EXPECT_EQ(r1.hinmei, padded(QStringLiteral("ﾌﾞﾚｰｷﾊﾟｯﾄﾞ")));
    EXPECT_EQ(r1.cd, padded("CD"));
    EXPECT_EQ(reply.rows[7].m, padded("Z"));
    EXPECT_EQ(reply.rows[7].syuhin, padded("ROW8-PART-XXX"));
    EXPECT_EQ(reply.rows[7].cd, padded("C8"));
    // Rows 2 to 7 were left blank on the screen, so text in them would mean that a wrong row
    // distance had picked up parts of row 1 or 8.
    for (int i = 1; i < 7; ++i) {
        EXPECT_EQ(reply.rows[i].m, blanks(30)) << "row " << i + 1;
        EXPECT_EQ(reply.rows[i].hinmei, blanks(30)) << "row " << i + 1;
    }
}

// Five characters end far before the first field at 338. Every field must still come back at its
// usual width, 5 or 11 in the header and 30 in the rows, so callers need no length check.
TEST(EstimateReply, ShortScreenReadsAsBlanks)
{
    const EstimateReply reply = readEstimateReply(QStringLiteral("short"));
    EXPECT_EQ(reply.uscd, blanks(5));
    EXPECT_EQ(reply.kingakukei, blanks(11));
    EXPECT_EQ(reply.rows[7].cd, blanks(30));
}

}  // namespace
}  // namespace term::estimate
