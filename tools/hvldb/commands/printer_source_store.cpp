// printer_source_store.cpp - the printers of the printer-data store: one
// NAME.reg file per printer in the store directory, read as the library
// reads it.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/printer_store.h"
#include "platform/store_file.h"
#include "platform/store_heap.h"
#include "printable_text.h"
#include "printer_check.h"
#include "printer_source.h"
#include "text/utf_codec.h"
#include "utf16_text.h"

namespace hvldb {
namespace {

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

// What is wrong with a line the store skips, in words.
const char* MalformedText(hvl::platform::MalformedLine what) {
    using hvl::platform::MalformedLine;
    switch (what) {
        case MalformedLine::kName: return "the quoted name is not closed or not UTF-8, or no '=' follows it";
        case MalformedLine::kNoData: return "after '=' neither dword:, hex: nor a quoted text";
        case MalformedLine::kDword: return "dword: without its eight hex digits";
        case MalformedLine::kHex: return "hex: with something other than pairs of hex digits between commas";
        case MalformedLine::kText: return "the quoted text is not closed or not well-formed UTF-8";
        case MalformedLine::kTrailing: return "more than blanks after the value";
        case MalformedLine::kNotAValueLine: break;
    }
    return "not a value line (\"NAME\"=dword:, hex: or \"text\")";
}

// Reads the printer's file again to say what the store found wrong with
// it: why it cannot be read (the fault, kNone when it can), and each line
// the store skips as malformed, warned of on err with the file (shown as
// file names it) and what is wrong.
hvl::platform::StoreFileStatus CheckPrinterFile(std::ostream& err, const std::string& name, const std::string& file) {
    hvl::platform::StoreFile bytes;
    hvl::platform::StoreFileStatus status;
    if (!hvl::platform::ReadPrinterFile(name, &bytes, &status)) return status;
    struct Warning {
        std::ostream* err;
        const std::string* name;
        const std::string* file;
    } warning{&err, &name, &file};
    hvl::platform::FindMalformedLines(bytes.bytes, bytes.size, [](void* context, std::size_t line,
                                                                  hvl::platform::MalformedLine what) {
        const auto* to = static_cast<const Warning*>(context);
        *to->err << "hvldb printers: warning: " << QuoteText(*to->name) << " (" << *to->file << "), line " << line
                 << ": " << MalformedText(what) << ", skipped\n";
    }, &warning);
    hvl::platform::StoreFree(bytes.bytes);
    return status;
}

// The name as the store compares it, for finding it by hashing.
std::u16string NameKey(std::u16string_view name) {
    std::u16string key(name);
    for (char16_t& unit : key) unit = hvl::platform::FoldValueNameUnit(unit);
    return key;
}

// One printer's values as the store reads them: each name once, with the
// value a lookup of that name gives (a later line of a name wins, and names
// differ only beyond ASCII case, as the store compares them).
ListedPrinter ReadPrinter(std::ostream& err, const std::string& name, const std::string& file) {
    ListedPrinter listed{name, std::nullopt, false, {}};
    std::u16string units;
    if (!hvl::text::Utf8ToUtf16(name, &units)) {
        listed.fault = "its name is not well-formed UTF-8";
        return listed;
    }
    const hvl::platform::StoreFileStatus status = CheckPrinterFile(err, name, file);
    listed.notRegular = status.fault == hvl::platform::StoreFileFault::kNotRegular;
    hvl::platform::StoredPrinter* printer = hvl::platform::LoadStoredPrinter(units.c_str());
    if (printer == nullptr) {
        listed.fault = status.fault == hvl::platform::StoreFileFault::kNone ? "memory ran out" : FaultText(status);
        return listed;
    }
    // One pass: each name's first line places it, its last line gives the
    // value a lookup reads (a later line of a name wins). Names are found
    // by the form they share when the store takes them for one.
    std::unordered_map<std::u16string, std::size_t> seen;
    hvl::platform::StoredValueView view{};
    for (std::size_t i = 0; hvl::platform::StoredValueAt(*printer, i, &view); ++i) {
        std::u16string valueName = Utf16Units(view.name, view.nameUnits);
        const auto [at, added] = seen.try_emplace(NameKey(valueName), listed.values.size());
        if (added) listed.values.push_back({std::move(valueName), view.type, {}});
        ListedValue& value = listed.values[at->second];
        value.type = view.type;
        value.data.assign(view.data, view.data + view.size);
    }
    hvl::platform::FreeStoredPrinter(printer);
    return listed;
}

}  // namespace

bool ReadPrinterListing(std::ostream& err, PrinterListing* listing) {
    hvl::platform::StoreDirectoryName directory{};
    const auto described = StoreDirectoryText();
    if (!described || !hvl::platform::NameStoreDirectory(&directory)) {
        err << "hvldb printers: the environment names no store directory\n";
        return false;
    }
    listing->source = "store " + *described;
    std::filesystem::path path = directory.base;
    if (*directory.below != '\0') path /= directory.below;
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        listing->absent = "the directory does not exist";
        return true;
    }
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        const std::string file = it->path().filename().string();
        if (file.size() > 4 && file.ends_with(".reg")) names.push_back(file.substr(0, file.size() - 4));
    }
    if (error) {
        err << "hvldb printers: cannot read the store " << *described << ": " << error.message() << '\n';
        return false;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        listing->printers.push_back(ReadPrinter(err, name, PrintableText((path / (name + ".reg")).string())));
    }
    return true;
}

}  // namespace hvldb
