// Val, rounding half to even, completion codes in hexadecimal, fixed-length texts.
#include "error_of.h"
#include "qt_printers.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using win::testing::errorOf;

namespace {

// Blanks, tabs and line breaks are skipped even between digits, so "\t5\n6" is 56, and reading
// stops at the first character that doesn't fit. Four hexadecimal digits are taken as a signed
// 16-bit value: &hffff is -1, but &H10000 is 65536. A bare & means octal: &17 is 8 + 7 = 15.
TEST(Numbers, Val) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"10 ", 10},    {" 3 ", 3},       {"1 2", 12},     {"abc", 0},    {"", 0},
        {"12abc", 12},  {"2.5", 2.5},     {".5", 0.5},     {"-3", -3},    {" -  4", -4},
        {"+7", 7},      {"1e3", 1000},    {"1D2", 100},    {"1e", 1},     {"2.5E-1", 0.25},
        {"&HFF", 255},  {"&hffff", -1},   {"&H10000", 65536}, {"&O17", 15}, {"&17", 15},
        {"&H", 0},      {"-", 0},         {"１２", 0},     {"3,4", 3},    {"\t5\n6", 56},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(win::val(QString::fromUtf8(c.text)), c.value);
    }
}

// The range is checked after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768 and
// overflows, while -32768.5 goes to the even -32768 and fits.
TEST(Numbers, RoundingHalfToEven) {
    const struct {
        double value;
        int rounded;  // INT_MIN: overflow
    } cases[] = {
        {2.5, 2},        {3.5, 4},          {-2.5, -2},     {0.5, 0},       {1.5, 2},
        {2.4999, 2},     {-0.6, -1},        {32767.4, 32767}, {32767.5, INT_MIN},
        {-32768.5, -32768}, {-32769, INT_MIN}, {40000, INT_MIN}, {NAN, INT_MIN}, {INFINITY, INT_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // INT_MIN lies far outside the range cint accepts, so as a marker it can't be mistaken for
        // a result.
        if (c.rounded == INT_MIN) EXPECT_EQ(errorOf([&] { win::cint(c.value); }), win::ErrOverflow);
        else EXPECT_EQ(win::cint(c.value), c.rounded);
    }
    EXPECT_EQ(win::clng(100000.5), 100000);
    EXPECT_EQ(win::clng(-2147483648.0), INT32_MIN);
    EXPECT_EQ(errorOf([] { win::clng(2147483648.0); }), win::ErrOverflow);
}

// Negative codes print as 32-bit two's complement, positive ones without leading zeros.
TEST(Numbers, HexCodes) {
    const struct {
        std::int32_t code;
        const char* text;
    } cases[] = {{0, "0"},         {1, "1"},          {255, "FF"},       {0x1A2B, "1A2B"},
                 {-1, "FFFFFFFF"}, {-2, "FFFFFFFE"},  {INT32_MIN, "80000000"}, {INT32_MAX, "7FFFFFFF"}};
    for (const auto& c : cases) EXPECT_EQ(win::hexCode(c.code), c.text);
}

TEST(Numbers, FixedTextsAndMid) {
    EXPECT_EQ(win::fixedText("ab", 4), "ab  ");
    // Length counts characters, not encoded bytes: these four half-width ones fill the width.
    EXPECT_EQ(win::fixedText("ｽﾀｰﾄ ﾒﾆｭｰ", 4), "ｽﾀｰﾄ");
    EXPECT_EQ(win::fixedText("abc", 0), "");
    EXPECT_EQ(win::mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(win::mid("abcdef", 5), "ef");
    EXPECT_EQ(win::mid("abcdef", 5, 10), "ef");
    EXPECT_EQ(win::mid("abc", 4, 1), "");
    EXPECT_EQ(errorOf([] { win::mid("abc", 0, 1); }), win::ErrInvalidCall);

    // Each step works on the text left by the one before.
    QString s = "abcdef";
    win::setMid(s, 2, "XY");
    EXPECT_EQ(s, "aXYdef");
    win::setMid(s, 5, "123456");
    EXPECT_EQ(s, "aXYd12");
    win::setMid(s, 1, "QRS", 1);
    EXPECT_EQ(s, "QXYd12");
    // Position 7 is past the six characters: a write there raises, where a read gives "".
    EXPECT_EQ(errorOf([&] { win::setMid(s, 7, "x"); }), win::ErrInvalidCall);
}

}  // namespace
