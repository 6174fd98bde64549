// partitions.cpp - the public partitions and the Drv answer shapes.
#include "partitions.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>

namespace hvldb {
namespace {

constexpr std::array<PartitionInfo, 6> kPartitions = {{
    {"root", "Root", 0x0001, 0x0FFF, HVL_AccessRootDataBase},
    {"drv", "Drv", 0x1001, 0x1FFF, HVL_AccessDrvDataBase},
    {"lm", "LM", 0x2001, 0x2FFF, HVL_AccessLMDataBase},
    {"mnt", "Mnt", 0x3001, 0x3FFF, HVL_AccessMntDataBase},
    {"pa", "PA", 0x4001, 0x4FFF, HVL_AccessPADataBase},
    {"sm", "SM", 0x6001, 0x6FFF, HVL_AccessSMDataBase},
}};

struct DrvShape {
    uint16_t id;
    DrvAnswer answer;
    uint16_t defaultPair;  // 0: none
};

// The Drv ids that the dispatcher answers by their own rules, with the
// default-pair item of each choice list. Every other id is a plain leaf.
constexpr DrvShape kDrvShapes[] = {
    {0x100C, DrvAnswer::ChoiceList, 0x5003},       {0x100D, DrvAnswer::StaticChoiceList, 0x5003},
    {0x100E, DrvAnswer::ChoiceList, 0x5004},       {0x100F, DrvAnswer::StaticChoiceList, 0x5004},
    {0x1010, DrvAnswer::ChoiceList, 0},            {0x1011, DrvAnswer::ChoiceList, 0},
    {0x1012, DrvAnswer::ChoiceList, 0x5002},       {0x1013, DrvAnswer::StaticChoiceList, 0x5002},
    {0x1014, DrvAnswer::ChoiceList, 0x500D},       {0x1016, DrvAnswer::ChoiceList, 0x5005},
    {0x1017, DrvAnswer::ChoiceList, 0x5005},       {0x1018, DrvAnswer::Bundle, 0},
    {0x1019, DrvAnswer::Bundle, 0},                {0x101A, DrvAnswer::Bundle, 0},
    {0x101B, DrvAnswer::Bundle, 0},                {0x101C, DrvAnswer::Bundle, 0},
    {0x101D, DrvAnswer::Bundle, 0},                {0x101E, DrvAnswer::Layout, 0},
    {0x104D, DrvAnswer::ChoiceList, 0x5010},       {0x104E, DrvAnswer::ChoiceList, 0x5010},
    {0x1051, DrvAnswer::ChoiceList, 0},            {0x1054, DrvAnswer::ChoiceList, 0x5011},
};

const DrvShape* FindDrvShape(uint16_t id) {
    for (const DrvShape& shape : kDrvShapes) {
        if (shape.id == id) return &shape;
    }
    return nullptr;
}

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

const PartitionInfo* FindPartition(std::string_view name) {
    for (const PartitionInfo& partition : kPartitions) {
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
    for (const PartitionInfo& partition : kPartitions) {
        if (!names.empty()) names += ", ";
        names += partition.name;
    }
    return names;
}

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

std::string HexId(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", id);
    return text;
}

DrvAnswer DrvAnswerOf(uint16_t id) {
    const DrvShape* shape = FindDrvShape(id);
    return shape == nullptr ? DrvAnswer::Plain : shape->answer;
}

uint16_t DefaultPairOf(uint16_t id) {
    const DrvShape* shape = FindDrvShape(id);
    return shape == nullptr ? 0 : shape->defaultPair;
}

std::optional<uint16_t> StaticListSettingOf(uint16_t id) {
    switch (id) {
        case 0x100D: return 4;
        case 0x100F: return 5;
        case 0x1013: return 7;
        default: return std::nullopt;
    }
}

}  // namespace hvldb
