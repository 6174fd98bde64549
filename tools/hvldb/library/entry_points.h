// entry_points.h - the six entry points an answer is asked through: the
// built-in copy of the library linked into hvldb, or those of a build of it
// loaded at run time.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "partitions.h"

namespace hvldb {

struct EntryPoints {
    std::array<AccessFunction, hvl::kPartitionCount> access{};  // by hvl::Partition
    std::string origin;  // "the built-in library" or the loaded file's path, for messages
};

// The exported name of a partition's entry point ("HVL_AccessDrvDataBase").
std::string EntryPointName(hvl::Partition partition);

// The entry points of the library linked into hvldb.
const EntryPoints& BuiltinEntryPoints();

// The function of via that answers partition.
AccessFunction AccessOf(const EntryPoints& via, const PartitionInfo& partition);

// A shared library loaded at run time; unloaded when destroyed.
class LoadedLibrary {
public:
    LoadedLibrary() = default;
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;
    ~LoadedLibrary();

    // Loads path and finds the six entry points. False, with nothing left
    // loaded and *error saying why (the missing function named), otherwise;
    // the message is escaped for the terminal.
    bool Load(const std::string& path, std::string* error);

    const EntryPoints& entryPoints() const { return entryPoints_; }

private:
    void* handle_ = nullptr;  // the platform's module handle
#if !defined(_WIN32)
    int descriptor_ = -1;  // the open file the loader was given, held while loaded
#endif
    EntryPoints entryPoints_;
};

// The entry points a command asks: the built-in ones when path is empty,
// else those of the library at path, loaded into library. Null, with *error
// saying why, when that library cannot be loaded.
const EntryPoints* ChooseEntryPoints(const std::string& path, LoadedLibrary& library, std::string* error);

}  // namespace hvldb
