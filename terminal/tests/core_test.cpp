// The terminal's text rules: wait value, reply status, logon line and error text, log line.
#include "host/exchange.h"
#include "linked/linked_parts.h"
#include "startup/startup.h"

#include <gtest/gtest.h>

#include <QDateTime>

namespace term {
namespace {

TEST(WaitValue, DelayCodes)
{
    struct Case {
        const char16_t* delay;
        int wait;
    } cases[] = {
        {u"10 ", 10}, {u"   ", 0}, {u"abc", 0}, {u"2.5", 2}, {u"3.5", 4}, {u"1 0", 10}, {u" 7 ", 7}, {u"5x1", 5},
        {u"1E9", 32767},
    };
    for (const Case& c : cases) EXPECT_EQ(waitValueOf(QString::fromUtf16(c.delay)), c.wait) << QString::fromUtf16(c.delay).toStdString();
}

TEST(ReplyStatus, WarningAndMessageAfterTheLastSlash)
{
    struct Case {
        QString screen;
        QString warning;  // 10 characters
        QString message;
    } cases[] = {
        // A blank screen is accepted.
        {QString(1921, u' '), QString(10, u' '), QString()},
        // No "/": positions 11-20 and 21-143 of the trimmed text.
        {QStringLiteral("   0123456789WARN      MESSAGE TEXT   "), QStringLiteral("WARN      "), QStringLiteral("MESSAGE TEXT")},
        // The last "/" counts; 10 characters after it are skipped.
        {QStringLiteral("A/B/C 2026/12/21SKIPPED!E1        指定のジョブが起動されていません"),
         QStringLiteral("E1        "), QStringLiteral("指定のジョブが起動されていません")},
        // A "/" near the end: fewer than 11 characters after it means a blank warning.
        {QStringLiteral("DATA   12/345678  "), QString(10, u' '), QString()},
        // A warning cut by the end of the screen is padded.
        {QStringLiteral("X/0123456789ERR"), QStringLiteral("ERR       "), QString()},
    };
    for (const Case& c : cases) {
        resetTerminal();
        takeReplyStatus(c.screen);
        EXPECT_EQ(terminal().ReplyWarning.str(), c.warning) << c.screen.toStdString();
        EXPECT_EQ(terminal().ReplyMessage, c.message) << c.screen.toStdString();
    }
    // The message is at most 123 characters.
    resetTerminal();
    takeReplyStatus(QStringLiteral("/0123456789W         ") + QString(200, u'M'));
    EXPECT_EQ(terminal().ReplyMessage.size(), 123);
}

TEST(LogonLine, UserKeepsItsBlanksPasswordIsTrimmed)
{
    struct Case {
        QString user, password, line;
    } cases[] = {
        {QStringLiteral("DEALER01"), QStringLiteral("PASS1234"), QStringLiteral("LOGON HOX,DEALER01,PASS1234")},
        {QStringLiteral("AB"), QStringLiteral(" pw "), QStringLiteral("LOGON HOX,AB      ,pw")},
        {QStringLiteral(" AB"), QStringLiteral("p w  x"), QStringLiteral("LOGON HOX, AB     ,p w  x")},
        {QStringLiteral("AB"), QString(), QStringLiteral("LOGON HOX,AB      ,")},
    };
    for (const Case& c : cases) {
        resetTerminal();
        terminal().HostUser = c.user;
        terminal().HostPassword = c.password;
        EXPECT_EQ(logonLine(), c.line);
        EXPECT_EQ(logonLine().size(), 19 + c.password.trimmed().size());
    }
}

TEST(LogonErrorText, HexOfTheCodeAsStatusTextHoldsIt)
{
    struct Case {
        int code;
        const char* status;
        QString text;
    } cases[] = {
        {31, " 31     ", QStringLiteral("LOGON 出来ません ERROR＿CODE =1F")},
        {0x15, " 21     ", QStringLiteral("LOGON 出来ません ERROR＿CODE =15")},
        {9999999, " 9999999", QStringLiteral("LOGON 出来ません ERROR＿CODE =98967F")},
        // The decimal text is cut to 8 characters: 10,000,000 shows as 1,000,000.
        {10000000, " 1000000", QStringLiteral("LOGON 出来ません ERROR＿CODE =F4240")},
        // Negative codes: two's complement, cut with the rest to 30 characters.
        {-1, "-1      ", QStringLiteral("LOGON 出来ません ERROR＿CODE =FFFFFF")},
    };
    for (const Case& c : cases) {
        resetTerminal();
        EXPECT_EQ(logonErrorText(c.code), c.text);
        EXPECT_EQ(terminal().StatusText.str(), QString::fromLatin1(c.status));
    }
}

TEST(StartupRules, JobCodeChoosesTheScreenExactly)
{
    EXPECT_EQ(screenOfJob(QStringLiteral("A01")), ScreenId::Gamen1);
    EXPECT_EQ(screenOfJob(QStringLiteral("C40")), ScreenId::Gamen3);
    for (const char* other : {"a01", "C41", "c40", "   ", "I78", "A0"})
        EXPECT_EQ(screenOfJob(QString::fromLatin1(other)), ScreenId::Gamen5) << other;
}

TEST(StartupRules, DoubleOperationLogLine)
{
    const QString line = onCheckLine(QDateTime(QDate(1996, 10, 3), QTime(14, 5, 9)));
    EXPECT_EQ(line.size(), 80);
    EXPECT_EQ(line.trimmed(), QStringLiteral("発生日時 1996/10/03 - 14:05:09"));
}

TEST(LinkedParts, QuantityText)
{
    EXPECT_EQ(quantityText(QStringLiteral("00012")), QStringLiteral("12"));
    EXPECT_EQ(quantityText(QStringLiteral("     ")), QStringLiteral("0"));
    EXPECT_EQ(quantityText(QStringLiteral("1 2  ")), QStringLiteral("12"));
    EXPECT_EQ(quantityText(QStringLiteral("3abc ")), QStringLiteral("3"));
}

}  // namespace
}  // namespace term
