// value_text.cpp - readable forms of decoded values.
#include "value_text.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <sstream>

#include "drv/drv_layout_record.h"
#include "printable_text.h"

namespace hvldb {
namespace {

// At least four upper-case hex digits, zero-padded, e.g. 26 gives 001A; larger offsets widen
// rather than being cut.
std::string Hex4(std::size_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%04zX", value);
    return text;
}

// One line per 16 bytes, led by that line's start offset, e.g. 20 bytes give lines at 0000 and
// 0010 holding 16 and 4 bytes.
void PrintHexDump(std::ostream& out, const std::vector<uint8_t>& bytes, const std::string& indent) {
    for (std::size_t at = 0; at < bytes.size(); at += 16) {
        const std::size_t end = std::min(bytes.size(), at + 16);
        out << indent << Hex4(at) << "  "
            << HexBytes(std::span<const uint8_t>(bytes).subspan(at, end - at)) << '\n';
    }
}

// One line per piece, led by its stream offset; a control block adds each body line quoted, eight
// spaces past the offset column.
void PrintCommands(std::ostream& out, const std::vector<CommandPiece>& pieces, const std::string& indent) {
    for (const CommandPiece& piece : pieces) {
        out << indent << Hex4(piece.offset) << "  ";
        switch (piece.type) {
            case PieceType::Escape:
                // The stated length is printed even when zero, while parameters and named fields
                // are printed only when present, e.g. "ESC ( d  len 4: ... (base=...
                // resolution=...)".
                out << piece.name << "  len " << piece.parameterLength;
                if (!piece.parameters.empty()) out << ": " << HexBytes(piece.parameters);
                if (!piece.fields.empty()) {
                    out << "  (";
                    for (std::size_t i = 0; i < piece.fields.size(); ++i) {
                        out << (i ? " " : "") << piece.fields[i].first << '=' << piece.fields[i].second;
                    }
                    out << ')';
                }
                out << '\n';
                break;
            case PieceType::Reset:
                out << piece.name << "  (reset)\n";
                break;
            case PieceType::FormFeed:
                out << piece.name << "  (form feed)\n";
                break;
            case PieceType::ControlBlock:
                out << "QTLSTART ... QTLEND, " << piece.lines.size() << " line"
                    << (piece.lines.size() == 1 ? "" : "s") << '\n';
                for (const std::string& line : piece.lines) out << indent << "        " << QuoteText(line) << '\n';
                break;
            case PieceType::Raw:
                // Raw pieces show every byte, then the decoder's reason when it gave one.
                out << "raw " << HexBytes(piece.bytes);
                if (!piece.note.empty()) out << "  (" << piece.note << ')';
                out << '\n';
                break;
        }
    }
}

// Cells are built first so that each column's width is the widest of its header and cells before
// any row is printed.
void PrintChoices(std::ostream& out, const std::vector<ChoiceEntry>& choices, const std::string& indent) {
    const char* headers[] = {"value", "label", "detail", "flag", "default"};
    std::vector<std::array<std::string, 5>> rows;
    std::array<std::size_t, 5> widths{};
    for (int i = 0; i < 5; ++i) widths[static_cast<std::size_t>(i)] = std::string(headers[i]).size();
    for (const ChoiceEntry& entry : choices) {
        rows.push_back({std::to_string(entry.value), std::to_string(entry.label), std::to_string(entry.detail),
                        std::to_string(entry.flag), std::to_string(entry.defaultMark)});
        for (std::size_t i = 0; i < 5; ++i) widths[i] = std::max(widths[i], rows.back()[i].size());
    }
    // The mark is a two-character prefix, so the header and unmarked rows line up with rows marked
    // "* ".
    auto printRow = [&](const char* mark, const auto& cells) {
        std::string line = indent + mark;
        for (std::size_t i = 0; i < 5; ++i) {
            std::string cell = cells[i];
            // Every column but the last is padded to its width plus two spaces; widths are maxima,
            // so no cell is cut, and the last cell is left unpadded.
            if (i + 1 < 5) cell.resize(widths[i] + 2, ' ');
            line += cell;
        }
        out << line << '\n';
    };
    out << indent << choices.size() << " choice" << (choices.size() == 1 ? "" : "s")
        << " (* marks the default)\n";
    printRow("  ", headers);
    // Each entry pushed exactly one row, so rows and choices share indices.
    for (std::size_t r = 0; r < rows.size(); ++r) printRow(choices[r].defaultMark != 0 ? "* " : "  ", rows[r]);
}

void PrintLayout(std::ostream& out, const std::vector<LayoutRecordView>& records, const std::string& indent) {
    for (const LayoutRecordView& record : records) {
        // The byte range is inclusive, e.g. offset 8 with size 4 shows bytes 8-11.
        out << indent << "record " << record.name << " (bytes " << record.offset << "-"
            << record.offset + record.size - 1 << "), 16-bit words:";
        // An all-zero record is summed up on its heading line instead of listing its words.
        if (std::all_of(record.words.begin(), record.words.end(), [](uint16_t w) { return w == 0; })) {
            out << " all " << record.words.size() << " zero\n";
            continue;
        }
        for (std::size_t i = 0; i < record.words.size(); ++i) {
            // Twelve words per line, each line labelled with its first word's index; labels under
            // 10 get an extra space, so "w0: " and "w12:" line up.
            if (i % 12 == 0) out << '\n' << indent << "  w" << i << (i < 10 ? ": " : ":");
            out << ' ' << record.words[i];
        }
        out << '\n';
    }
    // Printed once after all records: the tail from the written size up to the answer size.
    out << indent << "bytes " << hvl::kLayoutWrittenSize << "-" << hvl::kLayoutAnswerSize - 1
        << ": counted in the size, never written\n";
}

}  // namespace

// Each shape has its own multi-line form; Bytes shows both the hex dump and the decoded commands,
// while Unknown shows only the dump.
void PrintValue(std::ostream& out, const DecodedValue& value, const std::string& indent) {
    switch (value.shape) {
        case AnswerShape::Text:
            // A text is flagged when DecodeText found no NUL to strip.
            out << indent << "text: " << QuoteText(value.text) << (value.textTerminated ? "" : " (no NUL)") << '\n';
            return;
        case AnswerShape::Numbers:
            out << indent << value.numbers.size() << " number" << (value.numbers.size() == 1 ? "" : "s") << ':';
            for (const int32_t number : value.numbers) out << ' ' << number;
            out << '\n';
            return;
        case AnswerShape::Bytes:
            out << indent << "bytes:\n";
            PrintHexDump(out, value.bytes, indent + "  ");
            out << indent << "commands:\n";
            PrintCommands(out, value.commands, indent + "  ");
            return;
        case AnswerShape::Choices:
            PrintChoices(out, value.choices, indent);
            return;
        case AnswerShape::Layout:
            PrintLayout(out, value.records, indent);
            return;
        case AnswerShape::Unknown:
            out << indent << "bytes:\n";
            PrintHexDump(out, value.bytes, indent + "  ");
            return;
    }
}

// The same contents as PrintValue without headings: choice entries braced and starred when
// default, layout records split by " | ", and Bytes shown only as hex, not as commands.
std::string SummarizeValue(const DecodedValue& value) {
    std::ostringstream out;
    switch (value.shape) {
        case AnswerShape::Text:
            out << QuoteText(value.text);
            break;
        case AnswerShape::Numbers:
            for (std::size_t i = 0; i < value.numbers.size(); ++i) out << (i ? " " : "") << value.numbers[i];
            break;
        case AnswerShape::Choices:
            for (std::size_t i = 0; i < value.choices.size(); ++i) {
                const ChoiceEntry& e = value.choices[i];
                // An entry with value 3, label 7, detail 0, flag 1 and mark 1 prints as *{3 7 0 1
                // 1}.
                out << (i ? " " : "") << (e.defaultMark ? "*" : "") << '{' << e.value << ' ' << e.label << ' '
                    << e.detail << ' ' << e.flag << ' ' << e.defaultMark << '}';
            }
            break;
        case AnswerShape::Layout:
            for (std::size_t r = 0; r < value.records.size(); ++r) {
                out << (r ? " | " : "") << value.records[r].name << ':';
                for (const uint16_t word : value.records[r].words) out << ' ' << word;
            }
            break;
        case AnswerShape::Bytes:
        case AnswerShape::Unknown:
            out << HexBytes(value.bytes);
            break;
    }
    return out.str();
}

}  // namespace hvldb
