// printer_store.cpp - parsing a printer's file in one pass into its values,
// and reading them.
#include "platform/printer_store.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>

#include "platform/platform.h"
#include "platform/store_file.h"
#include "platform/store_heap.h"
#include "text/utf_codec.h"

// This file is compiled for size, which would leave the parser's small steps
// as calls: they are forced inline into its one loop over the file, where
// each costs a few instructions a byte.
#if defined(__GNUC__)
#define HVL_STORE_INLINE [[gnu::always_inline]] inline
#else
#define HVL_STORE_INLINE inline
#endif

namespace hvl::platform {

// One well-formed line: its name as UTF-16 code units in the printer's pool,
// followed there by its value's bytes, all little-endian.
struct StoredEntry {
    uint32_t nameOffset;
    uint32_t nameUnits;
    uint32_t valueSize;
    uint32_t type;
};

// The header of the one block that holds a printer: then room for its
// entries, in the file's order, then the pool.
struct StoredPrinter {
    std::size_t entryCount;
    StoredEntry* entries;
    uint8_t* pool;
};
static_assert(sizeof(StoredPrinter) % alignof(StoredEntry) == 0, "the entries follow the header aligned");

namespace {

// The block is sized from the file's length before the file is parsed, so
// that the file is parsed once. Both bounds hold for every prefix of the
// file, so that no line, well-formed or not, is parsed past them.
//
// Entries: the shortest well-formed line, `""=""`, takes 5 bytes and each
// line but the last a '\n' after it, so n entries take at least 6n - 1
// bytes.
constexpr std::size_t MaxEntries(std::size_t fileBytes) { return (fileBytes + 1) / 6; }

// Pool: no byte parsed puts more than two there. A quoted character takes
// as many units as it has bytes at most (one unit for one to three bytes, a
// pair for four; one for an escape's two), each unit two bytes; a text's
// NUL is paid for by its quotes, a dword's 4 bytes by its 14 characters, a
// hex byte by its two digits, and a line taken back put no more before it
// was. Quoted text is widened eight bytes at a time, all eight written
// before the byte that ends the run is found among them: eight bytes of the
// file, so the writes go no further than two bytes for each byte read.
constexpr std::size_t MaxPoolBytes(std::size_t fileBytes) { return 2 * fileBytes; }

// What a byte is to the parser: the low four bits a hex digit's value, and
// which of these it is.
enum : uint8_t {
    kNotHexDigit = 0x10,
    kPlain = 0x20,  // ASCII that quoted text holds as it is: not '"', '\\' or '\n'
    kBlank = 0x40,  // ' ', '\t' or '\r', trimmed around a line and after '='
    kNewline = 0x80,
};

constexpr std::array<uint8_t, 256> kByteClass = [] {
    std::array<uint8_t, 256> table{};
    for (std::size_t c = 0; c < 256; ++c) {
        table[c] = kNotHexDigit;
        if (c < 0x80 && c != '"' && c != '\\' && c != '\n') table[c] |= kPlain;
    }
    const auto digits = [&](char first, std::size_t count, unsigned value) {
        for (std::size_t k = 0; k < count; ++k) {
            table[static_cast<unsigned char>(first) + k] = static_cast<uint8_t>(kPlain | (value + k));
        }
    };
    digits('0', 10, 0);
    digits('a', 6, 10);
    digits('A', 6, 10);
    table[' '] |= kBlank;
    table['\t'] |= kBlank;
    table['\r'] |= kBlank;
    table['\n'] |= kNewline;
    return table;
}();

// Value names compare without regard to ASCII case, as the spooler's do, and
// only ASCII case: the process locale has no say.
constexpr char16_t FoldAscii(char16_t unit) {
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

HVL_STORE_INLINE void PutUnit(uint8_t*& out, char16_t unit) {
    out[0] = static_cast<uint8_t>(unit);
    out[1] = static_cast<uint8_t>(unit >> 8);
    out += 2;
}

// Puts the character of the UTF-8 sequence at p (before end) as UTF-16; the
// position after it, or null when it is not well-formed.
const uint8_t* PutUtf8Character(const uint8_t* p, const uint8_t* end, uint8_t*& out) {
    const text::DecodedCodePoint decoded =
        text::DecodeUtf8(std::string_view(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p)));
    if (decoded.length == 0) return nullptr;
    char16_t units[text::kMaxUtf16Units];
    const std::size_t count = text::EncodeUtf16(decoded.codePoint, units);
    for (std::size_t k = 0; k < count; ++k) PutUnit(out, units[k]);
    return p + decoded.length;
}

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kHighBits = 0x8080808080808080;

// The high bit of each byte of v that equals `byte`: exact up to the first
// such byte (a later byte may be marked as well).
HVL_STORE_INLINE constexpr uint64_t BytesEqual(uint64_t v, uint8_t byte) {
    const uint64_t x = v ^ (kEachByte * byte);
    return (x - kEachByte) & ~x & kHighBits;
}

// The four bytes in the low half of v as four little-endian UTF-16 units.
HVL_STORE_INLINE constexpr uint64_t Widen(uint64_t half) {
    half = (half | half << 16) & 0x0000FFFF0000FFFF;
    return (half | half << 8) & 0x00FF00FF00FF00FF;
}

// Puts the run of plain bytes at p as UTF-16, eight bytes at a time, while
// eight remain; the position after the run, or where fewer than eight
// remain. Only where words are little-endian: elsewhere the caller's
// bytewise steps take the whole run.
HVL_STORE_INLINE const uint8_t* PutPlainRun(const uint8_t* p, const uint8_t* end, uint8_t*& out) {
    if constexpr (std::endian::native == std::endian::little) {
        while (end - p >= 8) {
            uint64_t v = 0;
            std::memcpy(&v, p, 8);
            const uint64_t low = Widen(v & 0xFFFFFFFF);
            const uint64_t high = Widen(v >> 32);
            std::memcpy(out, &low, 8);
            std::memcpy(out + 8, &high, 8);
            const uint64_t stops =
                (v | BytesEqual(v, '"') | BytesEqual(v, '\\') | BytesEqual(v, '\n')) & kHighBits;
            if (stops != 0) {
                const auto plain = static_cast<std::size_t>(std::countr_zero(stops) / 8);
                out += 2 * plain;
                return p + plain;
            }
            out += 16;
            p += 8;
        }
    }
    return p;
}

// Parses quoted text, from just after its opening quote, into the pool as
// UTF-16 (\\ and \" escape a backslash and a quote; any other backslash is
// itself); the position after the closing quote, or null when the line ends
// first or the text is not well-formed UTF-8. Escapes stand for ASCII, which
// no well-formed multi-byte sequence contains, so decoding around them
// decodes the unescaped text.
HVL_STORE_INLINE const uint8_t* ParseQuoted(const uint8_t* p, const uint8_t* end, uint8_t*& out) {
    for (;;) {
        p = PutPlainRun(p, end, out);
        if (p == end) return nullptr;
        const uint8_t c = *p;
        if ((kByteClass[c] & kPlain) != 0) {
            PutUnit(out, c);
            ++p;
        } else if (c == '"') {
            return p + 1;
        } else if (c == '\\') {
            if (p + 1 != end && (p[1] == '\\' || p[1] == '"')) ++p;
            PutUnit(out, *p);
            ++p;
        } else if (c == '\n') {
            return nullptr;
        } else {
            p = PutUtf8Character(p, end, out);
            if (p == nullptr) return nullptr;
        }
    }
}

// True when the bytes at p (before end) start with word, of at most eight
// characters.
template <std::size_t N>
HVL_STORE_INLINE bool StartsWith(const uint8_t* p, const uint8_t* end, const char (&word)[N]) {
    static_assert(N - 1 <= sizeof(uint64_t));
    if (static_cast<std::size_t>(end - p) < N - 1) return false;
    uint64_t have = 0;
    uint64_t want = 0;
    std::memcpy(&have, p, N - 1);
    std::memcpy(&want, word, N - 1);
    return have == want;
}

HVL_STORE_INLINE const uint8_t* SkipBlanks(const uint8_t* p, const uint8_t* end) {
    while (p != end && (kByteClass[*p] & kBlank) != 0) ++p;
    return p;
}

// The byte that the two hex digits at p spell; either not being one sets
// kNotHexDigit in *bad.
HVL_STORE_INLINE uint8_t HexByte(const uint8_t* p, uint8_t* bad) {
    const uint8_t high = kByteClass[p[0]];
    const uint8_t low = kByteClass[p[1]];
    *bad |= high | low;
    return static_cast<uint8_t>((high & 0xF) << 4 | (low & 0xF));
}

// Parses the data after '=' and the rest of its line into the pool; the
// position after the line, or null when it is malformed, with *why saying
// how (set on that path only).
HVL_STORE_INLINE const uint8_t* ParseData(const uint8_t* p, const uint8_t* end, uint8_t*& out, uint32_t* type,
                                          MalformedLine* why) {
    p = SkipBlanks(p, end);
    *why = MalformedLine::kNoData;
    if (p == end) return nullptr;
    uint8_t bad = 0;
    if (*p == '"') {
        // A text that is not well-formed UTF-8 makes its line malformed: the
        // spooler hands out no value it could not have stored.
        *why = MalformedLine::kText;
        p = ParseQuoted(p + 1, end, out);
        if (p == nullptr) return nullptr;
        PutUnit(out, 0);
        *type = kTypeText;
    } else if (StartsWith(p, end, "dword:")) {
        // Eight digits, the most significant first, stored little-endian.
        *why = MalformedLine::kDword;
        p += 6;
        if (end - p < 8) return nullptr;
        out[3] = HexByte(p, &bad);
        out[2] = HexByte(p + 2, &bad);
        out[1] = HexByte(p + 4, &bad);
        out[0] = HexByte(p + 6, &bad);
        if ((bad & kNotHexDigit) != 0) return nullptr;
        out += 4;
        p += 8;
        *type = kTypeDword;
    } else if (StartsWith(p, end, "hex:")) {
        *why = MalformedLine::kHex;
        p += 4;
        // Pairs of digits, a comma between two pairs: a comma promises one.
        bool more = p != end && (kByteClass[*p] & kNotHexDigit) == 0;
        while (more) {
            if (end - p < 2) return nullptr;
            *out++ = HexByte(p, &bad);
            if ((bad & kNotHexDigit) != 0) return nullptr;
            p += 2;
            more = p != end && *p == ',';
            if (more) ++p;
        }
        *type = kTypeBinary;
    } else {
        return nullptr;
    }
    p = SkipBlanks(p, end);
    if (p == end) return p;
    *why = MalformedLine::kTrailing;
    return *p == '\n' ? p + 1 : nullptr;
}

// Parses one line, from its opening quote, into the pool and *entry; the
// position after the line, or null when it is malformed (*why says how),
// with the pool to be taken back to where it was.
HVL_STORE_INLINE const uint8_t* ParseLine(const uint8_t* p, const uint8_t* end, const uint8_t* pool,
                                          uint8_t*& out, StoredEntry* entry, MalformedLine* why) {
    const uint8_t* const name = out;
    p = ParseQuoted(p + 1, end, out);
    *why = MalformedLine::kName;
    if (p == nullptr || p == end || *p != '=') return nullptr;
    const uint8_t* const value = out;
    uint32_t type = 0;
    p = ParseData(p + 1, end, out, &type, why);
    if (p == nullptr) return nullptr;
    // A file of at most kMaxStoreFileBytes keeps every offset far inside 32 bits.
    *entry = StoredEntry{static_cast<uint32_t>(name - pool), static_cast<uint32_t>((value - name) / 2),
                         static_cast<uint32_t>(out - value), type};
    return p;
}

// Where a tool asked for them, the numbers of the lines the parser skips as
// malformed; line ends are counted only then, and each byte once.
struct SkippedLines {
    MalformedLineFound found = nullptr;
    void* context = nullptr;
    const uint8_t* counted = nullptr;  // the line ends before it are counted in `line`
    std::size_t line = 1;

