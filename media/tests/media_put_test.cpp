// The tool that places the media's files: a rebuild over read-only files of an earlier one, the
// text conversion, and what it refuses.
#include "media_files.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace media::test {
namespace {

// What one run of the tool left behind: its exit code and its stderr text. Stdout is not kept.
struct Put {
    int exitCode = -1;
    QString err;
};

// Runs the tool to its end, waiting up to 30 seconds. A nonzero exit is no failure here, because
// the second test wants one; each caller judges the result. The wait uses EXPECT, since ASSERT
// cannot stand in a function that returns a value.
Put put(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(MEDIA_PUT), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromLocal8Bit(p.readAllStandardError())};
}

// Makes missing parent folders and truncates a file that exists, which is how the first test later
// changes its source.
void write(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

QString str(const fs::path& p) { return QString::fromStdString(p.string()); }

// Three runs share one root, and each starts from what the run before it left, so their order
// matters.
TEST(MediaPut, LaysOutAgainOverAnEarlierBuildAndRemovesWhatItNoLongerCarries)
{
    QTemporaryDir tmp;
    const fs::path src = tmp.path().toStdString() + "/src";
    const fs::path root = tmp.path().toStdString() + "/media";
    // The literal is split because E and F are hex digits and would otherwise join the \x7f
    // escape. 12 is that byte plus the 11 characters after it.
    write(src / "prog", std::string("\x7f" "ELF program", 12));
    write(src / "text.txt", "一行目\nﾊﾝｶｸ\r\nthird\rlast");
    const fs::path list = src / "layout.txt";
    write(list, "copy\t0555\t" + (src / "prog").string() + "\tcd/APLI/PROG.EXE\n" + "text\t0444\t" +
                    (src / "text.txt").string() + "\tcd/DATA/TEXT.FIL\n");
    // An earlier build: an old read-only copy, and files the media no longer carry. What lies
    // beside the media's folders (the build's own files) is not the media's.
    write(root / "cd/APLI/PROG.EXE", "old");
    // With owner read only, the file cannot simply be opened for writing. A rename over it needs
    // write permission on the folder instead.
    fs::permissions(root / "cd/APLI/PROG.EXE", fs::perms::owner_read);
    write(root / "cd/APLI/TXBRIDGE.dll", "stale");
    fs::permissions(root / "cd/APLI/TXBRIDGE.dll", fs::perms::owner_read);
    write(root / "cd/GONE/OLD.DAT", "stale");
    write(root / "Makefile", "the build's");

    const Put r = put({QStringLiteral("--layout"), str(list), str(root)});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(bytesOf(root / "cd/APLI/PROG.EXE"), QByteArray("\x7f" "ELF program", 12));
    // LF, CR LF and a lone CR all come out as CR LF; the last line has no end and gains none.
    EXPECT_EQ(bytesOf(root / "cd/DATA/TEXT.FIL"),
              win::toAnsi(QStringLiteral("一行目\r\nﾊﾝｶｸ\r\nthird\r\nlast")));
    EXPECT_FALSE(fs::exists(root / "cd/APLI/TXBRIDGE.dll"));
    // The folder goes too: once its only file is removed as stale, it is empty.
    EXPECT_FALSE(fs::exists(root / "cd/GONE"));
    EXPECT_EQ(bytesOf(root / "Makefile"), QByteArray("the build's"));
    EXPECT_EQ(statOf(root / "cd/APLI/PROG.EXE").st_mode & 07777, 0555u);
    EXPECT_EQ(statOf(root / "cd/DATA/TEXT.FIL").st_mode & 07777, 0444u);
    EXPECT_EQ(statOf(root / "cd/DATA/TEXT.FIL").st_mtime, releaseDate());

    // Again with nothing changed: the placed files are left as they are.
    const ino_t before = statOf(root / "cd/APLI/PROG.EXE").st_ino;
    ASSERT_EQ(put({QStringLiteral("--layout"), str(list), str(root)}).exitCode, 0);
    // A replacement is a new file renamed into place, with another inode, so an equal inode proves
    // that nothing was rewritten. Comparing bytes could not show that.
    EXPECT_EQ(statOf(root / "cd/APLI/PROG.EXE").st_ino, before);
    // A changed source replaces its read-only copy.
    write(src / "prog", "new program");
    ASSERT_EQ(put({QStringLiteral("--layout"), str(list), str(root)}).exitCode, 0);
    EXPECT_EQ(bytesOf(root / "cd/APLI/PROG.EXE"), QByteArray("new program"));
}

TEST(MediaPut, RefusesWhatItCannotPlaceAndLeavesTheTargetAlone)
{
    QTemporaryDir tmp;
    const fs::path dir = tmp.path().toStdString();
    write(dir / "euro.txt", "price \xE2\x82\xAC\n");  // a character code page 932 lacks
    write(dir / "broken.txt", "\xFF\xFE\n");
    write(dir / "target", "kept");
    // The mode is checked before the source is read, and the kind after it, so the "move" case
    // needs a source that exists. The lone "copy" matches neither command form and gets the usage
    // text.
    struct Case {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("text"), QStringLiteral("0444"), str(dir / "euro.txt"), str(dir / "target")},
         "code page 932 does not have"},
        {{QStringLiteral("text"), QStringLiteral("0444"), str(dir / "broken.txt"), str(dir / "target")}, "broken.txt"},
        {{QStringLiteral("copy"), QStringLiteral("0444"), str(dir / "missing"), str(dir / "target")}, "cannot read"},
        {{QStringLiteral("copy"), QStringLiteral("rw"), str(dir / "euro.txt"), str(dir / "target")}, "bad mode"},
        {{QStringLiteral("move"), QStringLiteral("0444"), str(dir / "euro.txt"), str(dir / "target")}, "unknown kind"},
        {{QStringLiteral("copy")}, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const Put r = put(c.args);
        // Only nonzero is asked for, as the codes differ: 2 for the usage text, 1 for the other
        // refusals.
        EXPECT_NE(r.exitCode, 0);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_EQ(bytesOf(dir / "target"), QByteArray("kept"));
    }
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    // The three are euro.txt, broken.txt and target. The iterator also lists names with a leading
    // dot, as the tool's temporary files have.
    EXPECT_EQ(left.size(), 3u) << "a temporary file was left behind";
}

}  // namespace
}  // namespace media::test
