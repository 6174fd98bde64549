// command_decoder.cpp - reading printer command streams.
#include "command_decoder.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace hvldb {
namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kFormFeed = 0x0C;
constexpr std::string_view kBlockStart = "QTLSTART";
constexpr std::string_view kBlockEnd = "QTLEND";

uint32_t HighFirst16(const std::vector<uint8_t>& p, std::size_t at) {
    return (static_cast<uint32_t>(p[at]) << 8) | p[at + 1];
}

// Named fields of the commands this model sends. Numbers inside parameters
// are high byte first, unlike the parameter length.
void AddFields(CommandPiece& piece) {
    const auto& p = piece.parameters;
    if (piece.name == "ESC ( p" && p.size() == 8) {
        piece.fields = {{"length", HighFirst16(p, 0)}, {"width", HighFirst16(p, 4)}};
    } else if (piece.name == "ESC ( $" && p.size() == 7) {
        piece.fields = {{"flag", p[2]}, {"value", HighFirst16(p, 3)}, {"mode", p[6]}};
    } else if (piece.name == "ESC ( d" && p.size() == 4) {
        piece.fields = {{"base", HighFirst16(p, 0)}, {"resolution", HighFirst16(p, 2)}};
    }
}

bool StartsWith(std::span<const uint8_t> bytes, std::size_t at, std::string_view text) {
    return bytes.size() - at >= text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char c, uint8_t b) { return static_cast<uint8_t>(c) == b; });
}

std::vector<uint8_t> Slice(std::span<const uint8_t> bytes, std::size_t from, std::size_t to) {
    return {bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.begin() + static_cast<std::ptrdiff_t>(to)};
}

struct Unread {
    std::string note;        // why the bytes are not a command; empty for plain bytes
    bool cutShort = false;   // a command that the stream ends in the middle of
};

// Reads the escape command at offset (bytes[at] is ESC), as ReadCommand.
std::size_t ReadEscape(std::span<const uint8_t> bytes, std::size_t at, CommandPiece& piece, Unread& unread) {
    const std::size_t left = bytes.size() - at;
    if (left < 2) {
        unread = {"ESC at the end of the stream", true};
        return 0;
    }
    const uint8_t second = bytes[at + 1];
    if (second == '@') {
        piece.type = PieceType::Reset;
        piece.name = "ESC @";
        return 2;
    }
    if (second != '(' && second != '[') {
        unread = {"unknown escape command", false};
        return 0;
    }
    if (left < 5) {
        unread = {"escape command cut short in its header", true};
        return 0;
    }
    const auto length = static_cast<uint16_t>(bytes[at + 3] | (bytes[at + 4] << 8));
    char name[16];
    const uint8_t letter = bytes[at + 2];
    if (letter >= 0x21 && letter < 0x7F) {
        std::snprintf(name, sizeof name, "ESC %c %c", static_cast<char>(second), static_cast<char>(letter));
    } else {
        std::snprintf(name, sizeof name, "ESC %c 0x%02X", static_cast<char>(second), letter);
    }
    if (left - 5 < length) {
        unread = {std::string(name) + " needs " + std::to_string(length) + " parameter bytes, " +
                      std::to_string(left - 5) + " left",
                  true};
        return 0;
    }
    piece.type = PieceType::Escape;
    piece.name = name;
    piece.parameterLength = length;
    piece.parameters = Slice(bytes, at + 5, at + 5 + length);
    AddFields(piece);
    return 5 + static_cast<std::size_t>(length);
}

// Reads the control block at offset (the bytes there start it), as
// ReadCommand: the block runs to the end of its "QTLEND" line.
std::size_t ReadControlBlock(std::span<const uint8_t> bytes, std::size_t at, CommandPiece& piece, Unread& unread) {
    std::vector<std::string> lines;
    std::size_t cursor = at;
    while (cursor < bytes.size()) {
        std::size_t end = cursor;
        while (end < bytes.size() && bytes[end] != '\n') ++end;
        const std::string line(bytes.begin() + static_cast<std::ptrdiff_t>(cursor),
                               bytes.begin() + static_cast<std::ptrdiff_t>(end));
        const std::size_t next = end < bytes.size() ? end + 1 : end;
        if (line == kBlockEnd) {
            piece.type = PieceType::ControlBlock;
            piece.name = std::string(kBlockStart);
            // The first line is the frame itself.
            piece.lines.assign(lines.begin() + 1, lines.end());
            return next - at;
        }
        lines.push_back(line);
        cursor = next;
    }
    unread = {"control block without its QTLEND line", true};
    return 0;
}

// Tries to read one command at offset; its length, or 0 (with the reason in
// unread) when the bytes there are not a whole command.
std::size_t ReadCommand(std::span<const uint8_t> bytes, std::size_t at, CommandPiece& piece, Unread& unread) {
    if (bytes[at] == kFormFeed) {
        piece.type = PieceType::FormFeed;
        piece.name = "FF";
        return 1;
    }
    if (bytes[at] == kEsc) return ReadEscape(bytes, at, piece, unread);
    if (StartsWith(bytes, at, kBlockStart)) return ReadControlBlock(bytes, at, piece, unread);
    return 0;
}

}  // namespace

std::vector<CommandPiece> DecodeCommands(std::span<const uint8_t> bytes) {
    std::vector<CommandPiece> pieces;
    CommandPiece raw;
    auto flushRaw = [&]() {
        if (!raw.bytes.empty()) pieces.push_back(std::move(raw));
        raw = CommandPiece{};
    };
    std::size_t at = 0;
    while (at < bytes.size()) {
        CommandPiece piece;
        Unread unread;
        const std::size_t length = ReadCommand(bytes, at, piece, unread);
        if (length > 0) {
            flushRaw();
            piece.offset = at;
            piece.bytes = Slice(bytes, at, at + length);
            pieces.push_back(std::move(piece));
            at += length;
            continue;
        }
        // A command that cannot be read takes the rest of the stream as raw
        // bytes when it was cut short, else one byte, and decoding resumes.
        if (raw.bytes.empty()) raw.offset = at;
        if (!unread.note.empty() && raw.note.empty()) raw.note = unread.note;
        const std::size_t take = unread.cutShort ? bytes.size() - at : 1;
        raw.bytes.insert(raw.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                         bytes.begin() + static_cast<std::ptrdiff_t>(at + take));
        at += take;
    }
    flushRaw();
    return pieces;
}

std::string HexBytes(std::span<const uint8_t> bytes) {
    std::string text;
    char hex[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += hex;
    }
    return text;
}

}  // namespace hvldb
