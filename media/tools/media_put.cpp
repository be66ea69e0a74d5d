// velnor_media_put: places files of the installation media as the media carry them.
//
//   velnor_media_put KIND MODE SOURCE TARGET      one file
//   velnor_media_put --layout LIST ROOT           every file LIST names, under ROOT; any other
//                                                 file in the folders of ROOT that LIST places
//                                                 files in (cd/, floppy/) is removed
//
// KIND is "copy" (the bytes as they are) or "text" (UTF-8 text turned into code page 932 with
// CR LF line ends, iconv's CP932, no other change). MODE is the octal permission of the placed file
// (0555 for a program, 0444 for a read-only text). LIST holds one file a line: KIND, MODE, SOURCE and
// TARGET (relative to ROOT), separated by tabs. Every placed file carries the media's release date,
// 1999-03-31 12:00 local time. A target that already has the bytes, the mode and the date is left
// alone; any other is replaced whole (written beside it, then renamed over it), so a read-only file
// from an earlier build never stops a rebuild.
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Failure("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// UTF-8 into code page 932; a character the code page lacks stops the build.
std::string toCp932(const std::string& utf8, const fs::path& source) {
    iconv_t cd = ::iconv_open("CP932", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) throw Failure("iconv has no CP932");
    std::string out(utf8.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* to = out.data();
    std::size_t toLeft = out.size();
    const std::size_t r = ::iconv(cd, &in, &inLeft, &to, &toLeft);
    const int err = errno;
    ::iconv_close(cd);
    if (r == static_cast<std::size_t>(-1)) {
        const std::size_t at = utf8.size() - inLeft;
        throw Failure(source.string() + ": byte " + std::to_string(at) + ": " +
                      (err == EILSEQ ? "a character code page 932 does not have" : "broken UTF-8"));
    }
    out.resize(out.size() - toLeft);
    return out;
}

// Every line end (LF, CR LF or CR) becomes CR LF.
std::string withCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::time_t releaseDate() {
    std::tm t{};
    t.tm_year = 1999 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 31;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

bool alreadyPlaced(const fs::path& target, const std::string& bytes, mode_t mode, std::time_t date) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if ((st.st_mode & 07777) != mode || st.st_mtime != date || st.st_mtim.tv_nsec != 0) return false;
    if (static_cast<std::size_t>(st.st_size) != bytes.size()) return false;
    return readAll(target) == bytes;
}

void writeWhole(const fs::path& target, const std::string& bytes, mode_t mode, std::time_t date) {
    fs::create_directories(target.parent_path());
    std::string temp = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) throw Failure("cannot write in " + target.parent_path().string() + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            ::unlink(temp.c_str());
            throw Failure("cannot write " + target.string() + ": " + std::strerror(err));
        }
        done += static_cast<std::size_t>(n);
    }
    const timespec times[2] = {{date, 0}, {date, 0}};
    if (::fchmod(fd, mode) != 0 || ::futimens(fd, times) != 0 || ::close(fd) != 0 ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        throw Failure("cannot place " + target.string() + ": " + std::strerror(err));
    }
}

void place(const std::string& kind, const std::string& modeText, const fs::path& source, const fs::path& target) {
    char* end = nullptr;
    const unsigned long mode = std::strtoul(modeText.c_str(), &end, 8);
    if (modeText.empty() || *end != '\0' || mode > 07777) throw Failure("bad mode " + modeText);
    std::string bytes = readAll(source);
    if (kind == "text")
        bytes = withCrLf(toCp932(bytes, source));
    else if (kind != "copy")
        throw Failure("unknown kind " + kind);
    const std::time_t date = releaseDate();
    if (!alreadyPlaced(target, bytes, static_cast<mode_t>(mode), date))
        writeWhole(target, bytes, static_cast<mode_t>(mode), date);
}

std::vector<std::string> splitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos) return fields;
        from = tab + 1;
    }
}

void layOut(const fs::path& list, const fs::path& root) {
    std::istringstream lines(readAll(list));
    std::set<fs::path> placed;
    std::set<fs::path> media;  // the top folders under ROOT that the list fills
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.empty()) continue;
        const auto f = splitTabs(line);
        if (f.size() != 4 || f[3].empty() || fs::path(f[3]).is_absolute())
            throw Failure(list.string() + ":" + std::to_string(number) + ": expected KIND MODE SOURCE TARGET");
        const fs::path relative = fs::path(f[3]).lexically_normal();
        if (relative.begin() == relative.end() || *relative.begin() == ".." || relative.filename().empty() ||
            std::next(relative.begin()) == relative.end())
            throw Failure(list.string() + ":" + std::to_string(number) + ": a target belongs in a folder under the root");
        const fs::path target = root / relative;
        place(f[0], f[1], f[2], target);
        media.insert(root / *relative.begin());
        placed.insert(target.lexically_normal());
    }
    // What an earlier build left that the media no longer carry.
    std::vector<fs::path> stale;
    std::vector<fs::path> folders;
    for (const fs::path& top : media) {
        for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path p = it->path().lexically_normal();
            if (it->is_directory() && !it->is_symlink())
                folders.push_back(p);
            else if (!placed.count(p))
                stale.push_back(p);
        }
    }
    for (const fs::path& p : stale) fs::remove(p);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        if (fs::is_empty(*it)) fs::remove(*it);
}

int usage() {
    std::fprintf(stderr,
                 "usage: velnor_media_put copy|text MODE SOURCE TARGET\n"
                 "       velnor_media_put --layout LIST ROOT\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "--layout") == 0) {
            layOut(argv[2], argv[3]);
            return 0;
        }
        if (argc == 5 && argv[1][0] != '-') {
            place(argv[1], argv[2], argv[3], argv[4]);
            return 0;
        }
        return usage();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velnor_media_put: %s\n", e.what());
        return 1;
    }
}
