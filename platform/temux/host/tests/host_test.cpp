// The simulated host as the terminal meets it: logon, the job screen, and the three jobs'
// replies read at the confirmation screens' character positions.
#include "simhost.h"
#include "temp_machine.h"
#include "win/win.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDirIterator>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <thread>

using namespace simhost;

namespace {

// Drives the simulated host through its HostLink (sends, screen reads, serial and keyboard lock)
// and checks the replies at fixed positions. A Req lays out a request, the fixture sends it and
// decodes the screen, and status() picks out the warning that tells acceptance from refusal.
// Expected prices and stock are worked out from the sample lists, not typed in. Each fixture test
// has its own machine with a seeded account, and some reach behind the link through the machine's
// files: sales record, log, data and test switches. A request needs a logon before it, and a
// switch must be set before the send or read it is to affect.
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// Shorter than the 8-wide user field of the logon line, so the padding is tried as well.
const char* const User = "TANAKA";
const char* const Password = "Sg7#pQ2x";

// Code page 932 bytes, so the length can differ from the character count: two kanji give four
// bytes. The size is passed along because the bytes may hold zeros.
std::string bytes(const QString& s)
{
    const QByteArray b = win::toAnsi(s);
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// The blank-only trim the terminal applies.
QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ') ++a;
    while (b > a && s[b - 1] == u' ') --b;
    return s.mid(a, b - a);
}

// A request of 204 characters built field by field (1-based positions, cut at the width).
class Req {
public:
    // Starts as 204 blanks, so a field that is not set reaches the host blank.
    explicit Req(const char* job) : t_(204, u' ') { set(1, 3, QString::fromLatin1(job)); }
    // Overwrites just the characters given and does not blank the rest of the field: two
    // characters set over "RMK1" leave "K1" standing. An empty text changes nothing. Returns the
    // request, so that calls can be chained.
    Req& set(int pos, int width, const QString& text)
    {
        // pos - 1 turns the 1-based position into an index; the width keeps a long text out of the
        // next field.
        for (int i = 0; i < width && i < text.size(); ++i) t_[pos - 1 + i] = text[i];
        return *this;
    }
    // The "::" is needed, since this member hides the free function of the same name. The result
    // is longer than 204 bytes when the text holds double-byte characters.
    std::string bytes() const { return ::bytes(t_); }

private:
    // Characters, not bytes; the two agree as long as the text is single-byte.
    QString t_;
};

// The two parts of the status zone that tell the outcome: a blank warning means accepted.
struct Status {
    QString warning;
    QString message;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Done before connecting, so the account is in the files when the host first looks at
        // them.
        seedHost(machine.path(), User, Password);
        host = connectHost(machine.path(), "SIM");
        // A failure here makes the test framework skip the test body, so tests may use host
        // without checking it.
        ASSERT_TRUE(host);
    }

    // One read, decoded: positions are characters from here on.
    QString screen()
    {
        // This is a real read with effects: it uses up counted switches and held-back job screens,
        // so tests must mind how often they call it.
        const std::string b = host->readScreen();
        EXPECT_EQ(b.size(), static_cast<size_t>(ScreenBytes));
        return win::fromAnsi(b.data(), b.size());
    }
    // Takes the 1-based positions of the layouts.
    static QString at(const QString& s, int pos, int width) { return s.mid(pos - 1, width); }

    // The result is the host's own answer to the send. A refused request can still give true here,
    // so tests look at the status zone for that.
    bool enter(const std::string& data) { return host->send(data, AidEnter, -1); }
    bool logon(const QString& user, const QString& password)
    {
        // The user is padded to 8 because the host expects the second comma at a fixed place:
        // "LOGON HOX,TANAKA  ,".
        return enter(bytes(Q("LOGON HOX,") + win::fixedText(user, 8) + Q(",") + password));
    }
    // A failed ASSERT leaves this helper only; the calling test is marked failed but runs on.
    void logonOk() { ASSERT_TRUE(logon(User, Password)); }

    // The reply status as the terminal takes it: after the last "/" of the trimmed screen,
    // 10 skipped, the 10-character warning, the message.
    static Status status(const QString& s)
    {
        // Trimming may cut blanks at both ends, which does no harm: the fields below are counted
        // from the slash, not from the start of the screen.
        const QString t = trimBlanks(s);
        const qsizetype p = t.lastIndexOf(u'/') + 1;
        // On an accepted reply the trimmed text may end soon after the slash; mid then gives less
        // or nothing and fixedText fills the warning up to 10 blanks. At most 123 characters of
        // the message are taken.
        return {win::fixedText(t.mid(p + 10, 10), 10), trimBlanks(t.mid(p + 20, 123))};
    }
    static bool accepted(const QString& s) { return trimBlanks(status(s).warning).isEmpty(); }

    // Gives the first part with these two segments and ignores the third. The reference points
    // into the static sample list and stays good. An unknown part throws, so a mistyped number
    // fails the test at once.
    static const SamplePart& part(const char* h1, const char* h2)
    {
        for (const SamplePart& p : sampleParts())
            if (p.h1 == h1 && p.h2 == h2) return p;
        throw std::runtime_error("no such sample part");
    }
    // Rounds half away from zero: a list price of 1150 at 80 per cent gives 920, and 150 at 75 per
    // cent (112.5) gives 113.
    static long dealer(long list, double rate) { return std::lround(list * rate / 100.0); }
    // A number wider than the field is not cut, so a comparison with the field then fails.
    static QString right(long n, int width) { return QString::number(n).rightJustified(width, u' '); }

    win::testing::TempMachine machine;
    // Declared after machine and so destroyed before it: the link goes while its machine still
    // exists.
    std::unique_ptr<HostLink> host;
};

}  // namespace

// Case and blanks around the name do not matter and an empty path counts as the simulated host. A
// path that names something else must give a null link, not a host that fails later.
TEST_F(HostTest, ConnectionPathNamesTheSimulatedHostOnly)
{
    for (const char* path : {"", "SIM", " sim ", "Sim"}) EXPECT_TRUE(connectHost(machine.path(), path)) << path;
    for (const char* path : {"COM1", "SIM2", "tcp:host:23"}) EXPECT_FALSE(connectHost(machine.path(), path)) << path;
}

