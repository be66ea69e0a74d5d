// The simulated host: the distributor's host application as a terminal session meets it.
// The temux daemon makes one HostLink per connected session and drives it from the session's
// thread; a HostLink is not shared between threads (the daemon serialises calls on one link).
//
// What the host does:
//   - A new link shows the logon screen. Enter with "LOGON HOX,<user 8>,<password>" checks the
//     user and password against <machine>/host/accounts.csv. Right: the job screen, which holds
//     "JOB=" (row 1). Wrong: send() returns false and the logon screen says the logon was refused.
//     The password is never shown, logged or kept.
//   - Enter with "LOGOFF": back to the logon screen. Clear (any data): an empty screen, the state
//     is kept. PF3: the business menu (no "JOB="); Enter on the menu shows the job screen again.
//     AidNone: nothing reaches the host (no answer, no new screen).
//   - Enter with a request whose first three bytes are "A01", "C40" or "I78", on any screen after
//     the logon: the reply screen of that job. Its fields stand at the byte positions the
//     confirmation screens read (all single-byte text up to the status zone), and the status zone
//     starts with the last "/" of the screen at position 1761 (row 23, column 1): 10 filler
//     bytes, the 10-byte warning (blank: accepted) and the message. Accepted A01 entries are
//     appended to <machine>/host/sales.rec (one write, then fsync) before the reply is shown; an
//     entry that cannot be recorded is refused, and so is every entry while the record is damaged
//     anywhere but in a torn last entry (host.log says where; the record is left as it is).
//   - ESC "Q" as the whole data of a send is the emulator's keyboard reset: no data is typed.
//   - The field argument of send() (-1 at the cursor, n the start of input field n) does not
//     change what the host makes of the data.
//
// Test switches: <machine>/host/switches.ini, section [switches], read at every send and read
// (a missing file or key: off). Counted switches go down by one each time they act, and the host
// rewrites the file (temporary file and rename) when it consumes one.
//   refuse=N       the next N requests get a refused reply (warning "ｷｮﾋ", a message)
//   failsend=N     the next N sends fail: send() returns false, nothing reaches the host
//   failread=N     the next N reads fail: readScreen() returns an empty string
//   failrequest=N  the next N job requests (Enter with "A01", "C40" or "I78") fail as with
//                  failsend; other sends are not counted
//   failreply=N    the first read after each of the next N job requests fails (the request
//                  itself is taken and answered as usual)
//   holdjob=N      at the next logon the job screen is held back for N reads (the business menu
//                  shows instead, painted anew after each of these reads; read N + 1 shows the
//                  job screen); "forever" holds it back for every logon until the switch is
//                  removed (the menu is then not painted anew). N is consumed at the logon.
//   slow=MS        every answer to an attention key comes MS milliseconds after the send:
//                  keyboardLocked() stays true and the screen stays as it was until then
//   recordfail=N   the next N accepted A01 entries cannot be recorded, as on a full disk:
//                  nothing is written and the request is refused (warning "ｷﾛｸｴﾗｰ")
//   stopped=A01,C40  these jobs are not started: their requests get the warning "ｼﾞｮﾌﾞﾃｲｼ" and
//                  the message "指定のジョブが起動されていません"
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace simhost {

constexpr int Rows = 24;
constexpr int Cols = 80;
constexpr int ScreenBytes = Rows * Cols;  // 1920 bytes of code page 932, row after row

// Attention identifiers as the terminal sends them.
constexpr int AidEnter = 125;
constexpr int AidClear = 109;
constexpr int AidPf3 = 243;
constexpr int AidNone = 96;

class HostLink {
public:
    virtual ~HostLink() = default;

    // The current screen: exactly ScreenBytes bytes. Each call counts as one read of the screen
    // (the switch that holds back the job screen counts these). An empty string is a failed
    // read (the failread switch): the daemon then fails the receive (non-zero result, no block).
    virtual std::string readScreen() = 0;
    // Increases whenever the host paints a new screen (reads in wait mode wait for a change).
    // With the slow switch it changes with the passage of time alone: poll it.
    virtual unsigned long screenSerial() const = 0;
    // True while the host has not yet answered the last attention key (only with the slow
    // switch; otherwise the answer is there when send() returns). Poll it as well.
    virtual bool keyboardLocked() const = 0;

    // Data typed into the screen (code page 932 bytes; field -1 = at the cursor, n = the start of
    // input field n), then the attention key pressed (AidNone: no key, the data only). ESC "Q" in
    // the data is the emulator's keyboard reset, not typed text. Returns false when the host
    // refuses the send: a wrong logon (the screen says so) or the failsend switch. The daemon
    // reports a refused send with a non-zero completion code.
    virtual bool send(const std::string& data, int aid, int field) = 0;

    // True while the host shows its business menu (after PF3, or while the job screen is held
    // back); false on the logon screen, the job screen and the reply screens.
    virtual bool atMenu() const { return false; }
};

// A host for a session of the machine; its data lives in <machine>/host/ (made with the default
// sample when missing). The connection path "SIM" (any letter case, blanks around it ignored) or
// an empty path names the simulated host. Returns null when the path names no host we know.
std::unique_ptr<HostLink> connectHost(const std::filesystem::path& machine, const std::string& connPath);

// ---------------------------------------------------------------------------------------------
// The host's data, for the demo, the installer's sample machine and tests.

// <machine>/host: accounts.csv (user,password), customers.csv (code,name,rate,branch) and
// parts.csv (h1,h2,h3,name,list price,category,maker,location,substitute,discontinued,hq stock,
// hq incoming,stock of branches 01-24), comma-separated code page 932 text ("#" starts a comment
// line), read again when they change; sales.rec, the accepted A01 entries (fixed entries of 236
// bytes: slip, time, user, the 204-byte request); host.log (logons and failures, never a
// password); switches.ini.
std::filesystem::path hostDir(const std::filesystem::path& machine);

// Writes the default sample (customers, about fifty parts, one account USER01 / PASS01) where a
// file is missing, then sets the account: added, or its password replaced. user: 1 to 8
// characters without blanks at the end or commas; password: no commas, no blanks at its ends.
// Throws std::invalid_argument on a bad user or password, std::runtime_error on a write failure.
void seedHost(const std::filesystem::path& machine, const std::string& user, const std::string& password);

// One accepted A01 entry of <machine>/host/sales.rec.
struct SalesEntry {
    int slip = 0;          // the host's slip number, from 1
    std::string stamp;     // YYYYMMDDhhmmss
    std::string user;      // the host user who sent it
    std::string request;   // the 204 bytes of the request as received (code page 932)
};
// The entries in the order recorded, up to the first that is not well framed (after damage
// nothing can be trusted); a torn last entry is left out. Empty when there is no record.
std::vector<SalesEntry> readSalesRecord(const std::filesystem::path& machine);

// Sets one test switch (value "" removes it), through the same rewrite the host uses.
void setSwitch(const std::filesystem::path& machine, const std::string& name, const std::string& value);

// The default sample as the host first writes it (texts in UTF-8; names are half-width katakana).
struct SampleCustomer {
    std::string code;   // 5 characters
    std::string name;   // up to 10 half-width characters
    int rate;           // dealer price in per cent of the list price
    std::string branch; // home branch "01" to "24"
};
struct SamplePart {
    std::string h1, h2, h3;  // 5, 5 and up to 4 characters
    std::string name;        // up to 17 half-width characters
    int listPrice;           // yen
    std::string category;    // 2 characters (CD)
    std::string maker;       // 5 characters
    std::string location;    // 8 characters
    std::string substitute;  // "H1-H2-H3" of the substitute part, or ""
    bool discontinued;
    int hqStock, hqIncoming;
    int stock[24];           // branches "01" to "24"
};
const std::vector<SampleCustomer>& sampleCustomers();
const std::vector<SamplePart>& sampleParts();

// The catalog application's hand-over of parts of the sample: the job code in a 20-character
// header, then one 20-character item for each of the first `count` parts that are still sold
// (fewer when the sample has fewer): the M column "1", the three segments of the part number
// (5, 5 and 4 characters) and the quantity 1, 2, 3 ... as five digits.
std::string sampleHandOver(const std::string& job, int count);

}  // namespace simhost
