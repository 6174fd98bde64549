// entry_points.cpp - the built-in entry points and their exported names.
#include "entry_points.h"

namespace hvldb {

std::string EntryPointName(hvl::Partition partition) {
    // Each entry point is named after its partition's title ("Drv").
    return std::string("HVL_Access") + hvl::RangeOf(partition)->title + "DataBase";
}

const EntryPoints& BuiltinEntryPoints() {
    static const EntryPoints builtin = [] {
        EntryPoints points;
        for (std::size_t p = 0; p < hvl::kPartitionCount; ++p) {
            const auto partition = static_cast<hvl::Partition>(p);
            points.access[p] = PartitionOf(hvl::RangeOf(partition)->lowest)->access;
        }
        points.origin = "the built-in library";
        return points;
    }();
    return builtin;
}

const EntryPoints* ChooseEntryPoints(const std::string& path, LoadedLibrary& library, std::string* error) {
    if (path.empty()) return &BuiltinEntryPoints();
    return library.Load(path, error) ? &library.entryPoints() : nullptr;
}

AccessFunction AccessOf(const EntryPoints& via, const PartitionInfo& partition) {
    return via.access[static_cast<std::size_t>(partition.partition)];
}

}  // namespace hvldb
