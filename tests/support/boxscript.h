// Message boxes of a whole program answered from a file, for tests that run the program as a real
// process. Active only when the environment names the files:
//   VELNOR_BOX_RECORD   every box shown is appended to this file, one line per box:
//                       answer TAB style TAB title TAB text   (UTF-8; in title and text a
//                       backslash is written "\\", a line break "\n", a tab "\t"). A box that
//                       found no answer left has "!" before its answer.
//   VELNOR_BOX_ANSWERS  the answers, one number a line; each box takes the first line and the
//                       file is rewritten without it, so that programs run one after another
//                       share one queue. A box with no answer left answers as if it were closed
//                       (Cancel when it has one, else OK).
// Programs call installFromEnvironment() once, after the application is made.
#pragma once

#include <QString>

namespace boxscript {

// Installs the scripted boxes when VELNOR_BOX_RECORD is set; true when installed.
bool installFromEnvironment();

// The escaping of the record file, shared with the readers of the record.
inline QString escape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

inline QString unescape(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[++i];
        if (n == u'n')
            out += u'\n';
        else if (n == u't')
            out += u'\t';
        else if (n == u'r')
            out += u'\r';
        else
            out += n;
    }
    return out;
}


}  // namespace boxscript
