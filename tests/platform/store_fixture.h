// store_fixture.h - a fresh store directory for each platform test, checked
// for writes past the store's blocks after it, and a value read as the
// engine reads one.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "failing_store_heap.h"
#include "platform/platform.h"

namespace hvl::testing {

class StoreTest : public ::testing::Test {
protected:
    std::filesystem::path directory;
    long overrunBefore = 0;

    void SetUp() override {
        overrunBefore = StoreBlocksOverrun();
        directory = std::filesystem::temp_directory_path() /
                    ("hvl-store-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        ::setenv("HVL_PRINTER_DATA_DIR", directory.c_str(), 1);
    }
    void TearDown() override {
        // Every block the store freed during the test kept to its size.
        EXPECT_EQ(StoreBlocksOverrun(), overrunBefore) << "the store wrote past the end of a block";
        ::unsetenv("HVL_PRINTER_DATA_DIR");
        std::filesystem::remove_all(directory);
    }
    void WritePrinter(const std::string& fileName, const std::string& contents) {
        std::ofstream(directory / fileName, std::ios::binary) << contents;
    }
};

struct Read {
    uint32_t status;
    uint32_t type;
    uint32_t needed;
    std::vector<uint8_t> data;
};

// Reads a value into a buffer of `size` bytes filled with 0xCC first.
inline Read ReadValue(platform::PrinterHandle handle, const char16_t* name, uint32_t size) {
    Read read{0, 0, 0, std::vector<uint8_t>(size, 0xCC)};
    read.status = platform::GetPrinterData(handle, name, &read.type, read.data.data(), size, &read.needed);
    return read;
}

inline Read ReadValue(platform::PrinterHandle handle, const std::u16string& name, uint32_t size) {
    return ReadValue(handle, name.c_str(), size);
}

}  // namespace hvl::testing
