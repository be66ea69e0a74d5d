/*
 * Pads or cuts texts to a fixed width and reads or overwrites parts by 1-based position, where a
 * length of -1 means up to the end.
 */
#include "win/win.h"

namespace win {

QString fixedText(const QString& text, int length) {
    if (length <= 0) return {};
    if (text.size() >= length) return text.left(length);
    return text + QString(length - text.size(), u' ');
}

QString mid(const QString& text, int start, int length) {
    if (start < 1 || length < -1) raise(ErrInvalidCall, QStringLiteral("Mid"));
    if (start > text.size()) return {};
    return text.mid(start - 1, length);
}

void setMid(QString& text, int start, const QString& part, int length) {
    if (start < 1 || start > text.size() || length < -1) raise(ErrInvalidCall, QStringLiteral("Mid"));
    qsizetype n = part.size();
    if (length >= 0) n = std::min<qsizetype>(n, length);
    // The text keeps its size: "123456" put at 5 in "aXYdef" is cut to the two places left, giving
    // "aXYd12".
    n = std::min<qsizetype>(n, text.size() - (start - 1));
    text.replace(start - 1, n, part.left(n));
}

}  // namespace win
