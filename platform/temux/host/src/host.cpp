// The simulated host application: logon, job screen, business menu and the jobs A01, C40, I78.
#include "hostdata.h"
#include "layouts.h"
#include "simhost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace simhost {

namespace {

using namespace detail;
namespace L = layout;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// A screen of 1920 bytes, blank to start with.

class Screen {
public:
    // The size is set once here. put writes only inside these bytes and never grows the string, so
    // bytes() keeps its full length.
    Screen() : b_(ScreenBytes, ' ') {}

    // Writes bytes from a 1-based position over width bytes: cut, or padded with blanks. Control
    // bytes become blanks; a double-byte character that the cut would split becomes a blank.
    void put(int pos, const std::string& bytes, int width)
    {
        if (pos < 1) return;
        // A field that would run past the last position is shortened, so no write leaves the
        // buffer. At position 1918 a width of 10 becomes 3.
        width = std::min(width, ScreenBytes - pos + 1);
        if (width <= 0) return;
        char* out = b_.data() + (pos - 1);
        const size_t n = std::min(bytes.size(), static_cast<size_t>(width));
        size_t i = 0;
        while (i < n) {
            const unsigned char c = static_cast<unsigned char>(bytes[i]);
            if (isLeadByte(c)) {
                // Leaving the loop here keeps i on the lead byte, and the padding loop below turns
                // it into a blank. Two pairs put into a width of 3 give the first pair and one
                // blank.
                if (i + 1 >= n) break;  // a pair the width would split: a blank
                out[i] = bytes[i];
                out[i + 1] = bytes[i + 1];
                i += 2;
                continue;
            }
            // A control byte becomes a blank instead of being dropped, so the bytes after it keep
            // their columns.
            out[i] = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
            ++i;
        }
        // Padding overwrites what stood in the rest of the field, so putting an empty string
        // clears the whole field.
        for (; i < static_cast<size_t>(width); ++i) out[i] = ' ';
    }
    void put(L::Field f, const std::string& bytes) { put(f.pos, bytes, f.width); }
    // The base is the 1-based position of a row's first byte and offset.pos counts from 0, so
    // offset 0 is the row's first byte.
    void put(int base, L::Field offset, const std::string& bytes) { put(base + offset.pos, bytes, offset.width); }
    // Row r, column c (both 1-based): the text up to the end of the row.
    void text(int r, int c, const std::string& bytes)
    {
        // The width is the text's own length, so nothing after the text is cleared, and text too
        // long for the row is cut instead of running on to the next one. With 80 columns, row 2,
        // column 1 is position 81.
        put((r - 1) * Cols + c, bytes, static_cast<int>(std::min<size_t>(bytes.size(), Cols - c + 1)));
    }
    // The status zone: the last "/" of the screen, the filler, the warning and the message.
    void status(const std::string& filler, const std::string& warning, const std::string& message)
    {
        put(L::status::Slash, "/", 1);
        put(L::status::Filler, filler);
        put(L::status::Warning, warning);
        put(L::status::Message, message);
    }
    const std::string& bytes() const { return b_; }

private:
    std::string b_;
};

// A number right-justified in width; blank for zero when blankZero; "*" all over when too wide.
std::string num(long n, int width, bool blankZero = false)
{
    if (blankZero && n == 0) return std::string(static_cast<size_t>(width), ' ');
    std::string s = std::to_string(n);
    // Stars keep a number that does not fit from being read as a shorter one: 123456 in width 5
    // gives "*****", while 42 gives three blanks and "42".
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

// A quantity field: digits only (blanks around them allowed), 1 to 99999.
std::optional<long> quantity(const std::string& f)
{
    const std::string t = trim(f);
    // The length limit comes before std::stol, so the conversion cannot go out of range. It counts
    // leading zeros: "00012" is 12, "000012" is refused.
    if (t.empty() || t.size() > 5) return std::nullopt;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    const long n = std::stol(t);
    if (n < 1) return std::nullopt;
    return n;
}

// A branch field: blank gives the customer's home branch; otherwise 1 to 24.
std::optional<int> branchOf(const std::string& f, int home)
{
    const std::string t = trim(f);
    if (t.empty()) return home;
    for (char c : t)
        if (c < '0' || c > '9') return std::nullopt;
    const int b = std::stoi(t);
    // Callers use the result less one as an index into a part's stock by branch, so a typed number
    // outside 1 to Branches must not get through. "7" and "07" both give 7.
    if (b < 1 || b > Branches) return std::nullopt;
    return b;
}

// Two digits with a leading zero, so branch 3 prints as "03" and the codes keep a fixed width.
std::string branchCode(int b)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02d", b);
    return s;
}

// The rate is a percentage of the list price, and the result is rounded to the nearest whole
// number, halves away from zero. 1250 at 82.5 is 1031.25, which gives 1031.
long dealerPrice(long list, double rate) { return std::lround(static_cast<double>(list) * rate / 100.0); }

const char* const FullDigits[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
// One full-width digit marks the row; the modulo keeps the index inside the ten digits, so row 10
// shows "０". The text is UTF-8 and reaches the screen through refusal, which converts it.
std::string rowNo(int i) { return "（Ｎｏ．" + std::string(FullDigits[i % 10]) + "）"; }

// A request field: the bytes as received (the request padded with blanks to 204 bytes), a
// double-byte character cut by the field's ends made blank.
class Request {
public:
    // kind_ takes its size from d_, so d_ must stay declared before kind_.
    explicit Request(const std::string& data) : d_(pad(data, L::RequestLength)), kind_(d_.size(), 0)
    {
        for (size_t i = 0; i < d_.size(); ++i) {
            // A byte's value alone does not tell a trail byte from a single one, so the bytes are
            // classed from the start of the request, pair by pair. A lead byte in the last
            // position has no partner and stays marked single.
            if (isLeadByte(static_cast<unsigned char>(d_[i])) && i + 1 < d_.size()) {
                kind_[i] = 1;
                kind_[i + 1] = 2;
                ++i;
            }
        }
    }
    std::string field(int pos, int width) const
    {
        // Positions are 1-based and must lie inside the padded request, because substr throws for
        // a start past the end and the kind_ lookups below are unchecked.
        std::string s = d_.substr(static_cast<size_t>(pos - 1), static_cast<size_t>(width));
        // With pairs at positions 1-2 and 3-4, the field at position 2, width 2 holds the trail of
        // one and the lead of the other; both ends become blanks. The width stays the same.
        if (!s.empty() && kind_[static_cast<size_t>(pos - 1)] == 2) s[0] = ' ';
        if (!s.empty() && kind_[static_cast<size_t>(pos - 1 + width - 1)] == 1) s.back() = ' ';
        return s;
    }
    std::string field(L::Field f) const { return field(f.pos, f.width); }
    std::string field(int base, L::Field offset) const { return field(base + offset.pos, offset.width); }
    const std::string& bytes() const { return d_; }

private:
    std::string d_;
    std::vector<char> kind_;  // 0 single, 1 lead, 2 trail
};

// A reply that the host refuses: the warning and message of the status zone.
struct Refusal {
    // replyScreen takes the return code from this text: a blank warning means RC=00, anything else
    // RC=08.
    std::string warning;  // code page 932
    std::string message;
};

// The texts in this source are UTF-8 and the screen holds code page 932 bytes, so both are
// converted here, once, before they reach a Screen.
Refusal refusal(const char* warningUtf8, const std::string& messageUtf8)
{
    return {ansi(warningUtf8), ansi(messageUtf8.c_str())};
}

// ---------------------------------------------------------------------------------------------

class SimHost final : public HostLink {
public:
    // switches_ is built from files_.dir(), so files_ must stay declared before it.
    explicit SimHost(const std::filesystem::path& machine)
        : files_(machine), switches_(files_.dir())
    {
        // Both copies of the screen are set directly, so the logon screen can be read before any
        // key is sent and the serial stays at its starting value.
        screen_ = logonScreen("PLEASE LOGON").bytes();
        visible_ = screen_;
    }

    std::string readScreen() override
    {
        switches_.refresh();
        // A failed read is an empty string. It returns before the countdown below, so it does not
        // use up one of the reads for which the job screen is held back.
        if (switches_.take("failread")) return {};
        if (failNextRead_) {
            failNextRead_ = false;
            return {};
        }
        settle();
        // The copy is taken before the countdown can repaint, so the caller gets the screen as it
        // stood at this read.
        std::string out = visible_;
        // With holdLeft_ at 2, the first read returns the menu and leaves 1, the second returns
        // the menu and leaves 0, and the third returns the job screen. A value of -1 fails this
        // test, so the menu stays.
        if (where_ == Where::Menu && holdLeft_ > 0) {
            // The job is starting: a fresh menu screen after each read (so that a waiting read
            // need not wait for it), the job screen after the last one held back.
            if (--holdLeft_ == 0) {
                where_ = Where::Job;
                paint(jobScreen());
            } else {
                paint(menuScreen());
            }
        }
        return out;
    }

    // The serial goes up each time a painted screen becomes visible, even if its text is
    // unchanged, so a caller can compare two values to notice a new screen. Asking also delivers a
    // delayed screen whose time has come.
    unsigned long screenSerial() const override
    {
        settle();
        return serial_;
    }

    // Locked means that a painted screen is still waiting for its delay to pass. Without the slow
    // switch due_ is never set and the answer is false.
    bool keyboardLocked() const override
    {
        settle();
        return due_.has_value();
    }

    // This is the host's own state, not what the terminal shows: during a slow delay it can
    // already be true while the earlier screen is still visible.
    bool atMenu() const override { return where_ == Where::Menu; }

    bool send(const std::string& data, int aid, int /*field*/) override
    {
        // A screen still waiting is delivered first. The undelayed path of paint does not clear
        // due_, so one left over would keep the keyboard locked after a new screen and raise the
        // serial once more later.
        settleNow();
        switches_.refresh();
        if (switches_.take("failsend")) return false;
        // The switch is asked for last, so it is taken only when Enter carries a job request; a
        // logon or a menu key leaves it for later.
        if (aid == AidEnter && isJobRequest(data) && switches_.take("failrequest")) return false;
        // Missing or non-numeric text converts to 0, meaning no delay. The value read here also
        // governs repaints made by later reads, until the next send gets this far.
        const long slow = std::strtol(switches_.value("slow").c_str(), nullptr, 10);
        slowMs_ = slow > 0 ? slow : 0;
        // ESC "Q" alone is the keyboard reset: nothing typed.
        const std::string typed = data == "\x1bQ" ? std::string() : data;
        // An exception from a job becomes a logged error and a reply screen. The result is still
        // true, because the key did reach the host.
        try {
            switch (aid) {
            case AidNone:
                return true;  // nothing reaches the host
            case AidClear:
                // Clearing does not log off: loggedOn_ is kept, so a job request typed on the
                // blank screen is still served. Before a logon the state stays at Logon.
                if (where_ != Where::Logon) where_ = Where::Blank;
                paint(Screen());
                return true;
            case AidPf3:
                if (loggedOn_) {
                    where_ = Where::Menu;
                    // Going back to the menu ends any hold, so the next Enter is answered at once
                    // instead of being treated as a job still starting.
                    holdLeft_ = 0;
                    paint(menuScreen());
                } else {
                    paint(logonScreen("PLEASE LOGON"));
                }
                return true;
            case AidEnter:
                return enter(typed);
            default:
                paint(screenOf(screen_));  // no function on this screen: the keyboard unlocks
                return true;
            }
        } catch (const std::exception& e) {
            files_.log(std::string("host error: ") + e.what());
            paint(replyScreen("???", "", refusal("ｼｽﾃﾑｴﾗｰ", "ホストで障害が発生しました")));
            return true;
        }
    }

private:
    // Only Menu and Logon change how later input is handled: Menu together with holdLeft_ means a
    // job is starting, and Logon survives a clear. enter treats Job, Reply and Blank alike.
    enum class Where { Logon, Menu, Job, Reply, Blank };

    static bool isJobRequest(const std::string& data)
    {
        // The code must stand in the first three bytes, in capitals; a leading blank makes the
        // text no job request.
        const std::string job = data.substr(0, 3);
        return job == "A01" || job == "C40" || job == "I78";
    }

    static Screen screenOf(const std::string& bytes)
    {
        Screen s;
        s.put(1, bytes, ScreenBytes);
        return s;
    }

    // The host paints a screen; with the slow switch the terminal sees it only later.
    void paint(const Screen& s)
    {
        // screen_ changes at once, while visible_ follows now or when the delay ends. With slow at
        // 500, readers get the old screen and a locked keyboard for half a second.
        screen_ = s.bytes();
        if (slowMs_ > 0) {
            due_ = Clock::now() + std::chrono::milliseconds(slowMs_);
        } else {
            visible_ = screen_;
            ++serial_;
        }
    }
    void settle() const
    {
        if (due_ && Clock::now() >= *due_) settleNow();
    }
    // This is const so that the const queries can deliver a delayed screen, which is why visible_,
    // serial_ and due_ are mutable.
    void settleNow() const
    {
        if (!due_) return;
        visible_ = screen_;
        ++serial_;
        due_.reset();
    }

    // ----- screens

    Screen logonScreen(const std::string& message) const
    {
        Screen s;
        s.text(1, 1, "HOX ONLINE SYSTEM");
        s.text(1, 63, timeStamp("%y/%m/%d %H:%M"));
        s.text(10, 10, "LOGON HOX,USERID,PASSWORD");
        s.text(22, 1, message);
        return s;
    }

    Screen headed(const std::string& title) const
    {
        Screen s;
        s.text(1, 1, title);
        s.text(1, 63, timeStamp("%y/%m/%d %H:%M"));
        s.text(2, 1, "USER=" + user_);
        return s;
    }

    Screen jobScreen() const
    {
        // Five blanks take the place of a three-letter code and two blanks, so the title starts in
        // the same column as on a reply screen.
        Screen s = headed("JOB=     " + ansi("ｷﾞｮｳﾑ ｼﾞｮﾌﾞ"));
        s.text(5, 5, "A01  " + ansi("ﾐｼｭｯｶ ｳﾘｱｹﾞ(ﾂｳｼﾞｮｳ)"));
        s.text(6, 5, "C40  " + ansi("ﾐﾂﾓﾘ ｼｮｳｶｲ"));
        s.text(7, 5, "I78  " + ansi("ｶﾝｲ ｾﾞﾝｼｬ ｻﾞｲｺ ｼｮｳｶｲ"));
        s.text(20, 1, ansi("ｲﾗｲ ｦ ﾆｭｳﾘｮｸｼﾃｸﾀﾞｻｲ (LOGOFF: ｼｭｳﾘｮｳ)"));
        return s;
    }

    Screen menuScreen() const
    {
        Screen s = headed(ansi("HOX ｷﾞｮｳﾑ ﾒﾆｭｰ"));
        s.text(5, 5, ansi("ENTER   ｼﾞｮﾌﾞ ｶﾞﾒﾝ"));
        s.text(6, 5, ansi("LOGOFF  ｼｭｳﾘｮｳ"));
        // The test is for non-zero, not positive, because a hold without end is stored as -1.
        if (holdLeft_ != 0) s.text(22, 1, ansi("ｼﾞｮﾌﾞ ｷﾄﾞｳﾁｭｳ ｼﾊﾞﾗｸ ｵﾏﾁｸﾀﾞｻｲ"));
        return s;
    }

    Screen replyScreen(const std::string& job, const char* titleUtf8, const Refusal& r) const
    {
        Screen s = headed("JOB=" + job + "  " + ansi(titleUtf8));
        s.status(trim(r.warning).empty() ? "RC=00" : "RC=08", r.warning, r.message);
        return s;
    }

    // ----- Enter

    bool enter(const std::string& typed)
    {
        const std::string t = trim(typed);
        // A logon line is looked at before the logged-on test, so it also works during a session:
        // it changes the user, or ends the session if it is refused.
        if (t.rfind("LOGON ", 0) == 0) return logon(t);
        if (!loggedOn_) {
            Screen s = logonScreen("PLEASE LOGON");
            s.status("RC=08", ansi("ﾛｸﾞｵﾝﾐ"), ansi("ログオンしてください"));
            paint(s);
            return true;
        }
        // This comes before the test for a starting job, so a user can log off while the job is
        // still held back.
        if (t == "LOGOFF") {
            files_.log("logoff " + user_);
            loggedOn_ = false;
            user_.clear();
            holdLeft_ = 0;
            where_ = Where::Logon;
            paint(logonScreen("LOGOFF COMPLETE"));
            return true;
        }
        // The code is taken from the untrimmed text, because request fields are found by position
        // and trimming leading blanks would shift them all.
        const std::string job = typed.substr(0, 3);
        const bool isJob = isJobRequest(typed);
        // where_ stays at Menu here, so the reads that follow go on counting the hold down.
        if (where_ == Where::Menu && holdLeft_ != 0) {
            // The job is still starting.
            if (isJob)
                paint(replyScreen(job, "", refusal("ｼﾞｮﾌﾞﾃｲｼ", "指定のジョブが起動されていません")));
            else
                paint(menuScreen());
            return true;
        }
        if (!isJob) {
            if (t.empty()) {
                where_ = Where::Job;
                paint(jobScreen());
            } else {
                where_ = Where::Reply;
                paint(replyScreen("   ", "", refusal("ｼﾞｮﾌﾞｴﾗｰ", "ジョブコードが正しくありません")));
            }
            return true;
        }
        where_ = Where::Reply;
        // Request gets the text as typed, with its leading bytes in place, so that the fixed
        // positions match the layout.
        paint(request(job, Request(typed)));
        // The job has already run by now and a sale is recorded. Only the next read fails; the one
        // after it can still return the reply.
        if (switches_.take("failreply")) failNextRead_ = true;
        return true;
    }

    bool logon(const std::string& line)
    {
        // LOGON HOX,<user>,<password>
        std::string head = line.substr(0, 10);
        // Capitals are made only in the first ten bytes, so "LOGON hox," is accepted while the
        // user and password are compared as typed.
        for (char& c : head)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        const std::string rest = line.size() > 10 ? line.substr(10) : std::string();
        // The first comma ends the user, and everything after it is the password, commas included:
        // "U1,a,b" is user "U1" with password "a,b".
        const size_t comma = rest.find(',');
        bool ok = false;
        std::string user;
        if (head == "LOGON HOX," && comma != std::string::npos) {
            user = trim(rest.substr(0, comma));
            const std::string password = trim(rest.substr(comma + 1));
            try {
                for (const Account& a : files_.data(true).accounts)
                    if (a.user == user && a.password == password) ok = true;
            } catch (const std::exception& e) {
                // When the accounts cannot be read, ok stays false and the logon is refused like
                // one with a wrong password.
                files_.log(std::string("accounts cannot be read: ") + e.what());
            }
        }
        // The account check uses the full name; this shortened form of at most eight bytes is only
        // for the log and the screen heading.
        const std::string shownUser = singleByte(user).substr(0, 8);
        if (!ok) {
            // The log gets the reason or the shortened user, not the typed line, since that line
            // can contain a password.
            files_.log(comma == std::string::npos || head != "LOGON HOX," ? "logon refused: not a logon line"
                                                                           : "logon " + shownUser + " refused");
            loggedOn_ = false;
            user_.clear();
            where_ = Where::Logon;
            paint(logonScreen("LOGON REJECTED - USERID OR PASSWORD INVALID"));
            // Unlike a refused job, a refused logon is reported to the caller of send as false, as
            // well as on the screen.
            return false;
        }
        loggedOn_ = true;
        user_ = shownUser;
        holdLeft_ = 0;
        if (switches_.value("holdjob") == "forever") {
            holdLeft_ = -1;
        } else {
            // Text that is not a positive number leaves holdLeft_ at 0, and the job screen appears
            // straight after the logon.
            const long n = std::strtol(switches_.takeValue("holdjob").c_str(), nullptr, 10);
            if (n > 0) holdLeft_ = n;
        }
        files_.log("logon " + user_ + " accepted");
        if (holdLeft_ != 0) {
            where_ = Where::Menu;
            paint(menuScreen());
        } else {
            where_ = Where::Job;
            paint(jobScreen());
        }
        return true;
    }

    // ----- the jobs

    Screen request(const std::string& job, const Request& req)
    {
        const char* title = job == "A01" ? "ﾐｼｭｯｶ ｳﾘｱｹﾞ(ﾂｳｼﾞｮｳ)" : job == "C40" ? "ﾐﾂﾓﾘ ｼｮｳｶｲ" : "ｶﾝｲ ｾﾞﾝｼｬ ｻﾞｲｺ ｼｮｳｶｲ";
        // Commas on both sides make the search match whole codes: "A01,C40" becomes ",A01,C40,"
        // and contains ",C40,". The list must have no blanks around its commas.
        const std::string stopped = "," + switches_.value("stopped") + ",";
        if (stopped.find("," + job + ",") != std::string::npos)
            return replyScreen(job, title, refusal("ｼﾞｮﾌﾞﾃｲｼ", "指定のジョブが起動されていません"));
        // Both refusals by switch come before the job runs, so a sales entry refused here is not
        // recorded.
        if (switches_.take("refuse"))
            return replyScreen(job, title, refusal("ｷｮﾋ", "この依頼は受け付けられませんでした"));
        // The job writes its rows on this accepted screen. If it returns a refusal, the screen is
        // dropped and a new one built, so no half-filled rows are shown.
        Screen s = replyScreen(job, title, {"", ansi("受付しました")});
        std::optional<Refusal> r = job == "A01" ? sales(req, s) : job == "C40" ? estimate(req, s) : stock(req, s);
        if (r) return replyScreen(job, title, *r);
        return s;
    }

    struct Line {
        // The row number in the request, kept so that the reply uses the same row and blank rows
        // leave gaps. With rows 1 and 3 filled, the reply also fills rows 1 and 3.
        int row = 0;
        // Points into the data held by files_, so a Line must not outlive that data.
        const Part* part = nullptr;
        long qty = 0;
        std::string m, fc;
    };

    // The rows of a request that hold anything; a refusal for an unknown part or a bad quantity.
    template <typename RowStart>
    std::optional<Refusal> lines(const Request& req, int rows, int width, RowStart start, L::Field m, L::Field h1,
                                 L::Field h2, L::Field h3, const L::Field* qty, const L::Field* fc,
                                 bool refuseDiscontinued, std::vector<Line>& out)
    {
        // Rows are checked in order and the first bad one ends the request, so out may be partly
        // filled when a refusal comes back; callers must then ignore it. A null qty or fc means
        // that the job has no such field.
        const HostData& d = files_.data();
        for (int i = 1; i <= rows; ++i) {
            const int s = start(i);
            if (trim(req.field(s, width)).empty()) continue;
            Line l;
            l.row = i;
            l.m = req.field(s, m);
            const auto p = d.parts.find(partKey(req.field(s, h1), req.field(s, h2), req.field(s, h3)));
            // The part is checked before the quantity, so a row with both wrong is reported as an
            // unknown part.
            if (p == d.parts.end()) return refusal("ﾋﾝﾊﾞﾝｴﾗｰ", "品番が登録されていません" + rowNo(i));
            if (refuseDiscontinued && p->second.discontinued)
                return refusal("ﾊｲﾊﾞﾝｴﾗｰ", "廃番の品番です" + rowNo(i));
            l.part = &p->second;
            if (qty) {
                const auto q = quantity(req.field(s, *qty));
                if (!q) return refusal("ｽｳﾘｮｳｴﾗｰ", "数量が正しくありません" + rowNo(i));
                l.qty = *q;
            }
            if (fc) l.fc = req.field(s, *fc);
            out.push_back(l);
        }
        // A request whose rows are all blank is refused, so after success callers have at least
        // one row.
        if (out.empty()) return refusal("ﾋﾝﾊﾞﾝｴﾗｰ", "品番を入力してください");
        return std::nullopt;
    }

    // Returns null for an unknown code. The pointer leads into the data of files_ and is meant for
    // use within the one request.
    const Customer* customer(const std::string& field) { 
        const HostData& d = files_.data();
        const auto c = d.customers.find(trim(field));
        return c == d.customers.end() ? nullptr : &c->second;
    }

    std::optional<Refusal> sales(const Request& req, Screen& s)
    {
        namespace A = L::a01;
        const Customer* c = customer(req.field(A::Customer));
        if (!c) return refusal("ﾄｸｲｻｷｴﾗｰ", "お客様コードが登録されていません");
        const auto branch = branchOf(req.field(A::Branch), c->branch);
        if (!branch) return refusal("ｷｮﾃﾝｴﾗｰ", "拠点コードが正しくありません");
        std::vector<Line> rows;
        if (auto r = lines(req, A::Rows, A::RowWidth, A::rowStart, A::RowM, A::RowH1, A::RowH2, A::RowH3, &A::RowQty,
                           &A::RowFc, true, rows))
            return r;

        int slip = 0;
        try {
            if (switches_.take("recordfail"))
                throw std::runtime_error("cannot write the sales record: no space left on the disk");
            // Customer, branch and all rows have been checked by this point, and nothing below
            // refuses, so a refused request leaves no sales record. The request is recorded with
            // its full padded length.
            slip = appendSale(files_.dir(), user_, req.bytes());
        } catch (const std::exception& e) {
            files_.log(std::string("sales entry not recorded: ") + e.what());
            return refusal("ｷﾛｸｴﾗｰ", "売上を記録できませんでした");
        }

        char slipText[32];
        std::snprintf(slipText, sizeof slipText, "%06d", slip);
        s.text(3, 1, ansi("ﾃﾞﾝﾋﾟｮｳ NO.") + slipText + "   " + ansi("ｷｮﾃﾝ ") + branchCode(*branch));
        s.text(5, 1, ansi("ﾍｯﾀﾞ"));
        s.put(A::ReplyHeader, req.field(A::HeaderBlock));
        s.put(A::ReplyCustomerName, c->name);
        for (const Line& l : rows) {
            const Part& p = *l.part;
            const int b = A::replyRowStart(l.row);
            // Branch numbers start at 1 and the stock array at 0.
            const long here = p.stock[static_cast<size_t>(*branch - 1)];
            long others = 0;
            for (int k = 0; k < Branches; ++k)
                if (k != *branch - 1) others += p.stock[static_cast<size_t>(k)];
            // What the branch lacks is taken from headquarters, then the other branches, then the
            // maker. For 10 wanted with 3 here, 4 at headquarters and 2 elsewhere, the shortfall
            // of 7 splits into 4, 2 and 1. Each row is worked out from the full stock figures,
            // whatever the other rows ask for.
            const long shortfall = std::max(0L, l.qty - here);
            const long fromHq = std::min(shortfall, p.hqStock);
            const long fromBranches = std::min(shortfall - fromHq, others);
            const long fromMaker = shortfall - fromHq - fromBranches;
            s.put(b, A::RError, shortfall > 0 ? ansi("ｻﾞｲｺﾌｿｸ") : "");
            s.put(b, A::RM, l.m);
            s.put(b, A::RPart, partKey(p.h1, p.h2, p.h3));
            s.put(b, A::RQty, num(l.qty, 5));
            s.put(b, A::RFc, l.fc);
            s.put(b, A::RPrice, num(dealerPrice(p.listPrice, c->rate), 7));
            s.put(b, A::RUnshipped, num(shortfall, 5, true));
            s.put(b, A::RSFollow, num(fromBranches, 4, true));
            s.put(b, A::RHFollow, num(fromHq, 4, true));
            s.put(b, A::ROffRoute, "");
            s.put(b, A::RFk, p.category);
            s.put(b, A::RMakerF, num(fromMaker, 5, true));
            s.put(b, A::RN, "");
            s.put(b, A::RTdyi, branchCode(*branch));
        }
        return std::nullopt;
    }

    std::optional<Refusal> estimate(const Request& req, Screen& s)
    {
        namespace C = L::c40;
        const Customer* c = customer(req.field(C::Customer));
        if (!c) return refusal("ﾄｸｲｻｷｴﾗｰ", "お客様コードが登録されていません");
        double rate = c->rate;
        const std::string rateText = trim(req.field(C::Rate));
        if (!rateText.empty()) {
            char* end = nullptr;
            rate = std::strtod(rateText.c_str(), &end);
            // The number must use up the whole field, so "85x" is refused. The range test is
            // written as a negation so that a NaN, which fails every comparison, is refused too.
            if (*end != '\0' || !(rate > 0 && rate <= 100)) return refusal("ﾚｰﾄｴﾗｰ", "レートが正しくありません");
        }
        const auto branch = branchOf(req.field(C::Branch), c->branch);
        if (!branch) return refusal("ｷｮﾃﾝｴﾗｰ", "拠点コードが正しくありません");
        std::vector<Line> rows;
        if (auto r = lines(req, C::Rows, C::RowWidth, C::rowStart, C::RowM, C::RowH1, C::RowH2, C::RowH3, &C::RowQty,
                           nullptr, false, rows))
            return r;

        long dealerTotal = 0, amountTotal = 0;
        for (const Line& l : rows) {
            const Part& p = *l.part;
            const int b = C::replyRowStart(l.row);
            const long dealer = dealerPrice(p.listPrice, rate);
            const long amount = dealer * l.qty;
            // The limit is the largest number that fits the seven columns of the amount. 250000
            // times 40 is 10000000, and the whole estimate is refused.
            if (amount > 9999999) return refusal("ｷﾝｶﾞｸｴﾗｰ", "金額が大きすぎます" + rowNo(l.row));
            // This total adds unit prices without the quantity; only the amount total includes it.
            // Rows of 800 times 3 and 500 times 2 give 1300 and 3400.
            dealerTotal += dealer;
            amountTotal += amount;
            long others = 0;
            for (int k = 0; k < Branches; ++k)
                if (k != *branch - 1) others += p.stock[static_cast<size_t>(k)];
            s.put(b, C::RM, l.m);
            s.put(b, C::RPart, partKey(p.h1, p.h2, p.h3));
            s.put(b, C::RQty, num(l.qty, 5));
            s.put(b, C::REstimate, num(p.listPrice, 7));
            s.put(b, C::RDealer, num(dealer, 7));
            s.put(b, C::RAmount, num(amount, 7));
            // Three stocks of two columns each: this branch, the other branches together,
            // headquarters. Capping at 99 keeps num from printing stars: 120, 7 and 0 give "99 7
            // 0".
            s.put(b, C::RStockFlags,
                  num(std::min(99L, p.stock[static_cast<size_t>(*branch - 1)]), 2) + num(std::min(99L, others), 2) +
                      num(std::min(99L, p.hqStock), 2));
            s.put(b, C::RName, p.name);
            s.put(b, C::RCategory, p.category);
        }
        s.text(5, 1, ansi("ﾍｯﾀﾞ"));
        s.put(C::ReplyCustomer, req.field(C::Customer));
        s.put(C::ReplyCustomerName, c->name);
        s.put(C::ReplyRateToBranch, req.field(C::RateToBranch));
        s.put(C::ReplyDealerTotal, num(dealerTotal, 11));
        s.put(C::ReplyAmountTotal, num(amountTotal, 11));
        return std::nullopt;
    }

    std::optional<Refusal> stock(const Request& req, Screen& s)
    {
        namespace I = L::i78;
        std::vector<Line> rows;
        // The null pointers stand for the quantity and the other optional field, which this job
        // does not read, so a row needs only a registered part. Discontinued parts are let through
        // and marked below.
        if (auto r = lines(req, I::Rows, I::RowWidth, I::rowStart, I::RowM, I::RowH1, I::RowH2, I::RowH3, nullptr,
                           nullptr, false, rows))
            return r;
        s.text(4, 1, ansi("ﾎﾝﾌﾞ ﾄ ｷｮﾃﾝ 01-24 ﾉ ｻﾞｲｺ"));
        for (const Line& l : rows) {
            const Part& p = *l.part;
            const int b = I::replyRowStart(l.row);
            s.put(b, I::RM, l.m);
            s.put(b, I::RPart, partKey(p.h1, p.h2, p.h3));
            s.put(b, I::RSubstitute, p.substitute);
            s.put(b, I::RListPrice, num(p.listPrice, 7));
            s.put(b, I::RDiscontinued, p.discontinued ? "*" : "");
            s.put(b, I::RSubstituteCode, p.substitute.empty() ? "" : "01");
            // "1" when headquarters has stock, "2" when it has none.
            s.put(b, I::RDelivery, p.hqStock > 0 ? "1" : "2");
            s.put(b, I::RHqStock, num(p.hqStock, 5));
            s.put(b, I::RHqIncoming, num(p.hqIncoming, 5));
            s.put(b, I::RGroup, p.category.substr(0, 1));
            s.put(b, I::RLocation, p.location);
            // One cell for each branch, side by side: a two-digit code, then the stock
            // right-justified in the rest of the cell. Cell 3 starts two cell widths after the
            // first; stock too wide for its cell shows as stars.
            for (int c = 1; c <= Branches; ++c)
                s.put(b + I::RBranchFirst + I::RBranchWidth * (c - 1),
                      branchCode(c) + num(p.stock[static_cast<size_t>(c - 1)], I::RBranchWidth - 2), I::RBranchWidth);
        }
        return std::nullopt;
    }

    HostFiles files_;
    Switches switches_;
    Where where_ = Where::Logon;
    bool loggedOn_ = false;
    std::string user_;
    long holdLeft_ = 0;  // reads the job screen is held back for; -1 for ever
    // Delay in milliseconds before a painted screen becomes visible; 0 shows it at once.
    long slowMs_ = 0;
    bool failNextRead_ = false;  // the failreply switch acted on the last request

    std::string screen_;                        // the host's screen
    // Equal to screen_ whenever due_ is empty; the two differ only while a delayed screen is
    // waiting.
    mutable std::string visible_;               // what the terminal sees
    mutable unsigned long serial_ = 1;
    mutable std::optional<Clock::time_point> due_;  // when the painted screen becomes visible
};

}  // namespace

std::unique_ptr<HostLink> connectHost(const std::filesystem::path& machine, const std::string& connPath)
{
    std::string p = trim(connPath);
    for (char& c : p)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // After trimming and capitals, an empty path and "sim" both select the simulated host; any
    // other path gives null, as does a failure to set the host up.
    if (!p.empty() && p != "SIM") return nullptr;
    try {
        return std::make_unique<SimHost>(machine);
    } catch (const std::exception&) {
        return nullptr;  // the host's files cannot be made: no host to reach
    }
}

}  // namespace simhost
