// request_args.cpp - parsing INDEX=VALUE arguments and building requests.
#include "request_args.h"

#include <charconv>

#include "printable_text.h"
#include "printer_check.h"
#include "text/utf_codec.h"

namespace hvldb {
namespace {

// Accepts the whole text as a decimal number up to kMaxIndex. from_chars into an unsigned type
// takes no sign, so "-1", "+1", "", "12x" and values that overflow are all refused.
std::optional<uint32_t> ParseIndex(std::string_view text) {
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 10);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || value > kMaxIndex) {
        return std::nullopt;
    }
    return value;
}

// A signed 32-bit value in decimal or 0x-hex; hex may name any 32-bit
// pattern (0xD0026801 is the setting -805148671).
std::optional<int32_t> ParseValue(std::string_view text) {
    // The sign is stripped by hand because from_chars into an unsigned magnitude accepts neither
    // '-' nor '+'. It may come before a hex prefix: "-0x10" gives -16.
    bool negative = false;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is not taken as a prefix. from_chars then reads "0", stops at 'x', and the text
    // is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (negative) {
        // A negative value reaches down to 0x80000000, which is INT32_MIN: "-2147483648" is
        // accepted and "-2147483649" refused.
        if (magnitude > 0x80000000ull) return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    }
    // Hex may use all 32 bits, read as two's complement; decimal stops at INT32_MAX. So
    // "2147483648" is refused, while "0x80000000" gives -2147483648.
    if (base == 16 ? magnitude > 0xFFFFFFFFull : magnitude > 0x7FFFFFFFull) return std::nullopt;
    return static_cast<int32_t>(static_cast<uint32_t>(magnitude));
}

// Splits at the first '=', so the value part may itself contain '='. The what argument names the
// argument in messages and picks VALUE or TEXT as the expected form.
std::optional<std::string> SplitPair(std::string_view text, const char* what, uint32_t* index,
                                     std::string_view* rest) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        return std::string("malformed ") + what + " '" + PrintableText(text) + "': expected INDEX=" +
               (std::string_view(what) == "setting" ? "VALUE" : "TEXT");
    }
    const auto parsed = ParseIndex(text.substr(0, equals));
    if (!parsed) {
        return std::string("malformed ") + what + " '" + PrintableText(text) +
               "': the index must be a decimal number from 0 to " + std::to_string(kMaxIndex);
    }
    *index = *parsed;
    *rest = text.substr(equals + 1);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AddSetting(RequestArgs& args, std::string_view text) {
    uint32_t index = 0;
    std::string_view rest;
    if (auto error = SplitPair(text, "setting", &index, &rest)) return error;
    const auto value = ParseValue(rest);
    if (!value) {
        return "malformed setting '" + PrintableText(text) +
               "': the value must be a 32-bit number, decimal or 0x-hex";
    }
    // A later argument with the same index replaces the earlier one. The map keeps indexes sorted,
    // so rbegin() is always the highest.
    args.settings[index] = *value;
    return std::nullopt;
}

std::optional<std::string> AddString(RequestArgs& args, std::string_view text) {
    uint32_t index = 0;
    std::string_view rest;
    if (auto error = SplitPair(text, "string argument", &index, &rest)) return error;
    // The text is kept as given, empty included ("3="). It is not checked for UTF-8 here.
    args.strings[index] = std::string(rest);
    return std::nullopt;
}

// A settings count may be at most kMaxIndex + 1, and every given setting must lie below it. The
// printer name is refused when it is not well-formed UTF-8.
std::optional<std::string> CheckRequestArgs(const RequestArgs& args) {
    if (args.settingCount) {
        if (*args.settingCount > kMaxIndex + 1) {
            return "settings count " + std::to_string(*args.settingCount) + " is above the limit of " +
                   std::to_string(kMaxIndex + 1);
        }
        if (!args.settings.empty() && args.settings.rbegin()->first >= *args.settingCount) {
            return "setting " + std::to_string(args.settings.rbegin()->first) +
                   " lies beyond --settings-count " + std::to_string(*args.settingCount);
        }
    }
    if (!args.printerName.empty()) {
        if (auto fault = Utf8Fault(args.printerName)) return "the printer name " + *fault;
    }
    return std::nullopt;
}

OwnedRequest::OwnedRequest(const RequestArgs& args) {
    // Without --settings-count, the count is the highest index plus one: settings 2 and 5 give 6
    // slots, and the unset ones read 0. An explicit count overrides it, and the loop skips indexes
    // at or past it.
    uint32_t count = args.settings.empty() ? 0 : args.settings.rbegin()->first + 1;
    if (args.settingCount) count = *args.settingCount;
    settings_.assign(count, 0);
    for (const auto& [index, value] : args.settings) {
        if (index < count) settings_[index] = value;
    }
    const uint32_t stringCount = args.strings.empty() ? 0 : args.strings.rbegin()->first + 1;
    // Reserving the exact number of strings means push_back never reallocates. A reallocation
    // would move the strings and leave the c_str() pointers stored in strings_ dangling.
    stringStore_.reserve(args.strings.size());
    strings_.assign(stringCount, nullptr);  // a missing argument reads as ""
    for (const auto& [index, text] : args.strings) {
        stringStore_.push_back(text);
        strings_[index] = stringStore_.back().c_str();
    }
    // A name that fails conversion becomes empty, and so a null printerName. CheckRequestArgs
    // refuses such a name earlier.
    if (!args.printerName.empty()) printerName_ = Utf8ToUtf16(args.printerName).value_or(WideText{});

    // record_ points into this object's own vectors and string, so it is valid only while this
    // object lives.
    record_.settingCount = count;
    record_.settings = count == 0 ? nullptr : settings_.data();
    record_.stringCount = stringCount;
    record_.strings = stringCount == 0 ? nullptr : strings_.data();
    record_.printerName = printerName_.empty() ? nullptr : printerName_.c_str();
}

// Gives nothing when the text is not well-formed UTF-8.
std::optional<WideText> Utf8ToUtf16(std::string_view text) {
    std::u16string units;
    if (!hvl::text::Utf8ToUtf16(text, &units)) return std::nullopt;
    // HVL_WCHAR is char16_t, or on Windows the 16-bit wchar_t: the same units.
    return WideText(units.begin(), units.end());
}

}  // namespace hvldb
