// The command decoder on fixed blocks: whole commands are named with their
// parameters, control blocks give their lines, and anything else is kept as
// raw bytes without losing or repeating a byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_decoder.h"

namespace hvldb {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Every byte of the input lies in exactly one piece, in order.
void ExpectCoversInput(const std::vector<CommandPiece>& pieces, const std::vector<uint8_t>& input) {
    std::vector<uint8_t> joined;
    for (const CommandPiece& piece : pieces) {
        EXPECT_EQ(piece.offset, joined.size());
        joined.insert(joined.end(), piece.bytes.begin(), piece.bytes.end());
    }
    EXPECT_EQ(joined, input);
}

TEST(CommandDecoder, ReadsTheSilentModeBlockAsEscapeAndControlLines) {
    const auto input = Bytes(std::string("\x1B[K\x02\x00\x00\x1F", 7) +
                             "QTLSTART\nControlMode=Common\nSetSilent=ON\n\nQTLEND\n");
    const auto pieces = DecodeCommands(input);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].type, PieceType::Escape);
    EXPECT_EQ(pieces[0].name, "ESC [ K");
    EXPECT_EQ(pieces[0].parameterLength, 2);
    EXPECT_EQ(pieces[0].parameters, (std::vector<uint8_t>{0x00, 0x1F}));
    EXPECT_EQ(pieces[1].type, PieceType::ControlBlock);
    EXPECT_EQ(pieces[1].offset, 7u);
    EXPECT_EQ(pieces[1].lines, (std::vector<std::string>{"ControlMode=Common", "SetSilent=ON", ""}));
    ExpectCoversInput(pieces, input);
}

TEST(CommandDecoder, NamesFieldsOfKnownCommandsHighByteFirst) {
    // Length figure 497, width figure 334; the flag command with V = 0x0105.
    const std::vector<uint8_t> input = {0x1B, 0x28, 0x70, 0x08, 0x00, 0x01, 0xF1, 0x00, 0x00, 0x01, 0x4E,
                                        0x00, 0x00, 0x1B, 0x28, 0x24, 0x07, 0x00, 0x01, 0x00, 0x01, 0x01,
                                        0x05, 0x00, 0x51, 0x1B, 0x40};
    const auto pieces = DecodeCommands(input);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].name, "ESC ( p");
    EXPECT_EQ(pieces[0].fields, (std::vector<std::pair<std::string, uint32_t>>{{"length", 497}, {"width", 334}}));
    EXPECT_EQ(pieces[1].name, "ESC ( $");
    EXPECT_EQ(pieces[1].fields,
              (std::vector<std::pair<std::string, uint32_t>>{{"flag", 1}, {"value", 0x0105}, {"mode", 0x51}}));
    EXPECT_EQ(pieces[2].type, PieceType::Reset);
    EXPECT_EQ(pieces[2].offset, 25u);
    ExpectCoversInput(pieces, input);
}

TEST(CommandDecoder, ParameterLengthIsLowByteFirst) {
    // A length of 0x0102 = 258 bytes of parameters.
    std::vector<uint8_t> input = {0x1B, 0x28, 0x78, 0x02, 0x01};
    input.resize(5 + 258, 0xAA);
    const auto pieces = DecodeCommands(input);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].parameterLength, 258);
    EXPECT_EQ(pieces[0].parameters.size(), 258u);
}

struct BrokenCase {
    const char* name;
    std::vector<uint8_t> input;
    std::vector<PieceType> types;
    const char* note;  // of the first raw piece
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class CommandDecoderBroken : public testing::TestWithParam<BrokenCase> {};

TEST_P(CommandDecoderBroken, KeepsWhatItCannotReadAsRawBytes) {
    const BrokenCase& c = GetParam();
    const auto pieces = DecodeCommands(c.input);
    std::vector<PieceType> types;
    for (const CommandPiece& piece : pieces) types.push_back(piece.type);
    EXPECT_EQ(types, c.types);
    ExpectCoversInput(pieces, c.input);
    for (const CommandPiece& piece : pieces) {
        if (piece.type == PieceType::Raw) {
            EXPECT_EQ(piece.note, c.note);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, CommandDecoderBroken,
    testing::Values(
        // The fourth bundle member's piece without the byte that completes it.
        BrokenCase{"ParametersCutShort", {0x1B, 0x28, 0x6C, 0x02, 0x00, 0x14}, {PieceType::Raw},
                   "ESC ( l needs 2 parameter bytes, 1 left"},
        BrokenCase{"HeaderCutShort", {0x1B, 0x40, 0x1B, 0x28, 0x70, 0x08}, {PieceType::Reset, PieceType::Raw},
                   "escape command cut short in its header"},
        BrokenCase{"EscAtTheEnd", {0x1B, 0x40, 0x1B}, {PieceType::Reset, PieceType::Raw}, "ESC at the end of the stream"},
        // An unknown escape costs one byte; decoding resumes at the next command.
        BrokenCase{"UnknownEscape", {0x1B, 0x51, 0x07, 0x1B, 0x28, 0x61, 0x01, 0x00, 0x01},
                   {PieceType::Raw, PieceType::Escape}, "unknown escape command"},
        BrokenCase{"StrayBytes", {0xD0, 0x1B, 0x40, 0x20, 0x0C},
                   {PieceType::Raw, PieceType::Reset, PieceType::Raw, PieceType::FormFeed}, ""},
        BrokenCase{"BlockWithoutEnd",
                   {'Q', 'T', 'L', 'S', 'T', 'A', 'R', 'T', '\n', 'A', '=', '1', '\n'},
                   {PieceType::Raw}, "control block without its QTLEND line"},
        BrokenCase{"Empty", {}, {}, ""}),
    [](const testing::TestParamInfo<BrokenCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace hvldb
