/*
 * Carries requests and replies whole over a stream socket and finds the daemon's socket under a
 * machine directory. connectDaemon builds its path from temuxDirectory and hands back a descriptor
 * that the caller owns and closes; writeAll and readAll then work on it. Failure comes back as
 * false or -1, and no state is kept between calls.
 */
#include "wire.h"

#include "win/win.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace temux {

bool writeAll(int fd, const void* data, std::size_t length)
{
    auto p = static_cast<const char*>(data);
    while (length > 0) {
        // MSG_NOSIGNAL turns a peer that hung up into a false return; a plain send would raise
        // SIGPIPE, which by default ends the calling program.
        ssize_t n = ::send(fd, p, length, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

bool readAll(int fd, void* data, std::size_t length, int timeoutMs)
{
    auto p = static_cast<char*>(data);
    while (length > 0) {
        if (timeoutMs >= 0) {
            pollfd pfd{fd, POLLIN, 0};
            // The limit starts afresh for each piece, so it bounds silence and not the whole read:
            // with 1000 ms, pieces 900 ms apart still succeed.
            int r = ::poll(&pfd, 1, timeoutMs);
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return false;
        }
        ssize_t n = ::recv(fd, p, length, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        p += n;
        length -= static_cast<std::size_t>(n);
    }
    return true;
}

std::filesystem::path machineDirectory()
{
    return win::machineDir();
}

std::filesystem::path temuxDirectory(const std::filesystem::path& machine)
{
    return machine / "temux";
}

bool preparePrivateDirectory(const std::filesystem::path& dir)
{
    // The machine above it is made (or tightened to) mode 0700 as the platform layer prepares it.
    try {
        win::ensureMachine(dir.parent_path());
    } catch (const win::RuntimeError&) {
        return false;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    // lstat does not follow links, so a symbolic link in the directory's place fails S_ISDIR.
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0)
        return false;
    return true;
}

int connectDaemon(const std::filesystem::path& machine)
{
    const std::filesystem::path dir = temuxDirectory(machine);
    std::string path = (dir / SocketName).string();
    int dirFd = -1;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The terminating zero must fit too, hence >=: with the 108 bytes of Linux, a path of 107
    // characters is used as it is and one of 108 takes the detour.
    if (path.size() >= sizeof(addr.sun_path)) {
        // A machine deep in the file system: reach the socket through the open directory.
        dirFd = ::open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (dirFd < 0)
            return -1;
        path = "/proc/self/fd/" + std::to_string(dirFd) + "/" + SocketName;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        int err = errno;
        ::close(fd);
        fd = -1;
        errno = err;
    }
    // Closed only after connect, which resolves the /proc path through it; errno is put back
    // because close may change it.
    if (dirFd >= 0) {
        int err = errno;
        ::close(dirFd);
        errno = err;
    }
    return fd;
}

}  // namespace temux