// The screen before the logon is checked too, so that "JOB=" is known to come from the logon.
TEST_F(HostTest, RightLogonShowsTheJobScreen)
{
    EXPECT_FALSE(screen().contains(Q("JOB=")));
    EXPECT_TRUE(logon(User, Password));
    const QString s = screen();
    EXPECT_TRUE(s.contains(Q("JOB=")));
    EXPECT_TRUE(s.contains(Q("USER=TANAKA")));
    EXPECT_FALSE(host->keyboardLocked());
    EXPECT_FALSE(host->atMenu());
}

TEST_F(HostTest, WrongLogonIsRefusedAndTheScreenSaysSo)
{
    // A password one character short, an unknown user with a good password, and the right user in
    // lower case: names are compared with their case.
    const QString wrong[][2] = {{User, Q("Sg7#pQ2")}, {Q("NOBODY"), Password}, {Q("tanaka"), Password}};
    for (const auto& w : wrong) {
        const unsigned long serial = host->screenSerial();
        EXPECT_FALSE(logon(w[0], w[1])) << w[0].toStdString();
        // A refusal must put up a new screen, or a terminal waiting for the serial to move would
        // never see the message.
        EXPECT_GT(host->screenSerial(), serial);
        const QString s = screen();
        EXPECT_FALSE(s.contains(Q("JOB=")));
        EXPECT_TRUE(s.contains(Q("LOGON REJECTED")));
    }
    // Blanks in place of the commas.
    EXPECT_FALSE(enter("LOGON HOX TANAKA " + std::string(Password)));  // not a logon line
    // A refused logon leaves the session logged off: a request is not taken.
    enter(Req("I78").set(5, 5, Q("VN011")).set(10, 5, Q("10110")).bytes());
    EXPECT_FALSE(accepted(screen()));
    // The request above is a stock inquiry, which records nothing in any case; the refusal itself
    // shows in the status zone.
    EXPECT_TRUE(readSalesRecord(machine.path()).empty());
}

TEST_F(HostTest, ThePasswordIsNeverShownOrLogged)
{
    // Mixes good and refused logons, since a refused one is where a typed password would most
    // easily slip into a message or the log.
    logonOk();
    logon(User, Q("Wr0ngPwd"));
    logon(Q("NOBODY"), Password);
    host->send("\x1bQ", AidClear, -1);
    logonOk();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(screen().contains(QString::fromLatin1(Password)));
    // Every file of the host but its account list.
    QDirIterator it(QString::fromStdString(hostDir(machine.path()).string()), QDir::Files | QDir::Hidden);
    int files = 0;
    while (it.hasNext()) {
        const QString f = it.next();
        // The account list is the one file that has to hold the password.
        if (f.endsWith(Q("accounts.csv"))) continue;
        QFile file(f);
        // A file that cannot be opened must stop the test, or its empty content would pass as free
        // of passwords.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        EXPECT_FALSE(content.contains(Password)) << f.toStdString();
        EXPECT_FALSE(content.contains("Wr0ngPwd")) << f.toStdString();
        ++files;
    }
    // Without this the loop would pass on an empty or wrong directory.
    EXPECT_GT(files, 0);
    std::ifstream log(hostDir(machine.path()) / "host.log");
    std::string line;
    int lines = 0;
    while (std::getline(log, line)) ++lines;
    EXPECT_GE(lines, 3);  // the logons are logged, without their passwords
}

TEST_F(HostTest, LogoffClearMenuAndTheNoKeySend)
{
    // The order matters: each step starts from the screen the one before it left (job screen,
    // cleared screen, menu, job screen, logged off).
    logonOk();
    const QString job = screen();

    // No key: nothing reaches the host.
    const unsigned long serial = host->screenSerial();
    // The send still counts as done; only the serial and the unchanged screen show that it had no
    // effect.
    EXPECT_TRUE(host->send("\x1bQ", AidNone, -1));
    EXPECT_EQ(host->screenSerial(), serial);
    EXPECT_EQ(screen(), job);

    EXPECT_TRUE(host->send("\x1bQ", AidClear, -1));
    EXPECT_EQ(trimBlanks(screen()), QString());

    // PF3 leads to the menu even from a cleared screen, and the session stays logged on: Enter
    // alone brings the job screen back.
    EXPECT_TRUE(host->send("", AidPf3, -1));
    EXPECT_TRUE(host->atMenu());
    EXPECT_FALSE(screen().contains(Q("JOB=")));
    EXPECT_TRUE(enter(""));
    EXPECT_FALSE(host->atMenu());
    EXPECT_TRUE(screen().contains(Q("JOB=")));

    EXPECT_TRUE(enter("LOGOFF"));
    EXPECT_FALSE(screen().contains(Q("JOB=")));
    enter("");
    EXPECT_FALSE(screen().contains(Q("JOB=")));  // logged off: Enter shows no job screen
    logonOk();
    EXPECT_TRUE(screen().contains(Q("JOB=")));
}

// ---------------------------------------------------------------------------------------------
// A01

namespace {

// A good header for the given customer. The branch stays blank, so the host falls back on the
// customer's home branch; tests change single fields afterwards with set.
Req sales(const QString& customer)
{
    Req r("A01");
    r.set(4, 5, customer).set(9, 2, Q("01")).set(11, 1, Q("1")).set(12, 8, Q("RMK1")).set(20, 2, Q("T1"));
    r.set(22, 2, Q("K2")).set(24, 2, Q("")).set(26, 10, Q("REMARK-2")).set(36, 1, Q(""));
    return r;
}

void salesRow(Req& r, int i, const QString& m, const QString& h1, const QString& h2, const QString& h3,
              const QString& qty, const QString& fc)
{
    // Row 1 starts at 37, right after the header's last field at 36, and row 8 at 184, which ends
    // at 204, the last byte of the request.
    const int s = 21 * i + 16;
    r.set(s, 1, m).set(s + 1, 5, h1).set(s + 6, 5, h2).set(s + 11, 4, h3).set(s + 15, 5, qty).set(s + 20, 1, fc);
}

}  // namespace

