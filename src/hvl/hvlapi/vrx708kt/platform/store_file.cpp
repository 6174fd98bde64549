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
#include "platform/store_io.h"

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

// Set to an absolute path (a relative one, or an empty one, counts as unset).
bool IsAbsolute(const char* value) { return value != nullptr && *value == '/'; }

// Reads exactly `size` bytes from fd into bytes; false on an error, or when
// the file ends first: it shrank since fstat, so it is being rewritten and
// what was read may be half of it.
bool ReadExactly(int fd, uint8_t* bytes, std::size_t size) {
    errno = 0;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = StoreRead(fd, bytes + done, size - done);
        if (got > 0) {
            done += static_cast<std::size_t>(got);
        } else if (got == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Why the file open on fd, described by info, is not one to read; kNone
// when it is.
StoreFileFault Refusal(const struct stat& info) {
    if (!S_ISREG(info.st_mode)) return StoreFileFault::kNotRegular;
    // A second hard link is a name of the same file in another place, which
    // whoever can write there may change: such a file is refused as a
    // symbolic link is.
    if (info.st_nlink > 1) return StoreFileFault::kOtherHardLink;
    if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kMaxStoreFileBytes) return StoreFileFault::kTooLarge;
    return StoreFileFault::kNone;
}

// Notes that reading failed, with the system's error; false.
bool ReadFailed(StoreFileStatus* status) {
    *status = StoreFileStatus{StoreFileFault::kReadFailed, errno};
    return false;
}

// Reads the regular file open on fd, of at most kMaxStoreFileBytes and with
// no other name than the one it was opened by.
bool ReadOpenFile(int fd, StoreFile* file, StoreFileStatus* status) {
    struct stat info {};
    if (StoreStat(fd, &info) != 0) return ReadFailed(status);
    if (const StoreFileFault refusal = Refusal(info); refusal != StoreFileFault::kNone) {
        status->fault = refusal;
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        *file = StoreFile{};
        return true;
    }
    auto* bytes = static_cast<uint8_t*>(StoreAllocate(size));
    if (bytes == nullptr) {
        status->fault = StoreFileFault::kNoMemory;
        return false;
    }
    // Bytes appended after fstat are not read: the file is taken as it was.
    if (!ReadExactly(fd, bytes, size)) {
        const bool failed = ReadFailed(status);
        StoreFree(bytes);
        return failed;
    }
    *file = StoreFile{bytes, size};
    return true;
}

}  // namespace

bool NameStoreDirectory(StoreDirectoryName* name) {
    // A relative setting is ignored, as the XDG base directory rules ask of
    // XDG_CONFIG_HOME: it would name another store in every working directory.
    if (const char* dir = std::getenv("HVL_PRINTER_DATA_DIR"); IsAbsolute(dir)) {
        *name = StoreDirectoryName{"HVL_PRINTER_DATA_DIR", dir, ""};
        return true;
    }
    if (const char* base = std::getenv("XDG_CONFIG_HOME"); IsAbsolute(base)) {
        *name = StoreDirectoryName{"XDG_CONFIG_HOME", base, "hvl/printers"};
        return true;
    }
    if (const char* home = std::getenv("HOME"); IsAbsolute(home)) {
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

// The longest path opened in one call. A store directory named by a longer
// path is opened first and the file then opened in it, so that the path the
// kernel resolves is never longer than the one the environment gave.
constexpr std::size_t kPathBytes = 1024;
constexpr std::string_view kSuffix = ".reg";
static_assert(sizeof ".config/hvl/printers/" + kMaxPrinterNameBytes + kSuffix.size() < kPathBytes,
              "the file's path below the store's base always fits");

char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Opens the file of printer `name` (a safe name) in the store directory
// `store` names; -1 when there is none or it cannot be opened. The
// directories on the way may be links; the file itself may not.
int OpenPrinterFile(const StoreDirectoryName& store, std::string_view name) {
    const std::string_view base(store.base);
    const std::string_view below(store.below);
    char path[kPathBytes];
    const bool whole = base.size() + 1 + below.size() + 1 + name.size() + kSuffix.size() < sizeof path;
    char* end = path;
    if (whole) {
        end = Put(end, base);
        if (base.back() != '/') *end++ = '/';
    }
    if (!below.empty()) {
        end = Put(end, below);
        *end++ = '/';
    }
    end = Put(Put(end, name), kSuffix);
    *end = '\0';
    if (whole) return ::open(path, kFileFlags);
    const int directory = ::open(store.base, kDirectoryFlags);
    if (directory < 0) return -1;
    const int fd = ::openat(directory, path, kFileFlags);
    ::close(directory);
    return fd;
}

bool OpenAndReadPrinterFile(std::string_view name, StoreFile* file, StoreFileStatus* status) {
    StoreDirectoryName store{};
    if (!NameStoreDirectory(&store)) {
        status->fault = StoreFileFault::kNoStore;
        return false;
    }
    // The environment is read once: the directory named is the one opened.
    const int fd = OpenPrinterFile(store, name);
    if (fd < 0) {
        // O_NOFOLLOW refuses a link as the file itself with ELOOP.
        *status = errno == ELOOP ? StoreFileStatus{StoreFileFault::kLink, errno}
                                 : StoreFileStatus{StoreFileFault::kOpenFailed, errno};
        return false;
    }
    const bool read = ReadOpenFile(fd, file, status);
    ::close(fd);
    return read;
}

}  // namespace

bool ReadPrinterFile(std::string_view name, StoreFile* file) {
    StoreFileStatus status;
    return ReadPrinterFile(name, file, &status);
}

bool ReadPrinterFile(std::string_view name, StoreFile* file, StoreFileStatus* status) {
    *status = StoreFileStatus{};
    if (file == nullptr || !IsSafePrinterName(name)) {
        status->fault = StoreFileFault::kUnsafeName;
        return false;
    }
    // open, openat, read and close are cancellation points. A thread
    // cancelled in one of them would leave the library's frames by
    // unwinding, if they can be unwound at all, and no cleanup would close
    // the descriptor or free the block they hold. The calls are short (a
    // local file of at most 1 MiB, opened without waiting), so cancellation
    // waits for them.
    int cancelState = 0;
    (void)pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &cancelState);
    const bool read = OpenAndReadPrinterFile(name, file, status);
    (void)pthread_setcancelstate(cancelState, &cancelState);
    return read;
}

}  // namespace hvl::platform
