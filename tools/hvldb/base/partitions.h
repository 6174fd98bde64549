// partitions.h - the six public partitions, item-id parsing and what shape
// of answer an item gives.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "drv/drv_routes.h"
#include "entry/partition_ranges.h"
#include "hvlapi.h"

namespace hvldb {

// The signature of the six entry points.
using AccessFunction = HvlAccessFunction;

// A partition as hvldb offers it: the library's range with the command-line
// name and the entry point that answers it.
struct PartitionInfo {
    const char* name;  // lower case, as typed on the command line
    hvl::Partition partition;
    uint16_t lowest;
    uint16_t highest;
    AccessFunction access;
};

// True for the Drv partition, whose routes answer some ids without a tree.
[[nodiscard]] inline bool IsDrv(const PartitionInfo& partition) { return partition.partition == hvl::Partition::Drv; }

// The six public partitions, in the library's order.
std::span<const PartitionInfo> Partitions();

// Looks a partition up by name, ignoring case.
const PartitionInfo* FindPartition(std::string_view name);

// The partition whose range holds id, or null (0x5000-0x5FFF, 0, 0x1000, ...).
const PartitionInfo* PartitionOf(uint16_t id);

// "root, drv, lm, mnt, pa, sm", for messages and help texts.
std::string PartitionNames();

// Parses an item id in decimal or 0x-hex; nothing when it is not a number
// from 0 to 0xFFFF.
std::optional<uint16_t> ParseItemId(std::string_view text);

// "malformed item id 'TEXT' (expected ...)": what is said of a text that
// ParseItemId refuses, TEXT escaped for the terminal.
std::string MalformedItemId(std::string_view text);

// "0x1012".
std::string HexId(uint32_t id);

// The Internal item that names the default choice of a choice-list item, or
// 0 when the list has none.
uint16_t DefaultPairOf(uint16_t id);

// The setting whose static choice list a static-list item answers with.
std::optional<uint16_t> StaticListSettingOf(uint16_t id);

}  // namespace hvldb
