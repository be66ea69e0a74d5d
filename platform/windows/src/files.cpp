// Sequential files: one printed line per CR LF, first-item reading, whole-file replacement.
#include "win/win.h"
#include "internal.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <chrono>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace win {

namespace {

QByteArray encodeLines(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += toAnsi(l) + "\r\n";
    return out;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The file a write lands on: the resolved name, or the target of a link inside the drive. named,
// when given, receives the resolved name itself.
fs::path writeTarget(const QString& winPath, fs::path* named = nullptr) {
    fs::path target = resolve(winPath, Access::Write);
    if (named) *named = target;
    std::error_code ec;
    if (fs::is_symlink(target, ec)) {
        target = fs::canonical(target, ec);
        if (ec) raise(ErrPathFileAccess, winPath);
    }
    if (fs::is_directory(target, ec)) raise(ErrPathFileAccess, winPath);
    if (!fs::is_directory(target.parent_path(), ec)) raise(ErrPathNotFound, winPath);
    return target;
}

// Writes the whole file to a temporary file beside it and renames it over the old one, so that a
// reader at the same time sees the old content or the new, never a part.
// A file that holds the host password is left mode 0600; any other keeps the mode it had.
// fill writes the content into the temporary file and returns false with errno set when it
// cannot; finish (when given) sets what the file keeps before it takes the target's name.
fs::path replaceWith(const QString& winPath, std::int64_t size, const std::function<bool(int)>& fill,
                     const std::function<void(int)>& finish = {}) {
    fs::path named;
    const fs::path target = writeTarget(winPath, &named);
    refuseReadOnly(target, winPath);
    struct stat before;
    const bool existed = ::stat(target.c_str(), &before) == 0;
    checkRoom(driveOf(winPath), size - (existed ? before.st_size : 0), winPath);
    const bool secret = holdsPassword(named) || holdsPassword(target);
    static std::atomic<unsigned> counter{0};
    // No per-thread generator: the layer is a shared library that every program loads at its
    // start, and its thread-local storage is kept small. The process id and the counter make the
    // name unique; the clock only spreads the names of an earlier process with the same id.
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        const std::string name = ".~velnor-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(counter++) + "-" +
                                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000);
        temp = target.parent_path() / name;
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, secret ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) raiseErrno(errno, winPath);
    }
    if (fd < 0) raise(ErrPathFileAccess, winPath);
    const auto fail = [&](int err) {
        ::close(fd);
        ::unlink(temp.c_str());
        raiseErrno(err, winPath);
    };
    if (secret) {
        if (::fchmod(fd, 0600) != 0) fail(errno);
    } else if (existed) {
        (void)::fchmod(fd, before.st_mode & 07777);
    }
    if (!fill(fd)) fail(errno);
    if (finish) finish(fd);
    if (::close(fd) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        raiseErrno(err, winPath);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        raiseErrno(err, winPath);
    }
    return target;
}

fs::path replaceWhole(const QString& winPath, const QByteArray& bytes) {
    return replaceWith(winPath, bytes.size(), [&](int fd) { return writeAll(fd, bytes); });
}

// Copies the rest of in into out, in the kernel where it can. A kernel copy that ends before
// `size` bytes (some file systems say "end" at once) goes on by reading and writing.
bool copyAll(int in, int out, std::int64_t size) {
    bool kernel = true;
    std::int64_t copied = 0;
    char buf[1 << 16];
    for (;;) {
        if (kernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
            if (n > 0) {
                copied += n;
                continue;
            }
            if (n == 0 && copied >= size) return true;
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
            kernel = false;
        }
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return true;
        if (!writeAll(out, QByteArray::fromRawData(buf, n))) return false;
    }
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// The text of a quoted item, pos at its opening quote: up to the closing quote or the line end.
// pos ends past the closing quote, or at the line end when there is none.
QByteArray quotedItem(const QByteArray& data, qsizetype& pos) {
    const qsizetype n = data.size();
    const qsizetype start = ++pos;
    while (pos < n && data[pos] != '"' && !isLineEnd(data[pos])) ++pos;
    const QByteArray item = data.mid(start, pos - start);
    if (pos < n && data[pos] == '"') ++pos;  // the closing quote
    return item;
}

// Past the line end at pos (CR LF, CR or LF), when there is one.
void skipLineEnd(const QByteArray& data, qsizetype& pos) {
    const qsizetype n = data.size();
    if (pos < n && data[pos] == '\r') {
        ++pos;
        if (pos < n && data[pos] == '\n') ++pos;
    } else if (pos < n && data[pos] == '\n') {
        ++pos;
    }
}

// Past what ends an item at pos: a comma or a line end.
void skipItemEnd(const QByteArray& data, qsizetype& pos) {
    if (pos < data.size() && data[pos] == ',') ++pos;
    else skipLineEnd(data, pos);
}

}  // namespace

QString printNumber(std::int64_t n) {
    return (n < 0 ? QString() : QStringLiteral(" ")) + QString::number(n) + u' ';
}

void writeLines(const QString& winPath, const QStringList& lines) {
    replaceWhole(winPath, encodeLines(lines));
}

void writeLine(const QString& winPath, const QString& line) {
    writeLines(winPath, QStringList{line});
}

void writeBytes(const QString& winPath, const QByteArray& bytes) {
    replaceWhole(winPath, bytes);
}

