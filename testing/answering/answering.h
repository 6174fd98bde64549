// answering.h - asking an image a question as a driver component does, and
// holding what came back: the request, the answer, one call ("ask") and the
// two calls of the size protocol ("answer"), into the entry body, the Drv
// dispatcher, a computed leaf, the engine or an exported entry point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "drv/drv_dispatch.h"
#include "engine/commands/compute_leaf.h"
#include "engine/leaf_read.h"
#include "engine/plain_item.h"
#include "entry/access.h"
#include "hvlapi.h"
#include "image/database_image.h"
#include "request/request_record.h"

namespace hvl::test {

// A request as a caller fills it: every setting 0 unless set, string
// arguments only when given (none: a null strings array, as none: a null
// settings array), and a printer by handle or by name. Record() points into
// this object's arrays, so the record is good while the request lives; a
// copy points into its own.
class Request {
public:
    explicit Request(uint32_t settingCount = kFullRequestSettings) : settings_(settingCount, 0) { Point(); }
    // Exactly these settings, in order.
    static Request Of(std::vector<int32_t> settings) {
        Request request(0);
        request.settings_ = std::move(settings);
        request.Point();
        return request;
    }
    Request(const Request& other)
        : settings_(other.settings_), strings_(other.strings_), record_(other.record_) {
        Point();
    }
    Request& operator=(const Request& other) {
        settings_ = other.settings_;
        strings_ = other.strings_;
        record_ = other.record_;
        Point();
        return *this;
    }

    // A setting past the count is a mistake in the test, not a short request:
    // at() throws, and the test fails naming the exception.
    Request& Set(uint32_t index, int32_t value) {
        settings_.at(index) = value;
        return *this;
    }
    Request& Set(const std::vector<std::pair<uint32_t, int32_t>>& values) {
        for (const auto& [index, value] : values) Set(index, value);
        return *this;
    }
    Request& Strings(std::vector<const char*> strings) {
        strings_ = std::move(strings);
        Point();
        return *this;
    }
    Request& Printer(void* handle) {
        record_.printerHandle = handle;
        return *this;
    }
    Request& PrinterName(const HVL_WCHAR* name) {
        record_.printerName = name;
        return *this;
    }

    const RequestRecord* Record() const { return &record_; }

private:
    void Point() {
        record_.settingCount = static_cast<uint32_t>(settings_.size());
        record_.settings = settings_.empty() ? nullptr : settings_.data();
        record_.stringCount = static_cast<uint32_t>(strings_.size());
        record_.strings = strings_.empty() ? nullptr : strings_.data();
    }

    std::vector<int32_t> settings_;
    std::vector<const char*> strings_;
    RequestRecord record_{};
};

// The size word before a call, so that a call that leaves it alone shows,
// and the byte every buffer is filled with.
constexpr uint32_t kUntouched = 0xDEADBEEF;
constexpr uint8_t kFill = 0xAB;

// One question's outcome: the result, the size word (kUntouched if no call
// wrote it) and the buffer as the calls left it (kFill where nothing was
// written).
struct Answer {
    int32_t result = RESULT_ERROR;
    uint32_t size = kUntouched;
    std::vector<uint8_t> bytes;

    bool operator==(const Answer&) const = default;

