// store_file.cpp - opening and reading a printer's file with plain POSIX
// calls: one descriptor, checked with fstat, read once.
#include "platform/store_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/store_heap.h"

namespace hvl::platform {
namespace {

// A descriptor that only names a directory for openat; search permission is
// all it needs where the system offers that.
#ifdef O_PATH
constexpr int kDirectoryFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Never follows a link as the file itself, never waits for a writer or a
// device, and is not inherited by a program the caller starts.
constexpr int kFileFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

bool IsSet(const char* value) { return value != nullptr && *value != '\0'; }

// The store directory opened for openat, or -1 when none can be named or
// opened. The directories come from the environment and may be links.
int OpenStoreDirectory() {
    StoreDirectoryName name{};
    if (!NameStoreDirectory(&name)) return -1;
    if (*name.below == '\0') return ::open(name.base, kDirectoryFlags);
    const int baseFd = ::open(name.base, kDirectoryFlags);
    if (baseFd < 0) return -1;
    const int storeFd = ::openat(baseFd, name.below, kDirectoryFlags);
    ::close(baseFd);
    return storeFd;
}

// Reads up to `size` bytes from fd into bytes; the count read, which is
// short only when the file shrank since fstat, or -1 on an error.
ssize_t ReadUpTo(int fd, uint8_t* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Reads the regular file open on fd, of at most kMaxStoreFileBytes.
bool ReadOpenFile(int fd, StoreFile* file) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<uint64_t>(info.st_size) > kMaxStoreFileBytes) {
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        *file = StoreFile{};
        return true;
    }
    auto* bytes = static_cast<uint8_t*>(StoreAllocate(size));
    if (bytes == nullptr) return false;
    const ssize_t got = ReadUpTo(fd, bytes, size);
    if (got < 0) {
        StoreFree(bytes);
        return false;
    }
    // Bytes appended after fstat are not read: the file is taken as it was.
    *file = StoreFile{bytes, static_cast<std::size_t>(got)};
    return true;
}

}  // namespace

bool NameStoreDirectory(StoreDirectoryName* name) {
    if (const char* dir = std::getenv("HVL_PRINTER_DATA_DIR"); IsSet(dir)) {
        *name = StoreDirectoryName{"HVL_PRINTER_DATA_DIR", dir, ""};
        return true;
    }
    if (const char* base = std::getenv("XDG_CONFIG_HOME"); IsSet(base)) {
        *name = StoreDirectoryName{"XDG_CONFIG_HOME", base, "hvl/printers"};
        return true;
    }
    if (const char* home = std::getenv("HOME"); IsSet(home)) {
        *name = StoreDirectoryName{"HOME", home, ".config/hvl/printers"};
        return true;
    }
    return false;
}

// A printer name becomes a file name inside the store; anything that could
// name another place is refused.
bool IsSafePrinterName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() > kMaxPrinterNameBytes) return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

namespace {

bool OpenAndReadPrinterFile(std::string_view name, StoreFile* file) {
    constexpr char kSuffix[] = ".reg";
    char fileName[kMaxPrinterNameBytes + sizeof kSuffix];
    std::memcpy(fileName, name.data(), name.size());
    std::memcpy(fileName + name.size(), kSuffix, sizeof kSuffix);

    const int directory = OpenStoreDirectory();
    if (directory < 0) return false;
    const int fd = ::openat(directory, fileName, kFileFlags);
    ::close(directory);
    if (fd < 0) return false;
    const bool read = ReadOpenFile(fd, file);
    ::close(fd);
    return read;
}

}  // namespace

bool ReadPrinterFile(std::string_view name, StoreFile* file) {
    if (file == nullptr || !IsSafePrinterName(name)) return false;
    // These are the library's only cancellation points, and its frames carry
    // no unwind tables: a thread cancelled here could not unwind through
    // them to its caller's cleanups. The calls are short (a local file of at
    // most 1 MiB, opened without waiting), so cancellation waits for them.
    int cancelState = 0;
    (void)pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
    const bool read = OpenAndReadPrinterFile(name, file);
    (void)pthread_setcancelstate(cancelState, &cancelState);
    return read;
}

}  // namespace hvl::platform
