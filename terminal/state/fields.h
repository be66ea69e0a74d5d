// Fixed fields of the host's records and screens: 1-based positions, blank-padded texts.
//
// Layer: state (see terminal_state.h).
#pragma once

#include <QString>

namespace term {

// Writes a field's text from its first position, at most width characters; the rest of the field
// keeps what the record holds there (the blanks of a fresh request).
inline void putField(QString& record, int start, const QString& text, int width)
{
    const QString part = text.left(width);
    record.replace(start - 1, part.size(), part);
}

// The characters from a 1-based position, blank-padded to length past the text's end.
inline QString sliceField(const QString& text, int start, int length)
{
    return text.mid(start - 1, length).leftJustified(length, QLatin1Char(' '), true);
}

// The text without leading and trailing blanks (U+0020 only, as the fields count them).
inline QString trimBlanks(const QString& text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

}  // namespace term
