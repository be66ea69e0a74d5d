// The quantity check's number forms.
#include "keys/navigation.h"

#include <gtest/gtest.h>

namespace term::keys {
namespace {

// Outer blanks and a bare point beside digits pass; an inner blank, exponent, hex prefix or
// thousands comma fails. The 32-bit limit holds after rounding: 2147483647.5 becomes 2147483648,
// one past the top, and is refused.
TEST(QuantityCheck, AcceptedAndRefusedForms)
{
    struct Case { const char* text; bool ok; };
    const Case cases[] = {
        {"12", true},     {" 12 ", true},   {"+5", true},     {"-3", true},     {"1.5", true},
        {"5.", true},     {".5", true},     {"00012", true},  {"-0", true},
        {"1 2", false},   {"12a", false},   {"a", false},     {"+", false},     {".", false},
        {"- 5", false},   {"1e3", false},   {"&H10", false},  {"1,000", false}, {"５", false},
        {"1.2.3", false}, {"2147483647", true},  {"2147483648", false},
        {"-2147483648", true}, {"-2147483649", false}, {"2147483647.5", false},
        {"-2147483648.5", true},  // rounds half to even: -2147483648
    };
    // The source texts are UTF-8, so the full-width ５ must be decoded as one character.
    for (const Case& c : cases)
        EXPECT_EQ(term::keys::isValidQuantity(QString::fromUtf8(c.text)), c.ok) << c.text;
}

}  // namespace
}  // namespace term::keys
