// The copy procedures on real files: a CD in D: (read-only files) and drive C:.
#include "installer/script.h"

#include "error_of.h"
#include "script_fixture.h"

#include <chrono>
#include <filesystem>

namespace installer::test {
namespace {

namespace fs = std::filesystem;
using win::testing::errorOf;

const QString kSource = QStringLiteral("D:\\DATA\\CATALOG.DAT");
const QString kTarget = QStringLiteral("C:\\VELNOR\\CATALOG.DAT");

// Sets up one source that is old and read-only, and an empty target folder. Both traits matter:
// expectCopied can tell a kept date and attribute from the defaults of a newly written file only
// because the source differs from them.
class Copying : public ScriptMachine {
protected:
    Copying()
    {
        m.writeBytes(kSource, QByteArray("catalog data, release 2"));
        setSourceReadOnly();
        m.makeDir(QStringLiteral("C:\\VELNOR"));
    }
    void setSourceReadOnly() const
    {
        const fs::path source = m.linuxPath(kSource);
        // Thirty days back, so that a copy stamped with the current time would fail the date
        // comparison.
        fs::last_write_time(source, fs::last_write_time(source) - std::chrono::hours(24 * 30));
        fs::permissions(source, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
    }
    void oldTarget(bool readOnly) const
    {
        m.writeBytes(kTarget, QByteArray("old catalog"));
        if (readOnly) win::setAttr(kTarget, win::attr::ReadOnly);
    }
    void expectCopied() const
    {
        // Target and source are compared with each other, so the check holds for whatever bytes
        // and date the source has; the read-only bit is tested alone, leaving other attributes
        // open.
        EXPECT_EQ(m.readFile(kTarget), m.readFile(kSource));
        EXPECT_EQ(win::fileDateTime(kTarget), win::fileDateTime(kSource));
        EXPECT_EQ(win::getAttr(kTarget) & win::attr::ReadOnly, win::attr::ReadOnly);  // as on the CD
    }
};

TEST_F(Copying, CopyIfMissingCopiesOnlyWhereNothingIs)
{
    CopyIfMissing(kSource, kTarget);
    expectCopied();

    // The first copy has to go before an old target with other contents can stand in its place;
    // those contents then show whether the second call copied.
    fs::remove(m.linuxPath(kTarget));
    oldTarget(false);
    CopyIfMissing(kSource, kTarget);
    EXPECT_EQ(m.readFile(kTarget), QByteArray("old catalog"));
}

TEST_F(Copying, CopyOverwriteReplacesAReadOnlyOrWritableTarget)
{
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly);
        // The copy made in the round before took over the read-only attribute, which is cleared
        // here before the old target is written again.
        if (m.fileExists(kTarget)) win::setAttr(kTarget, win::attr::Normal);
        oldTarget(readOnly);
        CopyOverwrite(kSource, kTarget);
        expectCopied();
    }
    // A target that is not there yet is simply made.
    win::setAttr(kTarget, win::attr::Normal);
    win::kill(kTarget);
    CopyOverwrite(kSource, kTarget);
    expectCopied();
}

TEST_F(Copying, EveryErrorReachesTheCaller)
{
    struct Case {
        const char* what;
        QString source, target;
        int error;
    };
    // No row has a target in place, so CopyIfMissing cannot return early and both procedures have
    // to report the same number.
    const Case cases[] = {
        {"missing source", QStringLiteral("D:\\DATA\\NONE.DAT"), kTarget, 53},
        {"missing target folder", kSource, QStringLiteral("C:\\NONE\\CATALOG.DAT"), 76},
        {"a bad target name", kSource, QStringLiteral("C:\\VELNOR\\A|B"), 52},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf([&] { CopyIfMissing(c.source, c.target); }), c.error);
        EXPECT_EQ(errorOf([&] { CopyOverwrite(c.source, c.target); }), c.error);
    }
}

// A copy that fails midway leaves the old target or none under its name, and nothing else behind.
TEST_F(Copying, AFailedCopyLeavesTheOldTargetOrNoneAndNoPartOfTheFile)
{
    // Three megabytes are more than the capacity set for C: below, so the copy starts from a
    // readable source and fails for lack of room.
    const QByteArray big(3 * 1024 * 1024, 'x');
    const QString bigSource = QStringLiteral("D:\\DATA\\BIG.DAT");
    m.writeBytes(bigSource, big);
    m.setDiskCapacity(u'C', 1);

    struct Case {
        const char* what;
        QString source;
        bool old, readOnly, overwrite;
        int error;
    };
    // The last row names a folder as the source: it exists, so the error is 75 and not the 53 of a
    // missing file.
    const Case cases[] = {
        {"disk full over a read-only target", bigSource, true, true, true, 61},
        {"disk full over a writable target", bigSource, true, false, true, 61},
        {"disk full where no target was", bigSource, false, false, true, 61},
        {"disk full, copied only when missing", bigSource, false, false, false, 61},
        {"a source that cannot be read", QStringLiteral("D:\\DATA"), true, false, true, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each round starts from an empty folder; the attribute is cleared first because a target
        // may be read-only.
        if (m.fileExists(kTarget)) {
            win::setAttr(kTarget, win::attr::Normal);
            win::kill(kTarget);
        }
        if (c.old) oldTarget(c.readOnly);
        const int error = errorOf([&] {
            if (c.overwrite) CopyOverwrite(c.source, kTarget);
            else CopyIfMissing(c.source, kTarget);
        });
        EXPECT_EQ(error, c.error);
        // The whole folder is listed, not just the target, so a temporary file left behind by the
        // failed copy would show up here.
        EXPECT_EQ(m.list(QStringLiteral("C:\\VELNOR")),
                  c.old ? QStringList({"CATALOG.DAT"}) : QStringList());
        if (c.old) {
            EXPECT_EQ(m.readFile(kTarget), QByteArray("old catalog"));
        }
    }
}

}  // namespace
}  // namespace installer::test
