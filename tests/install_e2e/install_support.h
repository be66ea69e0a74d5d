// What the installation tests share: the keys a person presses on the installer's screens, the
// copy lists of the CD's set-up script, and the checks of what an installation left on C:.
#pragma once

#include "fresh_machine.h"
#include "qt_printers.h"
#include "win/win.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

inline void PrintTo(const QStringList& list, std::ostream* os) { *os << '[' << list.join(" | ").toStdString() << ']'; }

namespace installe2e {

namespace fs = std::filesystem;

inline QString u(const char16_t* text) { return QString::fromUtf16(text); }

inline QString script(const QStringList& steps) { return steps.join(u'\n') + u'\n'; }

inline QStringList operator+(QStringList a, const QStringList& b)
{
    a += b;
    return a;
}

// -- the installer's screens, as a person goes through them with the keyboard --------------------
// The focus starts on a screen's first button; Tab goes on to the next shown one, Space presses it.

enum class Edition { PartsDealer, JointSales, Single };
inline void PrintTo(Edition e, std::ostream* os)
{
    *os << (e == Edition::Single ? "single" : e == Edition::JointSales ? "joint sales" : "parts dealer");
}

inline QStringList on(const QString& form) { return {QStringLiteral("expect ") + form}; }

// Form1: 部品商版 (first), 共販店版, 中 止; with a single edition インストール開始, 中 止.
inline QStringList chooseEdition(Edition e) { return on("Form1") + press(e == Edition::JointSales ? 1 : 0); }
inline QStringList cancelEdition(Edition e) { return on("Form1") + press(e == Edition::Single ? 1 : 2); }
// Form8, Form10, Form11: 続 行 (first), 中 止.
inline QStringList continueOn(const QString& form) { return on(form) + press(0); }
inline QStringList cancelOn(const QString& form) { return on(form) + press(1); }
// Form7: the chosen line's button has the focus, 確 認 is two buttons on.
inline QStringList keepLineType() { return on("Form7") + press(2); }
inline QStringList switchLineType() { return on("Form7") + press(1) + press(1); }
// Form9 after a fresh installation: 確 認 restarts (the diskette taken out first), 中 止 ends.
inline QStringList restart() { return on("Form9") + QStringList{QStringLiteral("diskette out")} + press(0); }
// Form9 for every other status: only 確 認, which ends.
inline QStringList endOnFinal() { return on("Form9") + press(0); }

// The whole fresh installation of the parts-dealer edition, push line, with the restart.
inline QStringList freshPartsDealer()
{
    return chooseEdition(Edition::PartsDealer) + keepLineType() + continueOn("Form8") + restart();
}
inline QStringList freshShopEdition(Edition e) { return chooseEdition(e) + continueOn("Form8") + restart(); }

// -- the CD's set-up script --------------------------------------------------------------------------

inline QString familyScript(int platform) { return platform == 1 ? "SETUPNT.INI" : "SETUP95.INI"; }

inline QStringList scriptLines(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = win::fromAnsi(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text.split(u'\n');
}

// The lines of the named sections, up to an empty line or the next header.
inline QStringList sectionLines(const fs::path& file, const QString& section)
{
    QStringList out;
    bool in = false;
    for (const QString& line : scriptLines(file)) {
        if (line.startsWith(u'[')) {
            in = line == u'[' + section + u']';
            continue;
        }
        if (line.isEmpty())
            in = false;
        else if (in)
            out << line;
    }
    return out;
}

struct Copy {
    QString flag;
    QString source;  // on the CD
    QString target;  // on C:
};

inline std::vector<Copy> copyLines(const fs::path& file, const QStringList& sections)
{
    std::vector<Copy> out;
    for (const QString& s : sections)
        for (const QString& line : sectionLines(file, s)) {
            const QString rest = line.mid(2).trimmed();
            const qsizetype blank = rest.indexOf(u' ');
            if (blank > 0)
                out.push_back({line.left(2).trimmed(), rest.left(blank), rest.mid(blank + 1).trimmed()});
        }
    return out;
}

inline fs::path onCd(const FreshMachine& m, const QString& source)
{
    QString rel = source;
    rel.replace(u'\\', u'/');
    return m.cd() / rel.toStdString();
}

inline QByteArray bytesOf(const fs::path& file)
{
    QFile f(QString::fromStdString(file.string()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool readOnly(const fs::path& file) { return (win::testing::modeOf(file) & 0200) == 0; }

// Every copy of the lists is its source, byte for byte, with the source's date and read-only;
// DENSETUP.FIL differs at byte 28 only, which tells the family, and is writable.
inline void expectCopied(const FreshMachine& m, const std::vector<Copy>& copies, int platform)
{
    ASSERT_FALSE(copies.empty());
    for (const Copy& c : copies) {
        SCOPED_TRACE(c.target.toStdString());
        const fs::path target = m.linuxPath(c.target);
        const fs::path source = onCd(m, c.source);
        ASSERT_TRUE(fs::is_regular_file(target));
        QByteArray expected = bytesOf(source);
        if (c.target.endsWith(QStringLiteral("DENSETUP.FIL"), Qt::CaseInsensitive)) {
            ASSERT_GE(expected.size(), 28);
            expected[27] = platform == 1 ? '1' : '0';
            EXPECT_FALSE(readOnly(target));
        } else {
            EXPECT_TRUE(readOnly(target));
            EXPECT_EQ(fs::last_write_time(target), fs::last_write_time(source));
        }
        EXPECT_EQ(bytesOf(target), expected);
    }
}

// C: after a run that ended before the directory step: the tree as before, but for the
// libraries of [DLL] that the first pass put into the system folder.
inline void expectOnlyLibrariesAdded(const FreshMachine& m, const Tree& before)
{
    Tree after = snapshot(m.c());
    const fs::path system = m.linuxPath(win::systemDir());
    for (const QString& line : sectionLines(m.cd() / familyScript(win::winPlatform()).toStdString(), "DLL")) {
        const QString name = line.mid(line.indexOf(u' ') + 1).trimmed();
        after.erase(fs::relative(system / name.toStdString(), m.c()).string());
    }
    EXPECT_EQ(after, before);
}

// The line-type file's one line: the type's digit, the date, CR LF.
inline void expectLineTypeFile(const QByteArray& bytes, char digit)
{
    ASSERT_EQ(bytes.size(), 11) << bytes.toStdString();
    EXPECT_EQ(bytes[0], digit);
    const QDate date = QDate::fromString(QString::fromLatin1(bytes.mid(1, 8)), QStringLiteral("yyyyMMdd"));
    EXPECT_TRUE(date == QDate::currentDate() || date == QDate::currentDate().addDays(-1)) << bytes.toStdString();
    EXPECT_EQ(bytes.right(2), QByteArray("\r\n"));
}

inline bool waitFor(const std::function<bool()>& condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(25);
    }
    return true;
}

inline std::string why(const Outcome& r)
{
    return "exit " + std::to_string(r.exitCode) + (r.timedOut ? " (timed out)" : "") + "\n" + r.err.toStdString();
}

// Makes a file of the disc writable, as a test that changes the disc needs.
inline void writableOnDisc(const fs::path& file)
{
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
}

}  // namespace installe2e
