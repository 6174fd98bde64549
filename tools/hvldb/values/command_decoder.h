// command_decoder.h - splits a printer command byte stream into the commands
// it holds: escape commands with a 16-bit parameter length (ESC ( x and
// ESC [ x), the reset command ESC @, the form feed that ejects a page, and control-language blocks framed by
// "QTLSTART" and "QTLEND". Whatever cannot be read as a whole command (an
// unknown escape, a command cut short, stray bytes) is kept as raw bytes, so
// every byte of the input appears in exactly one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace hvldb {

enum class PieceType : uint8_t { Escape, Reset, FormFeed, ControlBlock, Raw };

struct CommandPiece {
    PieceType type = PieceType::Raw;
    std::size_t offset = 0;            // of the piece's first byte in the stream
    std::vector<uint8_t> bytes;        // every byte of the piece
    std::string name;                  // "ESC ( p", "ESC @", "FF", "QTLSTART"; empty for raw bytes
    uint16_t parameterLength = 0;      // escape commands
    std::vector<uint8_t> parameters;   // escape commands
    std::vector<std::pair<std::string, uint32_t>> fields;  // named fields of known commands
    std::vector<std::string> lines;    // control blocks: the lines between the frame lines
    std::string note;                  // raw bytes: why they were not read as a command
};

std::vector<CommandPiece> DecodeCommands(std::span<const uint8_t> bytes);

// "1B 28 70" (upper-case hex, separated by spaces).
std::string HexBytes(std::span<const uint8_t> bytes);

}  // namespace hvldb
