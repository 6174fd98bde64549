// printer_store.cpp - reading the printer-data store's files.
#include "platform/printer_store.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "text/utf_codec.h"

namespace hvl::platform {
namespace {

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
    // A text that is not well-formed UTF-8 makes its line malformed: the
    // spooler hands out no value it could not have stored.
    if (!data.empty() && data[0] == '"') {
        std::size_t pos = 0;
        std::string text;
        std::u16string wide;
        if (!ParseQuoted(data, &pos, &text) || pos != data.size() || !text::Utf8ToUtf16(text, &wide)) return false;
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

}  // namespace

bool FindPrinterFile(const std::string& name, std::string* path) {
    if (!IsSafePrinterName(name)) return false;
    const std::string directory = StoreDirectory();
    if (directory.empty()) return false;
    std::string file = directory + "/" + name + ".reg";
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    *path = std::move(file);
    return true;
}

bool FindStoredValue(const std::string& path, const std::string& name, StoredValue* found) {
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

}  // namespace hvl::platform
