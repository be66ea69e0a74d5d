/*
 * Stores the simulated host's data as plain files in the machine's host directory and serves it to
 * the sessions. HostFiles rereads the master files when their stamps change, and Switches does the
 * same for the test switches. Edits to the switches run under a lock file, and sales entries are
 * appended under a lock on the record itself. Small files are replaced by writing a temporary file
 * and renaming it, so a reader meets the old or the new content, not a half-written one. Sales
 * entries have a fixed size, so the slip number follows from the length of the record, and the
 * framing is checked before each append.
 */
#include "hostdata.h"

#include "simhost.h"
#include "win/win.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace simhost::detail {

// ---------------------------------------------------------------------------------------------
// Text

std::string trim(const std::string& s)
{
    // Only the space character counts as a blank, not tabs or line ends. Text of blanks alone
    // gives an empty string, which callers test for.
    const size_t a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    const size_t b = s.find_last_not_of(' ');
    return s.substr(a, b - a + 1);
}

// Cuts or fills to exactly width bytes. The cut counts bytes, so text that may hold double-byte
// characters has to go through singleByte() first if none may be split.
std::string pad(const std::string& s, size_t width)
{
    std::string r = s.substr(0, width);
    r.resize(width, ' ');
    return r;
}

std::string ansi(const char* utf8)
{
    // The host's texts are few and fixed: each is converted once per thread.
    thread_local std::unordered_map<std::string, std::string> converted;
    const auto it = converted.find(utf8);
    if (it != converted.end()) return it->second;
    const QByteArray b = win::toAnsi(QString::fromUtf8(utf8));
    std::string r(b.constData(), static_cast<size_t>(b.size()));
    // The bound keeps the cache from growing without end: past 4096 texts, new ones are still
    // converted but no longer remembered.
    if (converted.size() < 4096) converted.emplace(utf8, r);
    return r;
}


std::string singleByte(const std::string& s)
{
    std::string r;
    r.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (isLeadByte(c)) {
            r += '?';
            // A lead byte at the very end has no partner, so it gives one "?" and not two.
            if (i + 1 < s.size()) {
                r += '?';
                ++i;
            }
        } else if (c < 0x20 || c == 0x7F || c == 0x80 || c >= 0xFD) {
            r += ' ';
        } else {
            r += static_cast<char>(c);
        }
    }
    return r;
}

// Formats the local time. The result must fit the 64-byte buffer below, end byte included. The
// cache holds a single entry, so calls that alternate between two formats convert again each time.
std::string timeStamp(const char* format)
{
    // The host's clock shows minutes at most: one conversion per second and format.
    thread_local std::time_t lastTime = 0;
    thread_local std::string lastFormat, lastText;
    const std::time_t now = std::time(nullptr);
    if (now == lastTime && lastFormat == format) return lastText;
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[64];
    std::strftime(buf, sizeof buf, format, &tm);
    lastTime = now;
    lastFormat = format;
    lastText = buf;
    return lastText;
}

// Builds the 14-byte key of the parts map: each segment trimmed, padded to 5, 5 and 4 bytes, ASCII
// letters in upper case. "ab1", "2", "" gives "AB1", two blanks, "2", then eight blanks. The fixed
// widths keep "AB"+"C" apart from "A"+"BC".
std::string partKey(const std::string& h1, const std::string& h2, const std::string& h3)
{
    std::string k = pad(trim(h1), 5) + pad(trim(h2), 5) + pad(trim(h3), 4);
    for (char& c : k)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return k;
}

// ---------------------------------------------------------------------------------------------
// Files

