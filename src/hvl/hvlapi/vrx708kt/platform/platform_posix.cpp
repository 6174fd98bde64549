// platform_posix.cpp - the platform layer on POSIX systems.
//
// Spooler: printers live in a printer-data store directory, one file
// "<name>.reg" per printer holding its values in registry-export lines:
//     "Name"=dword:0000012c
//     "Name"=hex:01,02,03
//     "Name"="text"
// with ';' comments and blank lines. A malformed line is skipped, never fatal.
// Locale: the international calling code of the user's telephone locale.
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace hvl::platform {
namespace {

struct PosixPrinter {
    std::string path;  // the printer's value file
};

// The store directory: HVL_PRINTER_DATA_DIR, else $XDG_CONFIG_HOME/hvl/printers,
// else ~/.config/hvl/printers. Empty when none can be named.
std::string StoreDirectory() {
    if (const char* dir = std::getenv("HVL_PRINTER_DATA_DIR"); dir != nullptr && *dir != '\0') return dir;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/hvl/printers";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.config/hvl/printers";
    }
    return {};
}

void AppendUtf8(std::string& out, uint32_t codePoint) {
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Converts NUL-terminated UTF-16 to UTF-8; false for unpaired surrogates.
bool Utf16ToUtf8(const HVL_WCHAR* text, std::string* out) {
    out->clear();
    for (std::size_t i = 0; text[i] != 0; ++i) {
        uint32_t unit = static_cast<uint16_t>(text[i]);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const uint32_t low = static_cast<uint16_t>(text[i + 1]);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
        AppendUtf8(*out, unit);
    }
    return true;
}

// Converts UTF-8 to UTF-16 code units; false for malformed input.
bool Utf8ToUtf16(const std::string& text, std::u16string* out) {
    out->clear();
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        uint32_t codePoint = 0;
        std::size_t length = 0;
        if (lead < 0x80) { codePoint = lead; length = 1; }
        else if ((lead & 0xE0) == 0xC0) { codePoint = lead & 0x1Fu; length = 2; }
        else if ((lead & 0xF0) == 0xE0) { codePoint = lead & 0x0Fu; length = 3; }
        else if ((lead & 0xF8) == 0xF0) { codePoint = lead & 0x07u; length = 4; }
        else return false;
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3Fu);
        }
        if (codePoint >= 0x10000) {
            codePoint -= 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(codePoint));
        }
        i += length;
    }
    return true;
}

// A printer name becomes a file name inside the store; anything that could
// name another place (separators, ".", "..", empty, over-long) is refused.
bool IsSafePrinterName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 250) return false;
    for (const char c : name) {
        if (c == '/' || c == '\\' || c == '\0') return false;
    }
    return true;
}

// Reads a quoted registry string at text[*pos] ('"' expected), with \\ and
// \" escapes; advances *pos past the closing quote.
bool ParseQuoted(const std::string& text, std::size_t* pos, std::string* out) {
    if (*pos >= text.size() || text[*pos] != '"') return false;
    out->clear();
    for (std::size_t i = *pos + 1; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"')) {
            *out += text[++i];
        } else if (text[i] == '"') {
            *pos = i + 1;
            return true;
        } else {
            *out += text[i];
        }
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct StoredValue {
    uint32_t type = 0;
    std::vector<uint8_t> bytes;
};

// Parses the data after '=' of one line.
bool ParseData(const std::string& data, StoredValue* value) {
    if (data.rfind("dword:", 0) == 0) {
        const std::string digits = data.substr(6);
        if (digits.size() != 8) return false;
        uint32_t number = 0;
        for (const char c : digits) {
            const int digit = HexDigit(c);
            if (digit < 0) return false;
            number = (number << 4) | static_cast<uint32_t>(digit);
        }
        value->type = kTypeDword;
        value->bytes = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                        static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 24)};
        return true;
    }
    if (data.rfind("hex:", 0) == 0) {
        value->type = kTypeBinary;
        value->bytes.clear();
        const std::string list = data.substr(4);
        std::size_t i = 0;
        while (i < list.size()) {
            if (i + 1 >= list.size()) return false;
            const int high = HexDigit(list[i]);
            const int low = HexDigit(list[i + 1]);
            if (high < 0 || low < 0) return false;
            value->bytes.push_back(static_cast<uint8_t>(high * 16 + low));
            i += 2;
            if (i < list.size()) {
                if (list[i] != ',' || i + 1 == list.size()) return false;
                ++i;
            }
        }
        return true;
    }
    if (!data.empty() && data[0] == '"') {
        std::size_t pos = 0;
        std::string text;
        std::u16string wide;
        if (!ParseQuoted(data, &pos, &text) || pos != data.size() || !Utf8ToUtf16(text, &wide)) return false;
        value->type = kTypeText;
        value->bytes.clear();
        for (const char16_t unit : wide) {
            value->bytes.push_back(static_cast<uint8_t>(unit));
            value->bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        value->bytes.push_back(0);
        value->bytes.push_back(0);
        return true;
    }
    return false;
}