// Rows 1 and 3 are filled and row 2 is left blank, to show that a reply row stands at its request
// row's place and blank rows are not closed up.
TEST_F(HostTest, SalesEntryAcceptedAndRecorded)
{
    logonOk();
    const SampleCustomer& c = sampleCustomers()[0];  // 10001, home branch 01
    const SamplePart& oil = part("VN011", "10110");
    const SamplePart& pad = part("VN021", "10400");
    Req r = sales(QString::fromStdString(c.code));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("2"), Q("A"));
    salesRow(r, 3, Q("2"), Q("VN021"), Q("10400"), Q(""), Q("500"), Q(""));
    ASSERT_TRUE(enter(r.bytes()));
    const QString s = screen();
    ASSERT_TRUE(accepted(s)) << status(s).message.toStdString();

    // Header: the request's header as received, then the customer's name.
    EXPECT_EQ(at(s, 338, 5), Q("10001"));
    // The header block moves from request position 4 to 338, so every field of it shifts by 334:
    // receiving 9 to 343, remark 12 to 346, remark 2 from 26 to 360.
    EXPECT_EQ(at(s, 343, 2), Q("01"));
    EXPECT_EQ(at(s, 345, 1), Q("1"));
    EXPECT_EQ(at(s, 346, 8), Q("RMK1    "));
    EXPECT_EQ(at(s, 354, 2), Q("T1"));
    EXPECT_EQ(at(s, 356, 2), Q("K2"));
    EXPECT_EQ(at(s, 360, 10), Q("REMARK-2  "));
    EXPECT_EQ(at(s, 370, 10), win::fixedText(QString::fromStdString(c.name), 10));

    // Row 1 at 380.
    const long price = dealer(oil.listPrice, c.rate);
    const long here = oil.stock[0];
    EXPECT_EQ(at(s, 387, 1), Q("1"));
    EXPECT_EQ(at(s, 388, 15), Q("VN01110110     "));
    EXPECT_EQ(at(s, 403, 5), Q("    2"));
    EXPECT_EQ(at(s, 408, 1), Q("A"));
    EXPECT_EQ(at(s, 409, 7), right(price, 7));
    // Compares two truths: the error field is blank exactly when the branch can deliver the 2
    // asked for. With the present sample branch 01 holds none, so the field is filled.
    EXPECT_EQ(trimBlanks(at(s, 380, 7)).isEmpty(), here >= 2);
    // Row 2 (446-511) was blank in the request.
    EXPECT_EQ(trimBlanks(at(s, 446, 66)), QString());
    // Row 3 at 512: 500 pads are more than branch 01 holds.
    EXPECT_EQ(at(s, 519, 1), Q("2"));
    EXPECT_EQ(at(s, 520, 15), Q("VN02110400     "));
    EXPECT_EQ(at(s, 535, 5), Q("  500"));
    EXPECT_EQ(at(s, 541, 7), right(dealer(pad.listPrice, c.rate), 7));
    // A shortage does not refuse the entry; it is shown in the row. The text fills the 7-wide
    // error field exactly.
    EXPECT_EQ(at(s, 512, 7), Q("ｻﾞｲｺﾌｿｸ"));
    // Branch 01 holds 16 of this part, so 484 stay unshipped.
    EXPECT_EQ(at(s, 548, 5), right(500 - pad.stock[0], 5));  // unshipped
    // Rows 4-8 blank, up to 907.
    EXPECT_EQ(trimBlanks(at(s, 578, 907 - 578 + 1)), QString());

    const auto record = readSalesRecord(machine.path());
    ASSERT_EQ(record.size(), 1u);
    EXPECT_EQ(record[0].slip, 1);
    EXPECT_EQ(record[0].user, User);
    // The record keeps the request byte for byte, blanks included.
    EXPECT_EQ(record[0].request, r.bytes());
    EXPECT_EQ(record[0].stamp.size(), 14u);

    // Requests are taken on the reply screen too; the next entry gets the next slip.
    ASSERT_TRUE(enter(r.bytes()));
    EXPECT_TRUE(accepted(screen()));
    ASSERT_EQ(readSalesRecord(machine.path()).size(), 2u);
    EXPECT_EQ(readSalesRecord(machine.path())[1].slip, 2);
}

// Each case spoils one thing in an otherwise good entry, so the message shows which check refused
// it. Nothing may be recorded by any of them.
TEST_F(HostTest, SalesEntriesRefused)
{
    logonOk();
    struct Case {
        const char* what;
        Req request;
        const char* message;  // the start of the message
    };
    // Takes the rows as a function, so that a case can also change header fields after the rows
    // are set.
    auto make = [](const QString& customer, auto rows) {
        Req r = sales(customer);
        rows(r);
        return r;
    };
    const auto oneRow = [](Req& r) { salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q("")); };
    const Case cases[] = {
        {"blank customer", make(Q(""), oneRow), "お客様コード"},
        {"unknown customer", make(Q("99999"), oneRow), "お客様コード"},
        {"no rows", make(Q("10001"), [](Req&) {}), "品番を入力"},
        {"unknown part in row 2",
         make(Q("10001"),
              [&](Req& r) {
                  oneRow(r);
                  // The fault sits in row 2 behind a good row 1: the message must name the row,
                  // and one good row must not let the entry through.
                  salesRow(r, 2, Q("1"), Q("12345"), Q("67890"), Q(""), Q("1"), Q(""));
              }),
         "品番が登録されていません（Ｎｏ．２）"},
        {"discontinued part", make(Q("10001"), [](Req& r) { salesRow(r, 1, Q(""), Q("VN011"), Q("10100"), Q(""), Q("1"), Q("")); }),
         "廃番"},
        {"quantity not a number", make(Q("10001"), [](Req& r) { salesRow(r, 1, Q(""), Q("VN011"), Q("10110"), Q(""), Q("1x"), Q("")); }),
         "数量"},
        {"quantity zero", make(Q("10001"), [](Req& r) { salesRow(r, 1, Q(""), Q("VN011"), Q("10110"), Q(""), Q("0"), Q("")); }), "数量"},
        {"unknown branch", make(Q("10001"), [&](Req& r) { oneRow(r); r.set(24, 2, Q("99")); }), "拠点"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The send succeeds although the entry is refused; the refusal shows on the screen alone.
        ASSERT_TRUE(enter(c.request.bytes()));
        const Status st = status(screen());
        EXPECT_FALSE(trimBlanks(st.warning).isEmpty());
        // Compared by its start, as some cases give just the first words.
        EXPECT_TRUE(st.message.startsWith(Q(c.message))) << st.message.toStdString();
    }
    EXPECT_TRUE(readSalesRecord(machine.path()).empty());
}

