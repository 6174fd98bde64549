// value_decoder.h - an answer's bytes read as what they are: a text, a list
// of numbers, printer commands, a choice list or the layout block.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "answer_shape.h"
#include "command_decoder.h"
#include "hvlapi.h"

namespace hvldb {

// One of the four records of the layout block.
struct LayoutRecordView {
    char name;                    // 'A' to 'D'
    uint32_t offset;
    uint32_t size;
    std::vector<uint16_t> words;  // little-endian 16-bit words
};

struct DecodedValue {
    AnswerShape shape = AnswerShape::Unknown;  // Unknown: shown as bytes only
    std::string text;                          // Text, in UTF-8, without its NUL
    bool textTerminated = false;               // the text ended in a NUL code unit
    std::vector<int32_t> numbers;              // Numbers
    std::vector<uint8_t> bytes;                // every shape: the answer as delivered
    std::vector<CommandPiece> commands;        // Bytes
    std::vector<ChoiceEntry> choices;          // Choices
    std::vector<LayoutRecordView> records;     // Layout
};

// Reads bytes as shape. Bytes that do not fit the shape (a text of odd size,
// numbers that are not whole words, a short layout block) fall back to
// Unknown, which shows them as they are.
DecodedValue DecodeValue(AnswerShape shape, std::span<const uint8_t> bytes);

}  // namespace hvldb
