// partitions.cpp - the public partitions, and the Drv answer shapes as the
// library routes them.
#include "partitions.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "drv/drv_choice_list.h"
#include "drv/drv_dispatch.h"

namespace hvldb {
namespace {

// Each id range is inclusive. For example, 0x1234 falls in Drv. Ids such as 0x0000, 0x1000 or
// 0x5001 fall in none, so PartitionOf returns null for them.
constexpr std::array<PartitionInfo, 6> kPartitions = {{
    {"root", "Root", 0x0001, 0x0FFF, HVL_AccessRootDataBase},
    {"drv", "Drv", 0x1001, 0x1FFF, HVL_AccessDrvDataBase},
    {"lm", "LM", 0x2001, 0x2FFF, HVL_AccessLMDataBase},
    {"mnt", "Mnt", 0x3001, 0x3FFF, HVL_AccessMntDataBase},
    {"pa", "PA", 0x4001, 0x4FFF, HVL_AccessPADataBase},
    {"sm", "SM", 0x6001, 0x6FFF, HVL_AccessSMDataBase},
}};

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const PartitionInfo* FindPartition(std::string_view name) {
    for (const PartitionInfo& partition : kPartitions) {
        // The match is against the short name, in any case, so "DRV" finds Drv.
        if (SameIgnoringCase(name, partition.name)) return &partition;
    }
    return nullptr;
}

const PartitionInfo* PartitionOf(uint16_t id) {
    for (const PartitionInfo& partition : kPartitions) {
        if (id >= partition.lowest && id <= partition.highest) return &partition;
    }
    return nullptr;
}

std::string PartitionNames() {
    std::string names;
    // This gives "root, drv, lm, mnt, pa, sm", in table order.
    for (const PartitionInfo& partition : kPartitions) {
        if (!names.empty()) names += ", ";
        names += partition.name;
    }
    return names;
}

std::optional<uint16_t> ParseItemId(std::string_view text) {
    int base = 10;
    // The prefix is taken only when digits follow it. A bare "0x" stays base 10 and then fails on
    // the 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return std::nullopt;
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // Trailing characters, a sign, or a value above 0xFFFF all reject the text. For example,
    // "0x1A" gives 26 and "70000" gives nullopt.
    if (error != std::errc{} || end != text.data() + text.size() || value > 0xFFFF) return std::nullopt;
    return static_cast<uint16_t>(value);
}

std::string HexId(uint32_t id) {
    char text[16];
    // At least four upper-case hex digits are printed. 26 gives "0x001A"; a value above 0xFFFF
    // prints more digits.
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

DrvAnswer DrvAnswerOf(uint16_t id) {
    switch (hvl::DrvRouteOf(id)) {
        case hvl::DrvRoute::DatabaseList:
        // Both the database and the strict list routes give the same answer shape.
        case hvl::DrvRoute::StrictList: return DrvAnswer::ChoiceList;
        case hvl::DrvRoute::StaticList: return DrvAnswer::StaticChoiceList;
        case hvl::DrvRoute::Bundle: return DrvAnswer::Bundle;
        case hvl::DrvRoute::Layout: return DrvAnswer::Layout;
        case hvl::DrvRoute::Plain: break;
    }
    return DrvAnswer::Plain;
}

uint16_t DefaultPairOf(uint16_t id) { return hvl::ChoiceListDefaultPair(id); }

std::optional<uint16_t> StaticListSettingOf(uint16_t id) {
    const uint16_t setting = hvl::ChoiceListStaticSetting(id);
    // A setting of 0xFFFF from the library maps to no static setting.
    if (setting == 0xFFFF) return std::nullopt;
    return setting;
}

}  // namespace hvldb