// ---------------------------------------------------------------------------------------------
// C40

TEST_F(HostTest, EstimateAcceptedAndRefused)
{
    logonOk();
    const SampleCustomer& c = sampleCustomers()[1];  // rate 75
    const SamplePart& wiper = part("VN051", "10600");
    const SamplePart& plug = part("VN031", "10700");
    // Row 1 starts at 26 and row 3 at 66 (20 bytes a row); row 2 stays blank between them. The
    // third segment is never set, so it goes out blank.
    auto request = [&](const QString& rate) {
        Req r("C40");
        r.set(4, 5, QString::fromStdString(c.code)).set(9, 5, rate).set(14, 1, Q("1")).set(15, 8, Q("EST-1"));
        r.set(23, 2, Q("02")).set(25, 1, Q(""));
        r.set(26, 1, Q("M")).set(27, 5, Q("VN051")).set(32, 5, Q("10600")).set(41, 5, Q("3"));   // row 1
        r.set(66, 1, Q("")).set(67, 5, Q("VN031")).set(72, 5, Q("10700")).set(81, 5, Q("10"));   // row 3
        return r;
    };
    ASSERT_TRUE(enter(request(Q("")).bytes()));
    QString s = screen();
    ASSERT_TRUE(accepted(s)) << status(s).message.toStdString();
    // At 75 per cent: 1260 for the wiper and 735 for the plug.
    const long d1 = dealer(wiper.listPrice, c.rate), d3 = dealer(plug.listPrice, c.rate);
    EXPECT_EQ(at(s, 338, 5), QString::fromStdString(c.code));
    EXPECT_EQ(at(s, 343, 10), win::fixedText(QString::fromStdString(c.name), 10));
    // The rate is shown as typed, here blank, even though the customer's 75 was used for the
    // prices.
    EXPECT_EQ(at(s, 353, 5), Q("     "));
    EXPECT_EQ(at(s, 358, 1), Q("1"));
    EXPECT_EQ(at(s, 359, 8), Q("EST-1   "));
    EXPECT_EQ(at(s, 367, 2), Q("02"));
    // The sum of the unit prices without the quantities: 1260 + 735 = 1995.
    EXPECT_EQ(at(s, 369, 11), right(d1 + d3, 11));
    // The sum with quantities: 1260 * 3 + 735 * 10 = 11130.
    EXPECT_EQ(at(s, 380, 11), right(d1 * 3 + d3 * 10, 11));
    // Row 1 at 391.
    EXPECT_EQ(at(s, 391, 1), Q("M"));
    EXPECT_EQ(at(s, 392, 14), Q("VN05110600    "));
    EXPECT_EQ(at(s, 406, 5), Q("    3"));
    EXPECT_EQ(at(s, 411, 7), right(wiper.listPrice, 7));
    EXPECT_EQ(at(s, 418, 7), right(d1, 7));
    EXPECT_EQ(at(s, 425, 7), right(d1 * 3, 7));
    EXPECT_EQ(at(s, 438, 17), win::fixedText(QString::fromStdString(wiper.name), 17));
    EXPECT_EQ(at(s, 455, 2), QString::fromStdString(wiper.category));
    EXPECT_EQ(trimBlanks(at(s, 457, 66)), QString());  // row 2 blank
    // Row 3 at 523.
    EXPECT_EQ(at(s, 524, 14), Q("VN03110700    "));
    EXPECT_EQ(at(s, 550, 7), right(d3, 7));
    EXPECT_EQ(at(s, 570, 17), win::fixedText(QString::fromStdString(plug.name), 17));
    EXPECT_EQ(trimBlanks(at(s, 589, 918 - 589 + 1)), QString());  // rows 4-8 blank

    // A rate typed in the request replaces the customer's.
    ASSERT_TRUE(enter(request(Q("50")).bytes()));
    s = screen();
    ASSERT_TRUE(accepted(s));
    EXPECT_EQ(at(s, 353, 5), Q("50   "));
    // 1680 at 50 per cent gives 840, not the 1260 of the customer's rate.
    EXPECT_EQ(at(s, 418, 7), right(dealer(wiper.listPrice, 50), 7));

    // A rate that is no number is refused rather than replaced by the customer's.
    ASSERT_TRUE(enter(request(Q("abc")).bytes()));
    const Status st = status(screen());
    EXPECT_FALSE(trimBlanks(st.warning).isEmpty());
    EXPECT_TRUE(st.message.startsWith(Q("レート")));
    EXPECT_TRUE(readSalesRecord(machine.path()).empty());  // inquiries record nothing
}

// ---------------------------------------------------------------------------------------------
// I78

