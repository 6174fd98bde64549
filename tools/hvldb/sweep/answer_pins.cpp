// answer_pins.cpp - pinning, writing, reading and comparing answer pins.
#include "answer_pins.h"

#include <charconv>
#include <cstdio>
#include <map>

#include "answer_digest.h"
#include "count_text.h"
#include "partitions.h"
#include "printable_text.h"
#include "sweep_answers.h"

namespace hvldb {
namespace {

// Every header line starts with '#', so ParsePins skips the whole header when it reads a file that
// FormatPins wrote.
constexpr std::string_view kPinFileHeader =
    "# The answers of the built-in database, pinned per public item: partition,\n"
    "# item, the number of lines `hvldb sweep` prints for it, and the 64-bit\n"
    "# FNV-1a digest of those lines (each with its newline). A test checks this\n"
    "# file in every build; after a deliberate change of the model rewrite it with\n"
    "#   hvldb pins --write tests/answers/answers.pin\n"
    "# and review its diff: the lines that changed are the items the change touched.\n";

// Writes the digest as 16 zero-padded lowercase hex digits; 0xff becomes "00000000000000ff". The
// buffer has room for the terminator, and PinOf insists on exactly 16 digits.
std::string DigestText(uint64_t digest) {
    char text[17] = {};
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

// The fields of a pin line, split at single spaces.
std::vector<std::string_view> Fields(std::string_view line) {
    // Splits at every single space. Two spaces in a row give an empty field, a line with no space
    // gives one field, and the trailing field runs to the line's end.
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t space = line.find(' ');
        fields.push_back(line.substr(0, space));
        if (space == std::string_view::npos) return fields;
        line.remove_prefix(space + 1);
    }
}

// text as a whole number in base into *value: digits only, no sign, no
// overflow. False, with *value untouched, for anything else.
template <typename Number>
bool WholeNumber(std::string_view text, int base, Number* value) {
    // The explicit check for a leading sign keeps the accepted text to bare digits. from_chars
    // then rejects values out of range for Number, and the end test rejects trailing characters.
    if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    Number parsed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed, base);
    if (ec != std::errc{} || end != text.data() + text.size()) return false;
    *value = parsed;
    return true;
}

// A pin line's fields as a pin, or the reason they are not one.
std::optional<AnswerPin> PinOf(std::string_view line, std::string* why) {
    // Anything other than exactly four fields is rejected before any field is read, so a stray or
    // doubled space shows up as this error.
    const std::vector<std::string_view> fields = Fields(line);
    if (fields.size() != 4) {
        *why = "expected 'partition item count digest'";
        return std::nullopt;
    }
    AnswerPin pin;
    pin.partition = fields[0];
    const PartitionInfo* partition = FindPartition(fields[0]);
    const std::string_view item = fields[1];
    // The partition text must match the partition's own name exactly, not just any spelling that
    // FindPartition accepts.
    if (partition == nullptr || pin.partition != partition->name) {
        *why = "unknown partition '" + PrintableText(pin.partition) + "'";
    } else if (item.size() != 6 || item.substr(0, 2) != "0x" || !WholeNumber(item.substr(2), 16, &pin.id)) {
        *why = "malformed item '" + PrintableText(item) + "' (expected 0x and four hex digits)";
    } else if (PartitionOf(pin.id) != partition) {
        *why = "item " + std::string(item) + " is not in partition " + pin.partition;
    } else if (!WholeNumber(fields[2], 10, &pin.count)) {
        *why = "malformed answer count '" + PrintableText(fields[2]) + "'";
    } else if (fields[3].size() != 16 || !WholeNumber(fields[3], 16, &pin.digest)) {
        *why = "malformed digest '" + PrintableText(fields[3]) + "' (expected 16 hex digits)";
    } else {
        return pin;
    }
    return std::nullopt;
}

}  // namespace

// Each pin's count is the number of answers, and its digest runs over each SweepLine followed by
// "\n". That is the same text `hvldb sweep` prints for the item, so the pin is a digest of that
// output.
std::vector<AnswerPin> PinAnswers(const hvl::DatabaseImage& image) {
    std::vector<AnswerPin> pins;
    for (const SweepItem& item : SweepItems(image)) {
        AnswerPin pin{item.partition->name, item.id, 0, kAnswerDigestSeed};
        for (const SweptAnswer& swept : SweepAnswers(image, item)) {
            pin.digest = ExtendAnswerDigest(ExtendAnswerDigest(pin.digest, SweepLine(item, swept)), "\n");
            ++pin.count;
        }
        pins.push_back(std::move(pin));
    }
    return pins;
}

std::string FormatPins(const std::vector<AnswerPin>& pins) {
    std::string text(kPinFileHeader);
    for (const AnswerPin& pin : pins) {
        text += pin.partition + ' ' + HexId(pin.id) + ' ' + std::to_string(pin.count) + ' ' + DigestText(pin.digest) +
                '\n';
    }
    return text;
}

std::optional<std::vector<AnswerPin>> ParsePins(std::string_view text, std::string* error) {
    std::vector<AnswerPin> pins;
    // Maps each id to the line where it was first pinned, so a second pin of the same id can name
    // the earlier line.
    std::map<uint16_t, std::size_t> seen;  // id -> line number
    // Line numbers count every physical line, comments and blanks included, so they match what an
    // editor shows.
    for (std::size_t number = 1; !text.empty(); ++number) {
        const std::size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // A last line with no newline is taken whole, and the loop ends once the text is empty.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::string why;
        const std::optional<AnswerPin> pin = PinOf(line, &why);
        // A well-formed but repeated pin is still an error. The message points back to the first
        // line that pinned the id.
        if (pin && seen.contains(pin->id)) {
            why = "item " + HexId(pin->id) + " is already pinned on line " + std::to_string(seen[pin->id]);
        } else if (pin) {
            seen[pin->id] = number;
            pins.push_back(*pin);
            continue;
        }
        // Parsing stops at the first bad line, and error may be null when the caller needs no
        // message.
        if (error != nullptr) *error = "line " + std::to_string(number) + ": " + why;
        return std::nullopt;
    }
    return pins;
}

std::vector<std::string> ComparePins(const std::vector<AnswerPin>& pinned, const std::vector<AnswerPin>& now) {
    // Pairs the old and new pin of each id. Because the map is ordered by id, the messages come
    // out in item order whatever the input order.
    std::map<uint16_t, std::pair<const AnswerPin*, const AnswerPin*>> byId;
    for (const AnswerPin& pin : pinned) byId[pin.id].first = &pin;
    for (const AnswerPin& pin : now) byId[pin.id].second = &pin;
    std::vector<std::string> changes;
    for (const auto& [id, pair] : byId) {
        const auto [before, after] = pair;
        // Defaulted == compares partition, id, count and digest, so a change in any of them
        // produces a message.
        if (before != nullptr && after != nullptr && *before == *after) continue;
        // The partition comes from the new pin when there is one, and from the old pin only for
        // items that are gone.
        const std::string& partition = after != nullptr ? after->partition : before->partition;
        const char* what = before == nullptr  ? "a new public item"
                           : after == nullptr ? "no longer a public item"
                                              : "answers changed";
        changes.push_back("item " + HexId(id) + " (" + partition + "): " + what + ", " +
                          CountOf(before != nullptr ? before->count : 0, "answer") + " before, " +
                          std::to_string(after != nullptr ? after->count : 0) + " after");
    }
    return changes;
}

}  // namespace hvldb