void appendLine(const QString& winPath, const QString& line) {
    fs::path named;
    const fs::path target = writeTarget(winPath, &named);
    refuseReadOnly(target, winPath);
    const QByteArray bytes = encodeLines({line});
    checkRoom(driveOf(winPath), bytes.size(), winPath);
    const bool secret = holdsPassword(named) || holdsPassword(target);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, secret ? 0600 : 0666);
    if (fd < 0) raiseErrno(errno, winPath);
    if (secret && ::fchmod(fd, 0600) != 0) {
        const int err = errno;
        ::close(fd);
        raiseErrno(err, winPath);
    }
    const bool ok = writeAll(fd, bytes);
    const int err = errno;
    if (::close(fd) != 0 && ok) raiseErrno(errno, winPath);
    if (!ok) raiseErrno(err, winPath);
}

QByteArray readBytes(const QString& winPath) {
    const fs::path p = resolve(winPath);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raise(missingError(p), winPath);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        raise(ErrPathFileAccess, winPath);
    }
    QByteArray out;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            raiseErrno(err, winPath);
        }
        if (n == 0) break;
        out.append(buf, n);
    }
    ::close(fd);
    return out;
}

void writeAt(const QString& winPath, std::int64_t offset, const QByteArray& bytes) {
    if (offset < 0) raise(ErrInvalidCall, winPath);
    const fs::path target = writeTarget(winPath);
    struct stat st;
    if (::stat(target.c_str(), &st) != 0) raise(missingError(target), winPath);
    refuseReadOnly(target, winPath);
    checkRoom(driveOf(winPath), offset + bytes.size() - st.st_size, winPath);
    const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) raiseErrno(errno, winPath);
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    off_t at = static_cast<off_t>(offset);
    while (left > 0) {
        const ssize_t n = ::pwrite(fd, p, static_cast<size_t>(left), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            raiseErrno(err, winPath);
        }
        p += n;
        left -= n;
        at += n;
    }
    // A write of nothing past the end still lengthens the file to the offset, as Put does.
    if (bytes.isEmpty() && offset > st.st_size && ::ftruncate(fd, static_cast<off_t>(offset)) != 0) {
        const int err = errno;
        ::close(fd);
        raiseErrno(err, winPath);
    }
    if (::close(fd) != 0) raiseErrno(errno, winPath);
}

void fileCopy(const QString& fromWinPath, const QString& toWinPath) {
    const fs::path from = resolve(fromWinPath);
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) raise(missingError(from), fromWinPath);
    struct stat st;
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        raise(ErrPathFileAccess, fromWinPath);
    }
    // The copy keeps the date of the original, as FileCopy does on Windows, its read-only
    // attribute and, where it can be read, its exec bits; all set before it takes the target's
    // name, so that a failed copy leaves the old target, never a part of the new one.
    const auto keep = [&](int fd) {
        struct stat now;
        if (::fstat(fd, &now) == 0) {
            mode_t mode = now.st_mode & 07777 & ~mode_t(0111);
            if (st.st_mode & S_IXUSR) mode |= (mode & 0444) >> 2;
            if (!(st.st_mode & S_IWUSR)) mode &= ~mode_t(0222);
            (void)::fchmod(fd, mode);
        }
        const timespec times[2] = {st.st_atim, st.st_mtim};
        (void)::futimens(fd, times);
    };
    try {
        replaceWith(toWinPath, st.st_size, [&](int fd) { return copyAll(in, fd, st.st_size); }, keep);
    } catch (...) {
        ::close(in);
        throw;
    }
    ::close(in);
}

// ---------------------------------------------------------------------------------------------

InputFile::InputFile(const QString& winPath) : data_(readBytes(winPath)) {}

InputFile::~InputFile() = default;

bool InputFile::eof() const { return pos_ >= data_.size(); }

QString InputFile::readItem() {
    if (eof()) raise(ErrInputPastEnd);
    const qsizetype n = data_.size();
    while (pos_ < n && isBlank(data_[pos_])) ++pos_;
    QByteArray item;
    if (pos_ < n && data_[pos_] == '"') {
        item = quotedItem(data_, pos_);
        while (pos_ < n && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
        item = data_.mid(start, pos_ - start);
        while (!item.isEmpty() && isBlank(item.back())) item.chop(1);
    }
    skipItemEnd(data_, pos_);
    return fromAnsi(item);
}

double InputFile::readNumber() {
    if (eof()) raise(ErrInputPastEnd);
    const qsizetype n = data_.size();
    while (pos_ < n && isBlank(data_[pos_])) ++pos_;
    QByteArray item;
    if (pos_ < n && data_[pos_] == '"') {
        item = quotedItem(data_, pos_);
    } else {
        const qsizetype start = pos_;
        while (pos_ < n && !isBlank(data_[pos_]) && data_[pos_] != ',' && !isLineEnd(data_[pos_])) ++pos_;
        item = data_.mid(start, pos_ - start);
    }
    while (pos_ < n && isBlank(data_[pos_])) ++pos_;
    skipItemEnd(data_, pos_);
    return val(fromAnsi(item));
}

QString InputFile::readLine() {
    if (eof()) raise(ErrInputPastEnd);
    const qsizetype n = data_.size();
    const qsizetype start = pos_;
    while (pos_ < n && !isLineEnd(data_[pos_])) ++pos_;
    const QByteArray line = data_.mid(start, pos_ - start);
    skipLineEnd(data_, pos_);  // the loop stopped at CR, LF or the end
    return fromAnsi(line);
}

QString readFirstItem(const QString& winPath) {
    InputFile f(winPath);
    return f.readItem();
}

}  // namespace win