TEST_F(HostTest, StockInquiryAcceptedAndRefused)
{
    // Only the outer rows 1 and 4 are filled, so that the blank rows 2 and 3 between them can be
    // checked. Row 4 starts at 49 in the request (15 bytes a row) and at 1118 in the reply (260 a
    // row).
    logonOk();
    const SamplePart& old = part("VN011", "10100");  // discontinued, with a substitute
    const SamplePart& mat = part("VN131", "151A0");  // three segments
    Req r("I78");
    r.set(4, 1, Q("A")).set(5, 5, Q("VN011")).set(10, 5, Q("10100"));                     // row 1
    // The second segment is typed with a small "a"; the reply must find the part and show it in
    // upper case.
    r.set(49, 1, Q("")).set(50, 5, Q("VN131")).set(55, 5, Q("151a0")).set(60, 4, Q("0C00"));  // row 4
    ASSERT_TRUE(enter(r.bytes()));
    const QString s = screen();
    ASSERT_TRUE(accepted(s)) << status(s).message.toStdString();

    EXPECT_EQ(at(s, 338, 1), Q("A"));
    EXPECT_EQ(at(s, 339, 14), Q("VN01110100    "));
    EXPECT_EQ(at(s, 353, 23), win::fixedText(Q("VN011-10110"), 23));
    EXPECT_EQ(at(s, 376, 7), right(old.listPrice, 7));
    // An inquiry answers for a discontinued part and marks it, where a sales entry refuses it.
    EXPECT_EQ(at(s, 383, 1), Q("*"));
    EXPECT_EQ(at(s, 384, 2), Q("01"));
    EXPECT_EQ(at(s, 387, 5), right(old.hqStock, 5));
    EXPECT_EQ(at(s, 392, 5), right(old.hqIncoming, 5));
    EXPECT_EQ(at(s, 398, 8), win::fixedText(QString::fromStdString(old.location), 8));
    for (int cell = 1; cell <= 24; ++cell) {
        const QString v = at(s, 406 + 8 * (cell - 1), 8);
        // Each 8-wide cell is the branch number in 2 digits, then the stock in 6.
        EXPECT_EQ(v.left(2), QString::asprintf("%02d", cell));
        // The sample gives a discontinued part no branch stock, so these are zeros; filled cells
        // are written all the same.
        EXPECT_EQ(trimBlanks(v.mid(2)).toLong(), old.stock[cell - 1]);
    }
    EXPECT_EQ(trimBlanks(at(s, 598, 1117 - 598 + 1)), QString());  // rows 2 and 3 blank
    // Row 4 at 1118.
    EXPECT_EQ(at(s, 1119, 14), Q("VN131151A00C00"));
    EXPECT_EQ(at(s, 1121 + 35, 7), right(mat.listPrice, 7));
    EXPECT_EQ(at(s, 1163, 1), Q(" "));
    // Cell 24 of row 4: 1118 + 68 + 8 * 23 = 1370.
    EXPECT_EQ(at(s, 1370, 8), Q("24") + right(mat.stock[23], 6));

    Req unknown("I78");
    // Position 19 is where row 2 starts, so the message must name row 2 although row 1 is blank.
    unknown.set(19, 1, Q("")).set(20, 5, Q("11111")).set(25, 5, Q("22222"));
    ASSERT_TRUE(enter(unknown.bytes()));
    EXPECT_TRUE(status(screen()).message.startsWith(Q("品番が登録されていません（Ｎｏ．２）")));
    ASSERT_TRUE(enter(Req("I78").bytes()));
    EXPECT_TRUE(status(screen()).message.startsWith(Q("品番を入力")));
}

// ---------------------------------------------------------------------------------------------
// The status zone and bad input

TEST_F(HostTest, EveryReplyEndsWithItsStatusZone)
{
    logonOk();
    Req r = sales(Q("10001"));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q(""));
    // One accepted request, one refused for its content and one for an unknown job: the zone must
    // stand at the same place in all three.
    for (const std::string& request : {r.bytes(), Req("C40").bytes(), Req("X99").bytes()}) {
        enter(request);
        const std::string raw = host->readScreen();
        ASSERT_EQ(raw.size(), 1920u);
        // The terminal finds the zone by the last slash, so no message may hold one. A search by
        // bytes is exact here, since "/" is never the second byte of a code page 932 character.
        EXPECT_EQ(raw.rfind('/'), 1760u);  // the last "/" stands at position 1761
        EXPECT_NE(raw.find("JOB="), std::string::npos);
    }
}

TEST_F(HostTest, DoubleByteTextInARequestIsReadByBytes)
{
    logonOk();
    Req r = sales(Q("10001"));
    // Two characters of two bytes each: 204 characters become 206 bytes.
    r.set(12, 8, Q("至急"));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q(""));
    std::string b = r.bytes();
    ASSERT_EQ(b.size(), 206u);
    b.resize(204);  // the terminal sends the first 204 bytes
    ASSERT_TRUE(enter(b));
    // The two extra bytes move every later field: the host refuses what it reads there (here the
    // branch, which now holds "K2"), and the screen holds no broken character.
    const QString s = screen();
    EXPECT_TRUE(status(s).message.startsWith(Q("拠点"))) << status(s).message.toStdString();
    EXPECT_FALSE(s.contains(QChar(0xFFFD)));
    EXPECT_TRUE(readSalesRecord(machine.path()).empty());
}

TEST_F(HostTest, GarbageNeverBreaksTheHost)
{
    // A fixed seed, so the generator gives the same numbers in each run and a failure can be
    // repeated.
    std::mt19937 rng(42);
    // Keys the host knows mixed with numbers it need not know, among them 0 and -1.
    const int aids[] = {AidEnter, AidClear, AidPf3, AidNone, 0, 241, -1};
    for (int i = 0; i < 1500; ++i) {
        std::string data(rng() % 400, ' ');
        for (char& c : data) c = static_cast<char>(rng() % 256);
        // Some data starts with a real job code, so that the garbage gets as far as the field
        // checks. The min keeps the replace within data shorter than 3 bytes.
        if (i % 7 == 0) data.replace(0, std::min<size_t>(3, data.size()), "A01");
        // Replaces the data whole, so a round that is a multiple of both 7 and 11 sends the logon
        // line.
        if (i % 11 == 0) data = "LOGON HOX,TANAKA  ," + data.substr(0, 10);
        // Logs on again from whatever state the garbage has left, so that part of it meets a
        // session that is logged on.
        if (i % 97 == 0) logonOk();
        host->send(data, aids[rng() % 7], static_cast<int>(rng() % 10) - 1);
        // Whatever came in, a read must give a whole screen.
        ASSERT_EQ(host->readScreen().size(), 1920u);
    }
}

// ---------------------------------------------------------------------------------------------
// Test switches

TEST_F(HostTest, FailedSendsAndReads)
{
    logonOk();
    // Takes effect without a new connection, since the host looks at the switches at each send and
    // read. A count of 2 fails two sends and lets the third through.
    setSwitch(machine.path(), "failsend", "2");
    EXPECT_FALSE(enter(""));
    EXPECT_FALSE(enter(""));
    EXPECT_TRUE(enter(""));
    setSwitch(machine.path(), "failread", "1");
    // A failed read gives an empty string, not a blank screen; the next one is whole again.
    EXPECT_TRUE(host->readScreen().empty());
    EXPECT_EQ(host->readScreen().size(), 1920u);
}

TEST_F(HostTest, RefuseTheNextRequest)
{
    logonOk();
    Req r("I78");
    r.set(5, 5, Q("VN011")).set(10, 5, Q("10110"));
    setSwitch(machine.path(), "refuse", "1");
    enter(r.bytes());
    const Status st = status(screen());
    // The warning is compared with all its 10 characters, blanks included.
    EXPECT_EQ(st.warning, Q("ｷｮﾋ       "));
    // The same bytes pass the second time, so the refusal came from the switch, which was used up
    // by one request.
    enter(r.bytes());
    EXPECT_TRUE(accepted(screen()));
}

