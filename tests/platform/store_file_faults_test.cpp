// The store meets every outcome its calls on an open printer file may have:
// an fstat that fails or reports a size no file has, a read that fails, is
// interrupted or returns a little at a time. The platform tests define those
// calls (failing_store_io) as they define the store's heap.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "failing_store_heap.h"
#include "failing_store_io.h"
#include "platform/platform.h"
#include "platform/store_file.h"
#include "platform/store_heap.h"
#include "store_fixture.h"

namespace hvl {
namespace {

using testing::StoreIoFaults;
using StoreFileFaults = testing::StoreTest;

// The lowest free descriptor: it moves up when a call leaves one open.
int LowestFreeDescriptor() {
    const int fd = ::open("/", O_RDONLY | O_CLOEXEC);
    ::close(fd);
    return fd;
}

TEST_F(StoreFileFaults, EachOutcomeOfTheFileCallsReadsTheWholeFileOrOpensNothing) {
    const std::string kFile = "\"B\"=hex:01,02,03,04\n";
    const struct {
        const char* label;
        StoreIoFaults faults;
        platform::StoreFileFault fault;  // kNone: the file is read whole
        int error;
    } kCases[] = {
        // faults: fstat's error, the size it gives, read's error, how many
        // reads fail with it, the most bytes a read gives.
        {"fstat fails", {EIO, {}, 0, 0, 0}, platform::StoreFileFault::kReadFailed, EIO},
        {"fstat gives a negative size", {0, -1, 0, 0, 0}, platform::StoreFileFault::kTooLarge, 0},
        {"read fails", {0, {}, EIO, 1, 0}, platform::StoreFileFault::kReadFailed, EIO},
        {"read is interrupted twice", {0, {}, EINTR, 2, 0}, platform::StoreFileFault::kNone, 0},
        {"read gives a byte at a time", {0, {}, 0, 0, 1}, platform::StoreFileFault::kNone, 0},
    };
    WritePrinter("Office.reg", kFile);
    const int freeBefore = LowestFreeDescriptor();
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        const bool reads = c.fault == platform::StoreFileFault::kNone;
        testing::SetStoreIoFaults(c.faults);
        platform::StoreFile file;
        platform::StoreFileStatus status;
        const bool read = platform::ReadPrinterFile("Office", &file, &status);
        testing::SetStoreIoFaults({});
        EXPECT_EQ(read, reads);
        EXPECT_EQ(status.fault, c.fault);
        EXPECT_EQ(status.error, c.error);
        if (read) {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.bytes), file.size), kFile);
            platform::StoreFree(file.bytes);
        }

        // Through the spooler's calls: the printer opens with its value, or
        // does not open.
        testing::SetStoreIoFaults(c.faults);
        platform::PrinterHandle printer = nullptr;
        const bool opened = platform::OpenPrinter(u"Office", &printer);
        testing::SetStoreIoFaults({});
        EXPECT_EQ(opened, reads);
        if (opened) {
            const testing::Read value = testing::ReadValue(printer, u"B", 4);
            EXPECT_EQ(value.status, platform::kSuccess);
            EXPECT_EQ(value.data, (std::vector<uint8_t>{1, 2, 3, 4}));
            platform::ClosePrinter(printer);
        }
        EXPECT_EQ(LowestFreeDescriptor(), freeBefore) << "a descriptor was left open";
        EXPECT_EQ(testing::StoreBlocksHeld(), 0);
    }
}

}  // namespace
}  // namespace hvl