bool SameValueName(const std::string& a, const std::string& b) {
    // Value names compare without regard to ASCII case, as the spooler's do.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string Trim(const std::string& line) {
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const std::size_t last = line.find_last_not_of(" \t\r\n");
    return line.substr(first, last - first + 1);
}

// Finds `name` in the printer's file; the last well-formed line wins, as a
// later import overrides an earlier one.
bool FindValue(const std::string& path, const std::string& name, StoredValue* found) {
    std::ifstream file(path);
    if (!file) return false;
    bool any = false;
    std::string line;
    while (std::getline(file, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        std::size_t pos = 0;
        std::string lineName;
        if (!ParseQuoted(line, &pos, &lineName) || pos >= line.size() || line[pos] != '=') continue;
        if (!SameValueName(lineName, name)) continue;
        StoredValue value;
        if (ParseData(Trim(line.substr(pos + 1)), &value)) {
            *found = std::move(value);
            any = true;
        }
    }
    return any;
}

}  // namespace

bool OpenPrinter(const HVL_WCHAR* name, PrinterHandle* handle) {
    if (name == nullptr || handle == nullptr) return false;
    try {
        std::string utf8;
        if (!Utf16ToUtf8(name, &utf8) || !IsSafePrinterName(utf8)) return false;
        const std::string directory = StoreDirectory();
        if (directory.empty()) return false;
        std::string path = directory + "/" + utf8 + ".reg";
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        auto* printer = new (std::nothrow) PosixPrinter;
        if (printer == nullptr) return false;
        printer->path = std::move(path);
        *handle = printer;
        return true;
    } catch (...) {
        return false;
    }
}

void ClosePrinter(PrinterHandle handle) { delete static_cast<PosixPrinter*>(handle); }

uint32_t GetPrinterData(PrinterHandle handle, const HVL_WCHAR* name, uint32_t* type, uint8_t* data,
                        uint32_t dataSize, uint32_t* needed) {
    if (handle == nullptr) return kErrorInvalidHandle;
    if (name == nullptr) return kErrorNotFound;
    try {
        std::string utf8;
        if (!Utf16ToUtf8(name, &utf8)) return kErrorNotFound;
        StoredValue value;
        if (!FindValue(static_cast<PosixPrinter*>(handle)->path, utf8, &value)) return kErrorNotFound;
        const auto size = static_cast<uint32_t>(value.bytes.size());
        if (type != nullptr) *type = value.type;
        if (needed != nullptr) *needed = size;
        if (size > dataSize || (data == nullptr && size != 0)) return kErrorMoreData;
        if (size != 0) std::memcpy(data, value.bytes.data(), size);
        return kSuccess;
    } catch (...) {
        return kErrorNotFound;
    }
}

void GetLocalTime(LocalTime* time) {
    if (time == nullptr) return;
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    if (::localtime_r(&now, &parts) == nullptr) {
        *time = LocalTime{1970, 1, 1, 0, 0, 0};
        return;
    }
    time->year = static_cast<uint16_t>(parts.tm_year + 1900);
    time->month = static_cast<uint16_t>(parts.tm_mon + 1);
    time->day = static_cast<uint16_t>(parts.tm_mday);
    time->hour = static_cast<uint16_t>(parts.tm_hour);
    time->minute = static_cast<uint16_t>(parts.tm_min);
    time->second = static_cast<uint16_t>(parts.tm_sec);
}

uint32_t GetLocaleCountryCode(char* buffer, uint32_t size) {
    // A private locale object: the process locale is never changed, so this
    // is safe from any thread.
    locale_t telephone = ::newlocale(LC_TELEPHONE_MASK, "", static_cast<locale_t>(nullptr));
    if (telephone == static_cast<locale_t>(nullptr)) return 0;
    const char* prefix = ::nl_langinfo_l(_NL_TELEPHONE_INT_PREFIX, telephone);
    uint32_t result = 0;
    if (prefix != nullptr && *prefix != '\0') {
        const auto length = static_cast<uint32_t>(std::strlen(prefix) + 1);
        if (buffer == nullptr || size == 0) {
            result = length;
        } else if (size >= length) {
            std::memcpy(buffer, prefix, length);
            result = length;
        }
    }
    ::freelocale(telephone);
    return result;
}

void* AllocFixed(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }

void FreeFixed(void* block) { std::free(block); }

}  // namespace hvl::platform
