// hvl_query's partition table, which the C program keeps beside the public
// header, against the library's: the same partitions in the same order, each
// named as the library names it and answered by its own entry point.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "entry/partition_ranges.h"
#include "hvl_query_partitions.h"

namespace {

using hvl::Partition;

// The entry point that answers each partition, as exports.cpp binds them.
HvlAccessFunction EntryPointOf(Partition partition) {
    switch (partition) {
        case Partition::Root: return HVL_AccessRootDataBase;
        case Partition::Drv: return HVL_AccessDrvDataBase;
        case Partition::LM: return HVL_AccessLMDataBase;
        case Partition::Mnt: return HVL_AccessMntDataBase;
        case Partition::PA: return HVL_AccessPADataBase;
        case Partition::SM: return HVL_AccessSMDataBase;
    }
    return nullptr;
}

std::string Lower(const char* text) {
    std::string lower;
    for (const char* c = text; *c != '\0'; ++c) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    return lower;
}

TEST(HvlQueryPartitions, MatchTheLibrarysPartitionTable) {
    ASSERT_EQ(static_cast<std::size_t>(kHvlQueryPartitionCount), hvl::kPartitionCount);
    for (std::size_t i = 0; i < hvl::kPartitionCount; ++i) {
        const hvl::PartitionRange& range = hvl::kPartitions[i];
        const HvlQueryPartition& row = kHvlQueryPartitions[i];
        EXPECT_EQ(row.name, Lower(range.title)) << i;
        EXPECT_EQ(row.access, EntryPointOf(range.partition)) << range.title;
    }
}

}  // namespace
