// Code page 932 through iconv's CP932 (never SHIFT_JIS, which turns the backslash into a yen sign).
#include "win/win.h"

#include <cerrno>
#include <iconv.h>

namespace win {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; on a byte sequence it cannot take, calls bad(out) and skips `skip(in)` bytes.
    template <typename OnBad, typename Skip>
    QByteArray run(const QByteArray& in, OnBad bad, Skip skip) {
        QByteArray out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) raise(ErrDeviceIO, QStringLiteral("iconv CP932"));
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.constData());
        size_t left = static_cast<size_t>(in.size());
        char buf[4096];
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            const size_t r = iconv(cd_, &src, &left, &dst, &room);
            out.append(buf, dst - buf);
            if (r != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ, or EINVAL for a sequence cut at the end.
            bad(out);
            const size_t n = std::min(left, skip(src, left));
            src += n;
            left -= n;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = buf;
        size_t room = sizeof buf;
        iconv(cd_, nullptr, nullptr, &dst, &room);
        out.append(buf, dst - buf);
        return out;
    }

private:
    iconv_t cd_;
};

size_t utf8Length(const char* s, size_t left) {
    const unsigned char c = static_cast<unsigned char>(*s);
    size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::max<size_t>(1, std::min(n, left));
}

}  // namespace

QByteArray toAnsi(const QString& text) {
    thread_local Converter conv("CP932", "UTF-8");
    // A character that code page 932 lacks becomes "?", as the platform's conversion does.
    return conv.run(
        text.toUtf8(), [](QByteArray& out) { out.append('?'); }, utf8Length);
}

QString fromAnsi(const QByteArray& bytes) {
    thread_local Converter conv("UTF-8", "CP932");
    // A broken byte becomes one U+FFFD; the next byte starts afresh.
    const QByteArray utf8 = conv.run(
        bytes, [](QByteArray& out) { out.append("\xEF\xBF\xBD"); },
        [](const char*, size_t) { return size_t(1); });
    return QString::fromUtf8(utf8);
}

QString fromAnsi(const char* bytes, std::size_t length) {
    return fromAnsi(QByteArray(bytes, static_cast<qsizetype>(length)));
}

}  // namespace win
