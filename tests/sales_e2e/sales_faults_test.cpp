// A slow or failing host, end to end: QL6BEGIN opens the day, QL6TERM (headless, driven by a key
// script) sends one unshipped sales entry while the simulated host or the emulator misbehaves,
// and the user presses F10 once more. For each fault the table gives the boxes the user saw and
// the entries in the host's record after a user who answers the question No and one who answers
// Yes: no entry is ever recorded twice without the user's Yes.
#include "installed_machine.h"
#include "sales_support.h"
#include "simhost.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace term::sales {
namespace {

using namespace test;

const QString NoReply = QStringLiteral("ホストからの応答がありません。入力はホストに登録されている可能性があります。");
const QString Resend = QStringLiteral("前回の送信結果が不明です。同じ内容をもう一度送信しますか？");
const QString NoJobScreen = QStringLiteral("ホストの業務画面が表示されません。");

struct Box {
    QString text;
    int style;
};

struct User {
    std::vector<int> answers;  // the message boxes' answers, in order
    std::vector<Box> boxes;    // what the user saw
    int entries;               // in the host's record at the end
};

struct Fault {
    const char* name;
    int wait;  // DLAY.VBD
    std::vector<std::pair<std::string, std::string>> switches;
    bool killDaemon;  // the emulator ends once the host has recorded the entry
    bool firstAccepted;
    User no, yes;  // answers No (7) / Yes (6) to the question before the same request again
};

const std::vector<Box> UnknownThenAsked = {{NoReply, 48}, {Resend, 292}};

const Fault Faults[] = {
    {"ReplyReadFailsAfterAGoodSend", 5, {{"failreply", "1"}}, false, false,
     {{1, 7}, UnknownThenAsked, 1}, {{1, 6}, UnknownThenAsked, 2}},
    {"ReplyLaterThanTheWait", 1, {{"slow", "1600"}}, false, false,
     {{1, 7}, UnknownThenAsked, 1}, {{1, 6}, UnknownThenAsked, 2}},
    {"EmulatorKilledDuringTheSend", 5, {{"slow", "3000"}}, true, false,
     {{1, 7}, UnknownThenAsked, 1}, {{1, 6}, UnknownThenAsked, 1}},
    {"RequestRefusedTwice", 5, {{"failrequest", "2"}}, false, false, {{}, {}, 1}, {{}, {}, 1}},
    {"JobScreenNeverShown", 1, {{"holdjob", "forever"}}, false, false,
     {{2}, {{NoJobScreen, 4117}}, 0}, {{4, 2}, {{NoJobScreen, 4117}, {NoJobScreen, 4117}}, 0}},
    {"ReplyWithinTheWait", 3, {{"slow", "800"}}, false, true, {{}, {}, 1}, {{}, {}, 1}},
};

struct Case {
    const Fault* fault;
    bool yes;
};

std::vector<Case> cases()
{
    std::vector<Case> out;
    for (const Fault& f : Faults) {
        out.push_back({&f, false});
        out.push_back({&f, true});
    }
    return out;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.fault->name << (c.yes ? ", answers Yes" : ", answers No"); }

class SalesFaults : public ::testing::TestWithParam<Case> {};

TEST_P(SalesFaults, EntryRecordedOnceUnlessTheUserSaysYes)
{
    const Fault& f = *GetParam().fault;
    const User& user = GetParam().yes ? f.yes : f.no;

    testsupport::InstalledMachine m;
    writeSettings(m, f.wait);
    const QString customer = QString::fromStdString(simhost::sampleCustomers().at(0).code);
    const auto begin = m.run(QStringLiteral("QL6BEGIN"));
    ASSERT_EQ(begin.exitCode, 0) << begin.err.toStdString();
    m.writeFile(QStringLiteral("C:\\VELNOR\\WORK\\INTFACE.FIL"), {handOver(sampleItems(2))});
    for (const auto& [name, value] : f.switches)
        simhost::setSwitch(m.path(), name, value);

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("keys.txt"));
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QString steps = QStringLiteral("expect frmGAMEN1\ntype %1\nkey F10\n").arg(customer);
        steps += f.firstAccepted ? QStringLiteral("expect frmGAMEN2\n") : QStringLiteral("expect frmGAMEN1\nkey F10\n");
        steps += QStringLiteral("key F3\n");
        file.write(steps.toUtf8());
    }
    for (int a : user.answers)
        m.queueBoxAnswers({a});
    m.setEnv(QStringLiteral("VELNOR_KEY_SCRIPT"), script);

    QProcess* term = m.start(QStringLiteral("QL6TERM"));
    if (f.killDaemon) {
        ASSERT_TRUE(m.waitFor([&] { return simhost::readSalesRecord(m.path()).size() == 1; }, 30000));
        m.stopDaemon();
    }
    const auto r = m.finish(term, 90000);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.crashed);

    const auto shown = m.shownBoxes();
    ASSERT_EQ(shown.size(), user.boxes.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].text, user.boxes[i].text);
        EXPECT_EQ(shown[i].style, user.boxes[i].style);
        EXPECT_FALSE(shown[i].unanswered);
    }
    const auto record = simhost::readSalesRecord(m.path());
    EXPECT_EQ(int(record.size()), user.entries);
    for (const auto& entry : record)
        EXPECT_EQ(entry.request.substr(3, 5), customer.toStdString());
    EXPECT_EQ(m.readFile(QStringLiteral("c:\\VELNOR\\work\\duble.vbd")), QByteArray(" \r\n"));
}

INSTANTIATE_TEST_SUITE_P(Table, SalesFaults, ::testing::ValuesIn(cases()), [](const auto& info) {
    return std::string(info.param.fault->name) + (info.param.yes ? "_Yes" : "_No");
});

}  // namespace
}  // namespace term::sales