    // The 32-bit number at word `index`, as delivered.
    int32_t Word(std::size_t index) const {
        int32_t word = 0;
        std::memcpy(&word, bytes.data() + index * 4, 4);
        return word;
    }
    // Every whole word of the buffer.
    std::vector<int32_t> Words() const {
        std::vector<int32_t> words;
        for (std::size_t i = 0; (i + 1) * 4 <= bytes.size(); ++i) words.push_back(Word(i));
        return words;
    }
    // ChoiceEntry i as (value, label, detail, flag, defaultMark).
    std::vector<int32_t> Entry(std::size_t i) const {
        std::vector<int32_t> words;
        for (std::size_t w = 0; w < 5; ++w) words.push_back(Word(i * 5 + w));
        return words;
    }
    std::vector<uint8_t> Head(std::size_t n) const {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The delivered UTF-16 text as 8-bit characters ('?' above 0xFF), its
    // NUL included.
    std::string Narrow() const {
        std::string text;
        for (std::size_t i = 0; i + 2 <= bytes.size(); i += 2) {
            text.push_back(bytes[i + 1] == 0 ? static_cast<char>(bytes[i]) : '?');
        }
        return text;
    }
};

// One call of the size protocol: a buffer of bufferSize bytes (or null) and
// the size word.
using Call = std::function<int32_t(uint32_t bufferSize, void* buffer, uint32_t* sizeNeeded)>;

// Ask: one call with a buffer of bufferSize bytes filled with kFill (null
// when nullBuffer, with bufferSize still stated) and the size word at
// kUntouched.
inline Answer Ask(const Call& call, uint32_t bufferSize, bool nullBuffer = false) {
    Answer answer;
    answer.bytes.assign(bufferSize, kFill);
    answer.result = call(bufferSize, nullBuffer ? nullptr : answer.bytes.data(), &answer.size);
    return answer;
}

// Answer: the two calls a caller makes, the size with no buffer and then the
// value in a buffer of that size, through the same size word. Anything but
// RESULT_MORE_DATA to the first call is the answer.
inline Answer AnswerOf(const Call& call) {
    Answer answer = Ask(call, 0, true);
    if (answer.result != RESULT_MORE_DATA) return answer;
    answer.bytes.assign(answer.size, kFill);
    answer.result = call(answer.size, answer.bytes.data(), &answer.size);
    return answer;
}

// The calls below pass the request as given, null included: the record the
// library is handed is the caller's own, so a test can see that it stays
// unwritten. It and its arrays must outlive the call.

// The entry body of one partition over an image.
inline Call EntryCall(const DatabaseImage& image, Partition partition, uint32_t id, const RequestRecord* request) {
    return [image, partition, id, request](uint32_t size, void* buffer, uint32_t* needed) {
        return AccessDataBase(image, partition, id, request, size, buffer, needed);
    };
}

// The Drv partition's dispatcher, past the entry body's checks.
inline Call DrvCall(const DatabaseImage& image, uint32_t id, const RequestRecord* request) {
    return [image, id, request](uint32_t size, void* buffer, uint32_t* needed) {
        return DispatchDrvItem(image, id, request, size, buffer, needed);
    };
}

// A computed leaf of one sub-kind.
inline Call ComputedCall(const DatabaseImage& image, uint16_t subKind, const RequestRecord* request) {
    return [image, subKind, request](uint32_t size, void* buffer, uint32_t* needed) {
        return ComputeLeafValue(image, subKind, request, size, buffer, needed);
    };
}

// One leaf read as it is stored.
inline Call LeafCall(const DatabaseImage& image, LeafRef leaf, const RequestRecord* request) {
    return [image, leaf, request](uint32_t size, void* buffer, uint32_t* needed) {
        return ReadLeaf(image, request, size, buffer, needed, leaf);
    };
}

// The engine without an entry point: the item's leaf looked up, then read
// as it is stored (a list item's stored numbers, an Internal item's value).
inline Call EngineCall(const DatabaseImage& image, uint16_t id, const RequestRecord* request) {
    return [image, id, request](uint32_t size, void* buffer, uint32_t* needed) {
        return ReadPlainItem(image, id, request, size, buffer, needed);
    };
}

// One of the six exported entry points, as a caller binds it.
using EntryPoint = HvlAccessFunction;
inline Call ExportedCall(EntryPoint entry, uint32_t id, const RequestRecord* request) {
    return [entry, id, request](uint32_t size, void* buffer, uint32_t* needed) {
        return entry(id, request, size, buffer, needed);
    };
}

// Byte strings joined in order: an expected value built from its pieces.
inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace hvl::test
