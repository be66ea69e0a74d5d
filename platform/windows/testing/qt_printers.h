// Readable GoogleTest output for Qt texts: include in a test file (once per program is not needed;
// the functions are inline) to see "Oncheck.VBD" instead of a dump of 2-byte objects.
#pragma once

#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"';
    for (char c : b) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '\r') *os << "\\r";
        else if (c == '\n') *os << "\\n";
        else if (u < 32 || u >= 127 || c == '"' || c == '\\') {
            const char* hex = "0123456789ABCDEF";
            *os << "\\x" << hex[u >> 4] << hex[u & 15];
        } else *os << c;
    }
    *os << '"';
}
