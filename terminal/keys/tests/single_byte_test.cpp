// Which characters the input fields take: one byte in code page 932 that reads back as itself.
#include "keys/navigation.h"

#include <gtest/gtest.h>

namespace term::keys {
namespace {

// Both edges of the katakana range are tested from each side: 0xFF61 and 0xFF9F pass, 0xFF60 and
// 0xFFA0 fail. Mapping to one byte is not enough: the yen sign turns into a backslash, which reads
// back as 0x5C instead of 0xA5.
TEST(SingleByteCharacter, AsciiAndHalfWidthKatakanaOnly)
{
    // The code is an int so that a row can hold values no 16-bit character can, such as 0x1F600
    // and -1.
    struct Case { int code; bool single; const char* what; };
    const Case cases[] = {
        {0x08, true, "Backspace"},       {0x20, true, "blank"},
        {'A', true, "letter"},           {'\\', true, "backslash"},
        {'~', true, "tilde"},            {0xFF61, true, "half-width full stop"},
        {0xFF71, true, "half-width a"},  {0xFF9F, true, "half-width semi-voiced mark"},
        {0xFF60, false, "before the half-width range"}, {0xFFA0, false, "after it"},
        {0x6F22, false, "kanji"},        {0x3042, false, "hiragana"},
        {0xFF21, false, "full-width A"}, {0x3000, false, "full-width blank"},
        {0x00A5, false, "yen sign (one way onto backslash)"},
        {0x203E, false, "overline (one way onto tilde)"},
        {0x20AC, false, "euro sign (not in the code page)"},
        {0x00E9, false, "e acute (not in the code page)"},
        {0x1F600, false, "outside the basic plane"},
        {0xD800, false, "lone surrogate"}, {-1, false, "negative"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(term::keys::isSingleByteCharacter(c.code), c.single) << c.what;
}

}  // namespace
}  // namespace term::keys
