// file_access_posix.cpp - writing by rename and reading regular files with
// POSIX calls.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "file_access.h"

namespace hvldb {
namespace {

// The folder part of path, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Why a file that opened could not be taken: what its type is.
std::string NotRegularText(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory, not a regular file";
    if (S_ISFIFO(mode)) return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

}  // namespace

bool WriteFileReplacing(const std::string& path, std::string_view content, std::string* why) {
    if (path.empty() || path.back() == '/') {
        *why = std::strerror(EISDIR);
        return false;
    }
    // A name no one can have guessed before it is made; O_EXCL makes sure
    // it is new, and a new entry is no link.
    std::random_device seed;
    const std::string folder = FolderOf(path);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".hvldb-%08x%08x.tmp", seed(), seed());
        temporary = folder + suffix;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    const bool written = WriteAll(fd, content);
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    // rename replaces the entry itself: a link there is not followed.
    if (written && error == 0 && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    if (error == 0) error = errno;
    ::unlink(temporary.c_str());
    *why = std::strerror(error != 0 ? error : EIO);
    return false;
}

int OpenRegularFile(const std::string& path, std::string* why) {
    // Non-blocking, so that opening a FIFO returns at once; the type is
    // then read from the descriptor, so that no rename between a check and
    // the open can slip another file in.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *why = std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        *why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = NotRegularText(info.st_mode);
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string* why,
                                           bool* tooLarge) {
    const int fd = OpenRegularFile(path, why);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *why = std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        if (static_cast<std::size_t>(got) > maxBytes - bytes.size()) {
            *why = "it is larger than the " + std::to_string(maxBytes) + " bytes read from it";
            if (tooLarge != nullptr) *tooLarge = true;
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

}  // namespace hvldb
