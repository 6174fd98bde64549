// printer_store.cpp - parsing a printer's file once into its values, and
// reading them.
#include "platform/printer_store.h"

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/platform.h"
#include "platform/store_file.h"
#include "platform/store_heap.h"
#include "text/utf_codec.h"

namespace hvl::platform {

// One well-formed line: its name as UTF-16 code units and its value's
// bytes, both little-endian in the printer's pool.
struct StoredEntry {
    uint32_t nameOffset;
    uint32_t nameUnits;
    uint32_t valueOffset;
    uint32_t valueSize;
    uint32_t type;
};

// The header of the one block that holds a printer: then its entries in the
// file's order, then the pool.
struct StoredPrinter {
    std::size_t entryCount;
    StoredEntry* entries;
    uint8_t* pool;
};
static_assert(sizeof(StoredPrinter) % alignof(StoredEntry) == 0, "the entries follow the header aligned");

namespace {

// Takes the bytes of parsed values. The first pass over a file only counts
// them and the second writes them into a pool of the counted size, so that
// one block of the exact size holds them. Both passes parse the same bytes;
// the capacity check keeps a write inside the pool regardless.
struct PoolWriter {
    uint8_t* pool = nullptr;  // null while counting
    std::size_t capacity = 0;
    std::size_t used = 0;

    void Put(uint8_t byte) {
        if (pool != nullptr && used < capacity) pool[used] = byte;
        ++used;
    }
    void PutUnit(char16_t unit) {
        Put(static_cast<uint8_t>(unit));
        Put(static_cast<uint8_t>(unit >> 8));
    }
};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Text past its first `count` bytes (count <= text.size()). Written with
// remove_prefix rather than substr, whose range check would bring the
// standard library's exception support into the shipped library.
std::string_view After(std::string_view text, std::size_t count) {
    text.remove_prefix(count);
    return text;
}

std::string_view Trim(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    line.remove_suffix(line.size() - 1 - line.find_last_not_of(" \t\r"));
    return After(line, first);
}

// Value names compare without regard to ASCII case, as the spooler's do, and
// only ASCII case: the process locale has no say.
constexpr char16_t FoldAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

// Parses the quoted registry string at the start of text (with \\ and \"
// escapes) into the pool as UTF-16; the bytes taken through the closing
// quote, or 0 when text does not start with one that is well-formed UTF-8.
// An escape stands for an ASCII character, which no well-formed multi-byte
// sequence contains, so decoding around the escapes decodes the unescaped
// text.
std::size_t ParseQuoted(std::string_view text, PoolWriter* out) {
    if (text.empty() || text[0] != '"') return 0;
    std::size_t i = 1;
    while (i < text.size()) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            out->PutUnit(static_cast<char16_t>(text[i + 1]));
            i += 2;
        } else if (text[i] == '"') {
            return i + 1;
        } else {
            const text::DecodedCodePoint decoded = text::DecodeUtf8(After(text, i));
            if (decoded.length == 0) return 0;
            char16_t units[text::kMaxUtf16Units];
            const std::size_t count = text::EncodeUtf16(decoded.codePoint, units);
            for (std::size_t k = 0; k < count; ++k) out->PutUnit(units[k]);
            i += decoded.length;
        }
    }
    return 0;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Parses the data after '=' of one line into the pool.
bool ParseData(std::string_view data, PoolWriter* out, uint32_t* type) {
    if (data.starts_with("dword:")) {
        const std::string_view digits = After(data, 6);
        if (digits.size() != 8) return false;
        uint32_t number = 0;
        for (const char c : digits) {
            const int digit = HexDigit(c);
            if (digit < 0) return false;
            number = (number << 4) | static_cast<uint32_t>(digit);
        }
        for (int shift = 0; shift < 32; shift += 8) out->Put(static_cast<uint8_t>(number >> shift));
        *type = kTypeDword;
        return true;
    }
    if (data.starts_with("hex:")) {
        const std::string_view list = After(data, 4);
        std::size_t i = 0;
        while (i < list.size()) {
            if (i + 1 >= list.size()) return false;
            const int high = HexDigit(list[i]);
            const int low = HexDigit(list[i + 1]);
            if (high < 0 || low < 0) return false;
            out->Put(static_cast<uint8_t>(high * 16 + low));
            i += 2;
            if (i < list.size()) {
                if (list[i] != ',' || i + 1 == list.size()) return false;
                ++i;
            }
        }
        *type = kTypeBinary;
        return true;
    }
    // A text that is not well-formed UTF-8 makes its line malformed: the
    // spooler hands out no value it could not have stored.
    const std::size_t taken = ParseQuoted(data, out);
    if (taken == 0 || taken != data.size()) return false;
    out->PutUnit(0);
    *type = kTypeText;
    return true;
}

// Parses one line into the pool and *entry. False, with the pool as it was,
// for a blank line, a comment or a malformed line.
bool ParseLine(std::string_view line, PoolWriter* out, StoredEntry* entry) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') return false;
    const std::size_t start = out->used;
    const std::size_t nameEnd = ParseQuoted(line, out);
    const std::size_t nameBytes = out->used - start;
    uint32_t type = 0;
    if (nameEnd == 0 || nameEnd >= line.size() || line[nameEnd] != '=' ||
        !ParseData(Trim(After(line, nameEnd + 1)), out, &type)) {
        out->used = start;
        return false;
    }
    // A file of at most kMaxStoreFileBytes keeps every offset far inside 32 bits.
    *entry = StoredEntry{static_cast<uint32_t>(start), static_cast<uint32_t>(nameBytes / 2),
                         static_cast<uint32_t>(start + nameBytes),
                         static_cast<uint32_t>(out->used - start - nameBytes), type};
    return true;
}

