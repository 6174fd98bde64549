// model_catalogue.h - what the model says each item and setting is, for the
// tools: hvl_imagegen writes the table beside the node origins, into a
// library the tools link and the shipped library never does. The library
// itself names nothing; what an item means lies with its caller.
#pragma once

#include <cstdint>
#include <span>

namespace hvl::imagegen {

// The form of an item's answer as a caller reads it.
enum class Answer : uint8_t {
    Text,          // UTF-16 with its NUL
    Numbers,       // 32-bit words
    ChoiceList,    // ChoiceEntry records
    Commands,      // bytes of printer commands (escape commands, control-language pieces)
    LayoutRecord,  // the 192-byte layout record
};

// "text", "numbers", "choice list", "commands", "layout record".
constexpr const char* AnswerName(Answer form) {
    switch (form) {
        case Answer::Text: return "text";
        case Answer::Numbers: return "numbers";
        case Answer::ChoiceList: return "choice list";
        case Answer::Commands: return "commands";
        case Answer::LayoutRecord: return "layout record";
    }
    return "numbers";
}

// One item's entry; file is relative as in NodeOrigin ("model/model_drv.cpp").
struct ItemDescriptionEntry {
    uint16_t id;
    Answer form;
    const char* text;
    const char* file;
    uint32_t line;
};

// One named value of a setting.
struct SettingCodeEntry {
    int32_t value;
    const char* name;
};

// A setting the model names, with the names of its codes.
struct SettingDescriptionEntry {
    uint16_t setting;
    const char* text;
    std::span<const SettingCodeEntry> codes;
    const char* file;
    uint32_t line;
};

// In ascending id order.
std::span<const ItemDescriptionEntry> BuiltinItemDescriptions();
// In ascending setting order.
std::span<const SettingDescriptionEntry> BuiltinSettingDescriptions();

}  // namespace hvl::imagegen
