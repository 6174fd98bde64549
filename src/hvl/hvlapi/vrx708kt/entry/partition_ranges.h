// partition_ranges.h - the six public partitions of the item ids, one per entry
// point, and the Internal ids that no entry point answers. The entry points,
// hvldb, the fuzz targets and the tests take the ranges from here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hvl {

enum class Partition : uint8_t { Root, Drv, LM, Mnt, PA, SM };

struct PartitionRange {
    Partition partition;
    const char* title;  // the partition's name as the library writes it ("Drv")
    uint16_t lowest;
    uint16_t highest;
};

// Indexed by Partition.
inline constexpr PartitionRange kPartitions[] = {
    {Partition::Root, "Root", 0x0001, 0x0FFF},
    {Partition::Drv, "Drv", 0x1001, 0x1FFF},
    {Partition::LM, "LM", 0x2001, 0x2FFF},
    {Partition::Mnt, "Mnt", 0x3001, 0x3FFF},
    {Partition::PA, "PA", 0x4001, 0x4FFF},
    {Partition::SM, "SM", 0x6001, 0x6FFF},
};
constexpr std::size_t kPartitionCount = sizeof kPartitions / sizeof kPartitions[0];

// The Internal items: read by the partitions' own trees (default pairs,
// dependent values, fragments), answered by no entry point.
constexpr uint16_t kFirstInternalId = 0x5000;
constexpr uint16_t kLastInternalId = 0x5FFF;

constexpr bool IsInternalId(uint32_t itemId) {
    const auto id = static_cast<uint16_t>(itemId);
    return id >= kFirstInternalId && id <= kLastInternalId;
}

// The range of partition; null for a value that names no partition.
constexpr const PartitionRange* RangeOf(Partition partition) {
    const auto index = static_cast<std::size_t>(partition);
    return index < kPartitionCount ? &kPartitions[index] : nullptr;
}

// True when itemId (low 16 bits) lies in partition's range.
constexpr bool InPartition(Partition partition, uint32_t itemId) {
    const PartitionRange* range = RangeOf(partition);
    const auto id = static_cast<uint16_t>(itemId);
    return range != nullptr && id >= range->lowest && id <= range->highest;
}

// The partition whose range holds itemId (low 16 bits); null for the
// Internal ids and the ids between the ranges (0, 0x1000, 0x7000, ...).
constexpr const PartitionRange* PartitionOfId(uint32_t itemId) {
    for (const PartitionRange& range : kPartitions) {
        if (InPartition(range.partition, itemId)) return &range;
    }
    return nullptr;
}

namespace partitions_detail {
constexpr bool RangesAreOrdered() {
    for (std::size_t i = 0; i < kPartitionCount; ++i) {
        const PartitionRange& range = kPartitions[i];
        if (static_cast<std::size_t>(range.partition) != i || range.lowest > range.highest) return false;
        if (i > 0 && range.lowest <= kPartitions[i - 1].highest) return false;
        if (range.lowest <= kLastInternalId && range.highest >= kFirstInternalId) return false;
    }
    return true;
}
static_assert(RangesAreOrdered(), "the partitions are indexed by Partition, ascend and leave the Internal ids out");
}  // namespace partitions_detail

}  // namespace hvl
