// The catalog stand-in VNCAT.EXE, copied from the CD into a temporary machine beside a stand-in
// terminal: its hand-over as the terminal's own start-up reads it, and the program it starts.
#include "media_files.h"

#include "linked/linked_parts.h"
#include "simhost.h"
#include "startup/startup.h"
#include "state/terminal_state.h"

#include "forms/testing.h"
#include "temp_machine.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <optional>

namespace media::test {
namespace {

using win::testing::TempMachine;

struct Ended {
    int exitCode = -1;
    QString err;
};

// A machine with VNCAT.EXE in C:\VELNOR\APLI and, unless told otherwise, a stand-in terminal beside
// it that notes its folder and arguments in STARTED.TXT.
struct CatalogMachine {
    explicit CatalogMachine(const char* terminalName = "QL6TERM.EXE", bool workFolder = true)
    {
        m.makeDir(QStringLiteral("C:\\VELNOR\\APLI"));
        if (workFolder) m.makeDir(QStringLiteral("C:\\VELNOR\\WORK"));
        fs::copy_file(cdDir() / "APLI/VNCAT.EXE", apli() / "VNCAT.EXE");
        if (terminalName) {
            const fs::path t = apli() / terminalName;
            std::ofstream(t) << "#!/bin/sh\necho \"$(pwd) [$*]\" > \"$(dirname \"$0\")/STARTED.TXT\"\n";
            fs::permissions(t, fs::perms::owner_all);
        }
    }
    fs::path apli() const { return m.path() / "c" / "VELNOR" / "APLI"; }

    Ended run(const QStringList& args)
    {
        QProcess p;
        p.start(QString::fromStdString((apli() / "VNCAT.EXE").string()), args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
    }
    // What the stand-in terminal noted ("" until it has run).
    QByteArray started(int waitMs = 20000) const
    {
        QElapsedTimer t;
        t.start();
        const fs::path note = apli() / "STARTED.TXT";
        while (t.elapsed() < waitMs) {
            const QByteArray b = bytesOf(note);
            if (b.endsWith('\n')) return b;
            QThread::msleep(20);
        }
        return {};
    }
    TempMachine m;
};

TEST(Vncat, HandsTenSoldPartsOverAsTheTerminalReadsThem)
{
    CatalogMachine c;
    const Ended r = c.run({QStringLiteral("/M")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(c.started(), QByteArray(c.apli().string().c_str()) + " []\n");  // in its folder, no arguments

    // The terminal's own start-up and load of the linked part numbers.
    term::resetTerminal();
    forms::test::FakeMessageBoxes boxes;
    forms::test::FakeServices services;
    std::optional<term::ScreenId> opened;
    term::Main([&](term::ScreenId id) { opened = id; });
    EXPECT_EQ(opened, term::ScreenId::Gamen1);  // job A01, the unshipped sales entry
    term::loadLinkedParts();
    const term::TerminalState& st = term::terminal();

    std::vector<const simhost::SamplePart*> sold;
    for (const auto& p : simhost::sampleParts())
        if (!p.discontinued && sold.size() < 10) sold.push_back(&p);
    ASSERT_EQ(sold.size(), 10u);
    for (int row = 1; row <= 10; ++row) {
        SCOPED_TRACE(row);
        const term::LinkedPart& got = st.LinkedPartTable[row];
        EXPECT_EQ(got.M.str(), QStringLiteral("1"));
        EXPECT_EQ(got.Hinban1.str().trimmed(), QString::fromStdString(sold[row - 1]->h1));
        EXPECT_EQ(got.Hinban2.str().trimmed(), QString::fromStdString(sold[row - 1]->h2));
        EXPECT_EQ(got.Hinban3.str().trimmed(), QString::fromStdString(sold[row - 1]->h3));
        EXPECT_EQ(got.Suryo.str().trimmed(), QString::number(row));
    }
    EXPECT_TRUE(term::isEndMark(11));
    EXPECT_TRUE(boxes.boxes().empty());
}

TEST(Vncat, TakesTheArgumentsOfItsShortcutsAndRefusesOthers)
{
    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{}, 0},
        {{QStringLiteral("/K")}, 0},
        {{QStringLiteral(" /m")}, 0},  // as a link hands it over, with its leading blank
        {{QStringLiteral("/X")}, 2},
        {{QStringLiteral("/M"), QStringLiteral("INTFACE.FIL")}, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.args.join(u'|').toStdString());
        CatalogMachine c;
        const Ended r = c.run(k.args);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err.toStdString();
        const bool ran = k.exitCode == 0;
        EXPECT_EQ(c.m.fileExists(term::paths::Interface), ran);
        EXPECT_EQ(!c.started(ran ? 20000 : 0).isEmpty(), ran);
        if (!ran) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("unknown argument"))) << r.err.toStdString();
        }
    }
}

TEST(Vncat, FindsTheTerminalBesideItInAnyLetterCaseAndSaysWhenItCannotGoOn)
{
    {
        CatalogMachine c("ql6term.exe");
        EXPECT_EQ(c.run({}).exitCode, 0);
        EXPECT_FALSE(c.started().isEmpty());
    }
    {
        CatalogMachine c(nullptr);
        const Ended r = c.run({});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("QL6TERM.EXE"))) << r.err.toStdString();
        EXPECT_TRUE(c.m.fileExists(term::paths::Interface));  // the hand-over is made first
    }
    {
        CatalogMachine c("QL6TERM.EXE", false);  // no C:\VELNOR\WORK
        const Ended r = c.run({});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("INTFACE.FIL"))) << r.err.toStdString();
        EXPECT_TRUE(c.started(0).isEmpty());  // no terminal without a hand-over
    }
}

}  // namespace
}  // namespace media::test
