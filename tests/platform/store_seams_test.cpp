// The store's heap and its calls on an open file as the shipped library
// defines them (the platform tests define their own in place of both).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/store_heap.h"
#include "platform/store_io.h"

namespace hvl {
namespace {

TEST(StoreSeams, TheHeapGivesABlockForEveryRequestItCanMeet) {
    // Zero bytes included: a null would read as an exhausted heap.
    for (const std::size_t bytes : {std::size_t{0}, std::size_t{1}, std::size_t{4096}}) {
        SCOPED_TRACE(bytes);
        void* block = platform::StoreAllocate(bytes);
        ASSERT_NE(block, nullptr);
        if (bytes != 0) static_cast<unsigned char*>(block)[bytes - 1] = 1;
        platform::StoreFree(block);
    }
    platform::StoreFree(nullptr);
}

TEST(StoreSeams, TheFileCallsAreTheSystemsOwn) {
    char path[] = "/tmp/hvl-store-seam-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    const std::string kBytes = "\"A\"=dword:00000001\n";
    ASSERT_EQ(::write(fd, kBytes.data(), kBytes.size()), static_cast<ssize_t>(kBytes.size()));
    ASSERT_EQ(::lseek(fd, 0, SEEK_SET), 0);
    struct stat info {};
    EXPECT_EQ(platform::StoreStat(fd, &info), 0);
    EXPECT_EQ(info.st_size, static_cast<off_t>(kBytes.size()));
    std::string read(kBytes.size() + 4, '?');
    EXPECT_EQ(platform::StoreRead(fd, read.data(), read.size()), static_cast<ssize_t>(kBytes.size()));
    EXPECT_EQ(read.substr(0, kBytes.size()), kBytes);
    EXPECT_EQ(platform::StoreRead(fd, read.data(), read.size()), 0) << "the end of the file";
    ::close(fd);
    ::unlink(path);
    // A closed descriptor: the system's error, as the store expects it.
    errno = 0;
    EXPECT_EQ(platform::StoreStat(fd, &info), -1);
    EXPECT_EQ(errno, EBADF);
    errno = 0;
    EXPECT_EQ(platform::StoreRead(fd, read.data(), read.size()), -1);
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace hvl