namespace {

// The caller hands over the error number itself, since a cleanup call between the failure and this
// one could overwrite errno.
[[noreturn]] void fail(const std::string& what, int err)
{
    throw std::runtime_error(what + ": " + std::strerror(err));
}

std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    if (!in) fail("cannot read " + p.filename().string(), errno);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The data lines of a comma-separated file: blank lines and lines starting with # left out,
// fields trimmed of blanks.
std::vector<std::vector<std::string>> records(const std::string& text)
{
    std::vector<std::vector<std::string>> out;
    size_t pos = 0;
    while (pos < text.size()) {
        // CR and LF each end a line, so a CRLF file yields an extra empty line after each real
        // one, which is skipped below. Splitting by bytes is sound in code page 932, whose trail
        // bytes start at 0x40, above the comma, "#", "=" and the line ends.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        std::vector<std::string> fields;
        size_t a = 0;
        while (true) {
            const size_t c = line.find(',', a);
            // A record has at least one field, so callers may use index 0 without a check. "a,,b"
            // gives three fields with an empty one in the middle, and "a," gives two.
            fields.push_back(trim(line.substr(a, c == std::string::npos ? std::string::npos : c - a)));
            if (c == std::string::npos) break;
            a = c + 1;
        }
        out.push_back(std::move(fields));
    }
    return out;
}

// Strict decimal parse: empty text, trailing characters or a value out of range give the fallback,
// so "12x" counts as 0 by default and not as 12. Leading zeros are plain decimal: "07" is 7.
long number(const std::string& s, long fallback = 0)
{
    if (s.empty()) return fallback;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return fallback;
    return v;
}

const char* const AccountsFile = "accounts.csv";
const char* const CustomersFile = "customers.csv";
const char* const PartsFile = "parts.csv";
const char* const SwitchesFile = "switches.ini";
const char* const SwitchesLock = "switches.lock";
const char* const SalesFile = "sales.rec";
const char* const LogFile = "host.log";

std::string sampleAccounts() { return "# user,password\nUSER01,PASS01\n"; }

std::string sampleCustomersText()
{
    std::string s = "# code,name,rate (per cent of list price),home branch\n";
    // The files are code page 932 while the sample's names are UTF-8, so only the names need
    // converting.
    for (const SampleCustomer& c : sampleCustomers())
        s += c.code + "," + ansi(c.name.c_str()) + "," + std::to_string(c.rate) + "," + c.branch + "\n";
    return s;
}

std::string samplePartsText()
{
    std::string s =
        "# h1,h2,h3,name,list price,category,maker,location,substitute,discontinued,hq stock,hq incoming,"
        "stock of branches 01-24\n";
    for (const SamplePart& p : sampleParts()) {
        s += p.h1 + "," + p.h2 + "," + p.h3 + "," + ansi(p.name.c_str()) + "," + std::to_string(p.listPrice) + "," +
             p.category + "," + p.maker + "," + p.location + "," + p.substitute + "," + (p.discontinued ? "1" : "0") +
             "," + std::to_string(p.hqStock) + "," + std::to_string(p.hqIncoming);
        for (int b : p.stock) s += "," + std::to_string(b);
        s += "\n";
    }
    return s;
}

// Holds an exclusive flock() for its lifetime; closing the descriptor releases it. The lock
// belongs to this one open of the file, so two threads of a process exclude each other just as two
// processes do.
class FileLock {
public:
    explicit FileLock(const fs::path& p) : fd_(::open(p.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd_ < 0) fail("cannot open " + p.filename().string(), errno);
        while (::flock(fd_, LOCK_EX) != 0)
            if (errno != EINTR) fail("cannot lock " + p.filename().string(), errno);
    }
    ~FileLock() { ::close(fd_); }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Goes on after short writes and interrupted calls. On false, part of the data may already be in
// the file and errno still tells why.
bool writeAll(int fd, const char* p, size_t n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// Makes a newly created file name itself survive a crash, which syncing the file's content does
// not promise. Done as best it can be: failures are ignored.
void syncDir(const fs::path& dir)
{
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Reads key=value lines into a map with lower-case keys. Section headers are skipped without being
// looked at, so keys of any section count. A repeated key takes its last non-empty value; an empty
// value counts as not set.
std::map<std::string, std::string> parseIni(const std::string& text)
{
    std::map<std::string, std::string> v;
    for (const auto& rec : records(text)) {
        // records() split at commas; put a line back together before splitting at "=".
        std::string line = rec[0];
        // Blanks around the commas are lost here: "stopped=A01, C40" comes out as
        // "stopped=A01,C40".
        for (size_t i = 1; i < rec.size(); ++i) line += "," + rec[i];
        if (line.empty() || line[0] == '[' || line[0] == ';') continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = trim(line.substr(0, eq));
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        const std::string value = trim(line.substr(eq + 1));
        if (!value.empty()) v[key] = value;
    }
    return v;
}

// Writes only the switches themselves, sorted by key, so comments and other sections of a
// hand-edited file vanish at the first rewrite.
std::string iniText(const std::map<std::string, std::string>& v)
{
    std::string s = "[switches]\n";
    for (const auto& [k, val] : v) s += k + "=" + val + "\n";
    return s;
}

}  // namespace

void writeFileAtomic(const fs::path& file, const std::string& bytes)
{
    // The temporary file lies in the target's directory because rename() replaces a file
    // atomically only within one file system. Process and thread in the name keep simultaneous
    // writers off each other's temporary file.
    const fs::path tmp = file.parent_path() / ("." + file.filename().string() + "." + std::to_string(::getpid()) +
                                               "." + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".tmp");
    // Owner only, whatever the umask: some of these files hold a password, and the rename
    // gives the replaced file the temporary file's mode.
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot write " + file.filename().string(), errno);
    // The content is synced before the rename, so that after a crash the final name does not point
    // at data that never reached the disk.
    const bool ok = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes.data(), bytes.size()) && ::fsync(fd) == 0;
    const int err = errno;
    ::close(fd);
    if (!ok || ::rename(tmp.c_str(), file.c_str()) != 0) {
        // If the write failed, its error was saved before close() could change errno; if only the
        // rename failed, errno is still that of the rename.
        const int e = ok ? errno : err;
        ::unlink(tmp.c_str());
        fail("cannot write " + file.filename().string(), e);
    }
}

// Creates the directory and whichever of the three master files are missing; existing files are
// left alone, so it can be called again at any time.
void ensureSample(const fs::path& dir)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) fail("cannot make " + dir.string(), ec.value());
    const std::pair<const char*, std::string (*)()> files[] = {
        {AccountsFile, sampleAccounts}, {CustomersFile, sampleCustomersText}, {PartsFile, samplePartsText}};
    for (const auto& [name, text] : files) {
        const fs::path file = dir / name;
        if (fs::exists(file)) continue;
        // Made beside it and linked in only if the file is still missing, so that a sample file
        // never replaces one that a seed wrote meanwhile.
        const fs::path tmp = dir / ("." + std::string(name) + "." + std::to_string(::getpid()) + "." +
                               std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + ".sample");
        writeFileAtomic(tmp, text());
        // link() fails with EEXIST when the name is already taken, where rename() would overwrite
        // it. Losing that race is fine, as a file is then in place.
        const int r = ::link(tmp.c_str(), file.c_str());
        const int err = errno;
        ::unlink(tmp.c_str());
        if (r != 0 && err != EEXIST) fail(std::string("cannot write ") + name, err);
    }
}