TEST_F(HostTest, StoppedJobsAnswerJobNotStarted)
{
    logonOk();
    // A list of jobs, not a count: it stays in force for as long as it is set.
    setSwitch(machine.path(), "stopped", "C40,I78");
    for (const char* job : {"C40", "I78"}) {
        // These requests are blank and would be refused for their content as well; the message
        // shows that the stopped job is answered first.
        enter(Req(job).bytes());
        const Status st = status(screen());
        EXPECT_FALSE(trimBlanks(st.warning).isEmpty());
        EXPECT_TRUE(st.message.startsWith(Q("指定のジョブが起動されていません"))) << job;
    }
    // A job that is not on the list goes on working.
    Req r = sales(Q("10001"));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q(""));
    enter(r.bytes());
    EXPECT_TRUE(accepted(screen()));
}

TEST_F(HostTest, JobScreenHeldBackForSomeReadsOrForEver)
{
    // Must be set before the logon, because the logon takes the count over and removes it from the
    // file.
    setSwitch(machine.path(), "holdjob", "3");
    logonOk();
    // The logon counts as accepted, yet the session stands at the menu and not at the job screen.
    EXPECT_TRUE(host->atMenu());
    for (int read = 1; read <= 3; ++read) {
        const unsigned long serial = host->screenSerial();
        EXPECT_FALSE(screen().contains(Q("JOB="))) << read;
        EXPECT_GT(host->screenSerial(), serial) << read;  // a new screen for a waiting read
    }
    // The fourth read, after the three held back.
    EXPECT_TRUE(screen().contains(Q("JOB=")));
    // The count was used up at that logon.
    enter("LOGOFF");
    logonOk();
    EXPECT_TRUE(screen().contains(Q("JOB=")));

    setSwitch(machine.path(), "holdjob", "forever");
    // The second pass logs on without setting the switch again: unlike a count, "forever" is not
    // used up by a logon.
    for (int pass = 0; pass < 2; ++pass) {
        host->send("\x1bQ", AidClear, -1);
        enter("LOGOFF");
        host->send("\x1bQ", AidClear, -1);
        logonOk();
        const unsigned long serial = host->screenSerial();
        for (int read = 0; read < 5; ++read) EXPECT_FALSE(screen().contains(Q("JOB=")));
        EXPECT_EQ(host->screenSerial(), serial);  // held for ever: nothing new to wait for
        // Enter at the menu, which normally brings the job screen, does not release it either.
        enter("");
        EXPECT_FALSE(screen().contains(Q("JOB=")));
    }
    // An empty value turns the switch off.
    setSwitch(machine.path(), "holdjob", "");
    enter("LOGOFF");
    logonOk();
    EXPECT_TRUE(screen().contains(Q("JOB=")));
}

TEST_F(HostTest, SlowAnswerKeepsTheKeyboardLocked)
{
    logonOk();
    const QString before = screen();
    const unsigned long serial = host->screenSerial();
    setSwitch(machine.path(), "slow", "300");
    // Taken before the send, so the measured time includes the whole delay.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(enter("LOGOFF"));
    // The state during the delay is checked only when less than 250 of the 300 ms have gone; on a
    // busy machine the answer may already be there, and the checks would fail for no reason.
    if (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(250)) {
        EXPECT_TRUE(host->keyboardLocked());
        EXPECT_EQ(host->screenSerial(), serial);
        // A read during the delay gives the old screen and does not wait for the new one.
        EXPECT_EQ(screen(), before);
    }
    while (host->keyboardLocked()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    // The serial moves only with the answer, so it and the lock tell a waiting terminal the same
    // thing.
    EXPECT_GT(host->screenSerial(), serial);
    EXPECT_FALSE(screen().contains(Q("JOB=")));
}

// ---------------------------------------------------------------------------------------------
// The record and the data

TEST_F(HostTest, SalesRecordKeepsEveryEntryOfConcurrentSessions)
{
    constexpr int Sessions = 4, Entries = 15;
    // A torn entry left by a crash is cut off before the next one.
    {
        // The 11 bytes are far short of the 236 of an entry and have no line end. The block closes
        // the stream, so they are in the file before the threads start.
        std::ofstream torn(hostDir(machine.path()) / "sales.rec", std::ios::binary);
        torn << "000001 2024";
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < Sessions; ++t) {
        // t is copied, since the loop changes it while the thread runs; the other names outlive
        // the threads, which are joined below.
        threads.emplace_back([&, t] {
            // Each thread has its own link and checks nothing itself: an entry that was lost shows
            // in the count after the joins.
            auto h = connectHost(machine.path(), "SIM");
            h->send(bytes(Q("LOGON HOX,TANAKA  ,") + QString::fromLatin1(Password)), AidEnter, -1);
            for (int i = 0; i < Entries; ++i) {
                Req r = sales(Q("10001"));
                salesRow(r, 1, QString::number(t), Q("VN011"), Q("10110"), Q(""), QString::number(i + 1), Q(""));
                h->send(r.bytes(), AidEnter, 6);
            }
        });
    }
    for (auto& th : threads) th.join();
    const auto record = readSalesRecord(machine.path());
    ASSERT_EQ(record.size(), static_cast<size_t>(Sessions * Entries));
    for (size_t i = 0; i < record.size(); ++i) {
        // The slips must run from 1 to 60 without gap or repeat, in the order of the file, even
        // though four sessions wrote at once. The torn piece has left no entry.
        EXPECT_EQ(record[i].slip, static_cast<int>(i + 1));
        EXPECT_EQ(record[i].request.substr(0, 3), "A01");
    }
}

TEST_F(HostTest, AnEntryThatCannotBeRecordedIsRefused)
{
    logonOk();
    // A directory under the record's name cannot be opened for writing, whatever rights the test
    // runs with.
    std::filesystem::create_directory(hostDir(machine.path()) / "sales.rec");  // not a file
    Req r = sales(Q("10001"));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q(""));
    ASSERT_TRUE(enter(r.bytes()));
    const Status st = status(screen());
    EXPECT_FALSE(trimBlanks(st.warning).isEmpty());
    EXPECT_TRUE(st.message.startsWith(Q("売上を記録できません")));
}

