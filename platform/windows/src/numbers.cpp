/*
 * Reads numbers from text, narrows doubles to 16 or 32 bits with rounding, and formats codes in
 * hex. val takes the leading part that forms a number and gives 0 when there is none, while cint
 * and clng raise ErrOverflow for what doesn't fit. The functions don't call each other and share
 * no state.
 */
#include "win/win.h"

#include <charconv>
#include <cmath>
#include <string>

namespace win {

double val(const QString& text) {
    std::string s;
    s.reserve(static_cast<size_t>(text.size()));
    // Blanks are dropped wherever they stand, so "1 2 3" reads as 123; a non-ASCII character or a
    // CR ends the text.
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\n') continue;
        if (c.unicode() >= 128) break;
        s.push_back(static_cast<char>(c.unicode()));
        if (c == u'\r') break;
    }
    size_t i = 0;
    // After & comes H for hex, O for octal, or an octal digit directly: "&17" is 15.
    if (s.size() >= 2 && s[0] == '&') {
        int base = 0;
        if (s[1] == 'H' || s[1] == 'h') base = 16, i = 2;
        else if (s[1] == 'O' || s[1] == 'o') base = 8, i = 2;
        else if (s[1] >= '0' && s[1] <= '7') base = 8, i = 1;
        if (base) {
            const size_t start = i;
            while (i < s.size() && (base == 16 ? std::isxdigit(static_cast<unsigned char>(s[i])) != 0
                                               : (s[i] >= '0' && s[i] <= '7')))
                ++i;
            if (i == start) return 0;
            unsigned long long v = 0;
            std::from_chars(s.data() + start, s.data() + i, v, base);
            // As the platform reads them: four hex digits are an Integer, eight a Long.
            const size_t digits = i - start;
            // The sign follows the digit count, not the value: "&HFFFF" is -1, but "&H0FFFF" has
            // five digits and is 65535.
            if (base == 16 && digits <= 4) return static_cast<std::int16_t>(v & 0xFFFF);
            if (base == 16 && digits <= 8) return static_cast<std::int32_t>(v & 0xFFFFFFFFu);
            // Octal goes by value instead: "&177777" is 65535, which fits 16 bits and becomes -1.
            if (base == 8 && v <= 0xFFFF) return static_cast<std::int16_t>(v);
            if (base == 8 && v <= 0xFFFFFFFFu) return static_cast<std::int32_t>(v);
            return static_cast<double>(v);
        }
        return 0;
    }
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
    bool digits = false;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num.push_back(s[i++]), digits = true;
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) num.push_back(s[i++]), digits = true;
    }
    if (!digits) return 0;
    // D also marks an exponent and is rewritten as e, which from_chars accepts. An exponent
    // without digits is dropped, so "5E+" reads as 5.
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        const size_t expStart = j;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) exp.push_back(s[j++]);
        if (j > expStart) num += exp;
    }
    const char* b = num.data();
    // from_chars doesn't accept a leading plus sign.
    if (*b == '+') ++b;
    double v = 0;
    const auto r = std::from_chars(b, num.data() + num.size(), v);
    if (r.ec == std::errc::result_out_of_range) raise(ErrOverflow, QStringLiteral("Val"));
    return v;
}

std::int16_t cint(double value) {
    // NaN would pass both range comparisons below, so it has to be caught first.
    if (!std::isfinite(value)) raise(ErrOverflow, QStringLiteral("CInt"));
    const double r = std::nearbyint(value);  // half to even in the default rounding mode
    // The range is tested after rounding: 32767.4 becomes 32767 and passes, 32767.5 becomes 32768
    // and raises.
    if (r < -32768.0 || r > 32767.0) raise(ErrOverflow, QStringLiteral("CInt"));
    return static_cast<std::int16_t>(r);
}

std::int32_t clng(double value) {
    if (!std::isfinite(value)) raise(ErrOverflow, QStringLiteral("CLng"));
    const double r = std::nearbyint(value);
    if (r < -2147483648.0 || r > 2147483647.0) raise(ErrOverflow, QStringLiteral("CLng"));
    return static_cast<std::int32_t>(r);
}

QString hexCode(std::int32_t code) {
    // Going through unsigned shows a negative code as its bit pattern: -1 gives FFFFFFFF.
    return QString::number(static_cast<std::uint32_t>(code), 16).toUpper();
}

}  // namespace win
