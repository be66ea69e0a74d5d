// Sequential files: printed lines in CR LF, the item and line readers, whole-file replacement.
#include "error_of.h"
#include "qt_printers.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using win::testing::errorOf;
using win::testing::TempMachine;

namespace {

const QString File = "C:\\VELNOR\\work\\T.FIL";

// The first place holds the sign, a blank for zero and above, and a blank follows the digits: 3
// gives " 3 " and -5 gives "-5 ".
TEST(Files, PrintedNumbers) {
    const struct {
        std::int64_t n;
        const char* printed;
    } cases[] = {{3, " 3 "}, {0, " 0 "}, {-5, "-5 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
    for (const auto& c : cases) EXPECT_EQ(win::printNumber(c.n), c.printed);
}

TEST(Files, WritersGiveExactBytes) {
    TempMachine m;
    m.makeDir("C:\\VELNOR\\work");
    // The old content is longer than what follows, so a write that failed to cut the file would
    // leave a visible tail.
    m.writeFile(File, {"a much longer old content than the new one", "second"});
    win::writeLine(File, " ");
    EXPECT_EQ(m.readFile(File), QByteArray(" \r\n"));
    win::writeLines(File, {"表", "", "－"});
    EXPECT_EQ(m.readFile(File), QByteArray("\x95\x5C\r\n\r\n\x81\x7C\r\n"));
    win::appendLine(File, "x");
    // Another spelling of the same path has to extend T.FIL; a second file would show up in the
    // listing below.
    win::appendLine("c:\\velnor\\WORK\\t.fil", "y");
    EXPECT_EQ(m.readFile(File), QByteArray("\x95\x5C\r\n\r\n\x81\x7C\r\nx\r\ny\r\n"));
    win::writeBytes(File, "raw");
    EXPECT_EQ(win::readBytes(File), "raw");
    win::appendLine("c:\\VELNOR\\work\\NEW.TXT", "first");
    EXPECT_EQ(m.readFile("c:\\VELNOR\\work\\NEW.TXT"), QByteArray("first\r\n"));
    // No temporary file is left behind, and nothing else appeared.
    EXPECT_EQ(m.list("C:\\VELNOR\\work"), (QStringList{"NEW.TXT", "T.FIL"}));
}

// Blanks and tabs around an item are dropped, while quotes keep inner blanks and commas. An
// unclosed quote ends with its line, so "next" is not drawn into the item.
TEST(Files, FirstItem) {
    TempMachine m;
    const struct {
        QByteArray bytes;
        const char* item;
    } cases[] = {
        {"  7 ,x\r\n", "7"},
        {"abc,def\r\n", "abc"},
        {"abc  \r\n", "abc"},
        {"\t\t1\r\n", "1"},
        {"\"a, b\" ,c\r\n", "a, b"},
        {"\"  quoted  \"\r\n", "  quoted  "},
        {"\"unclosed\r\nnext", "unclosed"},
        {" \r\n", ""},
        {"\r\n", ""},
        {",x\r\n", ""},
        {"1", "1"},
        {"1\n", "1"},
        {"1\rx", "1"},
        {"ConnPathName=SIM \r\n", "ConnPathName=SIM"},
        {"\x83\x47\x83\x89\x81\x5B,x", "エラー"},
        {"\x81,\xFF\r\n", "\xEF\xBF\xBD"},  // broken bytes: read, never a crash
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        m.writeBytes(File, c.bytes);
        EXPECT_EQ(win::readFirstItem(File), QString::fromUtf8(c.item));
    }
    // An empty file has no item at all and raises, unlike a file holding just CR LF, whose first
    // item is "".
    m.writeBytes(File, "");
    EXPECT_EQ(errorOf([] { win::readFirstItem(File); }), win::ErrInputPastEnd);
    EXPECT_EQ(errorOf([] { win::readFirstItem("c:\\VELNOR\\work\\none"); }), win::ErrFileNotFound);
    // Here the folder is missing too, which has its own error number.
    EXPECT_EQ(errorOf([] { win::readFirstItem("c:\\none\\none"); }), win::ErrPathNotFound);
}

TEST(Files, ItemsNumbersAndLinesInSequence) {
    TempMachine m;
    // The comma after the closing quote belongs to "b,c", so d comes next and the blank line gives
    // "". Numbers also end at a blank: " 3 4,-5" yields 3, 4 and -5. The last CR is consumed with
    // the quoted 7, so eof is true straight after it.
    m.writeBytes(File, "a,\"b,c\" , d \r\n\r\n 3 4,-5\n\"7\"\r");
    {
        win::InputFile f(File);
        EXPECT_EQ(f.readItem(), "a");
        EXPECT_EQ(f.readItem(), "b,c");
        EXPECT_EQ(f.readItem(), "d");
        EXPECT_EQ(f.readItem(), "");
        EXPECT_EQ(f.readNumber(), 3);
        EXPECT_EQ(f.readNumber(), 4);
        EXPECT_EQ(f.readNumber(), -5);
        EXPECT_EQ(f.readNumber(), 7);
        EXPECT_TRUE(f.eof());
        EXPECT_EQ(errorOf([&] { f.readItem(); }), win::ErrInputPastEnd);
        EXPECT_EQ(errorOf([&] { f.readNumber(); }), win::ErrInputPastEnd);
    }
    // CR LF, LF and CR each end a line, so the two CRs after "three" give one empty line. The last
    // line counts without an end.
    m.writeBytes(File, "one\r\ntwo\nthree\r\rfive");
    win::InputFile f(File);
    QStringList lines;
    while (!f.eof()) lines << f.readLine();
    EXPECT_EQ(lines, (QStringList{"one", "two", "three", "", "five"}));
    EXPECT_EQ(errorOf([&] { f.readLine(); }), win::ErrInputPastEnd);
}

TEST(Files, ReaderNeverSeesAHalfWrittenFile) {
    TempMachine m;
    // The texts differ in letter and length, so a cut or mixed read equals neither of them.
    const QString a(500, u'a'), b(700, u'b');
    m.writeFile(File, {a});
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // The writer replaces the file 300 times while the main thread reads it. Both must be
        // whole at each read, so an empty or missing file in between would fail too.
        for (int i = 0; i < 300; ++i) win::writeLine(File, i % 2 ? a : b);
        stop = true;
    });
    int bad = 0;
    while (!stop) {
        const QString item = win::readFirstItem(File);
        if (item != a && item != b) ++bad;
    }
    writer.join();
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(m.list("C:\\VELNOR\\work"), QStringList{"T.FIL"});
}

}  // namespace
