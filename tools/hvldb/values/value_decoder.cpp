// value_decoder.cpp - reading answers by shape.
#include "value_decoder.h"

#include <string>
#include <string_view>

#include "drv/drv_layout_record.h"
#include "utf16_text.h"

namespace hvldb {
namespace {

// Reads four bytes from at as a little-endian word; the caller keeps at+3 in range, e.g. bytes 01
// 00 00 00 give 1.
uint32_t Word32(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8) |
           (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// The same word read as signed, so bytes FF FF FF FF give -1.
int32_t Int32(std::span<const uint8_t> bytes, std::size_t at) {
    return static_cast<int32_t>(Word32(bytes, at));
}

// Text is two-byte code units, so an odd size cannot be text; returning false makes DecodeValue
// fall back to Unknown.
bool DecodeText(std::span<const uint8_t> bytes, DecodedValue& value) {
    if (bytes.size() % 2 != 0) return false;
    std::u16string units = Utf16Units(bytes.data(), bytes.size() / 2);
    // Only the last code unit is checked and stripped; an empty text counts as unterminated.
    value.textTerminated = !units.empty() && units.back() == u'\0';
    if (value.textTerminated) units.pop_back();
    // The image stores 8-bit characters widened to code units, so no
    // surrogates occur; should an unpaired one appear it still shows.
    value.text = ShownUtf8(units);
    return true;
}

bool DecodeNumbers(std::span<const uint8_t> bytes, DecodedValue& value) {
    // Each number takes four bytes: 12 bytes give three numbers, while 10 bytes fail.
    if (bytes.size() % 4 != 0) return false;
    for (std::size_t at = 0; at < bytes.size(); at += 4) value.numbers.push_back(Int32(bytes, at));
    return true;
}

bool DecodeChoices(std::span<const uint8_t> bytes, DecodedValue& value) {
    // A size that is not a whole number of entries fails; each entry is read as five 32-bit fields
    // at offsets 0 to 16.
    if (bytes.size() % sizeof(ChoiceEntry) != 0) return false;
    for (std::size_t at = 0; at < bytes.size(); at += sizeof(ChoiceEntry)) {
        value.choices.push_back({Int32(bytes, at), Int32(bytes, at + 4), Int32(bytes, at + 8),
                                 Int32(bytes, at + 12), Int32(bytes, at + 16)});
    }
    return true;
}

bool DecodeLayout(std::span<const uint8_t> bytes, DecodedValue& value) {
    // Only the exact answer size passes; each slot's words are then read two bytes at a time,
    // little-endian, over the offset and size the slot table gives.
    if (bytes.size() != hvl::kLayoutAnswerSize) return false;
    for (const hvl::LayoutRecordSlot& record : hvl::kLayoutRecordSlots) {
        LayoutRecordView view{record.name, record.offset, record.size, {}};
        for (uint32_t at = record.offset; at < record.offset + record.size; at += 2) {
            view.words.push_back(static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
        }
        value.records.push_back(std::move(view));
    }
    return true;
}

}  // namespace

DecodedValue DecodeValue(AnswerShape shape, std::span<const uint8_t> bytes) {
    DecodedValue value;
    // The delivered bytes are kept for every shape, since the hex output draws on them even when
    // decoding succeeds.
    value.bytes.assign(bytes.begin(), bytes.end());
    bool fits = false;
    switch (shape) {
        case AnswerShape::Text: fits = DecodeText(bytes, value); break;
        case AnswerShape::Numbers: fits = DecodeNumbers(bytes, value); break;
        case AnswerShape::Choices: fits = DecodeChoices(bytes, value); break;
        case AnswerShape::Layout: fits = DecodeLayout(bytes, value); break;
        // Any byte stream decodes, because unreadable bytes become raw pieces, so this shape never
        // falls back.
        case AnswerShape::Bytes:
            value.commands = DecodeCommands(bytes);
            fits = true;
            break;
        case AnswerShape::Unknown: break;
    }
    // A fresh value keeps only the bytes, with shape Unknown.
    if (!fits) {
        DecodedValue raw;
        raw.bytes = std::move(value.bytes);
        return raw;
    }
    value.shape = shape;
    return value;
}

}  // namespace hvldb
