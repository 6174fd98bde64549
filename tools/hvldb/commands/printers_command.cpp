// printers_command.cpp - `hvldb printers`.
#include "printers_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "printable_text.h"
#include "printer_check.h"
#include "result_names.h"
#include "text/utf_codec.h"
#include "utf16_text.h"
#if !defined(_WIN32)
#include "platform/platform.h"
#include "platform/printer_store.h"
#include "platform/store_file.h"
#include "platform/store_heap.h"
#endif

namespace hvldb {

#if defined(_WIN32)

int RunPrintersCommand(const PrintersOptions&, std::ostream&, std::ostream& err) {
    err << "hvldb printers: this build reads printer data from the system's spooler, which has no store to list\n";
    return kExitEnvironment;
}

#else

namespace {

// Little-endian UTF-16 bytes as UTF-8; unpaired surrogates come out as U+FFFD.
std::string Utf16BytesText(const uint8_t* bytes, std::size_t units) {
    std::u16string text = Utf16Units(bytes, units);
    while (!text.empty() && text.back() == u'\0') text.pop_back();  // the stored terminator
    return ShownUtf8(text);
}

std::string ValueText(const hvl::platform::StoredValueView& value) {
    char number[48];
    if (value.type == hvl::platform::kTypeDword && value.size == 4) {
        const uint32_t word = static_cast<uint32_t>(value.data[0]) | (static_cast<uint32_t>(value.data[1]) << 8) |
                              (static_cast<uint32_t>(value.data[2]) << 16) | (static_cast<uint32_t>(value.data[3]) << 24);
        std::snprintf(number, sizeof number, "dword %d (0x%08X)", static_cast<int32_t>(word), word);
        return number;
    }
    if (value.type == hvl::platform::kTypeText && value.size % 2 == 0) {
        return "text " + QuoteText(Utf16BytesText(value.data, value.size / 2));
    }
    std::string text = value.type == hvl::platform::kTypeBinary ? "binary" : "type " + std::to_string(value.type);
    text += " " + std::to_string(value.size) + " byte" + (value.size == 1 ? "" : "s");
    for (uint32_t i = 0; i < value.size; ++i) {
        std::snprintf(number, sizeof number, "%s%02X", i == 0 ? ": " : " ", value.data[i]);
        text += number;
    }
    return text;
}

// Why the store's file of a printer could not be read, in words.
std::string FaultText(const hvl::platform::StoreFileStatus& status) {
    using hvl::platform::StoreFileFault;
    switch (status.fault) {
        case StoreFileFault::kUnsafeName: return "its name can name no printer of the store";
        case StoreFileFault::kNoStore: return "the environment names no store directory";
        case StoreFileFault::kOpenFailed: return std::strerror(status.error);
        case StoreFileFault::kLink: return "it is a symbolic link, which the store never follows";
        case StoreFileFault::kNotRegular: return "it is not a regular file";
        case StoreFileFault::kOtherHardLink: return "it has another hard link, which the store refuses as a link";
        case StoreFileFault::kTooLarge:
            return "it is larger than the " + std::to_string(hvl::platform::kMaxStoreFileBytes) +
                   " bytes the store reads";
        case StoreFileFault::kReadFailed:
            return status.error != 0 ? std::strerror(status.error) : "it shrank while it was read";
        case StoreFileFault::kNoMemory:
        case StoreFileFault::kNone: break;
    }
    return "memory ran out";
}

// Reads the printer's file again to say what the store found wrong with
// it: why it cannot be read (the text, empty when it can), and each line
// the store skips as malformed, warned of on err.
std::string CheckPrinterFile(std::ostream& err, const std::string& name) {
    hvl::platform::StoreFile file;
    hvl::platform::StoreFileStatus status;
    if (!hvl::platform::ReadPrinterFile(name, &file, &status)) return FaultText(status);
    struct Warning {
        std::ostream* err;
        const std::string* name;
    } warning{&err, &name};
    hvl::platform::FindMalformedLines(file.bytes, file.size, [](void* context, std::size_t line) {
        const auto* to = static_cast<const Warning*>(context);
        *to->err << "hvldb printers: warning: " << QuoteText(*to->name) << ", line " << line
                 << ": not a value line (\"NAME\"=dword:, hex: or \"text\"), skipped\n";
    }, &warning);
    hvl::platform::StoreFree(file.bytes);
    return {};
}

// Prints one printer's values as the store reads them: each name once, with
// the value a lookup of that name gives (a later line of a name wins, and
// names differ only beyond ASCII case, as the store compares them).
void PrintPrinter(std::ostream& out, std::ostream& err, const std::string& name) {
    std::u16string units;
    if (!hvl::text::Utf8ToUtf16(name, &units)) {
        out << QuoteText(name) << ": cannot be read: its name is not well-formed UTF-8\n";
        return;
    }
    const std::string fault = CheckPrinterFile(err, name);
    hvl::platform::StoredPrinter* printer = hvl::platform::LoadStoredPrinter(units.c_str());
    if (printer == nullptr) {
        out << QuoteText(name) << ": cannot be read: " << (fault.empty() ? "memory ran out" : fault) << '\n';
        return;
    }
    std::vector<std::pair<std::string, std::string>> lines;
    std::vector<std::u16string> shown;
    hvl::platform::StoredValueView view{};
    for (std::size_t i = 0; hvl::platform::StoredValueAt(*printer, i, &view); ++i) {
        const std::u16string valueName = Utf16Units(view.name, view.nameUnits);
        const auto same = [&](const std::u16string& other) { return hvl::platform::SameValueName(other, valueName); };
        if (std::any_of(shown.begin(), shown.end(), same)) continue;
        shown.push_back(valueName);
        lines.emplace_back(QuoteText(Utf16BytesText(view.name, view.nameUnits)), "");
        // Read back by name, as the library reads it: the winning line may
        // be another, of another size, than this first one.
        uint32_t type = 0;
        uint32_t needed = 0;
        const uint32_t sized = hvl::platform::ReadStoredValue(*printer, valueName.c_str(), &type, nullptr, 0, &needed);
        std::vector<uint8_t> data(needed);
        if ((sized == hvl::platform::kSuccess || sized == hvl::platform::kErrorMoreData) &&
            hvl::platform::ReadStoredValue(*printer, valueName.c_str(), &type, data.data(), needed, &needed) ==
                hvl::platform::kSuccess) {
            lines.back().second = ValueText({view.name, view.nameUnits, data.data(), needed, type});
        } else {
            lines.back().second = ValueText(view);
        }
    }
    hvl::platform::FreeStoredPrinter(printer);
    out << QuoteText(name) << ": " << lines.size() << " value" << (lines.size() == 1 ? "" : "s") << '\n';
    std::size_t width = 0;
    for (const auto& line : lines) width = std::max(width, line.first.size());
    for (const auto& [valueName, text] : lines) {
        out << "  " << valueName << std::string(width - valueName.size() + 2, ' ') << text << '\n';
    }
}

}  // namespace

int RunPrintersCommand(const PrintersOptions&, std::ostream& out, std::ostream& err) {
    hvl::platform::StoreDirectoryName directory{};
    const auto described = StoreDirectoryText();
    if (!described || !hvl::platform::NameStoreDirectory(&directory)) {
        err << "hvldb printers: the environment names no store directory\n";
        return kExitEnvironment;
    }
    std::filesystem::path path = directory.base;
    if (*directory.below != '\0') path /= directory.below;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        out << "store " << *described << ": no printers (the directory does not exist)\n";
        return kExitOk;
    }
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.size() > 4 && file.ends_with(".reg")) names.push_back(file.substr(0, file.size() - 4));
    }
    if (error) {
        err << "hvldb printers: cannot read the store " << *described << ": " << error.message() << '\n';
        return kExitEnvironment;
    }
    std::sort(names.begin(), names.end());
    out << "store " << *described << ": " << names.size() << " printer" << (names.size() == 1 ? "" : "s") << '\n';
    for (const std::string& name : names) PrintPrinter(out, err, name);
    return kExitOk;
}

#endif

}  // namespace hvldb