namespace {

// The whole file as bytes; a file that is not there reads as empty.
std::string fileBytes(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces the content. The stream is a temporary that closes at the end of the statement, so the
// bytes are in the file when this returns.
void writeBytes(const std::filesystem::path& p, const std::string& b)
{
    std::ofstream(p, std::ios::binary | std::ios::trunc) << b;
}

}  // namespace

TEST_F(HostTest, OnlyATornLastEntryIsCutAndOtherDamageRefusesTheEntry)
{
    logonOk();
    const std::filesystem::path rec = hostDir(machine.path()) / "sales.rec";
    const std::filesystem::path log = hostDir(machine.path()) / "host.log";
    auto entry = [](int qty) {
        Req r = sales(Q("10001"));
        salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), QString::number(qty), Q(""));
        return r.bytes();
    };
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(enter(entry(i)));
        ASSERT_TRUE(accepted(screen()));
    }
    const std::string good = fileBytes(rec);
    const auto recorded = readSalesRecord(machine.path());
    // An entry is 236 bytes: slip 6, time 14, user 8, request 204, three separators and the line
    // end.
    ASSERT_EQ(good.size(), 3u * 236);
    ASSERT_EQ(recorded.size(), 3u);

    struct Case {
        const char* what;
        std::string bytes;
        int damagedEntry;  // 0: a torn last entry, cut before the new one
    };
    // Each case starts from the same three good entries. The third one loses a byte but keeps its
    // line end, so it is damaged and not torn; the fourth keeps the file size, so counting bytes
    // alone would not find it.
    const Case cases[] = {
        {"a byte inserted in the middle", std::string(good).insert(236 + 100, "X"), 2},
        {"a digit inserted at the start", std::string(good).insert(0, "0"), 1},
        {"a byte lost from the last entry", std::string(good).erase(2 * 236 + 50, 1), 3},
        {"a line end inside an entry", std::string(good).replace(100, 1, "\n"), 1},
        {"half an entry after the last", good + good.substr(0, 118), 0},
        {"one byte after the last", good + "0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(rec, c.bytes);
        // The log only grows, so what this case adds starts here.
        const size_t logBefore = fileBytes(log).size();
        // Quantity 9 is in none of the recorded entries, so the new one cannot be mistaken for an
        // old one.
        ASSERT_TRUE(enter(entry(9)));
        const QString s = screen();
        const auto after = readSalesRecord(machine.path());
        if (c.damagedEntry == 0) {
            ASSERT_TRUE(accepted(s)) << status(s).message.toStdString();
            EXPECT_EQ(fileBytes(rec).substr(0, good.size()), good);
            ASSERT_EQ(after.size(), 4u);
            EXPECT_EQ(after[3].slip, 4);
            EXPECT_EQ(after[3].request, entry(9));
            // 944 bytes: the torn piece is gone and one whole entry stands in its place.
            EXPECT_EQ(fileBytes(rec).size(), 4u * 236);
            continue;
        }
        const Status st = status(s);
        EXPECT_EQ(st.warning, win::fixedText(Q("ｷﾛｸｴﾗｰ"), 10));
        EXPECT_EQ(st.message, Q("売上を記録できませんでした"));
        // A refused entry must leave the damaged file as it was, so that it can still be looked
        // into.
        EXPECT_EQ(fileBytes(rec), c.bytes);  // nothing cut, nothing added
        // The entries before the damage read back as they were recorded.
        ASSERT_EQ(after.size(), static_cast<size_t>(c.damagedEntry - 1));
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].slip, recorded[i].slip);
            EXPECT_EQ(after[i].stamp, recorded[i].stamp);
            EXPECT_EQ(after[i].user, recorded[i].user);
            EXPECT_EQ(after[i].request, recorded[i].request);
        }
        // The log says which entry is damaged, and nothing of what the entries hold.
        const std::string logged = fileBytes(log).substr(logBefore);
        EXPECT_NE(logged.find("damaged"), std::string::npos) << logged;
        EXPECT_NE(logged.find("(entry " + std::to_string(c.damagedEntry) + ":"), std::string::npos) << logged;
        // The remark and the part number stand in each recorded entry, so either of them in the
        // log would mean that its content got out.
        EXPECT_EQ(logged.find("RMK1"), std::string::npos) << logged;
        EXPECT_EQ(logged.find("VN011"), std::string::npos) << logged;
    }
}

TEST(HostData, TheAccountsFileIsForItsOwnerOnly)
{
    // The mask belongs to the whole process and is put back at the end. The checks in between are
    // EXPECTs, since a failed ASSERT would return before that.
    const mode_t oldMask = ::umask(0);  // nothing taken away: the host itself must ask for 0600
    const auto mode = [](const std::filesystem::path& p) { return win::testing::modeOf(p); };
    win::testing::TempMachine fresh, seeded;
    EXPECT_TRUE(connectHost(fresh.path(), "SIM"));  // the sample's account
    EXPECT_EQ(mode(hostDir(fresh.path()) / "accounts.csv"), 0600u);
    seedHost(seeded.path(), "DEMO", "one");  // made, then replaced
    EXPECT_EQ(mode(hostDir(seeded.path()) / "accounts.csv"), 0600u);
    // Opens the file to others on purpose: the next seed must bring it back to 0600 and not keep
    // the mode it finds.
    std::filesystem::permissions(hostDir(seeded.path()) / "accounts.csv", std::filesystem::perms(0644));
    seedHost(seeded.path(), "DEMO", "two");
    EXPECT_EQ(mode(hostDir(seeded.path()) / "accounts.csv"), 0600u);
    ::umask(oldMask);
}

// Two entries fail as if the file could not be written; the third, with the same bytes, goes
// through and is the only one recorded.
TEST_F(HostTest, RecordFailSwitchRefusesTheNextSalesEntriesAndRecordsNothing)
{
    logonOk();
    Req r = sales(Q("10001"));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q(""));
    setSwitch(machine.path(), "recordfail", "2");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(enter(r.bytes()));
        const Status st = status(screen());
        EXPECT_EQ(st.warning, Q("ｷﾛｸｴﾗｰ    "));
        EXPECT_TRUE(st.message.startsWith(Q("売上を記録できません")));
    }
    EXPECT_TRUE(readSalesRecord(machine.path()).empty());
    ASSERT_TRUE(enter(r.bytes()));
    EXPECT_TRUE(accepted(screen()));
    EXPECT_EQ(readSalesRecord(machine.path()).size(), 1u);
}

