// The host's files in <machine>/host/: what it knows (accounts, customers, parts), what it
// records (accepted sales entries), its log and the test switches. Everything is kept as code
// page 932 bytes, the way the host sees its screens.
#pragma once

#include <sys/types.h>

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace simhost::detail {

constexpr int Branches = 24;

struct Account {
    std::string user;
    std::string password;
};

struct Customer {
    std::string code;    // trimmed
    std::string name;    // single-byte text
    double rate = 100;   // per cent of the list price
    int branch = 1;      // 1 to 24
};

struct Part {
    std::string h1, h2, h3;  // trimmed, upper case
    std::string name;        // single-byte text
    long listPrice = 0;
    std::string category, maker, location, substitute;
    bool discontinued = false;
    long hqStock = 0, hqIncoming = 0;
    std::array<long, Branches> stock{};
};

// The 14-byte part key: segments of 5, 5 and 4 bytes, left-aligned, blank-padded, upper case.
std::string partKey(const std::string& h1, const std::string& h2, const std::string& h3);

struct HostData {
    std::vector<Account> accounts;
    std::map<std::string, Customer> customers;  // by trimmed code
    std::map<std::string, Part> parts;          // by partKey
};

// The files, made with the default sample where missing. The data is read again when a file
// changes (its size, time or inode).
class HostFiles {
public:
    explicit HostFiles(std::filesystem::path machine);

    const std::filesystem::path& dir() const { return dir_; }
    // The data as the files hold it now (throws std::runtime_error when they cannot be read).
    // A logon looks at the accounts file, a request at the customers and parts files.
    const HostData& data(bool forLogon = false);

    // One line appended to host.log (never a password).
    void log(const std::string& line) const;

private:
    struct Stamp {
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = -1;
        timespec mtime{};
        bool operator==(const Stamp&) const;
    };
    std::optional<Stamp> stamp(const std::string& p) const;

    std::filesystem::path dir_;
    std::array<std::string, 3> paths_;  // accounts, customers, parts
    std::array<std::optional<Stamp>, 3> stamps_;
    HostData data_;
    bool loaded_ = false;
};

// Makes <machine>/host and writes the default sample files that are missing.
void ensureSample(const std::filesystem::path& dir);

// The test switches of switches.ini, read again when the file changes.
class Switches {
public:
    explicit Switches(std::filesystem::path dir);
    // Reads the file again if it changed: once at the start of every send and read.
    void refresh();
    // The value of a switch ("" when off), as the last refresh found it.
    std::string value(const std::string& name);
    // A counted switch: true (and the count goes down by one in the file) when it is set.
    bool take(const std::string& name);
    // The value, then the switch removed from the file (holdjob=N at a logon).
    std::string takeValue(const std::string& name);

private:
    std::filesystem::path file_;
    std::string fileName_;
    std::optional<std::pair<off_t, timespec>> seen_;
    ino_t seenIno_ = 0;
    std::map<std::string, std::string> values_;
};

// Reads and rewrites switches.ini under its lock: change(map) edits the values.
void editSwitches(const std::filesystem::path& dir, const std::function<void(std::map<std::string, std::string>&)>& change);

// The record of accepted sales entries: fixed entries of RecordBytes bytes.
constexpr int RequestBytes = 204;
constexpr int RecordBytes = 6 + 1 + 14 + 1 + 8 + 1 + RequestBytes + 1;
// Appends one entry (one write, then fsync) and gives its slip number: the count of whole entries
// before it + 1. A torn last entry (a start of an entry without its line end) is cut off first.
// Throws std::runtime_error (nothing is acknowledged, nothing of the file is changed) when the
// record is damaged otherwise (its text says where, never what the entries hold) or the entry
// cannot be written whole.
int appendSale(const std::filesystem::path& dir, const std::string& user, const std::string& request);

// Whole-file replace: a temporary file beside it, then rename.
void writeFileAtomic(const std::filesystem::path& file, const std::string& bytes);

// Text helpers on code page 932 bytes.
std::string trim(const std::string& s);
std::string pad(const std::string& s, size_t width);  // cut or blank-padded
std::string ansi(const char* utf8);                     // UTF-8 source text as code page 932
inline bool isLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
// Single-byte text only: a double-byte character becomes two "?" and control bytes blanks, so
// that byte and character positions agree.
std::string singleByte(const std::string& s);
std::string timeStamp(const char* format);              // strftime of the local time now

}  // namespace simhost::detail