    void Report(const uint8_t* at, MalformedLine what) {
        if (found == nullptr) return;
        line += static_cast<std::size_t>(std::count(counted, at, '\n'));
        counted = at;
        found(context, line, what);
    }
};

// Parses a whole file into one block from StoreAllocate, in one pass; null
// when memory runs out.
StoredPrinter* ParsePrinter(const uint8_t* p, std::size_t size, SkippedLines skipped = {}) {
    const std::size_t entryCapacity = MaxEntries(size);
    const std::size_t entryBytes = entryCapacity * sizeof(StoredEntry);
    void* block = StoreAllocate(sizeof(StoredPrinter) + entryBytes + MaxPoolBytes(size));
    if (block == nullptr) return nullptr;
    auto* bytes = static_cast<uint8_t*>(block);
    auto* printer = new (block) StoredPrinter{0, reinterpret_cast<StoredEntry*>(bytes + sizeof(StoredPrinter)),
                                              bytes + sizeof(StoredPrinter) + entryBytes};

    const uint8_t* const end = p + size;
    skipped.counted = p;
    // A byte-order mark is skipped at the file's start only.
    if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) p += 3;
    uint8_t* out = printer->pool;
    std::size_t count = 0;
    while (p != end) {
        // Blanks and line ends before a line's first character are skipped.
        const uint8_t c = *p;
        if ((kByteClass[c] & (kBlank | kNewline)) != 0) {
            ++p;
            continue;
        }
        MalformedLine what = MalformedLine::kNotAValueLine;
        if (c == '"') {
            uint8_t* const start = out;
            StoredEntry entry;
            const uint8_t* next = ParseLine(p, end, printer->pool, out, &entry, &what);
            assert(out <= printer->pool + MaxPoolBytes(size));
            if (next != nullptr) {
                assert(count < entryCapacity);
                printer->entries[count++] = entry;
                p = next;
                continue;
            }
            out = start;
        }
        // A comment, or a malformed line, up to its end.
        if (c != ';') skipped.Report(p, what);
        const void* newline = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (newline == nullptr) break;
        p = static_cast<const uint8_t*>(newline) + 1;
    }
    printer->entryCount = count;
    return printer;
}

// True when the entry's name equals `name` (NUL-terminated UTF-16) but for
// ASCII case. `name` is read no further than the entry's name and one unit
// past it, however long it is.
constexpr bool SameUnit(char16_t a, char16_t b) { return a == b || FoldAscii(a) == FoldAscii(b); }

bool NameMatches(const StoredPrinter& printer, const StoredEntry& entry, const char16_t* name) {
    const uint8_t* stored = printer.pool + entry.nameOffset;
    for (uint32_t i = 0; i < entry.nameUnits; ++i) {
        const char16_t unit = name[i];
        const auto storedUnit = static_cast<char16_t>(stored[2 * i] | (stored[2 * i + 1] << 8));
        // Most names differ at their first unit, and not only in case.
        if (!SameUnit(unit, storedUnit)) return false;
        if (unit == 0) return false;
    }
    return name[entry.nameUnits] == 0;
}

const uint8_t* ValueOf(const StoredPrinter& printer, const StoredEntry& entry) {
    return printer.pool + entry.nameOffset + 2 * std::size_t{entry.nameUnits};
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
        if (rest[0] < 0x80) {
            utf8[length++] = static_cast<char>(rest[0]);
            rest.remove_prefix(1);
            continue;
        }
        // A name with an unpaired surrogate has no UTF-8 form: no file can
        // hold it, as with any other name the store cannot hold.
        const text::DecodedCodePoint decoded = text::DecodeUtf16(rest);
        if (decoded.length == 0 || length + text::kMaxUtf8Units > sizeof utf8) return nullptr;
        length += text::EncodeUtf8(decoded.codePoint, utf8 + length);
        rest.remove_prefix(decoded.length);
    }

    StoreFile file;
    if (!ReadPrinterFile(std::string_view(utf8, length), &file)) return nullptr;
    StoredPrinter* printer = ParsePrinter(file.bytes, file.size);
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
        if (entry.valueSize != 0) std::memcpy(data, ValueOf(printer, entry), entry.valueSize);
        return kSuccess;
    }
    return kErrorNotFound;
}

char16_t FoldValueNameUnit(char16_t unit) { return FoldAscii(unit); }

void FindMalformedLines(const uint8_t* bytes, std::size_t size, MalformedLineFound found, void* context) {
    assert(found != nullptr && (bytes != nullptr || size == 0));
    FreeStoredPrinter(ParsePrinter(bytes, size, SkippedLines{found, context}));
}

bool StoredValueAt(const StoredPrinter& printer, std::size_t index, StoredValueView* view) {
    if (view == nullptr || index >= printer.entryCount) return false;
    const StoredEntry& entry = printer.entries[index];
    *view = StoredValueView{printer.pool + entry.nameOffset, entry.nameUnits, ValueOf(printer, entry),
                            entry.valueSize, entry.type};
    return true;
}

}  // namespace hvl::platform
