// request_args.h - the settings, string arguments and printer of one query,
// parsed from the command line and turned into a RequestRecord.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hvlapi.h"

namespace hvldb {

// Text in the public header's wide character (UTF-16 code units).
using WideText = std::basic_string<HVL_WCHAR>;

// Highest setting or string index the tool accepts; far above any index the
// database reads, low enough that a typo cannot ask for gigabytes.
constexpr uint32_t kMaxIndex = 4095;

struct RequestArgs {
    std::map<uint32_t, int32_t> settings;     // index -> value
    std::map<uint32_t, std::string> strings;  // index -> text
    std::optional<uint32_t> settingCount;     // overrides "highest index + 1"
    std::string printerName;                  // UTF-8; empty for none
};

// Parses "INDEX=VALUE" (value decimal or 0x-hex, may be negative) into args.
// On failure returns a message that says what is wrong, quoting text
// escaped for the terminal.
std::optional<std::string> AddSetting(RequestArgs& args, std::string_view text);

// Parses "INDEX=TEXT" into args; fails as AddSetting does.
std::optional<std::string> AddString(RequestArgs& args, std::string_view text);

// Checks the args as a whole (a settings count below a given index).
std::optional<std::string> CheckRequestArgs(const RequestArgs& args);

// The arrays a RequestRecord points into, owned for the record's lifetime.
class OwnedRequest {
public:
    explicit OwnedRequest(const RequestArgs& args);
    OwnedRequest(const OwnedRequest&) = delete;
    OwnedRequest& operator=(const OwnedRequest&) = delete;

    const RequestRecord* record() const { return &record_; }
    uint32_t settingCount() const { return record_.settingCount; }

private:
    std::vector<int32_t> settings_;
    std::vector<std::string> stringStore_;
    std::vector<const char*> strings_;
    WideText printerName_;  // the record's printer name, NUL-terminated
    RequestRecord record_{};
};

// UTF-8 to UTF-16 in the public header's wide character; nothing when text
// is not valid UTF-8.
std::optional<WideText> Utf8ToUtf16(std::string_view text);

}  // namespace hvldb
