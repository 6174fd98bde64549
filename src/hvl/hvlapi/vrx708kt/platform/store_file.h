// store_file.h - finding a printer's file in the store directory and reading
// it whole, safely.
//
// The directory is HVL_PRINTER_DATA_DIR, else $XDG_CONFIG_HOME/hvl/printers
// when XDG_CONFIG_HOME is an absolute path, else ~/.config/hvl/printers; it
// may itself be a link. The printer's file "<name>.reg" in it is opened
// once, never through a link and never waiting (a FIFO or device put in its
// place is refused, not read), and only a regular file with no other hard
// link, of at most kMaxStoreFileBytes, is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace hvl::platform {

// The largest printer file the store reads; a larger one is an unreadable
// printer, so that no file can make an open take unbounded time or memory.
constexpr std::size_t kMaxStoreFileBytes = std::size_t{1} << 20;

// The longest printer name, in UTF-8 bytes, that the store holds as a file
// name ("<name>.reg" stays within a file system's 255-byte names).
constexpr std::size_t kMaxPrinterNameBytes = 250;

// True when a printer name (UTF-8) can only name a file inside the store:
// not empty, ".", "..", no separator or NUL inside, at most
// kMaxPrinterNameBytes. Tools check a name with it before they ask for it.
[[nodiscard]] bool IsSafePrinterName(std::string_view name);

// The store directory as the environment names it: `base` from `variable`,
// and the path `below` it (empty when the variable names the store itself).
struct StoreDirectoryName {
    const char* variable;
    const char* base;
    const char* below;
};

// Fills *name and returns true, or false when the environment names no
// store directory. A relative or empty setting is passed over as if unset.
[[nodiscard]] bool NameStoreDirectory(StoreDirectoryName* name);

// A file's bytes in a block from StoreAllocate (null when the file is empty).
struct StoreFile {
    uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// Reads the file of printer `name` (UTF-8). False, with nothing allocated,
// when the name could name another place (empty, ".", "..", a separator or
// NUL inside, over kMaxPrinterNameBytes), when there is no such file or it is
// a link, has another hard link, is not a regular file or is too large, or
// when reading fails (the file shrank while it was read) or allocating does.
// The caller returns file->bytes to StoreFree.
[[nodiscard]] bool ReadPrinterFile(std::string_view name, StoreFile* file);

// Why ReadPrinterFile read no file, for a tool that tells its user.
enum class StoreFileFault : uint8_t {
    kNone,
    kUnsafeName,     // the name could name another place
    kNoStore,        // the environment names no store directory
    kOpenFailed,     // open failed: error holds errno (ENOENT: no such printer)
    kLink,           // the file is a symbolic link
    kNotRegular,     // a directory, FIFO, device...
    kOtherHardLink,  // the file has another name elsewhere
    kTooLarge,       // over kMaxStoreFileBytes
    kReadFailed,     // error holds errno, or 0 when the file shrank while read
    kNoMemory,
};

struct StoreFileStatus {
    StoreFileFault fault = StoreFileFault::kNone;
    int error = 0;  // errno, where the system gave one
};

// ReadPrinterFile that also says, in *status, why it read nothing.
[[nodiscard]] bool ReadPrinterFile(std::string_view name, StoreFile* file, StoreFileStatus* status);

}  // namespace hvl::platform
