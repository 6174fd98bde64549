// request_input.h - a request's settings and string arguments read from a
// fuzzer's bytes, drawn mostly from what an image compares them with, so
// that inputs reach deep branches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "image_choices.h"

namespace hvl::fuzz {

// A value for a setting or a printer's data: mostly one the image compares
// with; otherwise any 32-bit value. One byte picks either (two more widen
// the pick of a table longer than 240): the Drv items read settings up to
// index 81, which two bytes a setting would put twice as far into an input.
inline int32_t TestedValue(FuzzInput& in, const std::vector<int32_t>& values) {
    constexpr std::size_t kTablePicks = 240;
    const uint8_t pick = in.Byte();
    if (pick >= kTablePicks || values.empty()) return static_cast<int32_t>(in.Word32());
    const std::size_t index = values.size() <= kTablePicks ? pick : pick + kTablePicks * in.Word16();
    return values[index % values.size()];
}

// The settings and string arguments of one request. strings point into
// texts (or are null entries), so an instance is filled in place and never
// copied.
struct RequestArguments {
    std::vector<int32_t> settings;
    std::vector<std::string> texts;
    std::vector<const char*> strings;

    RequestArguments() = default;
    RequestArguments(const RequestArguments&) = delete;
    RequestArguments& operator=(const RequestArguments&) = delete;

    // Reads up to 99 settings and 5 string arguments: a string is one the
    // image compares, or any bytes up to a NUL; some entries are null.
    void Read(FuzzInput& in, const ImageChoices& choices) {
        settings.resize(in.Byte() % 100);
        for (int32_t& setting : settings) setting = TestedValue(in, choices.values);
        texts.resize(in.Byte() % 6);
        for (std::string& text : texts) {
            const uint8_t pick = in.Byte();
            if (pick < 200 && !choices.strings.empty()) {
                text = choices.strings[in.Index(choices.strings.size())];
            } else {
                for (uint8_t c = in.Byte(); c != 0 && !in.Empty(); c = in.Byte()) text += static_cast<char>(c);
            }
        }
        for (const std::string& text : texts) strings.push_back(in.Byte() < 16 ? nullptr : text.c_str());
    }
};

}  // namespace hvl::fuzz