// A file replaced by rename shows up through its inode even when size and time agree. The stamps
// are held as optionals, so a file that has vanished differs from one that was loaded.
bool HostFiles::Stamp::operator==(const Stamp& o) const
{
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec;
}

// paths_ is computed from dir_, so dir_ has to be declared before it in the class. The sample is
// written here, so constructing throws if the directory cannot be made or filled.
HostFiles::HostFiles(fs::path machine)
    : dir_(hostDir(machine)),
      paths_{(dir_ / AccountsFile).string(), (dir_ / CustomersFile).string(), (dir_ / PartsFile).string()}
{
    ensureSample(dir_);
}

std::optional<HostFiles::Stamp> HostFiles::stamp(const std::string& p) const
{
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// Returns the cached data, reloading when a file it watches has changed. The reference stays bound
// to the same object, but a later call may replace the contents, so copy what must outlive it.
const HostData& HostFiles::data(bool forLogon)
{
    if (loaded_) {
        bool same = true;
        // A logon watches only the accounts file, other calls only customers and parts, which
        // saves stat calls. A changed price is therefore not noticed by a logon, nor a changed
        // password by a job. Any reload reads all three files.
        for (int i = forLogon ? 0 : 1; i < (forLogon ? 1 : 3) && same; ++i) same = stamp(paths_[i]) == stamps_[i];
        if (same) return data_;
    }
    const auto& paths = paths_;
    for (const std::string& p : paths)
        if (!fs::exists(p)) ensureSample(dir_);

    // Filled aside and moved in at the end, so an exception while reading leaves the previous data
    // in use.
    HostData d;
    for (const auto& r : records(readFile(paths[0])))
        if (!r[0].empty()) d.accounts.push_back({r[0], r.size() > 1 ? r[1] : std::string()});
    for (const auto& r : records(readFile(paths[1]))) {
        if (r[0].empty()) continue;
        Customer c;
        c.code = r[0];
        c.name = singleByte(r.size() > 1 ? r[1] : "");
        c.rate = r.size() > 2 ? std::strtod(r[2].c_str(), nullptr) : 100;
        // Written as a negation so that NaN, which strtod() accepts, also falls back to 100.
        // "65.5" is kept; "0" and "150" become 100.
        if (!(c.rate > 0 && c.rate <= 100)) c.rate = 100;
        c.branch = static_cast<int>(number(r.size() > 3 ? r[3] : "", 1));
        if (c.branch < 1 || c.branch > Branches) c.branch = 1;
        // When a code occurs twice, the later line wins; the same holds for parts with equal keys.
        d.customers[c.code] = c;
    }
    for (const auto& r : records(readFile(paths[2]))) {
        // Only the part number and name columns are required. Missing later columns read as empty
        // text or 0.
        if (r.size() < 4 || r[0].empty()) continue;
        auto field = [&](size_t i) { return i < r.size() ? r[i] : std::string(); };
        Part p;
        const std::string key = partKey(r[0], r[1], r[2]);
        // The segments are taken back out of the key, so the part shows the same upper-case, cut
        // form under which it is found.
        p.h1 = trim(key.substr(0, 5));
        p.h2 = trim(key.substr(5, 5));
        p.h3 = trim(key.substr(10, 4));
        p.name = singleByte(field(3));
        p.listPrice = std::max(0L, number(field(4)));
        p.category = singleByte(field(5));
        p.maker = singleByte(field(6));
        p.location = singleByte(field(7));
        p.substitute = singleByte(field(8));
        p.discontinued = field(9) == "1";
        p.hqStock = std::max(0L, number(field(10)));
        p.hqIncoming = std::max(0L, number(field(11)));
        // Branch stocks start at column 12, counted from 0: branch 01 is column 12 and branch 24
        // is column 35. Negative numbers count as 0.
        for (int b = 0; b < Branches; ++b) p.stock[b] = std::max(0L, number(field(12 + b)));
        d.parts[key] = p;
    }
    data_ = std::move(d);
    for (int i = 0; i < 3; ++i) stamps_[i] = stamp(paths[i]);
    loaded_ = true;
    return data_;
}

void HostFiles::log(const std::string& line) const
{
    const std::string text = timeStamp("%Y-%m-%d %H:%M:%S ") + line + "\n";
    // Append mode puts each line at the current end of the file, so sessions and processes sharing
    // the log do not overwrite each other.
    const int fd = ::open((dir_ / LogFile).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;  // the log is a help, never a reason to fail
    writeAll(fd, text.data(), text.size());
    ::close(fd);
}

// ---------------------------------------------------------------------------------------------
// Switches

Switches::Switches(fs::path dir) : file_(dir / SwitchesFile), fileName_(file_.string()) {}

// Reloads the values only when the file's inode, size or time differ from the last look. Size
// alone would not do: going from 3 to 2 leaves it unchanged. Without a file, all switches are off.
void Switches::refresh()
{
    // Never throws: a switch file that cannot be read switches nothing on.
    struct stat st;
    if (::stat(fileName_.c_str(), &st) != 0) {
        seen_.reset();
        values_.clear();
        return;
    }
    if (seen_ && seenIno_ == st.st_ino && seen_->first == st.st_size && seen_->second.tv_sec == st.st_mtim.tv_sec &&
        seen_->second.tv_nsec == st.st_mtim.tv_nsec)
        return;
    std::ifstream in(file_, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    values_ = parseIni(s.str());
    seen_ = std::make_pair(st.st_size, st.st_mtim);
    seenIno_ = st.st_ino;
}

// Answers from the last refresh() without touching the file. Names must be given in lower case, as
// parseIni() stores them; an unset switch gives "".
std::string Switches::value(const std::string& name)
{
    const auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

// Uses up one count of a switch and tells whether it acts. With failsend=2 the first call writes 1
// and the second removes the key, both returning true; the third returns false. Text such as
// "forever" counts as 0 here.
bool Switches::take(const std::string& name)
{
    // A quick look at the cached value spares the lock in the usual case of a switch that is off.
    // The real decision is made below on the file's current content, as another session may have
    // used the last count.
    if (number(value(name)) <= 0) return false;
    bool acted = false;
    try {
    editSwitches(file_.parent_path(), [&](std::map<std::string, std::string>& v) {
        const auto it = v.find(name);
        if (it == v.end()) return;
        const long n = number(it->second);
        if (n <= 0) return;
        acted = true;
        if (n == 1)
            v.erase(it);
        else
            it->second = std::to_string(n - 1);
    });
    } catch (const std::exception&) {
        acted = true;  // the switch is set; it goes on acting until the file can be changed
    }
    // Dropping the stamp forces refresh() to read the file again, so the cached count matches what
    // was just written.
    seen_.reset();
    refresh();
    return acted;
}

// Removes the switch and returns its whole value, for switches whose number is an argument and not
// a count of uses. The result is empty if another session took it first.
std::string Switches::takeValue(const std::string& name)
{
    if (value(name).empty()) return {};
    std::string taken;
    try {
    editSwitches(file_.parent_path(), [&](std::map<std::string, std::string>& v) {
        const auto it = v.find(name);
        if (it == v.end()) return;
        taken = it->second;
        v.erase(it);
    });
    } catch (const std::exception&) {
        // The file could not be changed, so the cached value is used and the switch stays set.
        taken = value(name);
    }
    seen_.reset();
    refresh();
    return taken;
}

// Runs change on the file's current values with the lock held from read to write, so no update by
// another session is lost. The callback must not call this function again: the second lock would
// wait for the first for ever.
void editSwitches(const fs::path& dir, const std::function<void(std::map<std::string, std::string>&)>& change)
{
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The lock is on a file of its own because switches.ini is replaced by rename: a lock on it
    // would stay with the old inode while the next writer locked the new one.
    FileLock lock(dir / SwitchesLock);
    const fs::path file = dir / SwitchesFile;
    std::map<std::string, std::string> v;
    if (fs::exists(file)) v = parseIni(readFile(file));
    const auto before = v;
    change(v);
    // An edit that changes nothing does not rewrite the file, but a missing file is created even
    // then.
    if (v != before || !fs::exists(file)) writeFileAtomic(file, iniText(v));
}

// ---------------------------------------------------------------------------------------------
// The sales record

namespace {

// The fields of an entry: "%06d " slip, the 14-digit time stamp, a blank, the 8-byte user, a
// blank, the request, and the line end as its last byte.
constexpr int SlipAt = 0, SlipBytes = 6, StampAt = 7, StampBytes = 14, UserAt = 22, UserBytes = 8, RequestAt = 31;

// What is wrong with the framing of a whole entry, and where (an offset in the entry); null when
// it is well framed. Says nothing of the entry's data.
const char* framingFault(const char* e, int& at)
{
    const auto digits = [&](int from, int n) {
        // The loop counts in the caller's variable, so on a bad character the offset is already
        // the one to report.
        for (at = from; at < from + n; ++at)
            if (e[at] < '0' || e[at] > '9') return false;
        return true;
    };
    if (!digits(SlipAt, SlipBytes)) return "no slip number";
    if (e[at = SlipAt + SlipBytes] != ' ') return "no blank after the slip number";
    if (!digits(StampAt, StampBytes)) return "no time stamp";
    if (e[at = StampAt + StampBytes] != ' ') return "no blank after the time stamp";
    if (e[at = UserAt + UserBytes] != ' ') return "no blank after the user";
    // Looks for a line end before the last byte. An entry that lost bytes pulls the end of its
    // line forward, and this finds the place.
    if (const void* nl = std::memchr(e, '\n', RecordBytes - 1)) {
        at = static_cast<int>(static_cast<const char*>(nl) - e);
        return "a line end inside the entry";
    }
    if (e[at = RecordBytes - 1] != '\n') return "no line end at the end of the entry";
    return nullptr;
}

// Entries are counted from 0 by the callers and from 1 in the message; the byte offset is counted
// from the start of the file. Must be thrown before anything is cut or written, as the text
// promises.
[[noreturn]] void damaged(off_t entry, off_t offset, const char* what)
{
    throw std::runtime_error("the sales record is damaged at byte " + std::to_string(offset) + " (entry " +
                             std::to_string(entry + 1) + ": " + what + "); nothing was recorded or cut");
}

// Reads exactly n bytes or throws. End of file counts as an error, since the caller took the size
// beforehand while holding the lock.
void readAt(int fd, char* p, size_t n, off_t at)
{
    while (n > 0) {
        const ssize_t r = ::pread(fd, p, n, at);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) fail("cannot read the sales record", errno);
        if (r == 0) throw std::runtime_error("cannot read the sales record: it became shorter");
        p += r;
        n -= static_cast<size_t>(r);
        at += r;
    }
}

// The number of whole entries of a record of size bytes. After them only a torn last entry may
// follow (a write that never finished, so never acknowledged): a proper start of an entry, with
// no line end. Anything else is damage that no append may cut: it throws and says where.
off_t wholeEntries(int fd, off_t size)
{
    constexpr off_t Block = 256;  // entries read at a time
    // With entries of 236 bytes, a record of 758 bytes has 3 whole entries (708 bytes) and a torn
    // tail of 50. The whole record is checked at each append, so the cost grows with its length.
    const off_t whole = size / RecordBytes;
    std::vector<char> buf(static_cast<size_t>(Block * RecordBytes));
    for (off_t first = 0; first < whole; first += Block) {
        const off_t n = std::min(Block, whole - first);
        readAt(fd, buf.data(), static_cast<size_t>(n * RecordBytes), first * RecordBytes);
        for (off_t i = 0; i < n; ++i) {
            int at = 0;
            if (const char* what = framingFault(buf.data() + i * RecordBytes, at))
                damaged(first + i, (first + i) * RecordBytes + at, what);
        }
    }
    const off_t torn = size - whole * RecordBytes;
    if (torn > 0) {
        readAt(fd, buf.data(), static_cast<size_t>(torn), whole * RecordBytes);
        // The line end is the last byte of an entry and appendSale() lets none into the request,
        // so a write that broke off cannot have left one here.
        if (const void* nl = std::memchr(buf.data(), '\n', static_cast<size_t>(torn)))
            damaged(whole, whole * RecordBytes + (static_cast<const char*>(nl) - buf.data()),
                    "a line end in what follows the whole entries");
    }
    return whole;
}

}  // namespace

// Records one accepted entry and returns its slip number once it is synced to disk. Throws if the
// record is damaged or cannot be written; the caller must then not report the sale as accepted.
int appendSale(const fs::path& dir, const std::string& user, const std::string& request)
{
    const fs::path file = dir / SalesFile;
    // Has to be asked before open(), which creates the file; it decides below whether the
    // directory needs syncing too.
    const bool existed = fs::exists(file);
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) fail("cannot open the sales record", errno);
    // Closes the file on every way out, exceptions included, and with it releases the lock.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // One writer at a time across the sessions and processes of the machine.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) fail("cannot lock the sales record", errno);

    struct stat st;
    if (::fstat(fd, &st) != 0) fail("cannot read the sales record", errno);
    const off_t whole = wholeEntries(fd, st.st_size);
    off_t size = whole * RecordBytes;
    if (size != st.st_size) {
        // A torn last entry was never acknowledged: cut it off before the next one.
        if (::ftruncate(fd, size) != 0) fail("cannot repair the sales record", errno);
    }
    // The number comes from the count of entries: after 3 whole entries the next slip is 4. This
    // holds only while the lock is kept and no entry is ever removed.
    const int slip = static_cast<int>(whole) + 1;

    char head[64];
    // The modulo holds the number to the six digits framingFault() expects: slip 1000000 is
    // written as 000000, though the full number is returned. The head is 6+1+14+1+8+1 = 31 bytes,
    // which is where the request starts.
    std::snprintf(head, sizeof head, "%06d %s %s ", slip % 1000000, timeStamp("%Y%m%d%H%M%S").c_str(),
                  pad(singleByte(user), UserBytes).c_str());
    std::string entry = head;
    std::string body = pad(request, RequestBytes);
    // A line end inside the request would make framingFault() report the entry as damaged and
    // block later appends, so each becomes a blank. The length stays the same.
    for (char& c : body)
        if (c == '\n' || c == '\r') c = ' ';
    entry += body;
    entry += '\n';
    // An entry of any other size would shift all that follow, so the size is checked before a byte
    // is written.
    if (entry.size() != static_cast<size_t>(RecordBytes)) throw std::runtime_error("bad sales entry");
    if (!writeAll(fd, entry.data(), entry.size())) {
        // Kept because the ftruncate() that takes back the partial entry may change errno.
        const int err = errno;
        if (::ftruncate(fd, size) != 0) { /* the torn tail is cut at the next append */ }
        fail("cannot write the sales record", err);
    }
    if (::fsync(fd) != 0) fail("cannot sync the sales record", errno);
    if (!existed) syncDir(dir);
    return slip;
}

}  // namespace simhost::detail

// ---------------------------------------------------------------------------------------------
// Public data functions

namespace simhost {

using namespace detail;

fs::path hostDir(const fs::path& machine) { return machine / "host"; }

// Sets one account and keeps the other lines, comments included. The directory and sample files
// are created first, so it also works on a new machine.
void seedHost(const fs::path& machine, const std::string& user, const std::string& password)
{
    if (user.empty() || user.size() > 8 || user.find(',') != std::string::npos || user.back() == ' ' ||
        user.front() == ' ')
        throw std::invalid_argument("host user: 1 to 8 characters, no commas, no blanks at the ends");
    // The accounts file has one line per user and commas between fields, and its reader trims
    // blanks, so a password with any of these would not come back as it was given.
    if (password.find(',') != std::string::npos || trim(password) != password ||
        password.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("host password: no commas, no blanks at the ends");
    const fs::path dir = hostDir(machine);
    ensureSample(dir);
    std::string text;
    bool replaced = false;
    {
        std::string old = readFile(dir / AccountsFile);
        size_t pos = 0;
        while (pos < old.size()) {
            size_t end = old.find('\n', pos);
            if (end == std::string::npos) end = old.size();
            std::string line = old.substr(pos, end - pos);
            pos = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const std::string t = trim(line);
            // Compares the trimmed first field exactly, letter case included. The first match is
            // replaced where it stands and later lines for the same user are dropped, leaving one.
            if (!t.empty() && t[0] != '#' && trim(t.substr(0, t.find(','))) == user) {
                if (replaced) continue;
                line = user + "," + password;
                replaced = true;
            }
            text += line + "\n";
        }
    }
    if (!replaced) text += user + "," + password + "\n";
    writeFileAtomic(dir / AccountsFile, text);
}

// Reads without taking the lock, so an entry still being written looks torn and is left out.
// Unlike appendSale(), it does not throw on damage but returns the entries before it.
std::vector<SalesEntry> readSalesRecord(const fs::path& machine)
{
    std::vector<SalesEntry> out;
    const fs::path file = hostDir(machine) / SalesFile;
    if (!fs::exists(file)) return out;
    const std::string all = readFile(file);
    for (size_t pos = 0; pos + RecordBytes <= all.size(); pos += RecordBytes) {
        int at = 0;
        if (framingFault(all.data() + pos, at)) break;  // nothing after damage can be trusted
        const std::string e = all.substr(pos, RecordBytes);
        SalesEntry s;
        s.slip = static_cast<int>(number(e.substr(SlipAt, SlipBytes)));
        s.stamp = e.substr(StampAt, StampBytes);
        s.user = trim(e.substr(UserAt, UserBytes));
        s.request = e.substr(RequestAt, RequestBytes);
        out.push_back(std::move(s));
    }
    return out;
}

void setSwitch(const fs::path& machine, const std::string& name, const std::string& value)
{
    std::string key = name;
    // parseIni() lower-cases the keys, so the name must be too, or the same switch could appear
    // twice in the map and not be found when removed.
    for (char& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    editSwitches(hostDir(machine), [&](std::map<std::string, std::string>& v) {
        if (value.empty())
            v.erase(key);
        else
            v[key] = value;
    });
}

}  // namespace simhost