// Connects without seeding first, so the files must come from connecting alone.
TEST(HostData, NewMachineGetsTheDefaultSample)
{
    win::testing::TempMachine machine;
    auto host = connectHost(machine.path(), "");
    ASSERT_TRUE(host);
    for (const char* f : {"accounts.csv", "customers.csv", "parts.csv"})
        EXPECT_TRUE(std::filesystem::exists(hostDir(machine.path()) / f)) << f;
    EXPECT_TRUE(host->send("LOGON HOX,USER01  ,PASS01", AidEnter, -1));

    EXPECT_GE(sampleParts().size(), 45u);
    for (const SamplePart& p : sampleParts()) {
        const QString name = QString::fromStdString(p.name);
        // 17 is the width of the part name in the estimate reply; a longer name would be cut
        // there.
        EXPECT_LE(name.size(), 17) << p.name;
        // As many bytes as characters: a double-byte name would shift the positions behind it on
        // the screen.
        EXPECT_EQ(win::toAnsi(name).size(), name.size()) << p.name;  // single-byte: half-width
        EXPECT_EQ(p.h1.size(), 5u);
        EXPECT_EQ(p.h2.size(), 5u);
        EXPECT_LE(p.h3.size(), 4u);
    }
    for (const SampleCustomer& c : sampleCustomers()) {
        const QString name = QString::fromStdString(c.name);
        // 10 is the width of the customer name in the sales and estimate replies.
        EXPECT_LE(name.size(), 10) << c.name;
        EXPECT_EQ(win::toAnsi(name).size(), name.size()) << c.name;
    }
}

// Fixes the exact bytes of the line: 20 for the job, then 20 for each part.
TEST(HostData, HandOverListsTheFirstPartsStillSold)
{
    // The second part of the sample is discontinued: the second item is the third part.
    EXPECT_EQ(sampleHandOver("C40", 2), "C40                 "
                                        "1VN01110110    00001"
                                        "1VN01210300    00002");
    EXPECT_EQ(sampleHandOver("I78", 0), "I78                 ");

    // More asked for than the sample holds: every part still sold, once.
    size_t sold = 0;
    for (const SamplePart& p : sampleParts())
        sold += p.discontinued ? 0 : 1;
    const std::string all = sampleHandOver("A01", 990);
    // The sample has 54 parts, two of them discontinued: 52 items and the head make 1060 bytes,
    // and the last quantity is 00052.
    ASSERT_EQ(all.size(), 20 * (sold + 1));
    char last[8];
    std::snprintf(last, sizeof last, "%05zu", sold);
    EXPECT_EQ(all.substr(all.size() - 5), last);
}

// Seeding a known user again replaces the password and leaves the other accounts alone.
TEST(HostData, SeedSetsTheAccountAndRefusesBadOnes)
{
    win::testing::TempMachine machine;
    seedHost(machine.path(), "DEMO", "one");
    seedHost(machine.path(), "DEMO", "two");
    auto host = connectHost(machine.path(), "SIM");
    EXPECT_FALSE(host->send("LOGON HOX,DEMO    ,one", AidEnter, -1));
    EXPECT_TRUE(host->send("LOGON HOX,DEMO    ,two", AidEnter, -1));
    EXPECT_TRUE(host->send("LOGON HOX,USER01  ,PASS01", AidEnter, -1));  // the sample's account stays
    // The user must be 1 to 8 characters, as the logon field is 8 wide. A comma would split the
    // field in the file and in the logon line, and a blank at the end could not be told from
    // padding.
    for (const auto& [u, p] : std::vector<std::pair<std::string, std::string>>{
             {"", "x"}, {"NINECHARS", "x"}, {"A,B", "x"}, {"USER ", "x"}, {"U", " pw"}, {"U", "p,w"}})
        EXPECT_THROW(seedHost(machine.path(), u, p), std::invalid_argument) << u << "/" << p;
}

// Uses one session throughout: the new customer must be found without connecting or logging on
// again.
TEST(HostData, ChangedFilesAreReadAgain)
{
    win::testing::TempMachine machine;
    seedHost(machine.path(), "DEMO", "pw");
    auto host = connectHost(machine.path(), "SIM");
    ASSERT_TRUE(host->send("LOGON HOX,DEMO    ,pw", AidEnter, -1));
    Req r = sales(Q("55555"));
    salesRow(r, 1, Q("1"), Q("VN011"), Q("10110"), Q(""), Q("1"), Q(""));
    host->send(r.bytes(), AidEnter, 6);
    std::string s = host->readScreen();
    // Index 1771 is position 1772, the warning: customer 55555 is not known yet.
    EXPECT_NE(s.substr(1771, 10), std::string(10, ' '));
    {
        // The added line changes the file's size, so the change is seen even when the time stamp
        // stays the same. The block closes the stream before the next send.
        std::ofstream add(hostDir(machine.path()) / "customers.csv", std::ios::app | std::ios::binary);
        add << "55555," << bytes(Q("ﾆｭｰｶｽﾀﾏｰ")) << ",90,03\n";
    }
    host->send(r.bytes(), AidEnter, 6);
    s = host->readScreen();
    EXPECT_EQ(s.substr(1771, 10), std::string(10, ' '));
    // Index 369 is position 370, the customer name in the sales reply.
    EXPECT_EQ(win::fromAnsi(s.data() + 369, 10), win::fixedText(Q("ﾆｭｰｶｽﾀﾏｰ"), 10));
}

// Nine threads meet on a machine without files: eight connect, and so may write the sample, while
// one seeds an account. No session may fail on a half-made file.
TEST(HostData, SessionsConnectingAtOnceToANewMachineAllGetTheirHost)
{
    win::testing::TempMachine machine;
    std::vector<std::thread> threads;
    // Atomic, since the threads count it up at the same time.
    std::atomic<int> hosts{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            if (connectHost(machine.path(), "SIM")) ++hosts;
        });
    threads.emplace_back([&] { seedHost(machine.path(), "DEMO", "pw"); });
    for (auto& th : threads) th.join();
    EXPECT_EQ(hosts, 8);
    auto host = connectHost(machine.path(), "SIM");
    // A session that writes the sample's accounts must not overwrite what the seed has put there
    // in the meantime.
    EXPECT_TRUE(host->send("LOGON HOX,DEMO    ,pw", AidEnter, -1));  // the seed's account was kept
}