// Calls visit with each line of text (without its '\n'), after a leading
// byte-order mark.
template <typename Visit>
void ForEachLine(std::string_view text, Visit visit) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (end == std::string_view::npos) {
            visit(text);
            break;
        }
        visit(std::string_view(text.data(), end));
        text.remove_prefix(end + 1);
    }
}

// Parses a whole file into one block from StoreAllocate; null when memory
// runs out.
StoredPrinter* ParsePrinter(std::string_view text) {
    PoolWriter counter;
    std::size_t count = 0;
    ForEachLine(text, [&](std::string_view line) {
        StoredEntry entry{};
        if (ParseLine(line, &counter, &entry)) ++count;
    });
    const std::size_t entryBytes = count * sizeof(StoredEntry);
    void* block = StoreAllocate(sizeof(StoredPrinter) + entryBytes + counter.used);
    if (block == nullptr) return nullptr;
    auto* bytes = static_cast<uint8_t*>(block);
    auto* printer = new (block) StoredPrinter{0, reinterpret_cast<StoredEntry*>(bytes + sizeof(StoredPrinter)),
                                              bytes + sizeof(StoredPrinter) + entryBytes};
    PoolWriter writer{printer->pool, counter.used, 0};
    ForEachLine(text, [&](std::string_view line) {
        StoredEntry entry{};
        if (printer->entryCount < count && ParseLine(line, &writer, &entry)) {
            printer->entries[printer->entryCount++] = entry;
        }
    });
    return printer;
}

// True when the entry's name equals `name` (NUL-terminated UTF-16) but for
// ASCII case. `name` is read no further than the entry's name and one unit
// past it, however long it is.
bool NameMatches(const StoredPrinter& printer, const StoredEntry& entry, const char16_t* name) {
    const uint8_t* stored = printer.pool + entry.nameOffset;
    for (uint32_t i = 0; i < entry.nameUnits; ++i) {
        const char16_t unit = name[i];
        if (unit == 0) return false;
        const auto storedUnit = static_cast<char16_t>(stored[2 * i] | (stored[2 * i + 1] << 8));
        if (FoldAscii(unit) != FoldAscii(storedUnit)) return false;
    }
    return name[entry.nameUnits] == 0;
}

}  // namespace

StoredPrinter* LoadStoredPrinter(const char16_t* name) {
    if (name == nullptr) return nullptr;
    // Every code unit takes at least one UTF-8 byte, so a name with more
    // units than the store's longest name is refused where that is seen,
    // without looking for its end.
    std::size_t units = 0;
    while (units <= kMaxPrinterNameBytes && name[units] != 0) ++units;
    if (units > kMaxPrinterNameBytes) return nullptr;

    // A unit takes at most three UTF-8 bytes (a pair of two takes four).
    char utf8[kMaxPrinterNameBytes * 3];
    std::size_t length = 0;
    std::u16string_view rest(name, units);
    while (!rest.empty()) {
        // A name with an unpaired surrogate has no UTF-8 form: no file can
        // hold it, as with any other name the store cannot hold.
        const text::DecodedCodePoint decoded = text::DecodeUtf16(rest);
        if (decoded.length == 0 || length + text::kMaxUtf8Units > sizeof utf8) return nullptr;
        length += text::EncodeUtf8(decoded.codePoint, utf8 + length);
        rest.remove_prefix(decoded.length);
    }

    StoreFile file;
    if (!ReadPrinterFile(std::string_view(utf8, length), &file)) return nullptr;
    StoredPrinter* printer =
        ParsePrinter(std::string_view(reinterpret_cast<const char*>(file.bytes), file.size));
    StoreFree(file.bytes);
    return printer;
}

void FreeStoredPrinter(StoredPrinter* printer) {
    if (printer == nullptr) return;
    printer->~StoredPrinter();
    StoreFree(printer);
}

uint32_t ReadStoredValue(const StoredPrinter& printer, const char16_t* name, uint32_t* type, uint8_t* data,
                         uint32_t dataSize, uint32_t* needed) {
    if (name == nullptr) return kErrorNotFound;
    // The last well-formed line of a name wins, as a later import overrides
    // an earlier one.
    for (std::size_t k = printer.entryCount; k-- > 0;) {
        const StoredEntry& entry = printer.entries[k];
        if (!NameMatches(printer, entry, name)) continue;
        if (type != nullptr) *type = entry.type;
        if (needed != nullptr) *needed = entry.valueSize;
        if (entry.valueSize > dataSize || (data == nullptr && entry.valueSize != 0)) return kErrorMoreData;
        if (entry.valueSize != 0) std::memcpy(data, printer.pool + entry.valueOffset, entry.valueSize);
        return kSuccess;
    }
    return kErrorNotFound;
}

bool StoredValueAt(const StoredPrinter& printer, std::size_t index, StoredValueView* view) {
    if (view == nullptr || index >= printer.entryCount) return false;
    const StoredEntry& entry = printer.entries[index];
    *view = StoredValueView{printer.pool + entry.nameOffset, entry.nameUnits, printer.pool + entry.valueOffset,
                            entry.valueSize, entry.type};
    return true;
}

}  // namespace hvl::platform
