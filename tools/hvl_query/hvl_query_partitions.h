/*
 * hvl_query_partitions.h - the partitions hvl_query offers: the name typed
 * on its command line and the entry point that answers it, one row per
 * partition in the library's own order (Root, Drv, LM, Mnt, PA, SM). The
 * program uses nothing but the public header, so it keeps its own table; a
 * tools test holds it against the library's partition table.
 */
#ifndef HVL_QUERY_PARTITIONS_H
#define HVL_QUERY_PARTITIONS_H

#include "hvlapi.h"

struct HvlQueryPartition {
    const char* name;
    HvlAccessFunction access;
};

static const struct HvlQueryPartition kHvlQueryPartitions[] = {
    {"root", HVL_AccessRootDataBase}, {"drv", HVL_AccessDrvDataBase}, {"lm", HVL_AccessLMDataBase},
    {"mnt", HVL_AccessMntDataBase},   {"pa", HVL_AccessPADataBase},   {"sm", HVL_AccessSMDataBase},
};

enum { kHvlQueryPartitionCount = sizeof kHvlQueryPartitions / sizeof kHvlQueryPartitions[0] };

#endif /* HVL_QUERY_PARTITIONS_H */
