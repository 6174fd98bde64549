// value_json.cpp - decoded values as JSON.
#include "value_json.h"


namespace hvldb {
namespace {

// Two lower-case digits per byte, high nibble first, with no separators, e.g. {0x1B, 0x28} gives
// "1b28", unlike the spaced upper-case HexBytes.
std::string LowerHex(const std::vector<uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const uint8_t byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xF];
    }
    return hex;
}

// The "type" key of each command piece; a value outside the enumerators falls to "raw".
const char* PieceTypeName(PieceType type) {
    switch (type) {
        case PieceType::Escape: return "escape";
        case PieceType::Reset: return "reset";
        case PieceType::FormFeed: return "formfeed";
        case PieceType::ControlBlock: return "control";
        case PieceType::Raw: return "raw";
    }
    return "raw";
}

// Every piece has offset, type and the hex of all its bytes; the switch adds only its type's keys,
// so control blocks get lines but no command name, and raw pieces get a note that may be empty.
nlohmann::ordered_json PieceToJson(const CommandPiece& piece) {
    nlohmann::ordered_json json;
    json["offset"] = piece.offset;
    json["type"] = PieceTypeName(piece.type);
    json["hex"] = LowerHex(piece.bytes);
    switch (piece.type) {
        case PieceType::Escape: {
            json["command"] = piece.name;
            json["parameterLength"] = piece.parameterLength;
            json["parameters"] = LowerHex(piece.parameters);
            // Starting from an empty object makes "fields" come out as {} when a command has no
            // named fields.
            auto fields = nlohmann::ordered_json::object();
            // ordered_json keeps the fields in the order the decoder set them, e.g. length before
            // width.
            for (const auto& [name, number] : piece.fields) fields[name] = number;
            json["fields"] = fields;
            break;
        }
        case PieceType::Reset:
        case PieceType::FormFeed:
            json["command"] = piece.name;
            break;
        case PieceType::ControlBlock:
            json["lines"] = piece.lines;
            break;
        case PieceType::Raw:
            json["note"] = piece.note;
            break;
    }
    return json;
}

}  // namespace

// Every value gets type and hex, then its shape's keys; Unknown, which is also what any failed
// decode becomes, adds nothing more.
nlohmann::ordered_json ValueToJson(const DecodedValue& value) {
    nlohmann::ordered_json json;
    json["type"] = ShapeName(value.shape);
    json["hex"] = LowerHex(value.bytes);
    switch (value.shape) {
        case AnswerShape::Text:
            json["text"] = value.text;
            json["terminated"] = value.textTerminated;
            break;
        case AnswerShape::Numbers:
            json["numbers"] = value.numbers;
            break;
        case AnswerShape::Bytes: {
            // An explicit array makes an empty command list come out as [].
            auto commands = nlohmann::ordered_json::array();
            for (const CommandPiece& piece : value.commands) commands.push_back(PieceToJson(piece));
            json["commands"] = commands;
            break;
        }
        case AnswerShape::Choices: {
            auto choices = nlohmann::ordered_json::array();
            for (const ChoiceEntry& e : value.choices) {
                // "default" is derived: any non-zero defaultMark gives true, and the mark itself
                // is kept beside it.
                choices.push_back({{"value", e.value}, {"label", e.label}, {"detail", e.detail},
                                   {"flag", e.flag}, {"defaultMark", e.defaultMark},
                                   {"default", e.defaultMark != 0}});
            }
            json["choices"] = choices;
            break;
        }
        case AnswerShape::Layout: {
            auto records = nlohmann::ordered_json::array();
            for (const LayoutRecordView& r : value.records) {
                // The record's name is wrapped in a one-character string so the JSON shows the
                // letter as text.
                records.push_back({{"name", std::string(1, r.name)}, {"offset", r.offset}, {"size", r.size},
                                   {"words", r.words}});
            }
            json["records"] = records;
            break;
        }
        case AnswerShape::Unknown: break;
    }
    return json;
}

}  // namespace hvldb
