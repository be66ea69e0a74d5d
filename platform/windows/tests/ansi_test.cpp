// Code page 932: the system's own texts go through unchanged, broken bytes never crash.
#include "qt_printers.h"
#include "win/win.h"

#include <gtest/gtest.h>

namespace {

TEST(Ansi, RoundTripsOfTheSystemsTexts) {
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"c:\\VELNOR\\work\\duble.vbd", "c:\\VELNOR\\work\\duble.vbd"},  // \ stays 0x5C
        {"~/a~b", "~/a~b"},                                            // ~ stays 0x7E
        {"ｽﾀｰﾄ ﾒﾆｭｰ", "\xBD\xC0\xB0\xC4 \xD2\xC6\xAD\xB0"},            // half-width katakana
        {"－", "\x81\x7C"},                                            // full-width hyphen-minus
        {"エラー", "\x83\x47\x83\x89\x81\x5B"},
        {"１０：       実行", "\x82\x50\x82\x4F\x81\x46       \x8E\xC0\x8D\x73"},
        {"ＭＳ 明朝", "\x82\x6C\x82\x72 \x96\xBE\x92\xA9"},
        {"表", "\x95\x5C"},  // second byte 0x5C, the classic trap
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(win::toAnsi(text), c.bytes);
        EXPECT_EQ(win::fromAnsi(c.bytes), text);
        EXPECT_EQ(win::fromAnsi(c.bytes.constData(), c.bytes.size()), text);
    }
}

TEST(Ansi, BrokenBytesBecomeOneReplacementEach) {
    const QString bad(QChar(0xFFFD));
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\x81", bad},                          // lead byte cut at the end
        {"A\x81 B", "A" + bad + " B"},          // lead byte with a trail that is not one
        {"\xFF\xFFok", bad + bad + "ok"},
        {"\xA0x", bad + "x"},
        {QByteArray("a\0b", 3), QString("a") + QChar(0) + "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().constData());
        EXPECT_EQ(win::fromAnsi(c.bytes), c.text);
    }
    // A long broken run is still read whole.
    const QByteArray junk(100000, '\xFF');
    EXPECT_EQ(win::fromAnsi(junk).size(), 100000);
}

TEST(Ansi, CharactersWithoutACodeBecomeQuestionMarks) {
    EXPECT_EQ(win::toAnsi(QString::fromUtf8("a€b😀c")), QByteArray("a?b?c"));
}

}  // namespace
