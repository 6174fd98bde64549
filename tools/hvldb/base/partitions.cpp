// partitions.cpp - the public partitions with their command-line names, and
// the Drv routes, both as the library defines them.
#include "partitions.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "printable_text.h"

namespace hvldb {
namespace {

// Built during constant evaluation from the library's range for the partition, so the lowest and
// highest ids always match the library's own table.
constexpr PartitionInfo Info(hvl::Partition partition, const char* name, AccessFunction access) {
    const hvl::PartitionRange& range = *hvl::RangeOf(partition);
    return {name, partition, range.lowest, range.highest, access};
}

// PartitionOf indexes this array by the numeric value of hvl::Partition, so the rows must stay in
// the enum's order.
constexpr std::array<PartitionInfo, hvl::kPartitionCount> kPartitions = {{
    Info(hvl::Partition::Root, "root", HVL_AccessRootDataBase),
    Info(hvl::Partition::Drv, "drv", HVL_AccessDrvDataBase),
    Info(hvl::Partition::LM, "lm", HVL_AccessLMDataBase),
    Info(hvl::Partition::Mnt, "mnt", HVL_AccessMntDataBase),
    Info(hvl::Partition::PA, "pa", HVL_AccessPADataBase),
    Info(hvl::Partition::SM, "sm", HVL_AccessSMDataBase),
}};

// Compares byte by byte. Each byte is cast to unsigned char before tolower, because passing a
// negative char is undefined.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const PartitionInfo> Partitions() { return kPartitions; }

const PartitionInfo* FindPartition(std::string_view name) {
    for (const PartitionInfo& partition : kPartitions) {
        if (SameIgnoringCase(name, partition.name)) return &partition;
    }
    return nullptr;
}

// Relies on row i of kPartitions holding the partition whose enum value is i. Ids outside every
// range, such as 0x5000, give null.
const PartitionInfo* PartitionOf(uint16_t id) {
    const hvl::PartitionRange* range = hvl::PartitionOfId(id);
    return range == nullptr ? nullptr : &kPartitions[static_cast<std::size_t>(range->partition)];
}

std::string PartitionNames() {
    std::string names;
    for (const PartitionInfo& partition : kPartitions) {
        if (!names.empty()) names += ", ";
        names += partition.name;
    }
    return names;
}

// A bare "0x" is not stripped because the size check needs a digit after the prefix; from_chars
// then reads "0" and stops at 'x', so it is refused. A leading zero stays decimal, a sign is
// refused, "0x1A" gives 26 and "65536" fails the 0xFFFF check.
std::optional<uint16_t> ParseItemId(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc{} || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::string MalformedItemId(std::string_view text) {
    return "malformed item id '" + PrintableText(text) + "' (expected a number from 0 to 0xFFFF, decimal or 0x-hex)";
}

// At least four upper-case hex digits: 0x5 becomes "0x0005". The widest 32-bit value needs 11
// bytes, so the 16-byte buffer is enough.
std::string HexId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

// Returns 0 both when id has no Drv route and when its route is not marked as having a default.
uint16_t DefaultPairOf(uint16_t id) {
    const hvl::DrvRouteRow* row = hvl::FindDrvRoute(id);
    return row == nullptr || !hvl::MarksDefault(*row) ? 0 : row->defaultPair;
}

// kNoRuleField in valueSetting means the route names no setting, which gives nothing here.
std::optional<uint16_t> StaticListSettingOf(uint16_t id) {
    const hvl::DrvRouteRow* row = hvl::FindDrvRoute(id);
    if (row == nullptr || row->valueSetting == hvl::kNoRuleField) return std::nullopt;
    return row->valueSetting;
}

}  // namespace hvldb
