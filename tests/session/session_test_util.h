// Small helpers shared by the session programs' end-to-end tests.
#pragma once

#include "installed_machine.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <sys/stat.h>

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace session::test {

inline const QString HandleFile = QStringLiteral("C:\\VELNOR\\QL6DATA\\TXHNDL.VBD");
inline const QString RunMarker = QStringLiteral("C:\\VELNOR\\WORK\\duble.vbd");
inline const QString OnlineMarker = QStringLiteral("C:\\VELNOR\\WORK\\Oncheck.VBD");
inline const QByteArray Blank = " \r\n";
inline const QByteArray Set = "1\r\n";

// The recorded calls without their result: "KC_DISCONNECT 3 options=1,5 code=17" -> "KC_DISCONNECT 3".
inline QStringList callNames(const QStringList& calls)
{
    QStringList out;
    for (const QString& c : calls) {
        const QStringList words = c.split(u' ');
        QString name = words.value(0);
        if (words.size() > 1 && !words[1].contains(u'='))
            name += u' ' + words[1];
        out << name;
    }
    return out;
}

// The value of key= in a recorded call line.
inline QString field(const QString& call, const QString& key)
{
    const QRegularExpression re(QStringLiteral("(?:^| )") + QRegularExpression::escape(key) + QStringLiteral("=(\"[^\"]*\"|\\S*)"));
    const auto m = re.match(call);
    return m.hasMatch() ? m.captured(1) : QString();
}

inline ino_t inode(const std::filesystem::path& p)
{
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Every handle of the daemon is unknown: no session is left, open or connected.
inline void expectNoSession(testsupport::BridgeClient& bridge)
{
    for (int h = 1; h <= 8; ++h)
        EXPECT_NE(bridge.disconnect(h), 0) << "handle " << h;
    EXPECT_NE(bridge.close(), 0) << "an open session was left";
}

inline void expectNoBoxes(const testsupport::InstalledMachine& m)
{
    for (const auto& box : m.shownBoxes())
        ADD_FAILURE() << "unexpected box: " << box.text.toStdString();
}

// A program that ended on a step without handling of its own: exit status 1, no crash, and one
// stop box titled "TEMUX" that names what failed and ends with the program's closing text.
inline void expectFailureBox(const testsupport::InstalledMachine& m, const testsupport::ProcessResult& r,
                             const char* mentions, const QString& ending)
{
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_FALSE(r.crashed);
    const auto boxes = m.shownBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 4112);
    EXPECT_EQ(boxes[0].title, QStringLiteral("TEMUX"));
    EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(mentions))) << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(ending));
}

// Another program's session, opened and connected (handle 1 in a daemon that had none).
inline void openConnected(testsupport::BridgeClient& bridge)
{
    int16_t h = 0;
    ASSERT_EQ(bridge.open(h), 0);
    ASSERT_EQ(bridge.connect(h), 0);
}

}  // namespace session::test
