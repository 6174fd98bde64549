// store_directory.h - a private printer-data store for a fuzz target that
// reads through the real POSIX store: its directory, made at the first
// input and named to the store through the environment, removed with every
// file in it at exit; printer files written into it; the names a caller
// hands over; and the descriptor check that no call leaves a file open.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/utf_codec.h"

namespace hvl::fuzz {

// The store's directory, empty until MakeStore.
inline std::string& StoreDirectory() {
    static std::string directory;
    return directory;
}

// Removes every file of the store, then the directory: the targets write
// only plain files there.
inline void RemoveStore() {
    const std::string& directory = StoreDirectory();
    if (directory.empty()) return;
    if (DIR* listing = ::opendir(directory.c_str())) {
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..") ::unlink((directory + "/" + entry->d_name).c_str());
        }
        ::closedir(listing);
    }
    ::rmdir(directory.c_str());
}

// Makes the store directory once per process and names it to the store.
inline void MakeStore() {
    std::string& directory = StoreDirectory();
    if (!directory.empty()) return;
    // Every input rewrites a printer's file: a memory file system (where
    // there is one) makes that about three times faster than a disk's.
    const char* tmp = std::getenv("TMPDIR");
    struct stat shm {};
    const char* base = tmp != nullptr && *tmp != '\0' ? tmp
                       : ::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) ? "/dev/shm"
                                                                                 : "/tmp";
    std::string pattern = std::string(base) + "/hvl-fuzz-store-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "no private store directory could be made");
    directory = pattern;
    Check(::setenv("HVL_PRINTER_DATA_DIR", directory.c_str(), 1) == 0, "the store directory could not be named");
    std::atexit(RemoveStore);
}

// The path of file `fileName` (UTF-8) in the store.
inline std::string StorePath(std::string_view fileName) { return StoreDirectory() + "/" + std::string(fileName); }

// Writes (or replaces) file `fileName` of the store with `contents`.
inline void WriteStoreFile(std::string_view fileName, std::string_view contents) {
    const int fd = ::open(StorePath(fileName).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "a printer's file could not be written");
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        Check(n > 0, "a printer's file could not be written");
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
}

// The lowest free descriptor: it moves up when a call leaves one open. The
// root directory opens whatever the process was started with.
inline int LowestFreeDescriptor() {
    const int fd = ::open("/", O_RDONLY | O_CLOEXEC);
    Check(fd >= 0, "no descriptor is free");
    ::close(fd);
    return fd;
}

// A name as the caller hands it over: well-formed UTF-8 as its UTF-16 form,
// anything else as raw little-endian code units, so that unpaired
// surrogates and NULs inside reach the store too.
inline std::u16string WideName(std::string_view bytes) {
    std::u16string wide;
    if (!text::Utf8ToUtf16(bytes, &wide)) {
        wide.clear();
        for (std::size_t i = 0; i < bytes.size(); i += 2) {
            const auto low = static_cast<uint8_t>(bytes[i]);
            const auto high = i + 1 < bytes.size() ? static_cast<uint8_t>(bytes[i + 1]) : uint8_t{0};
            wide.push_back(static_cast<char16_t>(low | (high << 8)));
        }
    }
    return wide;
}

// The file a printer name opens, by the store's rules as the README states
// them, written without the library's own checks: the name up to its first
// NUL, well-formed UTF-16, as UTF-8 not empty, ".", ".." nor longer than 250
// bytes and holding no '/' or '\\', followed by ".reg". Empty when no file
// may be opened for the name.
inline std::string FileOfPrinter(const std::u16string& name) {
    const std::u16string_view called(name.c_str());
    std::string utf8;
    if (!text::Utf16ToUtf8(called, &utf8)) return {};
    if (utf8.empty() || utf8 == "." || utf8 == ".." || utf8.size() > 250) return {};
    if (utf8.find_first_of("/\\") != std::string::npos) return {};
    return utf8 + ".reg";
}

}  // namespace hvl::fuzz
